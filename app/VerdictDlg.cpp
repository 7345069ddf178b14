// The verdict of a second try.
#include "VerdictDlg.h"

#include "resource.h"

// Shows a verdict text made by the caller; DoModal's result carries the player's choice back.
CVerdictDlg::CVerdictDlg(CWnd* parent, std::string verdict)
    : CDialog(IDD_TENTATIVA, parent), m_strVerdict(std::move(verdict)) {}

BOOL CVerdictDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_VEREDITO, m_strVerdict.c_str());
    return TRUE;
}
