// The main window made by the Win32 layer from its template, at every size Setup offers,
// measured with GDI's own text metrics (Wine's under test): no text is cut, every control
// stays inside its frame and the window, the window is the size the scale says, and the
// big displays show their widest text whole. Setup and the pass chart window at their own
// size too. Windows need a display: without one (the
// display-less Wine session) this skips, and the end-to-end test runs it on Xvfb.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <string>

#include "console/main_dialog_template.h"
#include "console/main_window_view.h"
#include "console/pass_chart_dlg.h"
#include "console/setup_dialog_template.h"
#include "console/window_scale.h"
#include "fakes/longest_window_texts.h"
#include "platform/win32/dialog_controls_win32.h"
#include "platform/win32/dialog_template_win32.h"
#include "platform/win32/display_font_win32.h"

namespace orvalin::win32 {
namespace {

INT_PTR CALLBACK PlainDialog(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

RECT ChildRect(HWND dialog, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::wstring TextOf(HWND window) {
  std::wstring text(1024, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), 1024)));
  return text;
}

// A control's own font selected into a DC of it, for as long as the measure lives.
class Measure {
 public:
  explicit Measure(HWND control)
      : control_(control),
        dc_(GetDC(control)),
        old_(SelectObject(dc_, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)))) {
    GetTextMetricsW(dc_, &metrics_);
  }
  ~Measure() {
    SelectObject(dc_, old_);
    ReleaseDC(control_, dc_);
  }
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;

  SIZE Extent(const std::wstring& text) const {
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
  }
  // The text wrapped at `width` as a static control wraps it.
  RECT Wrapped(const std::wstring& text, int width) const {
    RECT box{0, 0, width, 0};
    DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &box,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    return box;
  }
  const TEXTMETRICW& Metrics() const { return metrics_; }

 private:
  HWND control_;
  HDC dc_;
  HGDIOBJ old_;
  TEXTMETRICW metrics_{};
};

class MainDialogLayoutWin32 : public ::testing::Test {
 protected:
  // The dialog made from `made_from`, its controls ready; false without a display.
  bool Make(const DialogTemplate& made_from) {
    Destroy();
    tmpl_ = &made_from;
    words_ = BuildDialogTemplate(made_from);
    dialog_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                         reinterpret_cast<const DLGTEMPLATE*>(words_.data()),
                                         nullptr, PlainDialog, 0);
    if (dialog_ == nullptr)
      return false;
    for (HWND child = GetWindow(dialog_, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
      children_.push_back(child);
    EXPECT_EQ(children_.size(), made_from.controls.size());
    controls_ = std::make_unique<DialogControlsWin32>(dialog_, &made_from);
    return true;
  }
  // Every control's text whole, inside the window and its frame; `where` names the case.
  void ExpectEveryTextWhole(const std::string& where) const {
    RECT window{};
    GetClientRect(dialog_, &window);
    for (std::size_t i = 0; i < tmpl_->controls.size(); ++i) {
      const ControlSpec& entry = tmpl_->controls[i];
      const std::string name =
          where + ", control " + std::to_string(i) + " " + std::string(entry.caption);
      const RECT rect = ChildRect(dialog_, children_[i]);
      EXPECT_TRUE(Contains(window, rect)) << name << ": outside the window";
      if (entry.kind != ControlKind::kGroupBox && entry.kind != ControlKind::kComboBox) {
        EXPECT_TRUE(Contains(EnclosingBox(i), rect)) << name << ": outside its frame";
      }
      EXPECT_EQ(Cut(i), "") << name;
    }
  }

  void Destroy() {
    controls_.reset();
    if (dialog_ != nullptr)
      DestroyWindow(dialog_);
    dialog_ = nullptr;
    children_.clear();
  }
  void TearDown() override { Destroy(); }

  // The innermost frame around control `index`, else the dialog's inside.
  RECT EnclosingBox(std::size_t index) const {
    const ControlSpec& inside = tmpl_->controls[index];
    RECT box{};
    GetClientRect(dialog_, &box);
    int smallest = tmpl_->width * tmpl_->height;
    for (std::size_t i = 0; i < tmpl_->controls.size(); ++i) {
      const ControlSpec& c = tmpl_->controls[i];
      const bool encloses = c.kind == ControlKind::kGroupBox && c.x <= inside.x &&
                            c.y <= inside.y && c.x + c.width >= inside.x + inside.width &&
                            c.y + c.height >= inside.y + inside.height;
      if (encloses && c.width * c.height < smallest) {
        smallest = c.width * c.height;
        box = ChildRect(dialog_, children_[i]);
      }
    }
    return box;
  }

  // Why control `index`'s text does not show whole, or empty when it does.
  std::string Cut(std::size_t index) const {
    const ControlSpec& entry = tmpl_->controls[index];
    HWND control = children_[index];
    RECT inside{};
    GetClientRect(control, &inside);
    const std::wstring text = TextOf(control);
    const Measure measure(control);
    const SIZE extent = measure.Extent(text);
    const int width = inside.right;
    const auto too_wide = [&](int needed) {
      return needed > width ? "needs " + std::to_string(needed) + " of " + std::to_string(width)
                            : std::string();
    };
    switch (entry.kind) {
      case ControlKind::kStaticText: {
        const RECT wrapped = measure.Wrapped(text, width);
        if (wrapped.right > width || wrapped.bottom > inside.bottom)
          return "extent " + std::to_string(extent.cx) + " wrapped " +
                 std::to_string(wrapped.right) + " x " + std::to_string(wrapped.bottom) + " in " +
                 std::to_string(width) + " x " + std::to_string(inside.bottom);
        return {};
      }
      case ControlKind::kPushButton:
      case ControlKind::kDefPushButton:
        // The button's edge and its focus rectangle, each side.
        return too_wide(extent.cx + 2 * (GetSystemMetrics(SM_CXEDGE) + 1));
      case ControlKind::kAutoCheckBox:
      case ControlKind::kAutoRadioButton:
        // The box, the gap after it (half a character) and the text.
        return too_wide(GetSystemMetrics(SM_CXMENUCHECK) + measure.Metrics().tmAveCharWidth / 2 +
                        extent.cx);
      case ControlKind::kGroupBox:
        // The caption sits a character in from the frame's left edge.
        return too_wide(extent.cx + 2 * measure.Metrics().tmAveCharWidth);
      case ControlKind::kSunkenStatic:
        if (entry.big_font) {
          const SIZE widest =
              measure.Extent(std::wstring(entry.fit_text.begin(), entry.fit_text.end()));
          if (widest.cy > inside.bottom)
            return "the display's digits are taller than it";
          return too_wide(widest.cx);
        }
        return {};
      default:
        return {};
    }
  }

  const DialogTemplate* tmpl_ = nullptr;
  std::vector<std::uint16_t> words_;
  HWND dialog_ = nullptr;
  std::vector<HWND> children_;
  std::unique_ptr<DialogControlsWin32> controls_;
};

// At every size Setup may offer, with the longest texts the window shows.
TEST_F(MainDialogLayoutWin32, NoTextIsCutAtAnySize) {
  if (!Make(main_dialog::Template()))
    GTEST_SKIP() << "no display to make windows on";
  MainWindowView view(*controls_);
  controls_->SetText(main_dialog::kDopplerCaption, testing::LongestDopplerCaption());
  for (const std::int32_t percent : kWindowScales) {
    for (const Pointing& pointing : testing::LongestPointings()) {
      view.ShowPointing(pointing);
      controls_->SetScale(percent);
      ExpectEveryTextWhole(std::to_string(percent) + " %");
    }
  }
}

// Setup and the pass chart window, drawn at their template size, show their captions whole.
TEST_F(MainDialogLayoutWin32, TheOtherDialogsCaptionsAreWhole) {
  for (const DialogTemplate* other : {&kSetupDialogTemplate, &kPassChartTemplate}) {
    if (!Make(*other))
      GTEST_SKIP() << "no display to make windows on";
    controls_->SetScale(100);
    ExpectEveryTextWhole(std::string(other->caption));
  }
}

// The window and its fonts grow with the scale and come back: at 200 % twice the size (to
// the rounding of a pixel), the dialog font twice as tall, the Doppler figure's digits
// larger, the slider's thumb twice as long; back at 100 % all as it was. What the window would
// measure at a scale is what it measures there.
TEST_F(MainDialogLayoutWin32, ScalesAsAWholeAndBack) {
  if (!Make(main_dialog::Template()))
    GTEST_SKIP() << "no display to make windows on";
  controls_->SetScale(100);
  RECT normal{};
  GetClientRect(dialog_, &normal);
  const auto font_height = [&](int id) {
    return Measure(GetDlgItem(dialog_, id)).Metrics().tmHeight;
  };
  const int button = font_height(main_dialog::kDopplerSync);
  const int figure = font_height(1009);
  const auto thumb = [&] {
    return SendMessageW(GetDlgItem(dialog_, main_dialog::kSpeedSlider), TBM_GETTHUMBLENGTH, 0, 0);
  };
  const LRESULT thumb_at_100 = thumb();
  ASSERT_GT(thumb_at_100, 0);
  for (const std::int32_t percent : kWindowScales) {
    controls_->SetScale(percent);
    RECT client{};
    GetClientRect(dialog_, &client);
    EXPECT_NEAR(client.right, normal.right * percent / 100.0, 1.0) << percent;
    EXPECT_NEAR(client.bottom, normal.bottom * percent / 100.0, 1.0) << percent;
    RECT frame{};
    GetWindowRect(dialog_, &frame);
    const PixelSize expected = controls_->WindowSizeAt(percent);
    EXPECT_EQ(frame.right - frame.left, expected.width) << percent;
    EXPECT_EQ(frame.bottom - frame.top, expected.height) << percent;
  }
  controls_->SetScale(200);
  EXPECT_NEAR(font_height(main_dialog::kDopplerSync), 2 * button, 2);
  EXPECT_GT(font_height(1009), figure);
  EXPECT_NEAR(thumb(), 2 * thumb_at_100, 1) << "the slider's thumb";
  controls_->SetScale(1000);
  RECT largest{};
  GetClientRect(dialog_, &largest);
  EXPECT_NEAR(largest.right, 3 * normal.right, 1) << "taken as 300 %";
  controls_->SetScale(100);
  RECT back{};
  GetClientRect(dialog_, &back);
  EXPECT_EQ(back.right, normal.right);
  EXPECT_EQ(back.bottom, normal.bottom);
  EXPECT_EQ(font_height(main_dialog::kDopplerSync), button);
  EXPECT_EQ(font_height(1009), figure);
  EXPECT_EQ(thumb(), thumb_at_100);
}

}  // namespace
}  // namespace orvalin::win32
