// The window layer, all in one include for the program's window code.
#pragma once

#include "AccessibleGrid.h"
#include "CBrush.h"
#include "CDC.h"
#include "CDataExchange.h"
#include "CDialog.h"
#include "CMenu.h"
#include "CPaintDC.h"
#include "CPoint.h"
#include "CRect.h"
#include "CString.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "MessageMap.h"
#include "WinTypes.h"
