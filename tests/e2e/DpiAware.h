// Declares the calling process aware of each monitor's scale, so that the test programs that
// read the game window from outside get its real pixels. Windows 10 and newer Wine give a
// process that declares nothing coordinates scaled down to 96 DPI (the game's window of 387 pixels
// at 192 DPI reads as 194); the game declares per-monitor awareness in its manifest and draws real
// pixels, so its readers must see the same.
//
// SetProcessDpiAwarenessContext is looked up at run time (Windows 10 1703, Wine 5 and newer);
// where it is missing, SetProcessDpiAware (Windows Vista) at least makes the process system aware.
#pragma once

#include <windows.h>

// Which call took effect: "per-monitor-v2", "system" or "none".
inline const char* DeclareDpiAwareness() {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32)
        return "none";
    using SetContext = BOOL(WINAPI*)(HANDLE);
    auto setContext = reinterpret_cast<SetContext>(
        reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, whose value older headers lack.
    if (setContext && setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4))))
        return "per-monitor-v2";
    using SetAware = BOOL(WINAPI*)();
    auto setAware = reinterpret_cast<SetAware>(
        reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDPIAware")));
    if (setAware && setAware())
        return "system";
    return "none";
}
