// The headless back end's screen readers: a window's grid read as a reader reads it, what the
// window tells the readers recorded as events while a reader listens, and a reader's requests
// answered as the Win32 providers answer them. What to tell is the shared AccessibleGridTracker's.
//
// Who owns what: the CWnd owns its AccessibleState; the state holds the grid the window set (in
// the tracker). A reader's action on a cell waits in the window's one posted queue, as a message
// of the layer's own (kReaderInvokeMessage). An event is raised from a copy of the state's
// pointer, so a reader that lets go of the grid from inside the event
// (Recording().onAccessibleEvent) frees nothing still in use.
#include "AccessibleGridTracker.h"
#include "CWnd.h"
#include "HeadlessState.h"

#include <string>
#include <utility>

namespace {

bool g_readersListening = false;
headless::Notifications g_notifications = headless::Notifications::Raised;

// Records `e` and lets the reader hear it; `e` is a copy, as the reader may record more.
void Tell(headless::Event e, const HWND__* wnd) {
    headless::Event& recorded = headless::detail::Record(e.kind, wnd);
    e.window = recorded.window;
    recorded = e;
    if (headless::Recording().onAccessibleEvent)
        headless::Recording().onAccessibleEvent(e);
}

headless::Event Told(headless::EventKind kind, std::string text = {}) {
    headless::Event e;
    e.kind = kind;
    e.text = std::move(text);
    return e;
}

} // namespace

struct CWnd::AccessibleState : AccessibleGridTracker {
    using AccessibleGridTracker::AccessibleGridTracker;

    // Whether the window lets the user act on it: no box of it open (a headless window is never
    // disabled otherwise).
    static bool WindowAllows(const CWnd& wnd) { return wnd.m_openMessageBoxes == 0; }
    static std::shared_ptr<AccessibleState> Of(const CWnd& wnd) { return wnd.m_accessible; }
};

void CWnd::SetAccessibleGrid(AccessibleGrid* grid) {
    ReleaseAccessible();
    if (!grid || !m_hWnd)
        return;
    m_accessible = std::make_shared<AccessibleState>(*grid);
    // A control's wrapper: the tests find it through its dialog (AccessibleControl).
    if (m_hWnd->parent)
        m_hWnd->accessibleOwner = this;
    if (g_notifications == headless::Notifications::Missing)
        m_accessible->UseLiveRegion();
    // A reader that is there already reads the grid at once.
    m_accessible->TellAll(m_accessible->CellsEnabled(AccessibleState::WindowAllows(*this)),
                          g_readersListening);
}

AccessibleGrid* CWnd::GetAccessibleGrid() const {
    return m_accessible ? m_accessible->Grid() : nullptr;
}

void CWnd::ReleaseAccessible() {
    if (m_accessible)
        m_accessible->Release();
    m_accessible.reset();
    if (m_hWnd && m_hWnd->accessibleOwner == this)
        m_hWnd->accessibleOwner = nullptr;
}

BOOL CWnd::AccessibleClientsListening() const {
    return g_readersListening;
}

void CWnd::AccessibleFocusChanged() {
    if (!g_readersListening || !m_accessible || !m_hWnd || !m_hWnd->focused)
        return;
    AccessibleGrid& grid = *m_accessible->Grid();
    int row = 0;
    int column = 0;
    if (!grid.AccessibleFocusedCell(&row, &column))
        return;
    headless::Event e =
        Told(headless::EventKind::AccessibleFocus, grid.AccessibleCellName(row, column).str());
    e.id = static_cast<UINT>(row * grid.AccessibleColumnCount() + column);
    Tell(e, m_hWnd);
}

void CWnd::AccessibleCellsChanged() {
    const std::shared_ptr<AccessibleState> state = m_accessible;
    if (!state)
        return;
    const HWND wnd = m_hWnd;
    const int columns = state->Grid()->AccessibleColumnCount();
    for (const AccessibleGridTracker::NameChange& change :
         state->TakeNameChanges(g_readersListening)) {
        // A reader's call during the last event may have let go of the grid.
        if (!state->Grid())
            return;
        headless::Event e = Told(headless::EventKind::AccessibleNameChange, change.after);
        e.id = static_cast<UINT>(change.row * columns + change.column);
        e.caption = change.before;
        Tell(e, wnd);
    }
    if (state->Grid())
        TellAccessibleEnabled();
}

void CWnd::TellAccessibleEnabled() {
    const std::shared_ptr<AccessibleState> state = m_accessible;
    if (!state)
        return;
    const bool enabled = state->CellsEnabled(AccessibleState::WindowAllows(*this));
    if (!state->TakeEnabledChange(enabled, g_readersListening))
        return;
    headless::Event e = Told(headless::EventKind::AccessibleEnabled);
    e.flags = enabled ? 1 : 0;
    Tell(e, m_hWnd);
}

void CWnd::AccessibleAnnounce(LPCSTR text) {
    const std::shared_ptr<AccessibleState> state = m_accessible;
    if (!g_readersListening || !state || !text)
        return;
    const HWND wnd = m_hWnd;
    state->Announce(
        text,
        [&] {
            if (g_notifications != headless::Notifications::Raised)
                return false;
            Tell(Told(headless::EventKind::AccessibleAnnounce, text), wnd);
            return true;
        },
        [&] { Tell(Told(headless::EventKind::AccessibleLiveRegion, text), wnd); });
}

namespace headless {

void SetReadersListening(bool listening) {
    g_readersListening = listening;
}

void SetNotifications(Notifications notifications) {
    g_notifications = notifications;
}

void SetFocused(CWnd& wnd, bool focused) {
    if (wnd.m_hWnd)
        wnd.m_hWnd->focused = focused;
}

CWnd* AccessibleControl(CWnd& dialog, int id) {
    HWND__* control = dialog.m_hWnd ? dialog.m_hWnd->Child(id) : nullptr;
    return control ? control->accessibleOwner : nullptr;
}

AccessibleTree ReadAccessibleTree(CWnd& wnd) {
    AccessibleTree tree;
    const std::shared_ptr<CWnd::AccessibleState> state = CWnd::AccessibleState::Of(wnd);
    AccessibleGrid* grid = state ? state->Grid() : nullptr;
    if (!grid)
        return tree;
    tree.present = true;
    tree.name = grid->AccessibleGridName().str();
    tree.rect = grid->AccessibleGridRect();
    tree.rows = grid->AccessibleRowCount();
    tree.columns = grid->AccessibleColumnCount();
    for (int r = 0; r < tree.rows; ++r)
        for (int c = 0; c < tree.columns; ++c)
            tree.cells.push_back(AccessibleCell{r, c, grid->AccessibleCellName(r, c).str(),
                                                grid->AccessibleCellRect(r, c)});
    int row = 0;
    int column = 0;
    if (wnd.m_hWnd && wnd.m_hWnd->focused && grid->AccessibleFocusedCell(&row, &column))
        tree.focused = row * tree.columns + column;
    tree.enabled = state->CellsEnabled(CWnd::AccessibleState::WindowAllows(wnd));
    tree.liveRegion = state->HasLiveRegion();
    tree.liveRegionText = state->LiveRegionText();
    return tree;
}

ReaderAnswer InvokeAccessibleCell(CWnd& wnd, int row, int column) {
    const std::shared_ptr<CWnd::AccessibleState> state = CWnd::AccessibleState::Of(wnd);
    AccessibleGrid* grid = state ? state->Grid() : nullptr;
    if (!grid || row < 0 || row >= grid->AccessibleRowCount() || column < 0 ||
        column >= grid->AccessibleColumnCount())
        return ReaderAnswer::Gone;
    if (!state->CellsEnabled(CWnd::AccessibleState::WindowAllows(wnd)))
        return ReaderAnswer::NotEnabled;
    // Taken by the window's loop later, after what was posted before it.
    CWnd::PostMessageTo(wnd.m_hWnd, kReaderInvokeMessage, static_cast<WPARAM>(row),
                        static_cast<LPARAM>(column));
    return ReaderAnswer::Done;
}

namespace detail {

bool HandleAccessibleMessage(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kReaderInvokeMessage)
        return false;
    if (const std::shared_ptr<CWnd::AccessibleState> state = CWnd::AccessibleState::Of(wnd))
        state->TakeInvoke(static_cast<int>(wParam), static_cast<int>(lParam),
                          CWnd::AccessibleState::WindowAllows(wnd));
    return true;
}

} // namespace detail

ReaderAnswer FocusAccessibleCell(CWnd& wnd, int row, int column) {
    const std::shared_ptr<CWnd::AccessibleState> state = CWnd::AccessibleState::Of(wnd);
    AccessibleGrid* grid = state ? state->Grid() : nullptr;
    if (!grid || row < 0 || row >= grid->AccessibleRowCount() || column < 0 ||
        column >= grid->AccessibleColumnCount())
        return ReaderAnswer::Gone;
    if (!state->CellsEnabled(CWnd::AccessibleState::WindowAllows(wnd)))
        return ReaderAnswer::NotEnabled;
    return grid->AccessibleFocusCell(row, column) ? ReaderAnswer::Done : ReaderAnswer::NotEnabled;
}

AccessibleGridTracker::ElementAtPoint AccessibleElementAt(CWnd& wnd, int x, int y) {
    const std::shared_ptr<CWnd::AccessibleState> state = CWnd::AccessibleState::Of(wnd);
    return state ? state->ElementAt(CPoint(x, y)) : AccessibleGridTracker::ElementAtPoint();
}

} // namespace headless
