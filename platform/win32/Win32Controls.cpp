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

int CListBox::GetCurSel() const {
    return static_cast<int>(::SendMessageW(m_hWnd, LB_GETCURSEL, 0, 0));
}

int CListBox::SetCurSel(int index) {
    return static_cast<int>(::SendMessageW(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0));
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
