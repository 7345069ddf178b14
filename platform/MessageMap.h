// Message maps: each class that handles messages keeps a static table that routes a window message,
// or a command id of WM_COMMAND, to one of its member handlers. A table names the table of the base
// class, and a message the table does not list goes on to the base's table, up to CCmdTarget.
//
//     // in the class:                  // in the .cpp:
//     DECLARE_MESSAGE_MAP()             BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//                                           ON_WM_PAINT()
//                                           ON_COMMAND(ID_NEW, OnNew)
//                                       END_MESSAGE_MAP()
//
// Every entry carries a small function (a captureless lambda written inside the class's own member
// function, so it may call protected handlers) that unpacks the message's parameters and calls the
// handler on the object.
#pragma once

#include "CPoint.h"
#include "WinTypes.h"

class CCmdTarget;

using MessageThunk = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

// The notification codes a WM_COMMAND entry of ON_COMMAND takes: a menu item or a button (0) and
// an accelerator (1).
constexpr UINT kCommandNotifications = 0xFFFFFFFF;

struct MessageMapEntry {
    UINT message; // the window message
    UINT id;      // for WM_COMMAND the command id; 0 otherwise
    MessageThunk thunk;
    // For WM_COMMAND, the notification code in the high word of wParam (a control's, as
    // LBN_DBLCLK), or kCommandNotifications.
    UINT notifyCode = kCommandNotifications;
};

struct MessageMap {
    const MessageMap* (*getBaseMap)(); // null for the root table
    const MessageMapEntry* entries;    // ends with an entry whose thunk is null
};

// clang-format off
#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const MessageMap* GetThisMessageMap();                                                  \
    const MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }              \
    const MessageMap* theClass::GetThisMessageMap() {                                              \
        using ThisClass = theClass;                                                                \
        using TheBaseClass = baseClass;                                                            \
        static_assert(sizeof(ThisClass) > 0, "complete class");                                    \
        static const MessageMapEntry entries[] = {

#define END_MESSAGE_MAP()                                                                          \
            {0, 0, nullptr}};                                                                      \
        static const MessageMap map = {&TheBaseClass::GetThisMessageMap, entries};                 \
        return &map;                                                                               \
    }

// void OnPaint()
#define ON_WM_PAINT()                                                                              \
    {WM_PAINT, 0, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {                              \
         static_cast<ThisClass*>(target)->OnPaint();                                               \
         return 0;                                                                                 \
     }},

// void OnLButtonDown(UINT nFlags, CPoint point): the point in signed client coordinates
#define ON_WM_LBUTTONDOWN()                                                                        \
    {WM_LBUTTONDOWN, 0, [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT {          \
         static_cast<ThisClass*>(target)->OnLButtonDown(                                           \
             static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));       \
         return 0;                                                                                 \
     }},

// void OnSysCommand(UINT nID, LPARAM lParam)
#define ON_WM_SYSCOMMAND()                                                                         \
    {WM_SYSCOMMAND, 0, [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT {           \
         static_cast<ThisClass*>(target)->OnSysCommand(static_cast<UINT>(wParam), lParam);         \
         return 0;                                                                                 \
     }},

// void OnDpiChanged(UINT dpiX, UINT dpiY, LPCRECT suggested): the window is now on a display of
// that scale; `suggested` is where the system proposes to put it there (screen coordinates)
#define ON_WM_DPICHANGED()                                                                         \
    {WM_DPICHANGED, 0, [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT {           \
         static_cast<ThisClass*>(target)->OnDpiChanged(LOWORD(wParam), HIWORD(wParam),             \
                                                       reinterpret_cast<const RECT*>(lParam));     \
         return 0;                                                                                 \
     }},

// void OnSetFocus(HWND hWndOld): the window has the keyboard focus; hWndOld had it (or null)
#define ON_WM_SETFOCUS()                                                                           \
    {WM_SETFOCUS, 0, [](CCmdTarget* target, WPARAM wParam, LPARAM) -> LRESULT {                    \
         static_cast<ThisClass*>(target)->OnSetFocus(reinterpret_cast<HWND>(wParam));              \
         return 0;                                                                                 \
     }},

// void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags): the virtual key, the repeat count and the
// key's flags (scan code, extended key, previous state) from the high word of lParam
#define ON_WM_KEYDOWN()                                                                            \
    {WM_KEYDOWN, 0, [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT {              \
         static_cast<ThisClass*>(target)->OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam),     \
                                                    HIWORD(lParam));                               \
         return 0;                                                                                 \
     }},

// UINT OnGetDlgCode(): the DLGC_ flags of the keys the window wants from the dialog manager
#define ON_WM_GETDLGCODE()                                                                         \
    {WM_GETDLGCODE, 0, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {                         \
         return static_cast<LRESULT>(static_cast<ThisClass*>(target)->OnGetDlgCode());             \
     }},

// BOOL OnSetCursor(HWND wnd, UINT hitTest, UINT message): the pointer moved over `wnd` (the window
// or a control of it), at hit-test code `hitTest`, with mouse message `message`; TRUE when the
// handler has set the pointer
#define ON_WM_SETCURSOR()                                                                          \
    {WM_SETCURSOR, 0, [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT {            \
         return static_cast<ThisClass*>(target)->OnSetCursor(reinterpret_cast<HWND>(wParam),       \
                                                             LOWORD(lParam), HIWORD(lParam));      \
     }},

// void OnInitMenuPopup(HMENU popup, UINT index, BOOL systemMenu): a drop-down menu is about to
// open (the system menu's when `systemMenu`); its items' states may be set now
#define ON_WM_INITMENUPOPUP()                                                                      \
    {WM_INITMENUPOPUP, 0, [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT {        \
         static_cast<ThisClass*>(target)->OnInitMenuPopup(                                         \
             reinterpret_cast<HMENU>(wParam), LOWORD(lParam), HIWORD(lParam) != 0);                \
         return 0;                                                                                 \
     }},

// LRESULT handler(WPARAM wParam, LPARAM lParam): a message of the program's own (WM_APP and up)
#define ON_MESSAGE(message, handler)                                                               \
    {static_cast<UINT>(message), 0, [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT { \
         return static_cast<ThisClass*>(target)->handler(wParam, lParam);                          \
     }},

// void handler(): a menu command, an accelerator or a button click with command id `id`
#define ON_COMMAND(id, handler)                                                                    \
    {WM_COMMAND, static_cast<UINT>(id), [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {        \
         static_cast<ThisClass*>(target)->handler();                                               \
         return 0;                                                                                 \
     }},

// void handler(): the control with id `id` notifies its parent of `code` (WM_COMMAND)
#define ON_CONTROL(code, id, handler)                                                              \
    {WM_COMMAND, static_cast<UINT>(id),                                                            \
     [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {                                           \
         static_cast<ThisClass*>(target)->handler();                                               \
         return 0;                                                                                 \
     },                                                                                            \
     static_cast<UINT>(code)},
// A list box's selection changed (by the user, not by the program), or an item was double-clicked.
#define ON_LBN_SELCHANGE(id, handler) ON_CONTROL(LBN_SELCHANGE, id, handler)
#define ON_LBN_DBLCLK(id, handler) ON_CONTROL(LBN_DBLCLK, id, handler)

// clang-format on
