// A list box control of a dialog: a column of text items the user picks one of with the mouse or
// the keys. The wrapper borrows the control's window (DDX_Control attaches it); the items are the
// control's.
#pragma once

#include "CRect.h"
#include "CString.h"
#include "CWnd.h"

class CListBox : public CWnd {
public:
    // Appends an item (a list box without LBS_SORT keeps the order); returns its index, or -1.
    int AddString(LPCSTR text);
    // The selected item, or -1 (LB_ERR) when none is.
    int GetCurSel() const;
    // Selects item `index` and scrolls it into view (-1: none); the parent is not notified.
    // Returns -1 when there is no such item.
    int SetCurSel(int index);
    // Where item `index` is drawn, in the list's client coordinates (an empty rectangle for an
    // item scrolled out of view or that does not exist).
    CRect GetItemRect(int index) const;
};
