// The program's entry point: hands over to the layer's main routine.
#include "CWinApp.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    // Held while the game runs: the installer and the uninstaller tell the running game by it from
    // another program that holds the game's file (packaging/Vorela.nsi, Desinstalar.cpp).
    HANDLE running = CreateMutexW(nullptr, FALSE, L"Global\\Vorela.JogoAberto");
    int status = AfxWinMain(instance, previous, commandLine, show);
    if (running)
        CloseHandle(running);
    return status;
}
