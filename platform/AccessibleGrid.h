// What a window that draws a grid of cells itself tells a screen reader about it. The window layer
// owns everything the accessibility system sees (on Windows the UI Automation providers and their
// lifetimes) and asks the window, through this interface, whenever a reader asks: nothing a cell
// says is kept by the layer as the truth, only as the last thing the readers were told, so that a
// change can be announced.
//
// Rows count from the top, columns from the left, both from 0. Rectangles are in the window's
// client coordinates, in pixels; the layer turns them into screen coordinates.
#pragma once

#include "CRect.h"
#include "CString.h"

class AccessibleGrid {
public:
    // The grid as one element: its name and its place in the window.
    virtual CString AccessibleGridName() = 0;
    virtual CRect AccessibleGridRect() = 0;
    virtual int AccessibleRowCount() = 0;
    virtual int AccessibleColumnCount() = 0;

    // A cell: what it says (its name) and where it is drawn.
    virtual CString AccessibleCellName(int row, int column) = 0;
    virtual CRect AccessibleCellRect(int row, int column) = 0;

    // The cell that has the keyboard focus while the window has it, if any.
    virtual bool AccessibleFocusedCell(int* row, int* column) = 0;
    // A reader moves the focus to a cell; false if the window cannot move it now (the layer then
    // answers that the cell is not enabled).
    virtual bool AccessibleFocusCell(int row, int column) = 0;
    // A reader acts on a cell (UI Automation's Invoke): as the user's own action on it. The layer
    // calls it from the window's message loop, never from inside the reader's request, so the
    // action may open message boxes.
    virtual void AccessibleInvokeCell(int row, int column) = 0;
    // A reader's action on a cell that the layer had taken in (the cells were enabled then) but
    // that cannot be done when the window's loop comes to it (a box opened, or the grid said no,
    // meanwhile): the reader was told it would be done, so the window tells it that it was not.
    virtual void AccessibleInvokeDropped(int row, int column) = 0;
    // Whether a reader may act on the cells now (no box of the window open, the computer not
    // thinking).
    virtual bool AccessibleCellsEnabled() { return true; }
    // Whether the grid is a list of one column, read as a list and its items (a list box of the
    // program's, each cell the item's text, the focused cell the selected item), rather than as a
    // grid of cells.
    virtual bool AccessibleGridIsList() { return false; }

protected:
    ~AccessibleGrid() = default;
};
