// The headless back end's windows, menus and dialogs: the CWnd, CDialog and CMenu members that
// would call the OS, and the driving entry points of Headless.h.
//
// Who owns what: a top-level window record is created by Open and owned by this file until
// DestroyWindow; its controls and menus are owned by it. The CWnd is attached to it through the
// handle map (CWnd::AttachPermanent), as on Win32.
#include "CDC.h"
#include "CWinApp.h"
#include "HeadlessState.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

using headless::Event;
using headless::EventKind;
using headless::detail::Record;

namespace {

// The dialog font's base units for windows opened from now on.
int g_baseUnitX = 6;
int g_baseUnitY = 13;

// n * numerator / denominator rounded to the nearest integer, halves away from zero, as MulDiv.
int MulDiv(int n, int numerator, int denominator) {
    // Multiplied in 64 bits so that two large ints cannot overflow. The denominator must be
    // positive: callers pass 4, 8 or a dpi already checked. For example, 7 * 6 / 4 is (42 + 2) / 4
    // = 11, and -7 gives -11.
    const long long product = static_cast<long long>(n) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : -((-product + half) / denominator));
}

// The keys held down during headless::PressKey, for GetKeyState.
std::vector<UINT> g_heldKeys;

// The posted messages of all windows, in the order they came; other threads post into it.
struct PostedMessage {
    HWND wnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::uint64_t number; // in the order of posting, from 1
};
std::mutex g_postedLock;
std::condition_variable g_posted;
std::deque<PostedMessage> g_postedQueue;
std::uint64_t g_postedCount = 0;
int g_postsToRefuse = 0; // the queue is full for so many posts more

std::function<void(CDialog&)>& ModalDriver() {
    // Empty until SetModalDriver sets one; DoModal then goes straight on to closing the dialog.
    static std::function<void(CDialog&)> driver;
    return driver;
}

HWND__* TopLevel(HWND__* wnd) {
    while (wnd && wnd->parent)
        wnd = wnd->parent;
    return wnd;
}

std::unique_ptr<HMENU__> BuildMenu(const std::vector<headless::MenuItemTemplate>& items) {
    auto menu = std::make_unique<HMENU__>();
    for (const auto& source : items) {
        HMENU__::Item item;
        item.id = source.id;
        item.text = source.text ? source.text : "";
        // A null text is what makes an item a separator.
        item.flags = (source.text ? 0 : MF_SEPARATOR) | (source.checked ? MF_CHECKED : 0);
        // An item without a drop-down keeps a null popup, which is how HMENU__::Find tells a
        // command from a drop-down.
        if (!source.popup.empty())
            item.popup = BuildMenu(source.popup);
        menu->items.push_back(std::move(item));
    }
    return menu;
}

std::unique_ptr<HMENU__> DefaultSystemMenu() {
    // Built afresh for each window and each revert, so items a program appended to one system menu
    // never show up in another.
    auto menu = std::make_unique<HMENU__>();
    menu->items.push_back({SC_MOVE, 0, "&Move", nullptr});
    menu->items.push_back({0, MF_SEPARATOR, "", nullptr});
    menu->items.push_back({SC_CLOSE, 0, "&Close\tAlt+F4", nullptr});
    return menu;
}

} // namespace

HMENU__::Item* HMENU__::Find(UINT commandId) {
    // Depth first in menu order, and the first match wins. A drop-down's own id is never matched,
    // nor is a separator's. The pointer returned is into the items vector, so do not keep it
    // across an AppendMenu, which may move the items.
    for (auto& item : items) {
        if (item.popup) {
            if (Item* found = item.popup->Find(commandId))
                return found;
        } else if (!(item.flags & MF_SEPARATOR) && item.id == commandId) {
            return &item;
        }
    }
    return nullptr;
}

int HWND__::PixelsX(int units) const {
    // Four horizontal units make one base unit: at a base of 6, 50 units are 300 / 4 = 75 pixels,
    // and 7 units are 10.5, rounded to 11.
    return MulDiv(units, baseUnitX, 4);
}

int HWND__::PixelsY(int units) const {
    // Eight vertical units make one base unit: at a base of 13, 50 units are 650 / 8 = 81.25,
    // rounded to 81.
    return MulDiv(units, baseUnitY, 8);
}

void HWND__::LayOutControls() {
    for (auto& child : children) {
        // In `units`, right and bottom hold a width and a height, not edges. The size is converted
        // on its own: at a base of 6, x 7 and width 7 become 11 and 11, so the right edge is 22,
        // where converting the edge 14 would give 21.
        const int x = PixelsX(child->units.left);
        const int y = PixelsY(child->units.top);
        child->clientWidth = PixelsX(child->units.right);
        child->clientHeight = PixelsY(child->units.bottom);
        child->rect = CRect(x, y, x + child->clientWidth, y + child->clientHeight);
    }
}

HWND__* HWND__::Child(int controlId) {
    for (auto& child : children)
        if (child->id == controlId)
            return child.get();
    return nullptr;
}

namespace headless::detail {

LRESULT DefaultProcessing(HWND wnd, UINT message, WPARAM wParam, LPARAM) {
    // Without a window nothing is recorded.
    if (!wnd)
        return 0;
    // Fully written before any case dispatches a further message, as that records events of its
    // own.
    Event& event = Record(EventKind::Default, wnd);
    event.id = message;
    event.flags = static_cast<UINT>(wParam);
    CWnd* object = CWnd::FromHandlePermanent(wnd);
    switch (message) {
    case WM_DPICHANGED:
        // The per-monitor dialog manager: the dialog's font at the new scale, the controls laid
        // out anew. The window itself takes the suggested rectangle in the handler.
        if (!wnd->parent && wnd->dpi > 0) {
            const int dpi = LOWORD(wParam);
            // Scaled from the present units, so wnd->dpi may change only after both lines. From 96
            // to 144 dpi, 6 by 13 becomes 9 by 19.5, rounded to 20.
            wnd->baseUnitX = MulDiv(wnd->baseUnitX, dpi, wnd->dpi);
            wnd->baseUnitY = MulDiv(wnd->baseUnitY, dpi, wnd->dpi);
            wnd->dpi = dpi;
            // Starts again from the dialog units, so the controls' pixel positions do not gather
            // rounding errors from one scale to the next.
            wnd->LayOutControls();
        }
        break;
    case WM_PAINT:
        // Begins and ends painting: the background is erased if asked for, nothing is drawn.
        event.flags = wnd->erasePending ? 1 : 0;
        // Cleared only after the event has taken the erase flag.
        wnd->paintPending = false;
        wnd->erasePending = false;
        break;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of a WM_SYSCOMMAND's wParam itself, so they are masked
        // off before comparing.
        if ((wParam & 0xFFF0) == SC_CLOSE && object)
            headless::Dispatch(*object, WM_CLOSE);
        break;
    // Closing ends as a Cancel command: SC_CLOSE dispatches WM_CLOSE, which dispatches IDCANCEL,
    // the same command Escape gives. Each step goes through Dispatch, so the window's own handler
    // can step in at any of them.
    case WM_CLOSE:
        if (object)
            headless::Dispatch(*object, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
        break;
    default:
        break;
    }
    return 0;
}

} // namespace headless::detail

// ---- CWnd ----

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    // The box's modal loop serves the owner's pending repaint before anything else.
    if (HWND__* top = TopLevel(m_hWnd))
        if (CWnd* owner = FromHandlePermanent(top))
            headless::ServePaint(*owner);
    MessageBoxOpening();
    Event& event = Record(EventKind::MessageBox, m_hWnd);
    event.text = text ? text : "";
    event.caption = caption ? caption : "Error";
    event.flags = type;
    const Event copy = event;
    // Its loop then dispatches what was posted to the owner, in the order it came, as a message
    // box's loop does: the engine's answers and the readers' actions alike.
    if (HWND__* top = TopLevel(m_hWnd))
        if (CWnd* owner = FromHandlePermanent(top))
            headless::DeliverPosted(*owner);
    if (headless::Recording().onMessageBox)
        headless::Recording().onMessageBox(copy);
    MessageBoxClosed();
    return IDOK;
}

void CWnd::Invalidate(BOOL erase) {
    if (!m_hWnd)
        return;
    Record(EventKind::Invalidate, m_hWnd).flags = erase ? 1 : 0;
    m_hWnd->paintPending = true;
    // An erase once asked for stays until the next paint: Invalidate(TRUE) followed by
    // Invalidate(FALSE) still erases.
    m_hWnd->erasePending = m_hWnd->erasePending || erase;
}

void CWnd::UpdateWindow() {
    if (!m_hWnd)
        return;
    // Recorded even when no paint is pending, in which case ServePaint below does nothing.
    Record(EventKind::UpdateWindow, m_hWnd);
    if (CWnd* object = FromHandlePermanent(m_hWnd)) {
        headless::ServePaint(*object);
    } else {
        // A control paints itself with its own window procedure.
        m_hWnd->paintPending = false;
        m_hWnd->erasePending = false;
    }
}

BOOL CWnd::IsIconic() const {
    return m_hWnd && m_hWnd->iconic;
}

void CWnd::GetClientRect(LPRECT rect) const {
    *rect = RECT{0, 0, 0, 0};
    if (m_hWnd)
        *rect = RECT{0, 0, m_hWnd->clientWidth, m_hWnd->clientHeight};
}

BOOL CWnd::PostMessageTo(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!target)
        return FALSE;
    {
        const std::lock_guard<std::mutex> lock(g_postedLock);
        if (g_postsToRefuse > 0) {
            --g_postsToRefuse;
            return FALSE;
        }
        g_postedQueue.push_back({target, message, wParam, lParam, ++g_postedCount});
    }
    g_posted.notify_all();
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd)
        return 0;
    // Handled before this returns, ahead of anything waiting in the posted queue. A window without
    // a CWnd of its own gets the default processing.
    if (CWnd* object = FromHandlePermanent(m_hWnd))
        return headless::Dispatch(*object, message, wParam, lParam);
    return headless::detail::DefaultProcessing(m_hWnd, message, wParam, lParam);
}

void CWnd::UpdateCursor() {
    // The headless pointer has no place of its own: it lies over the client area or it does not.
    if (m_hWnd && m_hWnd->pointerOver)
        SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd),
                    MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
    if (!m_hWnd)
        return nullptr;
    Event& event = Record(EventKind::SetIcon, m_hWnd);
    event.id = icon ? icon->id : 0;
    event.flags = bigIcon ? 1 : 0;
    // The caller gets back the icon that was in this slot, or null; nothing is freed, as icons are
    // shared.
    HICON& slot = bigIcon ? m_hWnd->bigIcon : m_hWnd->smallIcon;
    return std::exchange(slot, icon);
}

CMenu* CWnd::GetMenu() {
    // The handle is looked up on each call, so the one CMenu member follows the window's present
    // menu. The CWnd keeps it; callers must not delete it.
    m_menuBar.m_hMenu = m_hWnd ? m_hWnd->menu.get() : nullptr;
    return m_menuBar.m_hMenu ? &m_menuBar : nullptr;
}

CMenu* CWnd::GetSystemMenu(BOOL revert) {
    if (!m_hWnd || !m_hWnd->systemMenu)
        return nullptr;
    if (revert) {
        // The old record is freed and its changes with it. As on Win32, a revert returns null, so
        // call again without it to get the new menu.
        m_hWnd->systemMenu = DefaultSystemMenu();
        return nullptr;
    }
    m_systemMenu.m_hMenu = m_hWnd->systemMenu.get();
    return &m_systemMenu;
}

CWnd* CWnd::GetDlgItem(int id) {
    return WrapChild(m_hWnd ? m_hWnd->Child(id) : nullptr);
}

CDC* CWnd::GetDC() {
    if (!m_hWnd)
        return nullptr;
    auto* surface = new HDC__;
    surface->wnd = m_hWnd;
    if (m_hWnd->parent) {
        // Controls here are all of the static class, which draws with its parent's clipping.
        surface->wnd = m_hWnd->parent;
        // A control draws on its parent's surface with the origin at its own corner: for a control
        // at (75, 81), a figure starting at (0, 0) is recorded at (75, 81).
        surface->origin = POINT{m_hWnd->rect.left, m_hWnd->rect.top};
    }
    surface->brush = headless::detail::StockBrush();
    headless::detail::g_surfaces.push_back(surface);
    ++headless::detail::g_openSurfaces;
    // The event's window is the one drawn on, its id that of the window asked, so a control can
    // still be told from its parent.
    Record(EventKind::GetDC, surface->wnd).id = static_cast<UINT>(m_hWnd->id);

    auto* dc = new CDC;
    dc->m_hDC = surface;
    dc->m_hWndOwner = surface->wnd;
    return dc;
}

int CWnd::ReleaseDC(CDC* dc) {
    if (!dc)
        return 0;
    // Writes to the surface, so it comes before the surface is deleted.
    dc->RestoreOriginalBrush();
    HDC__* surface = dc->m_hDC;
    // The surface's window, not the CDC's owner handle: DestroyWindow clears the one and cannot
    // reach the other, which may point to a window record already deleted.
    Event& event = Record(EventKind::ReleaseDC, surface->wnd);
    event.id = m_hWnd ? static_cast<UINT>(m_hWnd->id) : 0;
    auto& surfaces = headless::detail::g_surfaces;
    for (auto it = surfaces.begin(); it != surfaces.end(); ++it)
        if (*it == surface) {
            surfaces.erase(it);
            break;
        }
    --headless::detail::g_openSurfaces;
    delete surface;
    delete dc;
    return 1;
}

void CWnd::SetDlgItemText(int id, LPCSTR text) {
    HWND__* control = m_hWnd ? m_hWnd->Child(id) : nullptr;
    if (!control)
        return;
    control->text = text ? text : "";
    Record(EventKind::SetText, control).text = control->text;
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    HWND__* control = m_hWnd ? m_hWnd->Child(id) : nullptr;
    // A missing window or control gives an empty text and the length 0.
    text = control ? control->text.c_str() : "";
    return text.GetLength();
}

BOOL CWnd::EnableWindow(BOOL enable) {
    if (!m_hWnd)
        return FALSE;
    const BOOL wasGreyed = !m_hWnd->enabled;
    m_hWnd->enabled = enable != FALSE;
    return wasGreyed;
}

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags) {
    if (!m_hWnd)
        return FALSE;
    CRect& rect = m_hWnd->rect;
    // Moves without resizing. The size step below then works from the new left and top, so a call
    // that does both ends up right.
    if (!(flags & SWP_NOMOVE))
        rect = CRect(x, y, x + rect.Width(), y + rect.Height());
    if (!(flags & SWP_NOSIZE)) {
        // The frame keeps its thickness: the client area grows or shrinks with the window.
        m_hWnd->clientWidth += cx - rect.Width();
        m_hWnd->clientHeight += cy - rect.Height();
        rect.right = rect.left + cx;
        rect.bottom = rect.top + cy;
    }
    Record(EventKind::SetWindowPos, m_hWnd).rect = rect;
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    HWND__* wnd = m_hWnd;
    if (!wnd)
        return FALSE;
    Record(EventKind::DestroyWindow, wnd);
    // Both messages go out while the handle and the record still exist, so handlers can still
    // reach the window and its controls.
    headless::Dispatch(*this, WM_DESTROY);
    headless::Dispatch(*this, WM_NCDESTROY);
    // Queue entries hold the bare handle. Left behind, one could reach a later window whose record
    // happens to get the same address. Done after the two messages, so that what their handlers
    // post is dropped too.
    headless::detail::DropPosted(wnd);
    // The handlers above may have changed the handle already, so it is cleared only if it is still
    // this one.
    if (m_hWnd == wnd)
        m_hWnd = nullptr;
    // Surfaces still open on the window go with it.
    auto& surfaces = headless::detail::g_surfaces;
    // A null window keeps ReleaseDC and CPaintDC's destructor from touching a deleted record; they
    // still free the surface itself. TopLevel follows parent pointers, so this must run before the
    // delete.
    for (HDC__* surface : surfaces)
        if (TopLevel(surface->wnd) == wnd)
            surface->wnd = nullptr;
    // A control's record belongs to its parent's list of children and is freed with the parent.
    if (!wnd->parent) {
        delete wnd;
        --headless::detail::g_liveWindows;
    }
    return TRUE;
}

LRESULT CWnd::Default() {
    return headless::detail::DefaultProcessing(m_hWnd, m_current.message, m_current.wParam,
                                               m_current.lParam);
}

// ---- CDialog ----

INT_PTR CDialog::DoModal() {
    if (!headless::Open(*this))
        return -1;
    headless::ServePaint(*this);
    // A dialog of another window's: its loop dispatches what was posted to that window too, as a
    // modal loop does, once it shows.
    if (CWnd* owner = m_pParentWnd ? FromHandlePermanent(TopLevel(m_pParentWnd->m_hWnd)) : nullptr)
        headless::DeliverPosted(*owner);
    if (ModalDriver())
        ModalDriver()(*this);
    if (m_hWnd && !m_hWnd->ended)
        headless::PressKey(*this, VK_ESCAPE);
    const int code = m_hWnd ? m_hWnd->endCode : IDCANCEL;
    if (m_hWnd)
        DestroyWindow();
    return code;
}

void CDialog::MapDialogRect(LPRECT rect) const {
    if (!m_hWnd || !rect)
        return;
    // Each edge is converted on its own. The rectangle (0, 0, 4, 8) therefore gives back the base
    // units, 6 by 13 by default.
    rect->left = m_hWnd->PixelsX(rect->left);
    rect->right = m_hWnd->PixelsX(rect->right);
    rect->top = m_hWnd->PixelsY(rect->top);
    rect->bottom = m_hWnd->PixelsY(rect->bottom);
}

void CDialog::EndDialog(int result) {
    if (!m_hWnd)
        return;
    Record(EventKind::EndDialog, m_hWnd).id = static_cast<UINT>(result);
    // Only marks the dialog as ended. The window lives on until it is destroyed, so the handler
    // that called this can go on using it.
    m_hWnd->ended = true;
    m_hWnd->endCode = result;
}

// ---- CMenu ----

DWORD CMenu::CheckMenuItem(UINT id, UINT check) {
    // Recorded before the item is looked up, so a call with an unknown id shows in the recording
    // as well, marked "missing".
    Event& event = Record(EventKind::CheckMenuItem);
    event.id = id;
    event.flags = check & MF_CHECKED;
    HMENU__::Item* item = m_hMenu ? m_hMenu->Find(id) : nullptr;
    if (!item) {
        event.text = "missing";
        return 0xFFFFFFFF;
    }
    const DWORD previous = item->flags & MF_CHECKED;
    // Only the check bit changes; a greyed item stays greyed.
    item->flags = (item->flags & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
    return previous;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCSTR text) {
    if (!m_hMenu)
        return FALSE;
    Event& event = Record(EventKind::AppendMenu);
    event.id = static_cast<UINT>(id);
    event.flags = flags;
    event.text = text ? text : "";
    // A separator is stored with the id 0, whatever id was passed. The other flags are kept as
    // given, so an item can be appended checked or greyed.
    m_hMenu->items.push_back(
        {(flags & MF_SEPARATOR) ? 0 : static_cast<UINT>(id), flags, event.text, nullptr});
    return TRUE;
}

UINT CMenu::EnableMenuItem(UINT id, UINT enable) {
    HMENU__::Item* item = m_hMenu ? m_hMenu->Find(id) : nullptr;
    if (!item)
        return 0xFFFFFFFF;
    const UINT greyed = MF_GRAYED | MF_DISABLED;
    const UINT previous = item->flags & greyed;
    // Both bits are replaced together, so passing neither enables the item whichever of them was
    // set. The check mark is left alone.
    item->flags = (item->flags & ~greyed) | (enable & greyed);
    return previous;
}

UINT CMenu::GetMenuState(UINT id, UINT) const {
    HMENU__::Item* item = m_hMenu ? m_hMenu->Find(id) : nullptr;
    // The value for a missing item has every bit set, so callers must compare with it before
    // testing a flag, or the item would seem checked and greyed at once.
    return item ? item->flags : 0xFFFFFFFF;
}

// ---- Driving ----

namespace headless {

bool Open(CDialog& dlg) {
    const ResourceSet& resources = ModuleResources();
    const DialogTemplate* source = nullptr;
    for (const auto& candidate : resources.dialogs)
        if (candidate.id == dlg.m_nIDTemplate)
            source = &candidate;
    if (!source)
        return false;

    auto* wnd = new HWND__;
    ++detail::g_liveWindows;
    wnd->text = source->caption ? source->caption : "";
    wnd->baseUnitX = g_baseUnitX;
    wnd->baseUnitY = g_baseUnitY;
    wnd->clientWidth = wnd->PixelsX(source->width);
    wnd->clientHeight = wnd->PixelsY(source->height);
    for (const auto& menu : resources.menus)
        if (source->menuId != 0 && menu.id == source->menuId)
            wnd->menu = BuildMenu(menu.items);
    if (source->systemMenu)
        wnd->systemMenu = DefaultSystemMenu();
    for (const auto& control : source->controls) {
        auto child = std::make_unique<HWND__>();
        child->id = control.id;
        child->parent = wnd;
        child->kind = control.kind ? control.kind : "STATIC";
        child->text = control.text ? control.text : "";
        child->units = CRect(control.x, control.y, control.width, control.height);
        wnd->children.push_back(std::move(child));
    }
    wnd->LayOutControls();
    // Where the system would place it: the frame around the client area, on the screen.
    wnd->rect = CRect(0, 0, wnd->clientWidth + 6, wnd->clientHeight + 44);
    dlg.AttachPermanent(wnd);
    detail::Record(EventKind::CreateWindow, wnd).text = wnd->text;
    // A new window is invalid until its first paint.
    wnd->paintPending = true;
    wnd->erasePending = true;
    Dispatch(dlg, WM_INITDIALOG);
    return true;
}

LRESULT Dispatch(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND hWnd = wnd.m_hWnd;
    if (!hWnd)
        return 0;
    // What the screen readers posted is the layer's own, as in the Win32 dialog procedure.
    if (detail::HandleAccessibleMessage(wnd, message, wParam, lParam))
        return 0;
    LRESULT result = 0;
    if (wnd.OnWndMsg(message, wParam, lParam, &result))
        return result;
    if (message == WM_NCDESTROY || message == WM_DESTROY)
        return 0;
    return detail::DefaultProcessing(hWnd, message, wParam, lParam);
}

void SetDialogBaseUnits(int x, int y) {
    g_baseUnitX = x;
    g_baseUnitY = y;
}

bool ServePaint(CWnd& wnd) {
    if (!wnd.m_hWnd || !wnd.m_hWnd->paintPending)
        return false;
    // The pending flag is not cleared here: CPaintDC or the default WM_PAINT does that. A handler
    // that uses neither leaves the window pending, as on Win32.
    Dispatch(wnd, WM_PAINT);
    return true;
}

bool IsPaintPending(const CWnd& wnd) {
    return wnd.m_hWnd && wnd.m_hWnd->paintPending;
}

LRESULT Click(CWnd& wnd, int x, int y) {
    // Only the press is sent, no release. The point is in client coordinates, packed into 16 bits
    // each.
    return Dispatch(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
}

LRESULT Command(CWnd& wnd, UINT id) {
    return Dispatch(wnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

LRESULT SysCommand(CWnd& wnd, UINT id) {
    return Dispatch(wnd, WM_SYSCOMMAND, id, 0);
}

void PressKey(CWnd& wnd, UINT virtualKey, std::initializer_list<UINT> held) {
    // Set before the first message, as handlers ask GetKeyState. `virtualKey` itself counts as
    // held only if it is in the list.
    g_heldKeys.assign(held.begin(), held.end());
    // As in a dialog's message loop, the window is first asked which keys it wants; the rest keep
    // their dialog meaning.
    const LRESULT wanted = Dispatch(wnd, WM_GETDLGCODE, virtualKey, 0);
    const WPARAM key = virtualKey;
    const LPARAM once = 1; // repeat count 1
    // Goes before all the other cases: a window that wants every message gets even Enter and
    // Escape as WM_KEYDOWN and no IDOK or IDCANCEL.
    if (wanted & DLGC_WANTMESSAGE) {
        Dispatch(wnd, WM_KEYDOWN, key, once);
    } else if (virtualKey == VK_RETURN) {
        Dispatch(wnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    } else if (virtualKey == VK_ESCAPE) {
        Dispatch(wnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    } else if (virtualKey == VK_TAB) {
        // The dialog manager moves the focus to the next control; the window sees nothing.
        if (wanted & DLGC_WANTTAB)
            Dispatch(wnd, WM_KEYDOWN, key, once);
    } else if (virtualKey >= VK_LEFT && virtualKey <= VK_DOWN) {
        // Without DLGC_WANTARROWS the dialog manager moves the focus within the group instead.
        if (wanted & DLGC_WANTARROWS)
            Dispatch(wnd, WM_KEYDOWN, key, once);
    } else {
        Dispatch(wnd, WM_KEYDOWN, key, once);
    }
    g_heldKeys.clear();
}

namespace detail {

// Whether a message posted to `queued` is `wnd`'s to take: its own, or one of its controls'
// (a reader's action on a list in a dialog), as a dialog's loop takes them on Windows.
bool PostedTo(const HWND__* wnd, const HWND__* queued) {
    if (queued == wnd)
        return true;
    for (const auto& child : wnd->children)
        if (child.get() == queued)
            return true;
    return false;
}

void DropPosted(HWND wnd) {
    // The controls go with their window: nothing may stay addressed to them.
    const std::lock_guard<std::mutex> lock(g_postedLock);
    for (auto it = g_postedQueue.begin(); it != g_postedQueue.end();)
        it = PostedTo(wnd, it->wnd) ? g_postedQueue.erase(it) : it + 1;
}

} // namespace detail

void RefusePosts(int count) {
    const std::lock_guard<std::mutex> lock(g_postedLock);
    g_postsToRefuse = count;
}

int DeliverPosted(CWnd& wnd, int most) {
    // Those waiting now; what a handler posts meanwhile waits for the next look at the queue. Each
    // is taken out just before it is dispatched, so that a box its handler opens takes the rest,
    // as a box's loop does on Windows.
    if (!wnd.m_hWnd)
        return 0;
    std::uint64_t last = 0;
    {
        const std::lock_guard<std::mutex> lock(g_postedLock);
        last = g_postedCount;
    }
    int delivered = 0;
    while (delivered != most) {
        PostedMessage m{};
        {
            const std::lock_guard<std::mutex> lock(g_postedLock);
            auto it = g_postedQueue.begin();
            while (it != g_postedQueue.end() && !detail::PostedTo(wnd.m_hWnd, it->wnd))
                ++it;
            if (it == g_postedQueue.end() || it->number > last)
                break;
            m = *it;
            g_postedQueue.erase(it);
        }
        // A control's message goes to the wrapper that serves it (its reader's grid), if any.
        CWnd* const target = m.wnd == wnd.m_hWnd ? &wnd : m.wnd->accessibleOwner;
        if (target)
            Dispatch(*target, m.message, m.wParam, m.lParam);
        ++delivered;
    }
    return delivered;
}

std::vector<Posted> Waiting(CWnd& wnd) {
    std::vector<Posted> waiting;
    const std::lock_guard<std::mutex> lock(g_postedLock);
    for (const PostedMessage& m : g_postedQueue)
        if (wnd.m_hWnd && detail::PostedTo(wnd.m_hWnd, m.wnd))
            waiting.push_back(Posted{m.message, m.wParam, m.lParam});
    return waiting;
}

bool IsPosted(CWnd& wnd, double seconds, const std::function<bool(const Posted&)>& wanted) {
    std::unique_lock<std::mutex> lock(g_postedLock);
    const HWND target = wnd.m_hWnd;
    return g_posted.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
        for (const PostedMessage& m : g_postedQueue)
            if (target && detail::PostedTo(target, m.wnd) &&
                (!wanted || wanted(Posted{m.message, m.wParam, m.lParam})))
                return true;
        return false;
    });
}

int WaitForPosted(CWnd& wnd, double seconds) {
    // The answer is not needed: after a time-out, DeliverPosted normally finds nothing and returns
    // 0.
    IsPosted(wnd, seconds);
    return DeliverPosted(wnd);
}

bool IsEnabled(CWnd& wnd, UINT commandId) {
    CMenu* menu = wnd.GetMenu();
    // Read as the user sees it: the menu opens first, and the window may set its items then.
    if (menu)
        Dispatch(wnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu->m_hMenu), 0);
    const UINT state = menu ? menu->GetMenuState(commandId, MF_BYCOMMAND) : 0xFFFFFFFF;
    return state != 0xFFFFFFFF && !(state & (MF_GRAYED | MF_DISABLED));
}

bool HasEnded(const CWnd& wnd) {
    return wnd.m_hWnd && wnd.m_hWnd->ended;
}

int EndCode(const CWnd& wnd) {
    // Also -1 for a window still open, so ask HasEnded to tell the cases apart.
    return wnd.m_hWnd ? wnd.m_hWnd->endCode : -1;
}

std::string ControlText(const CWnd& wnd, int id) {
    HWND__* control = wnd.m_hWnd ? wnd.m_hWnd->Child(id) : nullptr;
    return control ? control->text : std::string();
}

CRect WindowRect(const CWnd& wnd) {
    return wnd.m_hWnd ? wnd.m_hWnd->rect : CRect();
}

LRESULT DpiChanged(CWnd& wnd, UINT dpi, const RECT& suggested) {
    // A copy, as the handler gets a plain pointer to it in lParam. It lives only as long as this
    // call, so a handler must not keep the pointer.
    RECT rect = suggested;
    return Dispatch(wnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&rect));
}

CRect ControlRect(const CWnd& wnd, int id) {
    HWND__* control = wnd.m_hWnd ? wnd.m_hWnd->Child(id) : nullptr;
    return control ? control->rect : CRect();
}

void SetControlText(CWnd& wnd, int id, const std::string& text) {
    // Stored without a SetText event, so the recording holds only the texts set through
    // SetDlgItemText.
    if (HWND__* control = wnd.m_hWnd ? wnd.m_hWnd->Child(id) : nullptr)
        control->text = text;
}

bool IsChecked(CWnd& wnd, UINT commandId) {
    CMenu* menu = wnd.GetMenu();
    if (!menu)
        return false;
    // Read as stored: unlike IsEnabled, this sends no WM_INITMENUPOPUP first.
    const UINT state = menu->GetMenuState(commandId, MF_BYCOMMAND);
    return state != 0xFFFFFFFF && (state & MF_CHECKED);
}

void SetPointerOver(CWnd& wnd, bool over) {
    if (wnd.m_hWnd)
        wnd.m_hWnd->pointerOver = over;
}

void SetIconic(CWnd& wnd, bool iconic) {
    if (wnd.m_hWnd)
        wnd.m_hWnd->iconic = iconic;
}

void SetClientSize(CWnd& wnd, int width, int height) {
    if (wnd.m_hWnd) {
        // Only the client size changes: the window's rectangle stays, and no event or repaint
        // follows.
        wnd.m_hWnd->clientWidth = width;
        wnd.m_hWnd->clientHeight = height;
    }
}

void SetModalDriver(std::function<void(CDialog&)> driver) {
    // Replaces the driver set before; an empty function removes it.
    ModalDriver() = std::move(driver);
}

int OpenSurfaceCount() {
    return detail::g_openSurfaces;
}
int LiveBrushCount() {
    return detail::g_liveBrushes;
}
int LiveWindowCount() {
    return detail::g_liveWindows;
}

} // namespace headless

HCURSOR SetCursor(HCURSOR cursor) {
    static HCURSOR shown = nullptr;
    Record(EventKind::SetCursor).id = cursor ? cursor->id : 0;
    // Returns the cursor shown before, which is null on the first call.
    return std::exchange(shown, cursor);
}

SHORT GetKeyState(int virtualKey) {
    // Only the high bit is used, which makes the SHORT negative, so both a test for below zero and
    // a mask with 0x8000 work. Outside PressKey the list is empty and every key is up.
    for (UINT held : g_heldKeys)
        if (static_cast<int>(held) == virtualKey)
            return static_cast<SHORT>(0x8000);
    return 0;
}
