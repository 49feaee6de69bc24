// Drives the running orvalin.exe from outside, as an operator's mouse would, by control
// number: "window_driver click <number>..." waits for the main window and for each
// control to be enabled, then clicks them in turn; "window_driver close" closes the window
// with its close box and waits for it to go. Exit status 0 when all was done, 1 when a
// window or control did not come within 30 s.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

constexpr DWORD kPatienceMs = 30000;
constexpr DWORD kStepMs = 50;

HWND found = nullptr;

BOOL CALLBACK FindMainWindow(HWND window, LPARAM) {
  wchar_t title[256] = {};
  wchar_t kind[64] = {};
  GetWindowTextW(window, title, 256);
  GetClassNameW(window, kind, 64);
  // The main window: a dialog whose title names the program (Setup's does not).
  if (IsWindowVisible(window) && std::wcscmp(kind, L"#32770") == 0 &&
      std::wcsstr(title, L"Orvalin") != nullptr) {
    found = window;
    return FALSE;
  }
  return TRUE;
}

template <typename Condition>
bool WaitFor(Condition condition) {
  for (DWORD waited = 0; waited < kPatienceMs; waited += kStepMs) {
    if (condition())
      return true;
    Sleep(kStepMs);
  }
  return condition();
}

HWND MainWindow() {
  WaitFor([] {
    found = nullptr;
    EnumWindows(FindMainWindow, 0);
    return found != nullptr;
  });
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_driver click <control number>... | close\n");
    return 2;
  }
  const HWND window = MainWindow();
  if (window == nullptr) {
    std::fprintf(stderr, "window_driver: no main window\n");
    return 1;
  }
  if (std::string(argv[1]) == "close") {
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (!WaitFor([&] { return !IsWindow(window); })) {
      std::fprintf(stderr, "window_driver: the window stayed open\n");
      return 1;
    }
    return 0;
  }
  for (int i = 2; i < argc; ++i) {
    const int number = std::atoi(argv[i]);
    const HWND control = GetDlgItem(window, number);
    if (control == nullptr || !WaitFor([&] { return IsWindowEnabled(control) != FALSE; })) {
      std::fprintf(stderr, "window_driver: control %d missing or not enabled\n", number);
      return 1;
    }
    SendMessageW(control, BM_CLICK, 0, 0);
  }
  return 0;
}
