// The headless back end's screen readers: a window's grid read as a reader reads it, and what the
// window tells the readers recorded as events, while a reader listens.
//
// Who owns what: the CWnd owns its AccessibleState; the state holds the grid the window set, and
// the names the readers were last told, which only serve to find what changed.
#include "CWnd.h"
#include "HeadlessState.h"

#include <string>
#include <vector>

struct CWnd::AccessibleState {
    AccessibleGrid* grid = nullptr;
    // The name of each cell as the readers last heard it; empty until they were told.
    std::vector<std::string> told;
};

namespace {

bool g_readersListening = false;

std::vector<std::string> CellNames(AccessibleGrid& grid) {
    std::vector<std::string> names;
    const int rows = grid.AccessibleRowCount();
    const int columns = grid.AccessibleColumnCount();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            names.emplace_back(grid.AccessibleCellName(r, c).str());
    return names;
}

} // namespace

void CWnd::SetAccessibleGrid(AccessibleGrid* grid) {
    ReleaseAccessible();
    if (!grid || !m_hWnd)
        return;
    m_accessible = std::make_shared<AccessibleState>();
    m_accessible->grid = grid;
    // A reader that is there already reads the grid at once.
    if (g_readersListening)
        m_accessible->told = CellNames(*grid);
}

AccessibleGrid* CWnd::GetAccessibleGrid() const {
    return m_accessible ? m_accessible->grid : nullptr;
}

void CWnd::ReleaseAccessible() {
    if (m_accessible)
        m_accessible->grid = nullptr;
    m_accessible.reset();
}

BOOL CWnd::AccessibleClientsListening() const {
    return g_readersListening;
}

void CWnd::AccessibleFocusChanged() {
    if (!g_readersListening || !m_accessible || !m_hWnd || !m_hWnd->focused)
        return;
    AccessibleGrid& grid = *m_accessible->grid;
    int row = 0;
    int column = 0;
    if (!grid.AccessibleFocusedCell(&row, &column))
        return;
    headless::Event& e = headless::detail::Record(headless::EventKind::AccessibleFocus, m_hWnd);
    e.id = static_cast<UINT>(row * grid.AccessibleColumnCount() + column);
    e.text = grid.AccessibleCellName(row, column).str();
}

void CWnd::AccessibleCellsChanged() {
    if (!m_accessible)
        return;
    if (!g_readersListening) {
        // Nobody to tell; what they heard before is forgotten, so nothing is computed.
        m_accessible->told.clear();
        return;
    }
    const std::vector<std::string> names = CellNames(*m_accessible->grid);
    std::vector<std::string>& told = m_accessible->told;
    told.resize(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == told[i])
            continue;
        headless::Event& e =
            headless::detail::Record(headless::EventKind::AccessibleNameChange, m_hWnd);
        e.id = static_cast<UINT>(i);
        e.text = names[i];
        e.caption = told[i];
        told[i] = names[i];
    }
}

void CWnd::AccessibleAnnounce(LPCSTR text) {
    if (!g_readersListening || !m_accessible || !text)
        return;
    headless::detail::Record(headless::EventKind::AccessibleAnnounce, m_hWnd).text = text;
}

namespace headless {

void SetReadersListening(bool listening) {
    g_readersListening = listening;
}

void SetFocused(CWnd& wnd, bool focused) {
    if (wnd.m_hWnd)
        wnd.m_hWnd->focused = focused;
}

AccessibleTree ReadAccessibleTree(CWnd& wnd) {
    AccessibleTree tree;
    AccessibleGrid* grid = wnd.GetAccessibleGrid();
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
    return tree;
}

void InvokeAccessibleCell(CWnd& wnd, int row, int column) {
    if (AccessibleGrid* grid = wnd.GetAccessibleGrid())
        grid->AccessibleInvokeCell(row, column);
}

void FocusAccessibleCell(CWnd& wnd, int row, int column) {
    if (AccessibleGrid* grid = wnd.GetAccessibleGrid())
        grid->AccessibleFocusCell(row, column);
}

} // namespace headless
