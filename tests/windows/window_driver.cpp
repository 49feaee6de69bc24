// Drives the running orvalin.exe from outside, as an operator's mouse would, by control
// number: "window_driver click <number>..." waits for the main window and for each
// control to be enabled, then clicks them in turn; "window_driver chart <button> <drawing>"
// clicks the button that opens the pass chart, waits until the chart window's drawing
// control shows a painted chart (many colours, most of it the chart's white), and closes
// the chart window; "window_driver close" closes the main window with its close box and
// waits for it to go. Exit status 0 when all was done, 1 when a window or control did not
// come, or the chart was not painted, within 30 s.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr DWORD kPatienceMs = 30000;
constexpr DWORD kStepMs = 50;

HWND found = nullptr;
constexpr wchar_t kChartTitle[] = L"Orvalin pass chart";

BOOL CALLBACK FindChartWindow(HWND window, LPARAM) {
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  if (IsWindowVisible(window) && std::wcscmp(title, kChartTitle) == 0) {
    found = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK FindMainWindow(HWND window, LPARAM) {
  wchar_t title[256] = {};
  wchar_t kind[64] = {};
  GetWindowTextW(window, title, 256);
  GetClassNameW(window, kind, 64);
  // The main window: a dialog whose title names the program (Setup's does not).
  if (IsWindowVisible(window) && std::wcscmp(kind, L"#32770") == 0 &&
      std::wcsstr(title, L"Orvalin") != nullptr && std::wcscmp(title, kChartTitle) != 0) {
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

// What the control shows on the screen: its number of colours, and the share of white.
struct Shown {
  std::size_t colours = 0;
  double white = 0.0;
};

// Read from the screen: under Wine another process's window DC gives no pixels back.
Shown ShownBy(HWND control) {
  RECT inside{};
  GetClientRect(control, &inside);
  const int width = inside.right, height = inside.bottom;
  if (width <= 0 || height <= 0)
    return {};
  POINT corner{0, 0};
  ClientToScreen(control, &corner);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP copy = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(memory, copy);
  BitBlt(memory, 0, 0, width, height, screen, corner.x, corner.y, SRCCOPY);
  GdiFlush();
  std::set<std::uint32_t> colours;
  std::size_t white = 0;
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  for (int i = 0; i < width * height; ++i) {
    const std::uint32_t colour = pixels[i] & 0xFFFFFF;
    colours.insert(colour);
    white += colour == 0xFFFFFF;
  }
  SelectObject(memory, old);
  DeleteObject(copy);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return {colours.size(), static_cast<double>(white) / (width * height)};
}

// Opens the chart with `button`, waits for `drawing` to be painted, closes the chart.
int CheckChart(HWND window, int button, int drawing) {
  const HWND opener = GetDlgItem(window, button);
  if (opener == nullptr || !WaitFor([&] { return IsWindowEnabled(opener) != FALSE; })) {
    std::fprintf(stderr, "window_driver: no chart button %d\n", button);
    return 1;
  }
  PostMessageW(opener, BM_CLICK, 0, 0);  // the chart runs modally inside the click
  found = nullptr;
  if (!WaitFor([] {
        EnumWindows(FindChartWindow, 0);
        return found != nullptr;
      })) {
    std::fprintf(stderr, "window_driver: the chart window did not open\n");
    return 1;
  }
  const HWND chart = found;
  const HWND control = GetDlgItem(chart, drawing);
  Shown shown;
  // A painted chart: white ground, grid, curves, shading and text in their colours.
  const bool painted = control != nullptr && WaitFor([&] {
                         shown = ShownBy(control);
                         return shown.colours >= 8 && shown.white > 0.5;
                       });
  std::printf("chart: %zu colours, %.0f %% white\n", shown.colours, 100 * shown.white);
  PostMessageW(chart, WM_CLOSE, 0, 0);
  if (!WaitFor([&] { return !IsWindow(chart); })) {
    std::fprintf(stderr, "window_driver: the chart window stayed open\n");
    return 1;
  }
  if (!painted) {
    std::fprintf(stderr, "window_driver: the chart was not painted\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: window_driver click <control number>... | chart <button> <drawing> | "
                 "close\n");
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
  if (std::string(argv[1]) == "chart") {
    if (argc != 4)
      return 2;
    return CheckChart(window, std::atoi(argv[2]), std::atoi(argv[3]));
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
