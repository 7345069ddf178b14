// The box that says what a second try at a mistake was worth, and asks what comes next: play goes
// on against Mestre from there (Continuar, Enter), or back to the review's list (Voltar, Escape).
#pragma once

#include "Afx.h"

#include <string>

class CVerdictDlg : public CDialog {
public:
    CVerdictDlg(CWnd* parent, std::string verdict);

protected:
    // Called when the box opens: the verdict is shown.
    BOOL OnInitDialog() override;

private:
    std::string m_strVerdict;
};
