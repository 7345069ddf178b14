// DDX_Text over the window's control-text wrappers.
#include "CDataExchange.h"

#include "CWnd.h"

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    if (dx->m_bSaveAndValidate)
        dx->m_pDlgWnd->GetDlgItemText(id, value);
    else
        dx->m_pDlgWnd->SetDlgItemText(id, value);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (!control.m_hWnd)
        dx->m_pDlgWnd->AttachControl(id, control);
}
