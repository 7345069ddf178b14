// A modal dialog built from a window template: Enter ends it through OnOK, Escape and the close
// box through OnCancel, as the dialog manager turns them into the commands IDOK and IDCANCEL.
#pragma once

#include "CWnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr)
        : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

    // Creates the window from the template with its menu bar and controls (the client area at least
    // the template's size, also where the menu bar takes two lines), calls OnInitDialog,
    // dispatches the window's messages until the dialog is ended, destroys the window and returns
    // the end code (-1 if the window could not be created).
    INT_PTR DoModal();

    // Turns a rectangle in dialog units into pixels, at the base units of the dialog's font.
    void MapDialogRect(LPRECT rect) const;

    // Ends the modal run with `result`, once the current message has been handled.
    void EndDialog(int result);

    // Called when the window has been created: transfers the member strings to the controls.
    virtual BOOL OnInitDialog();

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

protected:
    // Called on IDOK (Enter): controls to members, then the end with IDOK.
    virtual void OnOK();
    // Called on IDCANCEL (Escape, close box): the end with IDCANCEL.
    virtual void OnCancel();

    DECLARE_MESSAGE_MAP()
};
