// The headless back end's controls of a dialog: the list box and the progress bar as records of
// the control's window, and the driving entry points of Headless.h that act on them as the user.
#include "CListBox.h"
#include "CProgressCtrl.h"
#include "HeadlessState.h"

#include <algorithm>

namespace {

// Keeps list and progress state in the control's own HWND__ record, so what a wrapper stores
// through its m_hWnd is what the driving functions read through the dialog and a control id. An
// unattached dialog or unknown id yields null here, which they answer with an empty result or by
// doing nothing. Selecting a row as the user changes the record first and then dispatches
// WM_COMMAND, so the dialog's handler already sees the new selection.
HWND__* Control(const CWnd& wnd, int id) {
    return wnd.m_hWnd ? wnd.m_hWnd->Child(id) : nullptr;
}

// A null list counts as having no items, so callers may dereference the list once this has
// returned true.
bool HasItem(const HWND__* list, int index) {
    return list && index >= 0 && index < static_cast<int>(list->items.size());
}

} // namespace

// ---- CListBox ----

int CListBox::AddString(LPCSTR text) {
    if (!m_hWnd)
        return -1;
    m_hWnd->items.push_back(text ? text : "");
    return static_cast<int>(m_hWnd->items.size()) - 1;
}

int CListBox::GetCurSel() const {
    return m_hWnd ? m_hWnd->selection : -1;
}

// Any index without an item, -1 included, clears the selection. No LBN_SELCHANGE is dispatched
// here, unlike in SelectListItem.
int CListBox::SetCurSel(int index) {
    if (!m_hWnd)
        return -1;
    if (!HasItem(m_hWnd, index)) {
        m_hWnd->selection = -1;
        return -1;
    }
    m_hWnd->selection = index;
    return index;
}

CRect CListBox::GetItemRect(int index) const {
    // Items one under the other, each 13 pixels high (the list's font at the reference scale),
    // none scrolled away.
    if (!HasItem(m_hWnd, index))
        return CRect();
    const int height = 13;
    // Item 2 spans y from 26 to 39; the bottom edge is the next item's top.
    return CRect(0, index * height, m_hWnd->clientWidth, (index + 1) * height);
}

// ---- CProgressCtrl ----

void CProgressCtrl::SetRange32(int lower, int upper) {
    if (!m_hWnd)
        return;
    m_hWnd->lower = lower;
    m_hWnd->upper = upper;
    // std::clamp needs a high bound not below the low one, hence the max: a range of 10 to 5 pins
    // the position at 10.
    m_hWnd->position = std::clamp(m_hWnd->position, lower, std::max(lower, upper));
}

// Returns the position before the call. With the range 0 to 100, 150 is stored as 100.
int CProgressCtrl::SetPos(int position) {
    if (!m_hWnd)
        return 0;
    const int before = m_hWnd->position;
    m_hWnd->position = std::clamp(position, m_hWnd->lower, std::max(m_hWnd->lower, m_hWnd->upper));
    return before;
}

// ---- Driving ----

namespace headless {

std::vector<std::string> ListItems(const CWnd& wnd, int id) {
    const HWND__* list = Control(wnd, id);
    return list ? list->items : std::vector<std::string>();
}

int ListSelection(const CWnd& wnd, int id) {
    const HWND__* list = Control(wnd, id);
    return list ? list->selection : -1;
}

void SelectListItem(CWnd& wnd, int id, int index) {
    HWND__* list = Control(wnd, id);
    if (!HasItem(list, index) || !list->enabled)
        return;
    list->selection = index;
    Dispatch(wnd, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), 0);
}

void DoubleClickListItem(CWnd& wnd, int id, int index) {
    HWND__* list = Control(wnd, id);
    if (!HasItem(list, index) || !list->enabled)
        return;
    SelectListItem(wnd, id, index);
    // The LBN_SELCHANGE handler may have destroyed the dialog and its controls, so the window is
    // checked again and `list` is no longer touched.
    if (wnd.m_hWnd)
        Dispatch(wnd, WM_COMMAND, MAKEWPARAM(id, LBN_DBLCLK), 0);
}

int ProgressPosition(const CWnd& wnd, int id, int* lower, int* upper) {
    const HWND__* bar = Control(wnd, id);
    if (lower)
        *lower = bar ? bar->lower : 0;
    if (upper)
        *upper = bar ? bar->upper : 0;
    return bar ? bar->position : 0;
}

bool IsControlEnabled(const CWnd& wnd, int id) {
    const HWND__* control = Control(wnd, id);
    return control && control->enabled;
}

// True means the click was dispatched, whatever the handler did with it; a missing or disabled
// button gives false.
bool ClickButton(CWnd& wnd, int id) {
    const HWND__* button = Control(wnd, id);
    if (!button || !button->enabled)
        return false;
    Dispatch(wnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    return true;
}

} // namespace headless
