// The application object of the game and its start-up.
#include "Vorela.h"

#include "VorelaDlg.h"

// clang-format off
BEGIN_MESSAGE_MAP(CVorelaApp, CWinApp)
    ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()
// clang-format on

// A null name: the platform takes the program's file name.
CVorelaApp::CVorelaApp() : CWinApp(nullptr) {}

CVorelaApp theApp;

BOOL CVorelaApp::InitInstance() {
    AfxEnableControlContainer();
    Enable3dControls();

    CVorelaDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();

    // The dialog has ended: end the program instead of starting the application's message loop.
    return FALSE;
}
