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
#include "Utf16.h"
#include "Win32Accessibility.h"

#include <commctrl.h>

#include <cstring>

namespace {

// Controls of a class with CS_PARENTDC draw with their parent's clipping on Windows. Some systems
// (Wine among them) clip such a control's device context to the control itself; the layer then
// hands out the parent's device context instead, with the origin on the control's corner, which is
// what the class style promises.
bool DrawsOnParent(HWND hWnd) {
    if (!(::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD) || !::GetParent(hWnd))
        return false;
    if (::GetClassLongPtrW(hWnd, GCL_STYLE) & CS_PARENTDC)
        return true;
    wchar_t className[16] = {};
    ::GetClassNameW(hWnd, className, 16);
    return ::lstrcmpiW(className, L"Static") == 0;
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

// The dialog manager sizes a dialog's window for a menu bar of one line. Where the bar wraps onto
// a second line (its font outgrows the dialog's, at a high display scale), the client area comes
// out shorter than the template's, and the lowest controls are cut off: the window grows by what
// is missing, before it is shown.
void FitClientToTemplate(HWND hWnd, UINT templateId) {
    HINSTANCE module = AfxGetInstanceHandle();
    HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(templateId), MAKEINTRESOURCEW(5));
    HGLOBAL handle = resource ? ::LoadResource(module, resource) : nullptr;
    const auto* data = static_cast<const BYTE*>(handle ? ::LockResource(handle) : nullptr);
    if (!data || ::SizeofResource(module, resource) < 26)
        return;
    // The size in dialog units: after the header of an extended template (marked by 0xFFFF in
    // its second word), or of a plain one.
    const bool extended = data[2] == 0xFF && data[3] == 0xFF;
    short size[2];
    std::memcpy(size, data + (extended ? 22 : 14), sizeof size);
    RECT wanted{0, 0, size[0], size[1]};
    ::MapDialogRect(hWnd, &wanted);
    RECT client;
    RECT frame;
    ::GetClientRect(hWnd, &client);
    ::GetWindowRect(hWnd, &frame);
    const int missingX = wanted.right - client.right;
    const int missingY = wanted.bottom - client.bottom;
    if (missingX <= 0 && missingY <= 0)
        return;
    ::SetWindowPos(hWnd, nullptr, 0, 0, frame.right - frame.left + (missingX > 0 ? missingX : 0),
                   frame.bottom - frame.top + (missingY > 0 ? missingY : 0),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A handler's call of the default processing (CWnd::Default) hands its message to the dialog
// manager, DefDlgProc, which first offers it to the dialog procedure again: that call is answered
// "not handled" at once, so the dialog manager goes on with its own processing.
struct DefaultCall {
    HWND hWnd;
    UINT message;
};
DefaultCall g_defaultCall{nullptr, 0};

// The one window procedure of the layer's dialogs. What the message maps do not handle goes back
// to the dialog manager (FALSE), which gives it the default dialog processing.
INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hWnd == g_defaultCall.hWnd && message == g_defaultCall.message) {
        g_defaultCall = DefaultCall{nullptr, 0};
        return FALSE;
    }
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (message == WM_INITDIALOG && !wnd) {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        dialog->AttachPermanent(hWnd);
        FitClientToTemplate(hWnd, dialog->m_nIDTemplate);
        wnd = dialog;
    }
    if (!wnd)
        return FALSE;
    LRESULT result = 0;
    // What the screen readers ask of the window and the cells they act on are the layer's own.
    if (win32::HandleAccessibleMessage(hWnd, message, wParam, lParam, &result)) {
        ::SetWindowLongPtrW(hWnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
    if (!wnd->OnWndMsg(message, wParam, lParam, &result))
        return FALSE;
    if (ReturnsResultDirectly(message))
        return static_cast<INT_PTR>(result);
    ::SetWindowLongPtrW(hWnd, DWLP_MSGRESULT, result);
    return TRUE;
}

} // namespace

// ---- CWnd ----

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    MessageBoxOpening();
    const int button = ::MessageBoxW(m_hWnd, win32::Widen(text).c_str(),
                                     caption ? win32::Widen(caption).c_str() : nullptr, type);
    MessageBoxClosed();
    return button;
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

BOOL CWnd::PostMessageTo(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageW(target, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

void CWnd::UpdateCursor() {
    POINT point;
    if (!m_hWnd || !::GetCursorPos(&point))
        return;
    // The window the pointer lies over, as the system finds it for a mouse move (a label that is
    // transparent to the mouse gives way to the window under it); only this one or its controls.
    HWND under = ::WindowFromPoint(point);
    if (!under || (under != m_hWnd && !::IsChild(m_hWnd, under)))
        return;
    const LRESULT hitTest = ::SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
    ::SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                   MAKELPARAM(static_cast<WORD>(hitTest), WM_MOUSEMOVE));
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
    ::SetDlgItemTextW(m_hWnd, id, win32::Widen(text).c_str());
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    HWND control = ::GetDlgItem(m_hWnd, id);
    const int length = control ? ::GetWindowTextLengthW(control) : 0;
    std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
    const int copied = control ? ::GetWindowTextW(control, &buffer[0], length + 1) : 0;
    text = win32::Narrow(buffer.c_str(), copied).c_str();
    return text.GetLength();
}

BOOL CWnd::EnableWindow(BOOL enable) {
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}

BOOL CWnd::DestroyWindow() {
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

LRESULT CWnd::Default() {
    // Called from inside a handler, so it runs now: the dialog manager's processing of the message
    // (for WM_PAINT, the validation with the background erased, before the handler draws on).
    const DefaultCall outer = g_defaultCall;
    g_defaultCall = DefaultCall{m_hWnd, m_current.message};
    const LRESULT result =
        ::DefDlgProcW(m_hWnd, m_current.message, m_current.wParam, m_current.lParam);
    g_defaultCall = outer;
    return result;
}

// ---- CDialog ----

INT_PTR CDialog::DoModal() {
    // The common controls a template may hold (the progress bar), registered once.
    static const BOOL registered = [] {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
        return ::InitCommonControlsEx(&controls);
    }();
    (void)registered;
    return ::DialogBoxParamW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(m_nIDTemplate),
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
    return ::AppendMenuW(m_hMenu, flags, id, text ? win32::Widen(text).c_str() : nullptr);
}

UINT CMenu::EnableMenuItem(UINT id, UINT enable) {
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, id, MF_BYCOMMAND | enable));
}

UINT CMenu::GetMenuState(UINT id, UINT flags) const {
    return ::GetMenuState(m_hMenu, id, flags);
}
