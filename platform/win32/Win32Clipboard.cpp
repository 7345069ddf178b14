// The Win32 back end's clipboard: Unicode text (CF_UNICODETEXT), converted from and to the layer's
// UTF-8 here. Who owns what: the memory handed to SetClipboardData belongs to the system once it
// took it (freed here only when it did not); what GetClipboardData gives is the system's, only
// read while the clipboard is open.
#include "Clipboard.h"
#include "CWnd.h"
#include "Utf16.h"

#include <cstring>
#include <cwchar>

namespace {

// Another program may hold the clipboard for a moment (a clipboard manager reading what changed):
// a few tries, a few milliseconds apart, before the clipboard counts as busy.
bool OpenTheClipboard(HWND owner) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (::OpenClipboard(owner))
            return true;
        ::Sleep(10);
    }
    return false;
}

} // namespace

BOOL SetClipboardText(CWnd& owner, LPCSTR text) {
    const std::wstring wide = win32::Widen(text);
    const SIZE_T bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        return FALSE;
    void* locked = ::GlobalLock(memory);
    if (!locked) {
        ::GlobalFree(memory);
        return FALSE;
    }
    std::memcpy(locked, wide.c_str(), bytes);
    ::GlobalUnlock(memory);
    if (!OpenTheClipboard(owner.m_hWnd)) {
        ::GlobalFree(memory);
        return FALSE;
    }
    BOOL done = ::EmptyClipboard() && ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!done)
        ::GlobalFree(memory);
    if (!::CloseClipboard())
        done = FALSE;
    return done;
}

ClipboardRead GetClipboardText(CWnd& owner, std::size_t maxBytes, CString& text) {
    text = "";
    if (!::IsClipboardFormatAvailable(CF_UNICODETEXT))
        return ClipboardRead::NoText;
    if (!OpenTheClipboard(owner.m_hWnd))
        return ClipboardRead::Busy;
    ClipboardRead result = ClipboardRead::NoText;
    if (HANDLE memory = ::GetClipboardData(CF_UNICODETEXT)) {
        // The text ends at its null, or at the end of the block if another program left none.
        const SIZE_T units = ::GlobalSize(memory) / sizeof(wchar_t);
        if (const auto* wide = static_cast<const wchar_t*>(::GlobalLock(memory))) {
            const std::size_t length = ::wcsnlen(wide, units);
            // Each unit is at least a byte of UTF-8: a text this long is too long already.
            if (length > maxBytes) {
                result = ClipboardRead::TooLong;
            } else {
                const std::string narrow = win32::Narrow(wide, static_cast<int>(length));
                if (narrow.size() > maxBytes) {
                    result = ClipboardRead::TooLong;
                } else {
                    text = narrow.c_str();
                    result = ClipboardRead::Text;
                }
            }
            ::GlobalUnlock(memory);
        }
    }
    ::CloseClipboard();
    return result;
}

BOOL IsClipboardTextAvailable() {
    return ::IsClipboardFormatAvailable(CF_UNICODETEXT);
}
