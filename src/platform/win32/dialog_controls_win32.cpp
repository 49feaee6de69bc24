#include "platform/win32/dialog_controls_win32.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/drawing_painter_win32.h"
#include "platform/win32/picture_text_win32.h"
#include "platform/win32/wide_text.h"

namespace orvalin::win32 {
namespace {

// The dialogs read at most this much of an edit box (the interface's promise).
constexpr int kMaxEditText = 255;

std::string WindowText(HWND window, int limit) {
  if (window == nullptr)
    return {};
  std::wstring text(static_cast<std::size_t>(limit) + 1, L'\0');
  const int length = GetWindowTextW(window, text.data(), limit + 1);
  text.resize(static_cast<std::size_t>(std::max(length, 0)));
  return Narrow(text);
}

// The size of the tool description every version of the common controls takes (the
// program's manifest does not ask for version 6, whose description is longer).
const UINT kToolInfoSize = TTTOOLINFOW_V2_SIZE;
// Long tips wrap at this width (pixels) instead of running across the screen.
constexpr int kTipWidth = 400;

}  // namespace

DialogControlsWin32::DialogControlsWin32(HWND dialog, const DialogTemplate* made_from)
    : dialog_(dialog),
      scale_(made_from != nullptr ? std::make_unique<DialogScaleWin32>(dialog, *made_from)
                                  : nullptr) {}

// The tips' window, the drawn picture and the lamps' brushes are the controls' own.
DialogControlsWin32::~DialogControlsWin32() {
  if (tips_ != nullptr)
    DestroyWindow(tips_);
  if (drawn_picture_ != nullptr)
    DeleteObject(drawn_picture_);
  if (armed_brush_ != nullptr)
    DeleteObject(armed_brush_);
  if (transmitting_brush_ != nullptr)
    DeleteObject(transmitting_brush_);
}

void DialogControlsWin32::SetToolTip(int id, std::string_view text) {
  HWND item = Item(id);
  if (item == nullptr)
    return;
  if (tips_ == nullptr) {
    tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                            WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, dialog_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    if (tips_ == nullptr)
      return;  // no tips: the control's own text stays whole where it can
    SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, kTipWidth);
  }
  TTTOOLINFOW tool{};
  tool.cbSize = kToolInfoSize;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = dialog_;
  tool.uId = reinterpret_cast<UINT_PTR>(item);
  SendMessageW(tips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  if (text.empty())
    return;
  std::wstring wide = Widen(text);
  tool.lpszText = wide.data();
  SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void DialogControlsWin32::Enable(int id, bool enabled) {
  if (HWND item = Item(id))
    EnableWindow(item, enabled ? TRUE : FALSE);
}

bool DialogControlsWin32::IsEnabled(int id) const {
  HWND item = Item(id);
  return item != nullptr && IsWindowEnabled(item);
}

void DialogControlsWin32::SetText(int id, std::string_view text) {
  HWND item = Item(id);
  if (item == nullptr)
    return;
  // A bitmap static's window text names a resource: never set it.
  if ((GetWindowLongW(item, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) {
    if (HBITMAP drawn = PictureWithText(kTransceiverResource, text)) {
      SendMessageW(item, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(drawn));
      if (drawn_picture_ != nullptr)
        DeleteObject(drawn_picture_);
      drawn_picture_ = drawn;
    }
    return;
  }
  setting_text_ = true;
  SetWindowTextW(item, Widen(text).c_str());
  setting_text_ = false;
}

std::string DialogControlsWin32::GetText(int id) const {
  return WindowText(Item(id), kMaxEditText);
}

void DialogControlsWin32::SetCheck(int id, int state) {
  if (HWND item = Item(id))
    SendMessageW(item, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

int DialogControlsWin32::GetCheck(int id) const {
  HWND item = Item(id);
  return item != nullptr ? static_cast<int>(SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

void DialogControlsWin32::SetSliderRange(int id, int minimum, int maximum) {
  if (HWND item = Item(id)) {
    SendMessageW(item, TBM_SETRANGEMIN, FALSE, minimum);
    SendMessageW(item, TBM_SETRANGEMAX, TRUE, maximum);
  }
}

void DialogControlsWin32::SetSliderPos(int id, int position) {
  if (HWND item = Item(id))
    SendMessageW(item, TBM_SETPOS, TRUE, position);  // clamps, sends no WM_HSCROLL
}

int DialogControlsWin32::GetSliderPos(int id) const {
  HWND item = Item(id);
  return item != nullptr ? static_cast<int>(SendMessageW(item, TBM_GETPOS, 0, 0)) : 0;
}

namespace {

// List boxes and drop-down lists take the same requests under different message numbers.
struct ListMessages {
  UINT add, set_selection, get_selection, text_length, text, count;
  LRESULT error;
};
constexpr ListMessages kListBoxMessages{LB_ADDSTRING, LB_SETCURSEL, LB_GETCURSEL, LB_GETTEXTLEN,
                                        LB_GETTEXT,   LB_GETCOUNT,  LB_ERR};
constexpr ListMessages kComboBoxMessages{CB_ADDSTRING, CB_SETCURSEL, CB_GETCURSEL, CB_GETLBTEXTLEN,
                                         CB_GETLBTEXT, CB_GETCOUNT,  CB_ERR};

const ListMessages& MessagesFor(HWND item) {
  wchar_t name[16] = {};
  GetClassNameW(item, name, 16);
  return lstrcmpiW(name, L"ComboBox") == 0 ? kComboBoxMessages : kListBoxMessages;
}

}  // namespace

void DialogControlsWin32::AddListEntry(int id, std::string_view text) {
  if (HWND item = Item(id)) {
    SendMessageW(item, MessagesFor(item).add, 0, reinterpret_cast<LPARAM>(Widen(text).c_str()));
  }
}

void DialogControlsWin32::SelectListEntry(int id, int position) {
  if (HWND item = Item(id))
    SendMessageW(item, MessagesFor(item).set_selection, static_cast<WPARAM>(position), 0);
}

int DialogControlsWin32::GetListSelection(int id) const {
  HWND item = Item(id);
  if (item == nullptr)
    return -1;
  const ListMessages& m = MessagesFor(item);
  const LRESULT selection = SendMessageW(item, m.get_selection, 0, 0);
  return selection == m.error ? -1 : static_cast<int>(selection);
}

std::string DialogControlsWin32::GetListEntry(int id, int position) const {
  HWND item = Item(id);
  if (item == nullptr)
    return {};
  const ListMessages& m = MessagesFor(item);
  const LRESULT length = SendMessageW(item, m.text_length, static_cast<WPARAM>(position), 0);
  if (length == m.error)
    return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT got = SendMessageW(item, m.text, static_cast<WPARAM>(position),
                                   reinterpret_cast<LPARAM>(text.data()));
  text.resize(got == m.error ? 0 : static_cast<std::size_t>(got));
  return Narrow(text);
}

int DialogControlsWin32::GetListCount(int id) const {
  HWND item = Item(id);
  if (item == nullptr)
    return 0;
  const ListMessages& m = MessagesFor(item);
  const LRESULT count = SendMessageW(item, m.count, 0, 0);
  return count == m.error ? 0 : static_cast<int>(count);
}

namespace {

// As the Qt layer lights them: amber with black text, red with white.
constexpr COLORREF kArmedColour = RGB(0xff, 0xbf, 0x00);
constexpr COLORREF kTransmittingColour = RGB(0xc0, 0x00, 0x00);

}  // namespace

void DialogControlsWin32::SetLamp(int id, Lamp lamp) {
  HWND item = Item(id);
  if (item == nullptr)
    return;
  if (lamp == Lamp::kOff)
    lamps_.erase(id);
  else
    lamps_[id] = lamp;
  InvalidateRect(item, nullptr, TRUE);
}

HBRUSH DialogControlsWin32::LampBrush(HWND child, HDC dc) {
  const auto it = lamps_.find(GetDlgCtrlID(child));
  if (it == lamps_.end())
    return nullptr;
  const bool keyed = it->second == Lamp::kTransmitting;
  HBRUSH& brush = keyed ? transmitting_brush_ : armed_brush_;
  if (brush == nullptr)
    brush = CreateSolidBrush(keyed ? kTransmittingColour : kArmedColour);
  SetBkColor(dc, keyed ? kTransmittingColour : kArmedColour);
  SetTextColor(dc, keyed ? RGB(0xff, 0xff, 0xff) : RGB(0, 0, 0));
  return brush;
}

void DialogControlsWin32::SetTitle(std::string_view title) {
  SetWindowTextW(dialog_, Widen(title).c_str());
}

std::string DialogControlsWin32::GetTitle() const {
  return WindowText(dialog_, 1024);
}

void DialogControlsWin32::EndDialog(int result) {
  ::EndDialog(dialog_, result);
}

PixelSize DialogControlsWin32::ScreenRoom() const {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromWindow(dialog_, MONITOR_DEFAULTTONEAREST), &info))
    return {};
  return {info.rcWork.right - info.rcWork.left, info.rcWork.bottom - info.rcWork.top};
}

void DialogControlsWin32::SetScale(int percent) {
  if (scale_ != nullptr)
    scale_->Apply(percent);
}

void DialogControlsWin32::SetDrawing(int id, const Drawing& drawing) {
  HWND item = Item(id);
  if (item == nullptr || (GetWindowLongW(item, GWL_STYLE) & SS_TYPEMASK) != SS_OWNERDRAW)
    return;
  drawings_[id] = drawing;
  InvalidateRect(item, nullptr, FALSE);
}

// Painted off the screen first, then copied whole: no flicker while the chart is drawn.
bool DialogControlsWin32::DrawItem(const DRAWITEMSTRUCT& item) {
  const auto it = drawings_.find(static_cast<int>(item.CtlID));
  if (item.CtlType != ODT_STATIC || it == drawings_.end())
    return false;
  const RECT& area = item.rcItem;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  HDC memory = CreateCompatibleDC(item.hDC);
  HBITMAP canvas = CreateCompatibleBitmap(item.hDC, std::max(width, 1), std::max(height, 1));
  const HGDIOBJ old = SelectObject(memory, canvas);
  PaintDrawing(memory, RECT{0, 0, width, height}, it->second);
  BitBlt(item.hDC, area.left, area.top, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(canvas);
  DeleteDC(memory);
  return true;
}

PixelSize DialogControlsWin32::WindowSizeAt(int percent) const {
  if (scale_ != nullptr)
    return scale_->WindowSizeAt(percent);
  RECT rect{};
  if (!GetWindowRect(dialog_, &rect))
    return {};
  return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace orvalin::win32
