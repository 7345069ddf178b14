// The application object of the game: it runs the game window as a modal dialog and ends the
// program when the dialog ends.
#pragma once

#include "Afx.h"

class CVorelaApp : public CWinApp {
public:
    CVorelaApp();
    ~CVorelaApp() override = default;

    // Runs the game window; always FALSE, so no message loop of the application's own follows.
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

extern CVorelaApp theApp;
