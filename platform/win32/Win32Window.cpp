// The Win32 back end's windows, menus and dialogs: the CWnd, CDialog and CMenu members as
// one-to-one calls of user32, and the one dialog procedure that maps a window handle to its object.
//
// Who owns what: DialogBoxParam creates the dialog window and destroys it when the modal loop ends;
// the CDialog is entered in the handle map at WM_INITDIALOG and leaves it at WM_NCDESTROY. A device
// context from GetDC is given back by ReleaseDC to the window it was taken from.
#include "CDC.h"
#include "CDialog.h"
#include "CMenu.h"
#include "CWinApp.h"
#include "CWnd.h"

namespace {

// Controls of a class with CS_PARENTDC draw with their parent's clipping on Windows. Some systems
// (Wine among them) clip such a control's device context to the control itself; the layer then
// hands out the parent's device context instead, with the origin on the control's corner, which is
// what the class style promises.
bool DrawsOnParent(HWND hWnd) {
    if (!(::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD) || !::GetParent(hWnd))
        return false;
    if (::GetClassLongPtrA(hWnd, GCL_STYLE) & CS_PARENTDC)
        return true;
    char className[16] = {};
    ::GetClassNameA(hWnd, className, sizeof className);
    return ::lstrcmpiA(className, "Static") == 0;
}

// Messages whose result a dialog procedure returns itself instead of through DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT message) {
    switch (message) {
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
        return true;
    default:
        return false;
    }
}

// The one window procedure of the layer's dialogs. What the message maps do not handle goes back
// to the dialog manager (FALSE), which gives it the default dialog processing.
INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (message == WM_INITDIALOG && !wnd) {
        wnd = reinterpret_cast<CDialog*>(lParam);
        wnd->AttachPermanent(hWnd);
    }
    if (!wnd)
        return FALSE;
    LRESULT result = 0;
    if (!wnd->OnWndMsg(message, wParam, lParam, &result))
        return FALSE;
    if (ReturnsResultDirectly(message))
        return static_cast<INT_PTR>(result);
    ::SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, result);
    return TRUE;
}

} // namespace

// ---- CWnd ----

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    return ::MessageBoxA(m_hWnd, text, caption, type);
}

void CWnd::Invalidate(BOOL erase) {
    ::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}

BOOL CWnd::IsIconic() const {
    return ::IsIconic(m_hWnd);
}

void CWnd::GetClientRect(LPRECT rect) const {
    ::GetClientRect(m_hWnd, rect);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

CMenu* CWnd::GetMenu() {
    m_menuBar.m_hMenu = ::GetMenu(m_hWnd);
    return m_menuBar.m_hMenu ? &m_menuBar : nullptr;
}

CMenu* CWnd::GetSystemMenu(BOOL revert) {
    m_systemMenu.m_hMenu = ::GetSystemMenu(m_hWnd, revert);
    return m_systemMenu.m_hMenu ? &m_systemMenu : nullptr;
}

CWnd* CWnd::GetDlgItem(int id) {
    return WrapChild(::GetDlgItem(m_hWnd, id));
}

CDC* CWnd::GetDC() {
    HWND target = m_hWnd;
    POINT origin{0, 0};
    if (DrawsOnParent(m_hWnd)) {
        target = ::GetParent(m_hWnd);
        ::MapWindowPoints(m_hWnd, target, &origin, 1);
    }
    HDC hdc = ::GetDC(target);
    if (!hdc)
        return nullptr;
    ::SetViewportOrgEx(hdc, origin.x, origin.y, nullptr);
    auto* dc = new CDC;
    dc->m_hDC = hdc;
    dc->m_hWndOwner = target;
    return dc;
}

int CWnd::ReleaseDC(CDC* dc) {
    if (!dc)
        return 0;
    dc->RestoreOriginalBrush();
    ::SetViewportOrgEx(dc->m_hDC, 0, 0, nullptr);
    const int released = ::ReleaseDC(dc->m_hWndOwner, dc->m_hDC);
    delete dc;
    return released;
}

void CWnd::SetDlgItemText(int id, LPCSTR text) {
    ::SetDlgItemTextA(m_hWnd, id, text);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    HWND control = ::GetDlgItem(m_hWnd, id);
    const int length = control ? ::GetWindowTextLengthA(control) : 0;
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    const int copied = control ? ::GetWindowTextA(control, &buffer[0], length + 1) : 0;
    buffer.resize(static_cast<size_t>(copied));
    text = buffer.c_str();
    return copied;
}

BOOL CWnd::DestroyWindow() {
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

LRESULT CWnd::Default() {
    // Called from inside a handler, so it runs now: the default window processing of the message
    // (for WM_PAINT, the validation with the background erased, before the handler draws on).
    return ::DefWindowProcA(m_hWnd, m_current.message, m_current.wParam, m_current.lParam);
}

// ---- CDialog ----

INT_PTR CDialog::DoModal() {
    return ::DialogBoxParamA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(m_nIDTemplate),
                             m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, DialogProc,
                             reinterpret_cast<LPARAM>(this));
}

void CDialog::MapDialogRect(LPRECT rect) const {
    ::MapDialogRect(m_hWnd, rect);
}

void CDialog::EndDialog(int result) {
    ::EndDialog(m_hWnd, result);
}

// ---- CMenu ----

DWORD CMenu::CheckMenuItem(UINT id, UINT check) {
    return ::CheckMenuItem(m_hMenu, id, MF_BYCOMMAND | check);
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCSTR text) {
    return ::AppendMenuA(m_hMenu, flags, id, text);
}

UINT CMenu::GetMenuState(UINT id, UINT flags) const {
    return ::GetMenuState(m_hMenu, id, flags);
}
