// Reads what the game window shows from outside the game's process, for the tests in a real
// window: runs under the same Wine session and prints one fact per line, texts in UTF-8.
//
//   main <pid> <style> <exstyle>       the game window (top-level dialog captioned "Vorela")
//   window <left> <top> <right> <bottom>  its rectangle, frame included, in desktop coordinates
//   client <width> <height>            its client area, in pixels
//   origin <x> <y>                     the client area's top left corner in desktop coordinates
//   label <id> <left> <top> <right> <bottom> <text>
//                                      the two score labels, rectangles in client coordinates
//   box <handle> <caption>\t<text>\t<buttons>\t<l> <t> <r> <b>\t<l> <t> <r> <b>
//                                      each message box that the window owns: caption, text,
//                                      the texts of its buttons joined by "|", the rectangles of
//                                      its first button and of the box, in desktop coordinates
//   popup <left> <top> <right> <bottom>                 each open drop-down menu
//   focus <what>                       the keyboard focus of the game's thread: "main" (the game
//                                      window), a control's id, "other" or "none"
//   acp <code page>                    the ANSI code page the game's texts are read in
//   aware <how>                        the probe's own DPI awareness (DpiAware.h): its numbers are
//                                      real pixels when "per-monitor-v2" or "per-monitor";
//                                      "unaware" when run as `WindowProbe unaware`, which declares
//                                      none and so reads what a program of before per-monitor
//                                      scales reads
//   dpi <dots per inch>                the game window's scale (GetDpiForWindow; 0 where missing)
//
// With no game window it prints "none" and exits with status 3. The menu's check marks are not
// among the facts: under Wine another process cannot read a window's menu, so the tests read
// them from the screen.
//
//   WindowProbe serve
//       reads the window again for each line "read" on its standard input, printing the same
//       facts and then "end <status>" (the status a single run would exit with), until "quit" or
//       the input's end: a test that reads the window hundreds of times starts one program, not
//       hundreds (each start of a program under Wine costs a good part of a second's work).
#include "DpiAware.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty())
        return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr,
                                nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring Text(HWND hwnd) {
    wchar_t buf[1024];
    int n = GetWindowTextW(hwnd, buf, 1024);
    return std::wstring(buf, n > 0 ? n : 0);
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t buf[256];
    int n = GetClassNameW(hwnd, buf, 256);
    return std::wstring(buf, n > 0 ? n : 0);
}

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> all;
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

// The texts of a message box's visible child controls of one class, joined by `separator`;
// `first` receives the rectangle of the first of them.
std::wstring ChildTexts(HWND box, const wchar_t* cls, const wchar_t* separator, RECT* first) {
    std::wstring text;
    bool found = false;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child) || lstrcmpiW(ClassOf(child).c_str(), cls) != 0)
            continue;
        std::wstring part = Text(child);
        if (part.empty())
            continue;
        if (!found && first)
            GetWindowRect(child, first);
        if (found)
            text += separator;
        text += part;
        found = true;
    }
    return text;
}

// Tabs and line feeds of a text as \t and \n, so that a fact stays on one line.
std::string OneLine(const std::wstring& text) {
    std::string out;
    for (char c : Utf8(text)) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Prints one reading of the window; returns the exit status of a single run.
int Read(const char* aware) {
    std::vector<HWND> windows = TopLevelWindows();
    HWND game = nullptr;
    for (HWND hwnd : windows) {
        if (IsWindowVisible(hwnd) && !GetWindow(hwnd, GW_OWNER) && ClassOf(hwnd) == L"#32770" &&
            Text(hwnd) == L"Vorela") {
            game = hwnd;
            break;
        }
    }
    std::printf("acp %u\n", GetACP());
    std::printf("aware %s\n", aware);
    if (!game) {
        std::printf("none\n");
        return 3;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(game, &pid);
    std::printf("main %lu %08lX %08lX\n", (unsigned long)pid,
                (unsigned long)GetWindowLongW(game, GWL_STYLE),
                (unsigned long)GetWindowLongW(game, GWL_EXSTYLE));
    using DpiForWindow = UINT(WINAPI*)(HWND);
    auto dpiForWindow = reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    std::printf("dpi %u\n", dpiForWindow ? dpiForWindow(game) : 0u);
    RECT frame;
    GetWindowRect(game, &frame);
    std::printf("window %ld %ld %ld %ld\n", frame.left, frame.top, frame.right, frame.bottom);
    RECT rc;
    GetClientRect(game, &rc);
    std::printf("client %ld %ld\n", rc.right - rc.left, rc.bottom - rc.top);
    POINT origin = {0, 0};
    ClientToScreen(game, &origin);
    std::printf("origin %ld %ld\n", origin.x, origin.y);
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    HWND focus = GetGUIThreadInfo(GetWindowThreadProcessId(game, nullptr), &thread)
                     ? thread.hwndFocus
                     : nullptr;
    if (!focus)
        std::printf("focus none\n");
    else if (focus == game)
        std::printf("focus main\n");
    else if (GetParent(focus) == game)
        std::printf("focus %d\n", GetDlgCtrlID(focus));
    else
        std::printf("focus other\n");
    for (int id : {1001, 1002}) {
        HWND label = GetDlgItem(game, id);
        if (!label)
            continue;
        RECT r;
        GetWindowRect(label, &r);
        MapWindowPoints(nullptr, game, reinterpret_cast<POINT*>(&r), 2);
        std::printf("label %d %ld %ld %ld %ld %s\n", id, r.left, r.top, r.right, r.bottom,
                    OneLine(Text(label)).c_str());
    }
    for (HWND hwnd : windows) {
        if (!IsWindowVisible(hwnd))
            continue;
        RECT r;
        GetWindowRect(hwnd, &r);
        std::wstring cls = ClassOf(hwnd);
        if (cls == L"#32770" && GetWindow(hwnd, GW_OWNER) == game) {
            RECT button = {0, 0, 0, 0};
            std::wstring text = ChildTexts(hwnd, L"Static", L"\n", nullptr);
            std::wstring buttons = ChildTexts(hwnd, L"Button", L"|", &button);
            std::printf("box %p %s\t%s\t%s\t%ld %ld %ld %ld\t%ld %ld %ld %ld\n", (void*)hwnd,
                        OneLine(Text(hwnd)).c_str(), OneLine(text).c_str(),
                        OneLine(buttons).c_str(), button.left, button.top, button.right,
                        button.bottom, r.left, r.top, r.right, r.bottom);
        } else if (cls == L"#32768")
            std::printf("popup %ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool unaware = argc > 1 && std::strcmp(argv[1], "unaware") == 0;
    const bool serve = argc > 1 && std::strcmp(argv[1], "serve") == 0;
    const char* aware = unaware ? "unaware" : DeclareDpiAwareness();
    if (!serve)
        return Read(aware);
    char command[64];
    while (std::fgets(command, sizeof command, stdin)) {
        const std::string what(command, std::strcspn(command, "\r\n"));
        if (what == "quit")
            break;
        if (what != "read")
            continue;
        const int status = Read(aware);
        std::printf("end %d\n", status);
        std::fflush(stdout);
    }
    return 0;
}
