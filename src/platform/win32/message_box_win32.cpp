#include "platform/win32/message_box_win32.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace orvalin::win32 {

void MessageBoxWin32::ShowError(std::string_view text) {
  MessageBoxW(GetActiveWindow(), Widen(text).c_str(), Widen(title_).c_str(),
              MB_OK | MB_ICONSTOP | MB_SETFOREGROUND);
}

}  // namespace orvalin::win32
