// The Win32 types, constants and macros the window layer and the game window use. On Windows they
// come from <windows.h>; the headless build defines the same names with the same values, so the
// message maps and the handlers compile unchanged against either back end.
#pragma once

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <windowsx.h>
// <windows.h> turns these names into macros for its A/W variants; the layer's members keep the
// plain names and call the wide (W) functions themselves, converting from and to UTF-8.
#undef MessageBox
#undef LoadIcon
#undef LoadString
#undef AppendMenu
#undef SendMessage
#undef SetDlgItemText
#undef GetDlgItemText

#else

#include <cstdint>

using BOOL = int;
using BYTE = unsigned char;
using WORD = unsigned short;
using SHORT = short;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = DWORD;
using LPCSTR = const char*;
using LPSTR = char*;

#define TRUE 1
#define FALSE 0

// Handles of the headless back end: pointers to its own records, opaque to the callers.
struct HWND__;
struct HMENU__;
struct HDC__;
struct HBRUSH__;
struct HICON__;
struct HCURSOR__;
struct HINSTANCE__;
using HWND = HWND__*;
using HMENU = HMENU__*;
using HDC = HDC__*;
using HBRUSH = HBRUSH__*;
using HICON = HICON__*;
using HCURSOR = HCURSOR__*;
using HINSTANCE = HINSTANCE__*;

struct POINT {
    LONG x;
    LONG y;
};
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

#define RGB(r, g, b)                                                                               \
    (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | \
                           (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define LOWORD(l) (static_cast<WORD>(static_cast<std::uintptr_t>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<std::uintptr_t>(l) >> 16) & 0xffff))
#define MAKEWPARAM(l, h)                                                                           \
    (static_cast<WPARAM>((static_cast<DWORD>(l) & 0xffff) | (static_cast<DWORD>(h) << 16)))
#define MAKELPARAM(l, h)                                                                           \
    (static_cast<LPARAM>(                                                                          \
        static_cast<DWORD>((static_cast<DWORD>(l) & 0xffff) | (static_cast<DWORD>(h) << 16))))
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))

// Window messages
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x000A
#define WM_SETFOCUS 0x0007
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_SETCURSOR 0x0020
#define WM_ICONERASEBKGND 0x0027
#define WM_SETICON 0x0080
#define WM_NCDESTROY 0x0082
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_INITMENUPOPUP 0x0117
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_RBUTTONDOWN 0x0204
#define WM_DPICHANGED 0x02E0
#define WM_APP 0x8000

// Hit-test codes
#define HTCLIENT 1

// Window placement
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010

// Mouse key states
#define MK_LBUTTON 0x0001

// Virtual keys
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_CONTROL 0x11
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28

// The keys a control asks the dialog manager for (WM_GETDLGCODE)
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTMESSAGE 0x0004

// Dialog end codes and button notification
#define IDOK 1
#define IDCANCEL 2
#define BN_CLICKED 0

// List box notifications
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2

// Clipboard formats
#define CF_UNICODETEXT 13

// File dialog options
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000

// Message box types
#define MB_OK 0x00000000L

// Menu flags
#define MF_BYCOMMAND 0x00000000L
#define MF_STRING 0x00000000L
#define MF_UNCHECKED 0x00000000L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_CHECKED 0x00000008L
#define MF_SEPARATOR 0x00000800L

// System commands
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120

// Icons
#define ICON_SMALL 0
#define ICON_BIG 1
#define SM_CXICON 11
#define SM_CYICON 12

// The system metrics of the headless screen: standard icons are 32 by 32 pixels.
int GetSystemMetrics(int index);

// Whether a key is down at the moment of the message being handled: the high bit (a negative
// result) while it is; headless::PressKey holds the keys it is given.
SHORT GetKeyState(int virtualKey);

// Shows `cursor` as the mouse pointer; returns the one shown before (recorded, Headless.h).
HCURSOR SetCursor(HCURSOR cursor);

#endif
