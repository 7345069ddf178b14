// The headless back end: the window layer without a screen, for tests and soak runs on any system.
//
// Windows, menus, drawing surfaces, brushes and icons are records of this back end. Everything the
// program does to them is appended to one recording (Recording()), in order: message boxes,
// repaint requests, check marks, brushes created, selected and destroyed, figures with their
// colour and rectangle, surfaces taken and given back, label texts, dialog ends, default
// processing. A test drives a dialog with the same messages the real window procedure gets:
//
//     CVorelaDlg dlg;
//     headless::Open(dlg);                    // window from its template, then WM_INITDIALOG
//     headless::ServePaint(dlg);              // the paint the modal loop would dispatch now
//     headless::Click(dlg, 115, 115);         // WM_LBUTTONDOWN through the message maps
//     headless::Command(dlg, ID_MEDIO);       // WM_COMMAND
//     headless::PressKey(dlg, VK_ESCAPE);     // the dialog manager's keys: IDOK / IDCANCEL
//     headless::PressKey(dlg, VK_HOME, {VK_CONTROL});  // WM_KEYDOWN, with Ctrl held
//     headless::HasEnded(dlg);                // EndDialog is recorded, never fatal
//
// Like the real loop, a repaint request is served only when the program lets messages through:
// at ServePaint (the loop going idle), at UpdateWindow, and when a message box opens. Each message
// box is recorded after the repaint it serves, so the last figures drawn before a box's record are
// what the window showed while it was open; Recording().onMessageBox runs at that moment too.
//
// The recording only grows: a long run clears it (Recording().Clear()) between steps. The menu
// command ID_SAIR ends the process (exit status 1), as on Windows; a stream of events that should
// go on leaves it out, and a test of it runs in a death test.
#pragma once

#include "AccessibleGridTracker.h"
#include "CDialog.h"
#include "CRect.h"
#include "CWnd.h"
#include "WinTypes.h"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace headless {

// ---- Resources: the headless counterpart of the resource script, supplied by the program ----

// Positions and sizes in dialog units, as the resource script gives them; Open turns them into
// pixels at the dialog's base units (SetDialogBaseUnits).
struct ControlTemplate {
    int id;
    int x;
    int y;
    int width;
    int height;
    const char* kind = "STATIC"; // the control's class: STATIC, LISTBOX, BUTTON, PROGRESS
    const char* text = "";       // its text at the start (a button's caption)
};

struct DialogTemplate {
    UINT id;
    const char* caption;
    int width; // of the client area
    int height;
    UINT menuId; // 0: no menu bar
    bool systemMenu;
    std::vector<ControlTemplate> controls;
};

struct MenuItemTemplate {
    const char* text; // null for a separator
    UINT id;          // command id; 0 for a drop-down menu
    bool checked;
    std::vector<MenuItemTemplate> popup; // the items of a drop-down menu
};

struct MenuTemplate {
    UINT id;
    std::vector<MenuItemTemplate> items;
};

struct StringTemplate {
    UINT id;
    const char* text;
};

struct ResourceSet {
    const char* moduleName;  // what the platform derives the application's name from
    const char* fileVersion; // the file version of the version block, "1.2.3.4"
    std::vector<UINT> icons;
    std::vector<StringTemplate> strings;
    std::vector<MenuTemplate> menus;
    std::vector<DialogTemplate> dialogs;
};

// Defined by the program, next to its code.
const ResourceSet& ModuleResources();

// ---- The recording ----

enum class EventKind {
    CreateWindow,  // window: the new window
    DestroyWindow, // window
    MessageBox,    // window: owner; text, caption; flags: type
    Invalidate,    // window; flags: erase (1) or not (0)
    UpdateWindow,  // window
    BeginPaint,    // window (CPaintDC)
    EndPaint,      // window
    Default,       // window; id: the message; flags: low 32 bits of wParam
    CheckMenuItem, // id: command; flags: MF_CHECKED / MF_UNCHECKED; text: "missing" if no item
    AppendMenu,    // id: command; flags: MF_ flags; text
    SetIcon,       // id: icon resource id; flags: big (1) or small (0)
    SetText,       // window: the control; text
    CreateBrush,   // color
    SelectBrush,   // window: the surface's window; color
    DeleteBrush,   // color; flags: 1 if it was still selected into an open surface
    GetDC,         // window: the window the surface belongs to; id: the window it was asked of
    ReleaseDC,     // window: the window it was given back to; id: the window it was asked of
    Rectangle,     // window; rect in that window's client coordinates; color: the brush's
    Ellipse,       // as Rectangle
    DrawIcon,      // window; rect: where (standard icon size); id: icon resource id
    SetCursor,     // id: the standard pointer's number (0: none)
    EndDialog,     // window; id: the end code
    SetWindowPos,  // window; rect: the new window rectangle (screen coordinates)
    SetClipboard,  // window: the owner; text: what it put there
    FileDialog,    // window: the owner; text: the caption; caption: the filter; flags: open (1)
    // What screen readers are told, recorded only while one listens (SetReadersListening):
    AccessibleFocus,      // window; id: the cell (row * columns + column); text: its name
    AccessibleNameChange, // window; id: the cell; text: its new name; caption: the old one
    AccessibleAnnounce,   // window; text: what is spoken (a notification)
    AccessibleLiveRegion, // window; text: the live region's new text, spoken politely
    AccessibleEnabled,    // window; flags: 1 the cells are enabled now, 0 they are not
};

struct Event {
    EventKind kind = EventKind::CreateWindow;
    int window = 0; // the control id of the window concerned; 0 for a top-level window
    UINT id = 0;
    UINT flags = 0;
    COLORREF color = 0;
    CRect rect;
    std::string text;
    std::string caption;
};

const char* KindName(EventKind kind);

class Recorder {
public:
    std::vector<Event> events;

    // Called for each message box while it is "open": after the repaint it serves, before it
    // returns IDOK. The dialog's state can be read here.
    std::function<void(const Event&)> onMessageBox;
    // Called for each Accessible* event as a reader hears it, after it is recorded: the reader may
    // call back into the window from here, as UI Automation's clients may while an event is raised.
    std::function<void(const Event&)> onAccessibleEvent;

    void Clear() { events.clear(); }
    std::vector<Event> Of(EventKind kind) const;
    std::size_t Count(EventKind kind) const;
};

// The one recording of the process.
Recorder& Recording();

// ---- Driving a dialog ----

// Creates the dialog's window from its template (controls, menu bar, system menu) and dispatches
// WM_INITDIALOG to it. FALSE if the program has no such template. Dialog units become pixels as the
// dialog manager makes them: x, y, width and height each rounded on its own (MulDiv).
bool Open(CDialog& dlg);

// The base units of the dialog font of windows opened from now on: the pixels of 4 horizontal and
// 8 vertical dialog units. 6 by 13 (8-point MS Sans Serif at 96 DPI) until set otherwise; another
// font or display scale gives others.
void SetDialogBaseUnits(int x, int y);

// Routes a message exactly as the window procedure does: through the message maps (commands the
// window does not handle on to the application), and what nothing handles to the default
// processing (WM_SYSCOMMAND SC_CLOSE becomes WM_CLOSE, WM_CLOSE becomes IDCANCEL, WM_PAINT
// validates). Messages to a window that no longer exists are dropped.
LRESULT Dispatch(CWnd& wnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// If a repaint of the window is pending, dispatches WM_PAINT, as the modal loop does once its
// queue is empty. Returns whether it painted.
bool ServePaint(CWnd& wnd);
bool IsPaintPending(const CWnd& wnd);

// The window moved to a display of `dpi` dots per inch (WM_DPICHANGED, with the rectangle the
// system suggests for it there). Like the dialog manager of a per-monitor aware program, the
// default processing scales the dialog's base units by the ratio of the two scales and lays the
// controls out again from their dialog units.
LRESULT DpiChanged(CWnd& wnd, UINT dpi, const RECT& suggested);

// Left-button press at client point (x, y), coordinates taken as 16-bit signed values.
LRESULT Click(CWnd& wnd, int x, int y);
// A menu command.
LRESULT Command(CWnd& wnd, UINT id);
// A system-menu command (WM_SYSCOMMAND).
LRESULT SysCommand(CWnd& wnd, UINT id);
// A key pressed while the dialog has the focus, routed as the dialog manager routes it: first
// WM_GETDLGCODE to the window; then, unless its answer has DLGC_WANTMESSAGE, VK_RETURN sends IDOK
// and VK_ESCAPE IDCANCEL, Tab and the arrow keys go on as WM_KEYDOWN only if the answer has
// DLGC_WANTTAB or DLGC_WANTARROWS, and every other key goes on as WM_KEYDOWN. The keys in `held`
// (VK_CONTROL) are down during the press, for GetKeyState.
void PressKey(CWnd& wnd, UINT virtualKey, std::initializer_list<UINT> held = {});

// Messages posted to the window: the program's own (CWnd::PostMessageTo, from any thread) and the
// layer's (a reader's action on a cell, InvokeAccessibleCell), in one queue, in the order they
// came, as on Windows. The window's message loop dispatches them when it next looks at its queue,
// and so does the loop of a message box the window opens, once the box shows. DeliverPosted
// dispatches those waiting now, in order, and returns how many; WaitForPosted first waits up to
// `seconds` for one to come. IsPosted waits the same way and only says whether one waits (one
// that `wanted` accepts, if given).
// DeliverPosted with `most` dispatches no more than that many (one: the loop takes one message,
// as GetMessage does). Waiting says what waits now, in order, and takes nothing.
struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
int DeliverPosted(CWnd& wnd, int most = -1);
int WaitForPosted(CWnd& wnd, double seconds);
bool IsPosted(CWnd& wnd, double seconds,
              const std::function<bool(const Posted&)>& wanted = nullptr);
std::vector<Posted> Waiting(CWnd& wnd);
// The queue is full for the next `count` posts, of any thread to any window: each is refused
// (CWnd::PostMessageTo answers FALSE, as PostMessage does when a thread's queue is full) and
// nothing is queued; later posts are taken again.
void RefusePosts(int count);
// The layer's own message for a reader's action on a cell (wParam the row, lParam the column): a
// number of the range Windows gives registered messages, which no program's own message uses.
constexpr UINT kReaderInvokeMessage = 0xC100;

// Whether the menu bar's item with the command id is enabled (not greyed), as the user sees it: the
// menu opens first (WM_INITMENUPOPUP, where the window may set its items). Enabling and greying
// items is not recorded: what counts is the state when the menu opens.
bool IsEnabled(CWnd& wnd, UINT commandId);

// Dialog end: whether EndDialog was called on the window, and with which code (-1 if not).
bool HasEnded(const CWnd& wnd);
int EndCode(const CWnd& wnd);

// The window's state as the user would see it.
std::string ControlText(const CWnd& wnd, int id);
CRect ControlRect(const CWnd& wnd, int id); // in the window's client coordinates
CRect WindowRect(const CWnd& wnd);          // frame included, in screen coordinates
void SetControlText(CWnd& wnd, int id, const std::string& text); // as if the control changed
bool IsChecked(CWnd& wnd, UINT commandId);                       // on the menu bar
void SetIconic(CWnd& wnd, bool iconic);
void SetClientSize(CWnd& wnd, int width, int height);
// Whether the mouse pointer lies over the window's client area (it does not, until set): where it
// does, CWnd::UpdateCursor asks the window for its pointer (WM_SETCURSOR) at once, and what the
// window sets is recorded (SetCursor; the default processing's own pointer as Default).
void SetPointerOver(CWnd& wnd, bool over);

// What DoModal's loop gets as input: it calls the driver once after the window has opened and its
// first repaint was served. If the dialog has not ended when the driver returns (or there is no
// driver), the loop ends as if Escape had been pressed.
void SetModalDriver(std::function<void(CDialog&)> driver);

// ---- Controls of a dialog ----

// A list box's items and its selected item (-1: none).
std::vector<std::string> ListItems(const CWnd& wnd, int id);
int ListSelection(const CWnd& wnd, int id);
// The user selects item `index` of list box `id` (a click, an arrow key): the dialog hears
// LBN_SELCHANGE; or double-clicks it: the selection, then LBN_DBLCLK. Nothing if the list is
// greyed or has no such item.
void SelectListItem(CWnd& wnd, int id, int index);
void DoubleClickListItem(CWnd& wnd, int id, int index);
// A progress bar's position, and its range.
int ProgressPosition(const CWnd& wnd, int id, int* lower = nullptr, int* upper = nullptr);
bool IsControlEnabled(const CWnd& wnd, int id);
// A click on button `id`: BN_CLICKED to the dialog, if the button is enabled; whether it was.
bool ClickButton(CWnd& wnd, int id);

// ---- The clipboard, as the other programs of the system leave it ----

void SetClipboard(const std::string& text); // text another program copied (UTF-8)
void SetClipboardNonText();                 // something that is not text (a picture)
void EmptyClipboard();
// Another program holds the clipboard open: the program can neither read nor write it.
void SetClipboardBusy(bool busy);
// The text on the clipboard now (empty if it holds none), and whether it holds text.
std::string ClipboardText();
bool ClipboardHasText();

// ---- Files and file dialogs ----

// The room left on the disk for what the program writes from now on, in bytes: a write that does
// not fit fails once what fits is written, as on a disk that fills up. Negative: no end (until
// set).
void SetDiskRoom(long long bytes);

struct FileDialogSeen {
    bool open = false; // an open dialog, else a save dialog
    std::string title;
    std::string filter;
    std::string defaultExtension;
    std::string fileName; // the name the dialog proposes
    DWORD flags = 0;
};
// What the user does in each file dialog from now on: picks the path `answer` returns, or gives
// up where it returns an empty text. Without an answer (null) every dialog is given up.
void SetFileDialogAnswer(std::function<std::string(const FileDialogSeen&)> answer);

// ---- Screen readers ----

// Whether a screen reader listens (AccessibleClientsListening). None until set, as on most
// machines: then the window tells them nothing and no Accessible* event is recorded.
void SetReadersListening(bool listening);

// What the system does with notification events, for windows that set their grid from now on:
// raises them (Windows 10 version 1709 and later, until set otherwise); has none (older Windows,
// and Wine, whose function is a stub the Win32 back end does not call); or has a function that
// answers that it is not implemented. Without them announcements go to a live region.
enum class Notifications { Raised, Missing, NotImplemented };
void SetNotifications(Notifications notifications);

// Whether the dialog has the keyboard focus (it has, until set otherwise).
void SetFocused(CWnd& wnd, bool focused);

// The window's grid as a screen reader reads it: asked of the grid now, as a reader asks.
struct AccessibleCell {
    int row = 0;
    int column = 0;
    std::string name;
    CRect rect; // in the window's client coordinates
};
struct AccessibleTree {
    bool present = false; // false if the window shows no grid
    std::string name;
    CRect rect;
    int rows = 0;
    int columns = 0;
    std::vector<AccessibleCell> cells; // row by row, each from the left
    int focused = -1;                  // index into cells of the focused element, or -1
    bool enabled = false;              // whether the grid and its cells say they are enabled
    bool liveRegion = false;           // whether an element after the grid is a live region
    std::string liveRegionText;        // its name
};
AccessibleTree ReadAccessibleTree(CWnd& wnd);
// The wrapper that set a grid for control `id` of the dialog (a list box read as a list), or
// null: the readers' functions here take it as they take a window.
CWnd* AccessibleControl(CWnd& dialog, int id);

// What a reader's request answers, as the providers answer UI Automation: done, the cells are not
// enabled (UIA_E_ELEMENTNOTENABLED), or the element is gone (UIA_E_ELEMENTNOTAVAILABLE).
enum class ReaderAnswer { Done, NotEnabled, Gone };

// A reader acts on a cell (Invoke). The answer comes at once: NotEnabled while the cells are not
// enabled, Gone without a grid or for a cell outside it. As on Windows, a request answered Done
// only posts the action to the window, behind what is posted already: it runs when the window's
// thread next takes its posted messages (DeliverPosted, or the modal loop of a message box), if
// the cells are still enabled then; if they are not, the window is told that it was dropped.
ReaderAnswer InvokeAccessibleCell(CWnd& wnd, int row, int column);
// A reader moves the focus to a cell, at once, as SetFocus on its element does: NotEnabled, and
// nothing moved, where the cells are not enabled or the window cannot move it now.
ReaderAnswer FocusAccessibleCell(CWnd& wnd, int row, int column);
// What a reader's hit test finds at client point (x, y) of the window that set the grid, as the
// Win32 providers answer it: a cell, the grid's element, a list itself, or nothing (no grid).
AccessibleGridTracker::ElementAtPoint AccessibleElementAt(CWnd& wnd, int x, int y);

// Live objects, for leak checks between events: open drawing surfaces, brushes, windows.
int OpenSurfaceCount();
int LiveBrushCount();
int LiveWindowCount();

} // namespace headless
