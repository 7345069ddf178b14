// The file dialog's parts that are the same on every back end.
#include "CFileDialog.h"

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags,
                         LPCSTR filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog), m_nFlags(flags), m_strDefaultExtension(defaultExtension),
      m_strFilter(filter), m_strPath(fileName), m_pParentWnd(parent) {}
