// UTF-8 (the logic's text) to and from UTF-16 (the W functions of Win32), and the system's
// words for an error code.
#pragma once

#include <string>
#include <string_view>

namespace orvalin::win32 {

// Invalid sequences become U+FFFD in either direction.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

// The system's message for a GetLastError / WSAGetLastError code, without the trailing
// line break; "error <code>" when it has none.
std::string ErrorText(unsigned long code);

}  // namespace orvalin::win32
