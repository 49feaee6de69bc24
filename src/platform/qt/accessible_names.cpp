#include "platform/qt/accessible_names.h"

namespace orvalin::qt {

namespace {

bool IsLabel(const ControlSpec& entry) {
  return entry.kind == ControlKind::kStaticText && !entry.caption.empty();
}

// The label's box ends where the control begins, and the two share a line.
bool LeftOnSameLine(const ControlSpec& label, const ControlSpec& control) {
  return label.x + label.width <= control.x && label.y < control.y + control.height &&
         control.y < label.y + label.height;
}

bool Encloses(const ControlSpec& box, const ControlSpec& control) {
  return box.x <= control.x && box.y <= control.y &&
         control.x + control.width <= box.x + box.width &&
         control.y + control.height <= box.y + box.height;
}

// Captions are laid out with a trailing blank here and there ("Audio Device ").
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return text;
}

}  // namespace

bool ShowsValue(const ControlSpec& entry) {
  return entry.kind == ControlKind::kSunkenStatic ||
         (entry.kind == ControlKind::kStaticText && entry.id != -1 && entry.caption.empty());
}

bool NamedByLabel(const ControlSpec& entry) {
  return entry.kind == ControlKind::kEdit || entry.kind == ControlKind::kListBox ||
         entry.kind == ControlKind::kComboBox || entry.kind == ControlKind::kSlider ||
         ShowsValue(entry);
}

std::string_view LabelOf(const DialogTemplate& dialog, std::size_t index) {
  const ControlSpec& control = dialog.controls[index];
  const ControlSpec* label = nullptr;
  const ControlSpec* box = nullptr;
  for (const ControlSpec& other : dialog.controls) {
    if (IsLabel(other) && LeftOnSameLine(other, control) &&
        (!label || other.x + other.width > label->x + label->width)) {
      label = &other;
    }
    if (other.kind == ControlKind::kGroupBox && Encloses(other, control) &&
        (!box || other.width * other.height < box->width * box->height)) {
      box = &other;
    }
  }
  if (label)
    return Trimmed(label->caption);
  return box ? Trimmed(box->caption) : std::string_view{};
}

}  // namespace orvalin::qt
