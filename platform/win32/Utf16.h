// The layer's one crossing between its UTF-8 texts and the UTF-16 of the system's wide functions.
// Invalid UTF-8 becomes U+FFFD rather than being dropped.
#pragma once

#include "WinTypes.h"

#include <string>

namespace win32 {

inline std::wstring Widen(LPCSTR text) {
    if (!text || !*text)
        return std::wstring();
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 1), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], length);
    wide.resize(wide.size() - 1); // the terminating null
    return wide;
}

inline std::string Narrow(const wchar_t* text, int length) {
    if (!text || length <= 0)
        return std::string();
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text, length, &narrow[0], size, nullptr, nullptr);
    return narrow;
}

} // namespace win32
