// A window of the program: thin wrappers over the window calls of the OS, the virtual On...
// handlers that the message maps reach, and the routing of one message through the maps.
//
// Who owns what:
// - A CWnd that the layer created a window for (a dialog run by DoModal) is entered in the handle
//   map while the window exists; the window procedure finds the object there. The window is
//   destroyed by its modal loop, or by the destructor if it still exists then.
// - GetDlgItem returns a wrapper that the parent CWnd owns and keeps until its window goes; the
//   control's window belongs to the parent window. A wrapper of the program's own (a CListBox
//   member, attached by DDX_Control) borrows the control's window until the parent's window goes:
//   the parent then lets go of it (its handle and what the readers hold of it).
// - GetMenu and GetSystemMenu return wrappers held by the CWnd; the menus belong to the window.
// - GetDC returns a CDC owned by the layer until ReleaseDC (see CDC.h).
// - SetAccessibleGrid: the back end keeps what the screen readers hold of the window in
//   m_accessible (an AccessibleGridTracker with the back end's own part); it lets go of the grid
//   when the window goes, and what the readers still hold then answers that the element is gone.
#pragma once

#include "AccessibleGrid.h"
#include "CCmdTarget.h"
#include "CMenu.h"
#include "CPoint.h"
#include "CRect.h"
#include "CString.h"
#include "WinTypes.h"

#include <memory>
#include <vector>

class CDC;
class CDataExchange;

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }

    // A message box owned by this window and modal to it; returns the button that closed it.
    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);

    // Marks the whole client area for repainting, with the background erased when `erase` is TRUE.
    void Invalidate(BOOL erase = TRUE);
    // Repaints the window at once if any of it is marked for repainting.
    void UpdateWindow();

    BOOL IsIconic() const;
    void GetClientRect(LPRECT rect) const;
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Puts a message in the queue of the thread that owns `target` and returns at once; the
    // window's message loop dispatches it later. Callable from any thread. A message for a window
    // that no longer exists is dropped.
    static BOOL PostMessageTo(HWND target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Sets the mouse pointer now, as the next mouse move would: if the pointer lies over the
    // window, the window is asked which to show (WM_SETCURSOR, with the point's hit-test code, as
    // the system asks it when the mouse moves). For a state that changes the pointer while the
    // mouse rests.
    void UpdateCursor();
    // The icon of the task bar and window switching (big) or of the caption (small).
    HICON SetIcon(HICON icon, BOOL bigIcon);

    // The window's menu bar, or null if it has none.
    CMenu* GetMenu();
    // The window's current system menu (revert FALSE), or null if it has none.
    CMenu* GetSystemMenu(BOOL revert);

    // The control with the given id, or null.
    CWnd* GetDlgItem(int id);

    // A drawing surface for this window, in its client coordinates. For a control of a class that
    // draws with its parent's clipping (the static class) it is the parent's surface, with the
    // origin moved to the control's top left corner, so drawing is not cut off at the control's
    // edges. Null if none is available. Give it back with ReleaseDC.
    CDC* GetDC();
    int ReleaseDC(CDC* dc);

    void SetDlgItemText(int id, LPCSTR text);
    int GetDlgItemText(int id, CString& text) const;

    // Enables or greys the window (a control: it takes no input while greyed). Returns whether
    // it was greyed before.
    BOOL EnableWindow(BOOL enable = TRUE);

    // Makes `control` the wrapper of this window's control `id` (DDX_Control), until this
    // window goes. FALSE if there is no such control.
    BOOL AttachControl(int id, CWnd& control);

    // Runs DoDataExchange: controls to members (TRUE) or members to controls (FALSE).
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Moves and sizes the window (frame included; screen coordinates for a top-level window).
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);

    // Screen readers (UI Automation on Windows). The window shows `grid` to them as one element
    // with a child element for each cell, until the window goes or the grid is set to null; the
    // grid must live as long as it is set. A control's wrapper (a list box attached by
    // DDX_Control) may set one too: the readers then read the control as the grid says, its
    // cells as the list's items where AccessibleGrid::AccessibleGridIsList says it is one.
    void SetAccessibleGrid(AccessibleGrid* grid);
    AccessibleGrid* GetAccessibleGrid() const;
    // Whether any screen reader or other accessibility client listens to the program now: what is
    // only for them need not be computed otherwise.
    BOOL AccessibleClientsListening() const;
    // Tells the readers that the focused cell moved (a focus event on it), if the window has the
    // keyboard focus and the grid has a focused cell.
    void AccessibleFocusChanged();
    // Tells the readers that cells may have changed: each cell whose name differs from what they
    // were last told raises a name-change event, and so does the cells' enabled state
    // (AccessibleGrid::AccessibleCellsEnabled) if it changed.
    void AccessibleCellsChanged();
    // Has the readers speak `text` as the outcome of an action: a notification where the system
    // raises them, else the text of a polite live region (Windows 8 and later).
    void AccessibleAnnounce(LPCSTR text);

    // Destroys the window; the object stays.
    BOOL DestroyWindow();

    // The object of a window that the layer created, or null.
    static CWnd* FromHandlePermanent(HWND hWnd);

    // Routes one message as the window procedure does: through this class's message map and its
    // bases', and a WM_COMMAND that none of them lists on to the application object's map. Returns
    // FALSE when nothing handled it; the caller then runs the default processing.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // Enters the object in the handle map for `hWnd` (the back ends call this when they create a
    // window for it).
    void AttachPermanent(HWND hWnd);

    // The back end's side of SetAccessibleGrid, what the readers hold of this window: defined by
    // each back end, and named only there.
    struct AccessibleState;

protected:
    virtual void DoDataExchange(CDataExchange* dx);

    // The default handlers: each hands its message to the default processing.
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnSysCommand(UINT id, LPARAM lParam);
    // The default processing of WM_SETFOCUS in a dialog passes the focus on to a control; a dialog
    // that keeps the focus handles the message without it.
    void OnSetFocus(HWND previous);
    void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    UINT OnGetDlgCode();
    BOOL OnSetCursor(HWND wnd, UINT hitTest, UINT message);

    // The default processing of the message being handled: for a dialog, the dialog manager's.
    LRESULT Default();

private:
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    Message m_current{0, 0, 0};
    bool m_bPermanent = false;
    CMenu m_menuBar;
    CMenu m_systemMenu;
    std::vector<std::unique_ptr<CWnd>> m_children;
    std::vector<CWnd*> m_attached; // wrappers of the program's own, attached to controls
    std::shared_ptr<AccessibleState> m_accessible;
    // The message boxes of this window open now (its MessageBox counts them): readers may not act
    // on the cells meanwhile, as the user cannot.
    int m_openMessageBoxes = 0;

    CWnd* WrapChild(HWND child);
    // What goes when the window goes: the handle map entry, the control wrappers and what the
    // screen readers hold of the window.
    void OnWindowGone();
    // The back end lets go of the grid; the elements the readers still hold answer that they are
    // gone.
    void ReleaseAccessible();
    // The back ends' MessageBox calls these as a box of the window opens and after it closed.
    void MessageBoxOpening();
    void MessageBoxClosed();
    // Tells the readers that the cells' enabled state changed, if it did (the back end's).
    void TellAccessibleEnabled();
};
