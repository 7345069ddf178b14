// Declares the calling process aware of each monitor's scale, so that the test programs that
// read the game window from outside get its real pixels. Windows 10 and newer Wine give a
// process that declares nothing coordinates scaled down to 96 DPI (the game's window of 387 pixels
// at 192 DPI reads as 194); the game declares per-monitor awareness in its manifest and draws real
// pixels, so its readers must see the same.
//
// SetProcessDpiAwarenessContext is looked up at run time (Windows 10 1703 and Wine 5 and newer);
// where it is missing, SetProcessDPIAware (Windows Vista) at least makes the process system aware.
// Wine 8 makes every process per-monitor aware from the start and refuses the second version of
// it: what took effect is read back.
#pragma once

#include <windows.h>

// The awareness that took effect: "per-monitor-v2", "per-monitor", "system" or "none".
inline const char* DeclareDpiAwareness() {
    HMODULE user32 = LoadLibraryW(L"user32.dll");
    if (!user32)
        return "none";
    auto find = [user32](const char* name) {
        return reinterpret_cast<void*>(GetProcAddress(user32, name));
    };
    using SetContext = BOOL(WINAPI*)(HANDLE);
    using GetContext = HANDLE(WINAPI*)();
    using AwarenessOf = int(WINAPI*)(HANDLE);
    using SetAware = BOOL(WINAPI*)();
    auto setContext = reinterpret_cast<SetContext>(find("SetProcessDpiAwarenessContext"));
    auto getContext = reinterpret_cast<GetContext>(find("GetThreadDpiAwarenessContext"));
    auto awarenessOf = reinterpret_cast<AwarenessOf>(find("GetAwarenessFromDpiAwarenessContext"));
    auto setAware = reinterpret_cast<SetAware>(find("SetProcessDPIAware"));
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 and _PER_MONITOR_AWARE, whose values older
    // headers lack.
    const HANDLE perMonitorV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
    const HANDLE perMonitor = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3));
    if (setContext && setContext(perMonitorV2))
        return "per-monitor-v2";
    bool systemAware = false;
    if (setContext)
        setContext(perMonitor);
    else if (setAware)
        systemAware = setAware();
    // DPI_AWARENESS: 0 unaware, 1 system aware, 2 per-monitor aware.
    const int awareness = getContext && awarenessOf ? awarenessOf(getContext()) : -1;
    if (awareness == 2)
        return "per-monitor";
    if (awareness == 1 || (awareness < 0 && systemAware))
        return "system";
    return "none";
}
