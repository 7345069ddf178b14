// The parts of CWnd that are the same on every back end: the handle map, the routing of a message
// through the message maps, the data exchange, the control wrappers and the count of open message
// boxes.
#include "CWnd.h"

#include "CDataExchange.h"
#include "CWinApp.h"

#include <map>

namespace {

// Windows that the layer created, by handle. One thread, so no lock.
std::map<HWND, CWnd*>& HandleMap() {
    static std::map<HWND, CWnd*> map;
    return map;
}

} // namespace

CWnd::~CWnd() {
    if (m_hWnd && m_bPermanent)
        DestroyWindow();
    if (m_bPermanent)
        OnWindowGone();
    // A control's wrapper may have set a grid; the readers let go of it with the wrapper.
    ReleaseAccessible();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    auto found = HandleMap().find(hWnd);
    return found == HandleMap().end() ? nullptr : found->second;
}

void CWnd::AttachPermanent(HWND hWnd) {
    m_hWnd = hWnd;
    m_bPermanent = true;
    HandleMap()[hWnd] = this;
}

void CWnd::OnWindowGone() {
    if (m_hWnd) {
        auto found = HandleMap().find(m_hWnd);
        if (found != HandleMap().end() && found->second == this)
            HandleMap().erase(found);
    }
    ReleaseAccessible();
    m_hWnd = nullptr;
    for (CWnd* control : m_attached) {
        control->ReleaseAccessible();
        control->m_hWnd = nullptr;
    }
    m_attached.clear();
    m_children.clear();
    m_menuBar.m_hMenu = nullptr;
    m_systemMenu.m_hMenu = nullptr;
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
}

void CWnd::MessageBoxOpening() {
    ++m_openMessageBoxes;
    TellAccessibleEnabled();
}

void CWnd::MessageBoxClosed() {
    --m_openMessageBoxes;
    TellAccessibleEnabled();
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const Message saved = m_current;
    m_current = {message, wParam, lParam};
    BOOL handled = DispatchToHandler(message, wParam, lParam, result);
    if (!handled && message == WM_COMMAND) {
        // A command that the window does not handle goes on to the application, as menu commands
        // of a dialog or frame window do.
        if (CWinApp* app = AfxGetApp())
            handled = app->DispatchToHandler(message, wParam, lParam, result);
    }
    m_current = saved;
    if (message == WM_NCDESTROY)
        OnWindowGone();
    return handled;
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

void CWnd::OnPaint() {
    Default();
}

void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}

void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}

void CWnd::OnSetFocus(HWND) {
    Default();
}

void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}

UINT CWnd::OnGetDlgCode() {
    return static_cast<UINT>(Default());
}

BOOL CWnd::OnSetCursor(HWND, UINT, UINT) {
    return static_cast<BOOL>(Default());
}

BOOL CWnd::AttachControl(int id, CWnd& control) {
    CWnd* child = GetDlgItem(id);
    if (!child)
        return FALSE;
    control.m_hWnd = child->m_hWnd;
    for (CWnd* attached : m_attached)
        if (attached == &control)
            return TRUE;
    m_attached.push_back(&control);
    return TRUE;
}

CWnd* CWnd::WrapChild(HWND child) {
    if (!child)
        return nullptr;
    for (const auto& wrapper : m_children)
        if (wrapper->m_hWnd == child)
            return wrapper.get();
    m_children.push_back(std::make_unique<CWnd>());
    m_children.back()->m_hWnd = child;
    return m_children.back().get();
}
