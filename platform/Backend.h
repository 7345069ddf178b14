// What each back end supplies to the shared part of the layer besides the wrapper members.
#pragma once

#include "CString.h"
#include "WinTypes.h"

namespace backend {

// The module whose resources the program uses when no instance was handed to AfxWinMain.
HINSTANCE DefaultInstance();

// The program's name as the platform derives it: the file name without its extension.
CString ModuleName(HINSTANCE instance);

// The application's message loop, until WM_QUIT; returns the exit status.
int RunMessageLoop();

} // namespace backend
