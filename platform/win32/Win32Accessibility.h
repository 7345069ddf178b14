// The Win32 back end's screen-reader side, as the dialog procedure sees it: the messages that the
// layer answers itself for a window that set an accessible grid (CWnd::SetAccessibleGrid).
#pragma once

#include "WinTypes.h"

namespace win32 {

// Handles `message` if it is the layer's: WM_GETOBJECT for UI Automation's root object while the
// window has a grid, and the layer's private message that acts on a cell for a reader. Returns
// true with the message's result in `result` if it did; false for default processing. WM_ENABLE
// is watched on the way (the cells are not enabled while the window is not) and goes on.
bool HandleAccessibleMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                             LRESULT* result);

} // namespace win32
