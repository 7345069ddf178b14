// The Win32 back end's controls of a dialog: the list box and the progress bar, one message of the
// control each.
#include "CListBox.h"
#include "CProgressCtrl.h"
#include "Utf16.h"

#include <commctrl.h>

#include <string>

// ---- CListBox ----

int CListBox::AddString(LPCSTR text) {
    const LRESULT index = ::SendMessageW(m_hWnd, LB_ADDSTRING, 0,
                                         reinterpret_cast<LPARAM>(win32::Widen(text).c_str()));
    return index < 0 ? -1 : static_cast<int>(index);
}

void CListBox::ResetContent() {
    ::SendMessageW(m_hWnd, LB_RESETCONTENT, 0, 0);
}

int CListBox::GetCount() const {
    const LRESULT count = ::SendMessageW(m_hWnd, LB_GETCOUNT, 0, 0);
    return count < 0 ? 0 : static_cast<int>(count);
}

int CListBox::GetCurSel() const {
    return static_cast<int>(::SendMessageW(m_hWnd, LB_GETCURSEL, 0, 0));
}

int CListBox::SetCurSel(int index) {
    return static_cast<int>(::SendMessageW(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

int CListBox::GetText(int index, CString& text) const {
    text = "";
    const LRESULT length = ::SendMessageW(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return -1;
    std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = ::SendMessageW(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(index),
                                          reinterpret_cast<LPARAM>(&buffer[0]));
    if (copied < 0)
        return -1;
    text = win32::Narrow(buffer.c_str(), static_cast<int>(copied)).c_str();
    return text.GetLength();
}

CRect CListBox::GetItemRect(int index) const {
    RECT rect{0, 0, 0, 0};
    if (::SendMessageW(m_hWnd, LB_GETITEMRECT, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(&rect)) == LB_ERR)
        return CRect();
    // Only what shows: an item scrolled out of view has no place on the screen.
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    RECT shown;
    if (!::IntersectRect(&shown, &rect, &client))
        return CRect();
    return CRect(shown.left, shown.top, shown.right, shown.bottom);
}

// ---- CProgressCtrl ----

void CProgressCtrl::SetRange32(int lower, int upper) {
    ::SendMessageW(m_hWnd, PBM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
}

int CProgressCtrl::SetPos(int position) {
    return static_cast<int>(::SendMessageW(m_hWnd, PBM_SETPOS, static_cast<WPARAM>(position), 0));
}

int CProgressCtrl::GetPos() const {
    return static_cast<int>(::SendMessageW(m_hWnd, PBM_GETPOS, 0, 0));
}
