// What the screen readers were last told of a grid: see AccessibleGridTracker.h.
#include "AccessibleGridTracker.h"

void AccessibleGridTracker::Release() {
    m_grid = nullptr;
    m_toldNames.clear();
}

std::vector<std::string> AccessibleGridTracker::NamesNow() const {
    std::vector<std::string> names;
    const int rows = m_grid->AccessibleRowCount();
    const int columns = m_grid->AccessibleColumnCount();
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            names.push_back(m_grid->AccessibleCellName(row, column).str());
    return names;
}

void AccessibleGridTracker::TellAll(bool enabled, bool listening) {
    if (!m_grid || !listening)
        return;
    m_toldNames = NamesNow();
    m_toldEnabled = enabled;
}

std::vector<AccessibleGridTracker::NameChange>
AccessibleGridTracker::TakeNameChanges(bool listening) {
    std::vector<NameChange> changes;
    if (!m_grid || !listening) {
        m_toldNames.clear();
        return changes;
    }
    std::vector<std::string> names = NamesNow();
    const int columns = m_grid->AccessibleColumnCount();
    m_toldNames.resize(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == m_toldNames[i])
            continue;
        const int index = static_cast<int>(i);
        changes.push_back(NameChange{index / columns, index % columns, m_toldNames[i], names[i]});
    }
    m_toldNames = std::move(names);
    return changes;
}

bool AccessibleGridTracker::CellsEnabled(bool windowAllows) const {
    return m_grid && windowAllows && m_grid->AccessibleCellsEnabled();
}

bool AccessibleGridTracker::TakeEnabledChange(bool enabled, bool listening) {
    if (!m_grid || !listening) {
        m_toldEnabled = true;
        return false;
    }
    if (enabled == m_toldEnabled)
        return false;
    m_toldEnabled = enabled;
    return true;
}

void AccessibleGridTracker::TakeInvoke(int row, int column, bool windowAllows) {
    if (!m_grid || row < 0 || row >= m_grid->AccessibleRowCount() || column < 0 ||
        column >= m_grid->AccessibleColumnCount())
        return;
    // Checked again: the reader was answered when it asked, and a box may have opened, or the
    // grid said no, since.
    if (CellsEnabled(windowAllows))
        m_grid->AccessibleInvokeCell(row, column);
    else
        m_grid->AccessibleInvokeDropped(row, column);
}

namespace {

bool Contains(const CRect& rect, const CPoint& point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

} // namespace

AccessibleGridTracker::ElementAtPoint AccessibleGridTracker::ElementAt(const CPoint& point) const {
    ElementAtPoint found;
    if (!m_grid)
        return found;
    const int rows = m_grid->AccessibleRowCount();
    const int columns = m_grid->AccessibleColumnCount();
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            if (Contains(m_grid->AccessibleCellRect(row, column), point)) {
                found.kind = ElementAtPoint::Kind::Cell;
                found.row = row;
                found.column = column;
                return found;
            }
    if (Contains(m_grid->AccessibleGridRect(), point))
        found.kind = m_grid->AccessibleGridIsList() ? ElementAtPoint::Kind::List
                                                    : ElementAtPoint::Kind::Grid;
    return found;
}

void AccessibleGridTracker::Announce(const std::string& text, const std::function<bool()>& notify,
                                     const std::function<void()>& liveRegionChanged) {
    if (!m_grid)
        return;
    if (!m_liveRegion) {
        if (notify())
            return;
        if (!m_grid)
            return;
        m_liveRegion = true;
    }
    m_liveText = text;
    liveRegionChanged();
}
