// What the screen readers were last told of a window's grid, the same on every back end: the
// cells' names and whether the cells are enabled, so that only what changed is told again, and the
// live region through which announcements go where the system raises no notifications. A back end
// raises the events this class lists and says whether a reader listens; it decides nothing else.
#pragma once

#include "AccessibleGrid.h"
#include "CPoint.h"

#include <functional>
#include <string>
#include <vector>

class AccessibleGridTracker {
public:
    explicit AccessibleGridTracker(AccessibleGrid& grid) : m_grid(&grid) {}

    // The grid, until the window lets go of it; null after.
    AccessibleGrid* Grid() const { return m_grid; }
    // The window lets go of the grid: nothing is asked of it or told about it from here on.
    void Release();

    // A reader starts reading the grid as it is now (the back end handed out its elements): what
    // the cells say now, and whether they are enabled, counts as told.
    void TellAll(bool enabled, bool listening);

    struct NameChange {
        int row;
        int column;
        std::string before; // what the readers were told; empty if nothing
        std::string after;
    };
    // The cells whose names differ from what the readers were last told, row by row. They count as
    // told on return, before the back end raises the first event: an event may reach a reader who
    // lets go of the grid meanwhile, so the back end checks Grid() before each next event and
    // touches nothing else. While nobody listens, nothing is worked out and what the readers were
    // told is forgotten: a reader who comes later hears of every cell.
    std::vector<NameChange> TakeNameChanges(bool listening);

    // Whether a reader may act on the cells now: the window lets the user act on it
    // (`windowAllows`: enabled, no message box of it open) and the grid agrees.
    bool CellsEnabled(bool windowAllows) const;
    // Whether `enabled` differs from what the readers were last told of the cells; it counts as
    // told on return. Never while nobody listens (and what they were told is forgotten then).
    bool TakeEnabledChange(bool enabled, bool listening);

    // A reader's action on the cell at (row, column), which the back end posted to the window when
    // the reader asked, is taken by the window's message loop now (its own, or a box's): the cell
    // is acted on if the cells may be acted on now (CellsEnabled(windowAllows)), and the grid
    // hears that it was dropped if not. A cell outside the grid is no cell: nothing happens.
    void TakeInvoke(int row, int column, bool windowAllows);

    // What a reader finds at `point` of the window's client area (a hit test: the pointer, a touch,
    // the readers' highlight): the cell drawn there; else, on the grid but on no cell, the grid's
    // own element, and for a list the list itself, since a list's items are the children of the
    // window's element and no grid element stands between them (the area below the last item);
    // else nothing of the grid's.
    struct ElementAtPoint {
        enum class Kind { None, Cell, Grid, List };
        Kind kind = Kind::None;
        int row = -1; // a cell's
        int column = -1;
    };
    ElementAtPoint ElementAt(const CPoint& point) const;

    // Tells the readers `text` as the outcome of an action. `notify` raises the system's
    // notification event and answers false where the system has none (missing, or not
    // implemented); the text then becomes the live region's, from then on for every announcement,
    // and `liveRegionChanged` raises the live region's event. Nothing is touched after `notify`
    // let go of the grid.
    void Announce(const std::string& text, const std::function<bool()>& notify,
                  const std::function<void()>& liveRegionChanged);
    // Announcements go to the live region from now on (the system has no notification events).
    void UseLiveRegion() { m_liveRegion = true; }
    // Whether the grid has a live region (an element after the grid, read politely when it
    // changes), and its text: the last announcement, empty before the first.
    bool HasLiveRegion() const { return m_liveRegion; }
    const std::string& LiveRegionText() const { return m_liveText; }

private:
    AccessibleGrid* m_grid;
    // The name of each cell as the readers last heard it, row by row; empty when they were told
    // nothing or it was forgotten while nobody listened.
    std::vector<std::string> m_toldNames;
    // Whether the readers were told that the cells are enabled; none told yet (they assume so).
    bool m_toldEnabled = true;
    bool m_liveRegion = false;
    std::string m_liveText;

    std::vector<std::string> NamesNow() const;
};
