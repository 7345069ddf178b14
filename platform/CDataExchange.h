// Data exchange between member strings of a window and the texts of its controls.
#pragma once

#include "CString.h"
#include "WinTypes.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate)
        : m_pDlgWnd(dlgWnd), m_bSaveAndValidate(saveAndValidate) {}

    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate; // TRUE: controls to members; FALSE: members to controls
};

// Exchanges the text of control `id` with `value`, in the direction of the exchange.
void DDX_Text(CDataExchange* dx, int id, CString& value);
// Makes `control` the wrapper of control `id` (CWnd::AttachControl), the first time.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
