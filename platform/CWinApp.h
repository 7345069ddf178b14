// The application object and the program's main routine. There is one application object, a
// global of the program; its constructor makes it the one AfxGetApp returns.
#pragma once

#include "CCmdTarget.h"
#include "CString.h"
#include "WinTypes.h"

class CWnd;

// The help command of the platform.
#define ID_HELP 0xE146

class CWinApp : public CCmdTarget {
public:
    // A null name lets the platform take the program's file name.
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    // Called once by AfxWinMain. TRUE runs the application's message loop, FALSE ends the program.
    virtual BOOL InitInstance();
    // Called when the program ends; its result is the exit status.
    virtual int ExitInstance();
    // The application's message loop, until WM_QUIT.
    virtual int Run();

    // Loads an icon resource at the standard icon size.
    HICON LoadIcon(UINT id) const;
    // One of the system's standard mouse pointers, by its number (32650: the arrow with the
    // hourglass of a program that is busy but still answers, IDC_APPSTARTING).
    HCURSOR LoadStandardCursor(UINT id) const;

    // Switches of the platform made at start-up; nothing depends on them here.
    BOOL Enable3dControls() { return TRUE; }

    LPCSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    CWnd* m_pMainWnd = nullptr;

protected:
    // Called on ID_HELP; the program has no help of its own, so nothing is shown.
    void OnHelp();

    DECLARE_MESSAGE_MAP()

private:
    friend int AfxWinMain(HINSTANCE, HINSTANCE, LPSTR, int);
    CString m_strAppName;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
inline void AfxEnableControlContainer() {}

// The main routine: calls InitInstance of the application object; when it returns FALSE, runs
// ExitInstance and returns its result (0) without a message loop.
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

// The file version of the program from its version block, as "1.2.3.4"; empty if it has none.
CString AfxGetFileVersion();
