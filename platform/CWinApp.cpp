// The application object and the main routine, shared by both back ends.
#include "CWinApp.h"

#include "Backend.h"

namespace {
CWinApp* g_app = nullptr;
}

// clang-format off
BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()
// clang-format on

CWinApp::CWinApp(LPCSTR appName) {
    g_app = this;
    if (appName) {
        m_strAppName = appName;
        m_pszAppName = m_strAppName;
    }
}

CWinApp::~CWinApp() {
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}

int CWinApp::Run() {
    const int status = backend::RunMessageLoop();
    ExitInstance();
    return status;
}

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() {
    return g_app;
}

HINSTANCE AfxGetInstanceHandle() {
    if (g_app && g_app->m_hInstance)
        return g_app->m_hInstance;
    return backend::DefaultInstance();
}

int AfxWinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    app->m_hInstance = instance ? instance : backend::DefaultInstance();
    if (!app->m_pszAppName) {
        app->m_strAppName = backend::ModuleName(app->m_hInstance);
        app->m_pszAppName = app->m_strAppName;
    }
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}
