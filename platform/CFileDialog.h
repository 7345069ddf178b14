// The system's dialog for choosing a file to open or to save to, modal to its owner. Texts in
// UTF-8; the filter is pairs of a description and its patterns, each ended by '|', as
// "Partidas (*.txt)|*.txt|Todos os arquivos (*.*)|*.*||".
#pragma once

#include "CString.h"
#include "WinTypes.h"

#ifdef _WIN32
#include <commdlg.h> // the OFN_ flags
#endif

class CWnd;

class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension = nullptr, LPCSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                CWnd* parent = nullptr);

    // The dialog's caption, in place of the system's "Open" or "Save As".
    void SetTitle(LPCSTR title) { m_strTitle = title; }

    // Shows the dialog until the user chooses a file (IDOK) or gives up (IDCANCEL); IDCANCEL too
    // when the system could not show it or the path does not fit (GetError then says why).
    INT_PTR DoModal();

    // The file chosen: its whole path.
    CString GetPathName() const { return m_strPath; }
    // The system's reason when DoModal gave IDCANCEL without the user (0: the user cancelled).
    DWORD GetError() const { return m_nError; }

    BOOL m_bOpenFileDialog;
    DWORD m_nFlags;

private:
    CString m_strDefaultExtension;
    CString m_strFilter;
    CString m_strTitle;
    CString m_strPath;
    CWnd* m_pParentWnd;
    DWORD m_nError = 0;
};
