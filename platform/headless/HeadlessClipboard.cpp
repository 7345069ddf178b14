// The headless back end's clipboard: one text (or something that is no text), shared by the
// program and the "other programs" a test plays, and whether one of them holds it open.
#include "Clipboard.h"
#include "HeadlessState.h"

namespace {

struct Clipboard {
    bool hasText = false;
    bool hasOther = false;
    bool busy = false;
    std::string text;
};

Clipboard& TheClipboard() {
    static Clipboard clipboard;
    return clipboard;
}

} // namespace

BOOL SetClipboardText(CWnd& owner, LPCSTR text) {
    Clipboard& clipboard = TheClipboard();
    if (clipboard.busy)
        return FALSE;
    clipboard.hasText = true;
    clipboard.hasOther = false;
    clipboard.text = text ? text : "";
    headless::detail::Record(headless::EventKind::SetClipboard, owner.m_hWnd).text = clipboard.text;
    return TRUE;
}

ClipboardRead GetClipboardText(CWnd&, std::size_t maxBytes, CString& text) {
    const Clipboard& clipboard = TheClipboard();
    text = "";
    if (clipboard.busy)
        return ClipboardRead::Busy;
    if (!clipboard.hasText)
        return ClipboardRead::NoText;
    if (clipboard.text.size() > maxBytes)
        return ClipboardRead::TooLong;
    text = clipboard.text.c_str();
    return ClipboardRead::Text;
}

BOOL IsClipboardTextAvailable() {
    return TheClipboard().hasText;
}

namespace headless {

void SetClipboard(const std::string& text) {
    TheClipboard() = Clipboard{true, false, TheClipboard().busy, text};
}

void SetClipboardNonText() {
    TheClipboard() = Clipboard{false, true, TheClipboard().busy, ""};
}

void EmptyClipboard() {
    TheClipboard() = Clipboard{false, false, TheClipboard().busy, ""};
}

void SetClipboardBusy(bool busy) {
    TheClipboard().busy = busy;
}

std::string ClipboardText() {
    return TheClipboard().hasText ? TheClipboard().text : std::string();
}

bool ClipboardHasText() {
    return TheClipboard().hasText;
}

} // namespace headless
