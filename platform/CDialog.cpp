// The dialog's message map and its default handlers, shared by both back ends.
#include "CDialog.h"

// clang-format off
BEGIN_MESSAGE_MAP(CDialog, CWnd)
    {WM_INITDIALOG, 0, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {
         return static_cast<ThisClass*>(target)->OnInitDialog();
     }},
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()
// clang-format on

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}
