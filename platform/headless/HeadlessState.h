// The records behind the headless back end's handles, shared by its source files.
#pragma once

#include "Headless.h"

#include <memory>
#include <string>
#include <vector>

struct HMENU__ {
    struct Item {
        UINT id = 0;
        UINT flags = 0; // MF_CHECKED, MF_SEPARATOR
        std::string text;
        std::unique_ptr<HMENU__> popup;
    };
    std::vector<Item> items;

    // The item with the command id, searching drop-down menus too; null if none.
    Item* Find(UINT id);
};

struct HWND__ {
    int id = 0; // control id; 0 for a top-level window
    HWND__* parent = nullptr;
    CRect rect; // in the parent's client coordinates (controls); the frame's on the screen (others)
    CRect units; // the control's x, y, width and height in dialog units
    int clientWidth = 0;
    int clientHeight = 0;
    int baseUnitX = 0; // the dialog font's base units (top-level windows)
    int baseUnitY = 0;
    int dpi = 96;

    // Dialog units in pixels at the window's base units, rounded as the dialog manager rounds.
    int PixelsX(int units) const;
    int PixelsY(int units) const;
    // Places the controls from their dialog units at the window's base units.
    void LayOutControls();
    std::string text;
    std::string kind; // the control's class as the template names it ("LISTBOX", "BUTTON"...)
    bool enabled = true;
    // A list box's items and selected item; a progress bar's range and position.
    std::vector<std::string> items;
    int selection = -1;
    int lower = 0;
    int upper = 100;
    int position = 0;
    // The wrapper of the program's that set a grid for this control, if one did.
    CWnd* accessibleOwner = nullptr;
    bool paintPending = false;
    bool erasePending = false;
    bool iconic = false;
    bool focused = true;
    bool pointerOver = false; // the mouse pointer lies over the client area
    bool ended = false;
    int endCode = -1;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    std::unique_ptr<HMENU__> menu;
    std::unique_ptr<HMENU__> systemMenu;
    std::vector<std::unique_ptr<HWND__>> children;

    HWND__* Child(int controlId);
};

struct HBRUSH__ {
    COLORREF color = 0;
    bool stock = false;
};

struct HDC__ {
    HWND__* wnd = nullptr; // the window whose client area it draws on
    POINT origin{0, 0};    // added to every coordinate
    HBRUSH__* brush = nullptr;
};

struct HICON__ {
    UINT id = 0;
};

struct HCURSOR__ {
    UINT id = 0;
};

struct HINSTANCE__ {
    const headless::ResourceSet* resources = nullptr;
};

namespace headless::detail {

// Appends an event to the recording and returns it.
Event& Record(EventKind kind, const HWND__* wnd = nullptr);

// The default processing of a message nothing handled (the dialog manager's defaults).
LRESULT DefaultProcessing(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);

// The brush every new surface starts with.
HBRUSH__* StockBrush();

// Drops the messages posted to `wnd` and not yet delivered (the window goes).
void DropPosted(HWND wnd);

// Handles `message` if it is the layer's own for the window's screen readers (a reader's action on
// a cell, posted when the reader asked), as the Win32 back end's dialog procedure does; false for
// every other message, which goes through the message maps.
bool HandleAccessibleMessage(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam);

// Bookkeeping of live objects.
extern int g_openSurfaces;
extern int g_liveBrushes;
extern int g_liveWindows;
extern std::vector<HDC__*> g_surfaces;

HICON IconOf(UINT id);

} // namespace headless::detail
