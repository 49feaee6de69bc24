// The Win32 dialog's controls under Wine: tool tips are set, replaced and taken away per
// control, with the text whole (UTF-8 in, UTF-16 in the common controls). Windows need a
// display: without one (the display-less Wine session) this skips, and the end-to-end
// test runs it again on its Xvfb display.
#include "platform/win32/dialog_controls_win32.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/wide_text.h"

namespace orvalin::win32 {
namespace {

constexpr int kButton = 1001;

// A window standing in for a dialog, with one button numbered kButton.
class ToolTipsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    dialog_ = CreateWindowExW(0, L"STATIC", L"dialog", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    if (dialog_ == nullptr)
      GTEST_SKIP() << "no display to make windows on";
    button_ = CreateWindowExW(0, L"BUTTON", L"COM3", WS_CHILD | WS_VISIBLE, 10, 10, 80, 20, dialog_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButton)),
                              GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(button_, nullptr);
  }
  void TearDown() override {
    if (dialog_ != nullptr)
      DestroyWindow(dialog_);
  }

  // The tool-tip window the controls made for the dialog.
  HWND Tips() const {
    struct Search {
      HWND owner;
      HWND found;
    } search{dialog_, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM l) -> BOOL {
          auto* s = reinterpret_cast<Search*>(l);
          wchar_t name[64] = {};
          GetClassNameW(window, name, 64);
          if (std::wstring(name) == TOOLTIPS_CLASSW && GetWindow(window, GW_OWNER) == s->owner)
            s->found = window;
          return s->found == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }
  int ToolCount() const {
    HWND tips = Tips();
    return tips == nullptr ? 0 : static_cast<int>(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0));
  }
  std::string TipOfButton() const {
    wchar_t text[256] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = dialog_;
    tool.uId = reinterpret_cast<UINT_PTR>(button_);
    tool.lpszText = text;
    SendMessageW(Tips(), TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
    return Narrow(text);
  }

  HWND dialog_ = nullptr;
  HWND button_ = nullptr;
};

TEST_F(ToolTipsTest, AreSetReplacedAndTakenAway) {
  DialogControlsWin32 controls(dialog_);
  controls.SetToolTip(999, "no such control");
  EXPECT_EQ(ToolCount(), 0);

  controls.SetToolTip(kButton, "COM3 \u2192 USB serial (FTDI), Kenwood \u00b5 cable");
  ASSERT_EQ(ToolCount(), 1);
  EXPECT_EQ(TipOfButton(), "COM3 \u2192 USB serial (FTDI), Kenwood \u00b5 cable");

  controls.SetToolTip(kButton, "COM3 (missing)");
  ASSERT_EQ(ToolCount(), 1) << "replaced, not added";
  EXPECT_EQ(TipOfButton(), "COM3 (missing)");

  controls.SetToolTip(kButton, "");
  EXPECT_EQ(ToolCount(), 0);
}

}  // namespace
}  // namespace orvalin::win32
