// The system's clipboard, for text: what the program copies and what the player pastes. Texts in
// UTF-8 here; the clipboard holds them as Unicode text (CF_UNICODETEXT), which any program reads.
#pragma once

#include "CString.h"
#include "WinTypes.h"

#include <cstddef>

class CWnd;

// Puts `text` on the clipboard, in the name of `owner`, replacing what was there. FALSE when the
// clipboard could not be had (another program holding it open) or the system had no memory.
BOOL SetClipboardText(CWnd& owner, LPCSTR text);

// What a paste finds on the clipboard.
enum class ClipboardRead {
    Text,    // `text` holds it
    NoText,  // nothing, or nothing that is text
    TooLong, // text longer than `maxBytes` in UTF-8: not taken
    Busy,    // another program holds the clipboard open
};
// Reads the clipboard's text, at most `maxBytes` of UTF-8; a text the system hands over without
// its end is read as far as the clipboard's block goes.
ClipboardRead GetClipboardText(CWnd& owner, std::size_t maxBytes, CString& text);

// Whether the clipboard holds text now (the paste command is greyed otherwise).
BOOL IsClipboardTextAvailable();
