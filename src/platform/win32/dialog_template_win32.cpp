#include "platform/win32/dialog_template_win32.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include "platform/win32/wide_text.h"

namespace orvalin::win32 {
namespace {

// The predefined window classes, by their atoms in a template.
constexpr std::uint16_t kButtonClass = 0x0080;
constexpr std::uint16_t kEditClass = 0x0081;
constexpr std::uint16_t kStaticClass = 0x0082;
constexpr std::uint16_t kListBoxClass = 0x0083;
constexpr std::uint16_t kComboBoxClass = 0x0085;

class TemplateWriter {
 public:
  void Word(std::uint16_t word) { words_.push_back(word); }
  void Dword(std::uint32_t dword) {
    Word(static_cast<std::uint16_t>(dword & 0xFFFF));
    Word(static_cast<std::uint16_t>(dword >> 16));
  }
  void Text(std::string_view text) {
    for (wchar_t c : Widen(text))
      Word(static_cast<std::uint16_t>(c));
    Word(0);
  }
  void AlignToDword() {
    if (words_.size() % 2 != 0)
      Word(0);
  }
  std::vector<std::uint16_t> Take() { return std::move(words_); }

 private:
  std::vector<std::uint16_t> words_;
};

std::uint16_t ClassAtom(ControlKind kind) {
  switch (kind) {
    case ControlKind::kPushButton:
    case ControlKind::kDefPushButton:
    case ControlKind::kGroupBox:
    case ControlKind::kAutoCheckBox:
    case ControlKind::kAutoRadioButton:
      return kButtonClass;
    case ControlKind::kEdit:
      return kEditClass;
    case ControlKind::kListBox:
      return kListBoxClass;
    case ControlKind::kComboBox:
      return kComboBoxClass;
    case ControlKind::kStaticText:
    case ControlKind::kDrawing:
    case ControlKind::kSunkenStatic:
    case ControlKind::kPicture:
    case ControlKind::kSlider:
      return kStaticClass;
  }
  return kStaticClass;
}

}  // namespace

std::uint32_t ControlStyle(const ControlSpec& control) {
  std::uint32_t style = WS_CHILD | WS_VISIBLE;
  if (control.group_start)
    style |= WS_GROUP;
  switch (control.kind) {
    case ControlKind::kPushButton:
      return style | BS_PUSHBUTTON | WS_TABSTOP;
    case ControlKind::kDefPushButton:
      return style | BS_DEFPUSHBUTTON | WS_TABSTOP;
    case ControlKind::kGroupBox:
      return style | BS_GROUPBOX;
    case ControlKind::kStaticText:
      return style | SS_LEFT;
    case ControlKind::kSunkenStatic:
      return style | SS_CENTER | SS_CENTERIMAGE | SS_SUNKEN;
    case ControlKind::kPicture:
      // The picture is set at start from the program's resources (PictureResources).
      return style | SS_BITMAP | SS_REALSIZECONTROL;
    case ControlKind::kSlider:
      // A thumb of the length it is given, so that it grows with the window's scale.
      return style | TBS_HORZ | TBS_NOTICKS | TBS_FIXEDLENGTH | WS_TABSTOP;
    case ControlKind::kAutoCheckBox:
      return style | BS_AUTOCHECKBOX | WS_TABSTOP;
    case ControlKind::kAutoRadioButton:
      return style | BS_AUTORADIOBUTTON | (control.group_start ? WS_TABSTOP : 0);
    case ControlKind::kEdit:
      return style | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    case ControlKind::kListBox:
      return style | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP |
             (control.sorted ? LBS_SORT : 0);
    case ControlKind::kComboBox:
      return style | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    case ControlKind::kDrawing:
      // Painted by the dialog on WM_DRAWITEM (drawing_painter_win32.h).
      return style | SS_OWNERDRAW;
  }
  return style;
}

std::uint32_t ControlExStyle(const ControlSpec& control) {
  if (control.kind == ControlKind::kDrawing)
    return WS_EX_STATICEDGE;
  return control.kind == ControlKind::kEdit || control.kind == ControlKind::kListBox
             ? WS_EX_CLIENTEDGE
             : 0;
}

std::vector<std::uint16_t> BuildDialogTemplate(const DialogTemplate& dialog) {
  TemplateWriter out;
  out.Word(1);       // dlgVer
  out.Word(0xFFFF);  // signature: DLGTEMPLATEEX
  out.Dword(0);      // helpID
  out.Dword(0);      // exStyle
  // A resizable dialog has a sizing frame and a maximise box (DialogTemplate::resizable).
  out.Dword(DS_SETFONT | DS_SHELLFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION |
            WS_SYSMENU | WS_MINIMIZEBOX | (dialog.resizable ? WS_THICKFRAME | WS_MAXIMIZEBOX : 0));
  out.Word(static_cast<std::uint16_t>(dialog.controls.size()));
  out.Word(0);  // x, y: centred (DS_CENTER)
  out.Word(0);
  out.Word(static_cast<std::uint16_t>(dialog.width));
  out.Word(static_cast<std::uint16_t>(dialog.height));
  out.Word(0);  // no menu
  out.Word(0);  // the dialog class
  out.Text(dialog.caption);
  out.Word(kDialogFontPoints);
  out.Word(FW_NORMAL);  // weight
  out.Word(0);          // italic, character set
  out.Text("MS Shell Dlg");
  for (const ControlSpec& control : dialog.controls) {
    out.AlignToDword();
    out.Dword(0);  // helpID
    out.Dword(ControlExStyle(control));
    out.Dword(ControlStyle(control));
    out.Word(static_cast<std::uint16_t>(control.x));
    out.Word(static_cast<std::uint16_t>(control.y));
    out.Word(static_cast<std::uint16_t>(control.width));
    out.Word(static_cast<std::uint16_t>(
        control.height + (control.kind == ControlKind::kComboBox ? kDropDownUnits : 0)));
    out.Dword(static_cast<std::uint32_t>(control.id));  // -1: 0xFFFFFFFF, IDC_STATIC
    if (control.kind == ControlKind::kSlider) {
      out.Text("msctls_trackbar32");
    } else {
      out.Word(0xFFFF);
      out.Word(ClassAtom(control.kind));
    }
    out.Text(control.kind == ControlKind::kPicture ? std::string_view() : control.caption);
    out.Word(0);  // no creation data
  }
  return out.Take();
}

}  // namespace orvalin::win32
