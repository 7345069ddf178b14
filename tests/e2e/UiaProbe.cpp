// Reads the game window as a screen reader does, through the UI Automation client of the system
// (CUIAutomation), from another process of the same Wine session or Windows desktop. Needs the
// client interfaces of uiautomationclient.h, which MinGW-w64 has from version 12 on.
//
//   UiaProbe [tree] [--control | --findall] [--hwnd HANDLE]
//       the whole tree under the game window (the dialog captioned "Vorela", or the window HANDLE,
//       hexadecimal as 0x...), then the element with the keyboard focus. The raw view by
//       default, the control view with --control; each from the view's walker, else from a
//       walker made of the view's condition (Wine 10 has only that), with --findall by
//       FindAll on each element's children. The window's child controls that the walk does not
//       reach (Wine 10 never does) follow, each by ElementFromHandle, after a comment that says
//       so.
//   UiaProbe invoke NAME [--hwnd HANDLE]
//       finds the element named NAME (exactly, in the tree as printed) under the game window and
//       invokes it through its Invoke pattern (Wine 10: "failed 0x80004001", not implemented)
//
// Output, one line per fact, fields separated by tabs, texts in UTF-8 with tab, line feed and
// carriage return written as \t, \n, \r and a backslash as \\:
//
//   aware <how>                      the probe's DPI awareness (DpiAware.h): "per-monitor-v2"
//                                    or "per-monitor" means its rectangles are real pixels
//   window <handle>                  the window read
//   element <depth> <type> <name> <automation id> <left top right bottom> <row> <column>
//           <rows> <columns>
//                                    one element, depth 0 for the window's own; type is the
//                                    control type id (50032 window, 50020 text, 50028 data grid,
//                                    50029 data item...); the rectangle is in screen pixels;
//                                    row and column (from 0) when it has the GridItem pattern,
//                                    rows and columns when it has the Grid pattern, else empty
//   focus <depth> ...                the focused element (GetFocusedElement), the same fields
//                                    as an element, depth empty
//   elements <count>                 how many element lines were printed
//   foreground <handle> <caption>    the foreground window, where the system looks for the focus
//   invoke <name> <result>           "invoked", or "failed" and the error code and its text
//   # <text>                         a call that failed and what was done instead, said once
//                                    per call and error: where a pattern's interface is not to be
//                                    had, its properties are read instead (GridItemRow...)
//
// Exit status: 0 done; 1 the element named could not be invoked; 2 bad arguments; 3 no game
// window; 4 no UI Automation client (Wine 8 has none: "class not registered"); 5 no element of
// that name; 6 the probe took longer than 120 s (a provider that does not answer); 7 it crashed
// (the line before says which exception).
#include "DpiAware.h"

#include <initguid.h>

#include <windows.h>

#include <ole2.h>
#include <uiautomation.h>

#include <cstdio>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kMaxDepth = 16;
constexpr int kMaxElements = 4000;
// A walk takes seconds on a quiet machine, and over 30 s on two cores shared with other Wine
// sessions; a provider that does not answer at all still stops the probe.
constexpr DWORD kTimeLimitMs = 120000;

std::string Utf8(const wchar_t* text, int length) {
    if (!text || length <= 0)
        return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, &out[0], n, nullptr, nullptr);
    return out;
}

// A text as one tab-free field.
std::string Field(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string FromBstr(BSTR text) {
    return text ? Utf8(text, static_cast<int>(SysStringLen(text))) : std::string();
}

std::string ErrorText(HRESULT hr) {
    wchar_t* buf = nullptr;
    DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    std::string text = n ? Utf8(buf, static_cast<int>(n)) : std::string();
    if (buf)
        LocalFree(buf);
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
    return text.empty() ? code : std::string(code) + " " + text;
}

// Says that a call failed; a call that fails the same way again is not repeated.
void Comment(const char* call, const std::string& on, HRESULT hr) {
    static std::set<std::pair<std::string, HRESULT>> said;
    if (!said.insert({call, hr}).second)
        return;
    std::printf("# %s on %s: %s (not repeated)\n", call, on.c_str(), ErrorText(hr).c_str());
}

// A property as a string: an integer or a text; empty, with a comment, where it cannot be read.
std::string Property(IUIAutomationElement* e, PROPERTYID id, const char* call,
                     const std::string& who) {
    VARIANT v;
    VariantInit(&v);
    // The Ex form: Wine 10 implements it, not the plain one.
    HRESULT hr = e->GetCurrentPropertyValueEx(id, FALSE, &v);
    std::string out;
    if (FAILED(hr))
        Comment(call, who, hr);
    else if (v.vt == VT_I4)
        out = std::to_string(v.lVal);
    else if (v.vt == VT_BOOL)
        out = v.boolVal ? "1" : "";
    else if (v.vt == VT_BSTR)
        out = FromBstr(v.bstrVal);
    VariantClear(&v);
    return out;
}

template <class T> void Release(T*& p) {
    if (p)
        p->Release();
    p = nullptr;
}

struct Facts {
    CONTROLTYPEID type = 0;
    std::string name, id, rect, row, column, rows, columns;
};

// Reads an element's facts; a call that fails leaves its field empty and says so in a comment.
Facts Read(IUIAutomationElement* e) {
    Facts f;
    BSTR text = nullptr;
    HRESULT hr = e->get_CurrentName(&text);
    if (SUCCEEDED(hr))
        f.name = FromBstr(text);
    else
        Comment("get_CurrentName", "an element", hr);
    SysFreeString(text);
    const std::string who = f.name.empty() ? "an element" : "\"" + Field(f.name) + "\"";
    if (FAILED(hr = e->get_CurrentControlType(&f.type)))
        Comment("get_CurrentControlType", who, hr);
    text = nullptr;
    if (SUCCEEDED(hr = e->get_CurrentAutomationId(&text))) {
        f.id = FromBstr(text);
    } else {
        Comment("get_CurrentAutomationId", who, hr);
        f.id =
            Property(e, UIA_AutomationIdPropertyId, "GetCurrentPropertyValueEx(AutomationId)", who);
    }
    SysFreeString(text);
    RECT r = {};
    if (SUCCEEDED(hr = e->get_CurrentBoundingRectangle(&r))) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%ld %ld %ld %ld", r.left, r.top, r.right, r.bottom);
        f.rect = buf;
    } else {
        Comment("get_CurrentBoundingRectangle", who, hr);
    }

    IUIAutomationGridItemPattern* item = nullptr;
    hr = e->GetCurrentPatternAs(UIA_GridItemPatternId, IID_IUIAutomationGridItemPattern,
                                reinterpret_cast<void**>(&item));
    if (FAILED(hr)) {
        // The pattern's properties, which a client reads without the pattern's interface.
        Comment("GetCurrentPatternAs(GridItem)", who, hr);
        if (!Property(e, UIA_IsGridItemPatternAvailablePropertyId,
                      "GetCurrentPropertyValueEx(IsGridItemPatternAvailable)", who)
                 .empty()) {
            f.row = Property(e, UIA_GridItemRowPropertyId, "GetCurrentPropertyValueEx(GridItemRow)",
                             who);
            f.column = Property(e, UIA_GridItemColumnPropertyId,
                                "GetCurrentPropertyValueEx(GridItemColumn)", who);
        }
    } else if (item) {
        int v = 0;
        if (SUCCEEDED(hr = item->get_CurrentRow(&v)))
            f.row = std::to_string(v);
        else
            Comment("GridItem get_CurrentRow", who, hr);
        if (SUCCEEDED(hr = item->get_CurrentColumn(&v)))
            f.column = std::to_string(v);
        else
            Comment("GridItem get_CurrentColumn", who, hr);
        Release(item);
    }
    IUIAutomationGridPattern* grid = nullptr;
    hr = e->GetCurrentPatternAs(UIA_GridPatternId, IID_IUIAutomationGridPattern,
                                reinterpret_cast<void**>(&grid));
    if (FAILED(hr)) {
        Comment("GetCurrentPatternAs(Grid)", who, hr);
        if (!Property(e, UIA_IsGridPatternAvailablePropertyId,
                      "GetCurrentPropertyValueEx(IsGridPatternAvailable)", who)
                 .empty()) {
            f.rows = Property(e, UIA_GridRowCountPropertyId,
                              "GetCurrentPropertyValueEx(GridRowCount)", who);
            f.columns = Property(e, UIA_GridColumnCountPropertyId,
                                 "GetCurrentPropertyValueEx(GridColumnCount)", who);
        }
    } else if (grid) {
        int v = 0;
        if (SUCCEEDED(hr = grid->get_CurrentRowCount(&v)))
            f.rows = std::to_string(v);
        else
            Comment("Grid get_CurrentRowCount", who, hr);
        if (SUCCEEDED(hr = grid->get_CurrentColumnCount(&v)))
            f.columns = std::to_string(v);
        else
            Comment("Grid get_CurrentColumnCount", who, hr);
        Release(grid);
    }
    return f;
}

void Print(const char* kind, const std::string& depth, const Facts& f) {
    std::printf("%s\t%s\t%ld\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", kind, depth.c_str(),
                static_cast<long>(f.type), Field(f.name).c_str(), Field(f.id).c_str(),
                f.rect.c_str(), f.row.c_str(), f.column.c_str(), f.rows.c_str(), f.columns.c_str());
}

struct Walk {
    IUIAutomationTreeWalker* walker = nullptr;  // null: FindAll on each element's children
    IUIAutomationCondition* all = nullptr;      // the condition of FindAll
    IUIAutomationCacheRequest* cache = nullptr; // for FindAllBuildCache, where FindAll fails
    int printed = 0;
    bool print = true;
    std::set<long> windows;                // the window handles of the elements visited
    std::wstring wanted;                   // find mode: the name looked for
    IUIAutomationElement* found = nullptr; // find mode: the first element of that name

    ~Walk() {
        Release(walker);
        Release(all);
        Release(cache);
        Release(found);
    }

    // The children of `e`, in order; each is released by the caller.
    std::vector<IUIAutomationElement*> Children(IUIAutomationElement* e, int depth) {
        std::vector<IUIAutomationElement*> children;
        const std::string where = "depth " + std::to_string(depth);
        if (walker) {
            IUIAutomationElement* child = nullptr;
            HRESULT hr = walker->GetFirstChildElement(e, &child);
            if (FAILED(hr))
                Comment("GetFirstChildElement", where, hr);
            while (child && children.size() < kMaxElements) {
                children.push_back(child);
                IUIAutomationElement* next = nullptr;
                if (FAILED(hr = walker->GetNextSiblingElement(child, &next)))
                    Comment("GetNextSiblingElement", where, hr);
                child = next;
            }
            Release(child);
            return children;
        }
        IUIAutomationElementArray* found = nullptr;
        HRESULT hr = e->FindAll(TreeScope_Children, all, &found);
        if ((FAILED(hr) || !found) && cache) {
            Comment("FindAll(children)", where, FAILED(hr) ? hr : E_POINTER);
            hr = e->FindAllBuildCache(TreeScope_Children, all, cache, &found);
            if (FAILED(hr) || !found)
                Comment("FindAllBuildCache(children)", where, FAILED(hr) ? hr : E_POINTER);
        }
        if (FAILED(hr) || !found)
            return children;
        int n = 0;
        found->get_Length(&n);
        for (int i = 0; i < n; ++i) {
            IUIAutomationElement* child = nullptr;
            if (SUCCEEDED(found->GetElement(i, &child)) && child)
                children.push_back(child);
        }
        Release(found);
        return children;
    }

    // Visits `e` and, depth first, everything under it.
    void Visit(IUIAutomationElement* e, int depth) {
        if (printed >= kMaxElements)
            return;
        ++printed;
        if (print)
            Print("element", std::to_string(depth), Read(e));
        const std::string handle =
            Property(e, UIA_NativeWindowHandlePropertyId,
                     "GetCurrentPropertyValueEx(NativeWindowHandle)", "an element");
        if (!handle.empty() && handle != "0")
            windows.insert(std::stol(handle));
        if (!wanted.empty() && !found) {
            BSTR name = nullptr;
            if (SUCCEEDED(e->get_CurrentName(&name)) && name && wanted == name) {
                found = e;
                e->AddRef();
            }
            SysFreeString(name);
        }
        if (depth >= kMaxDepth) {
            std::printf("# deeper than %d levels: not walked\n", kMaxDepth);
            return;
        }
        for (IUIAutomationElement* child : Children(e, depth + 1)) {
            Visit(child, depth + 1);
            child->Release();
        }
        if (depth == 0 && printed >= kMaxElements)
            std::printf("# more than %d elements: the rest not walked\n", kMaxElements);
    }

    // The way down the tree: the view's walker, else a walker of the raw view's condition or of
    // the true condition, else FindAll with that condition. Each failure is said in a comment.
    bool Choose(IUIAutomation* uia, bool controlView, bool findAll) {
        HRESULT hr = uia->CreateCacheRequest(&cache);
        if (FAILED(hr))
            cache = nullptr;
        if (findAll) {
            if (FAILED(hr = uia->CreateTrueCondition(&all)) || !all) {
                Comment("CreateTrueCondition", "the probe", hr);
                all = nullptr;
                return false;
            }
            return true;
        }
        hr = controlView ? uia->get_ControlViewWalker(&walker) : uia->get_RawViewWalker(&walker);
        if (SUCCEEDED(hr) && walker)
            return true;
        Comment(controlView ? "get_ControlViewWalker" : "get_RawViewWalker", "the probe", hr);
        walker = nullptr;
        if (controlView)
            hr = uia->get_ControlViewCondition(&all);
        else
            hr = uia->get_RawViewCondition(&all);
        if (FAILED(hr) || !all) {
            Comment(controlView ? "get_ControlViewCondition" : "get_RawViewCondition", "the probe",
                    hr);
            all = nullptr;
            if (FAILED(hr = uia->CreateTrueCondition(&all)) || !all) {
                Comment("CreateTrueCondition", "the probe", hr);
                all = nullptr;
                return false;
            }
        }
        if (SUCCEEDED(hr = uia->CreateTreeWalker(all, &walker)) && walker) {
            std::printf("# walking with CreateTreeWalker instead\n");
            return true;
        }
        Comment("CreateTreeWalker", "the probe", hr);
        walker = nullptr;
        Release(cache);
        uia->CreateCacheRequest(&cache);
        std::printf("# walking with FindAll(TreeScope_Children) instead\n");
        return true;
    }
};

std::wstring ClassOf(HWND hwnd) {
    wchar_t buf[256];
    int n = GetClassNameW(hwnd, buf, 256);
    return std::wstring(buf, n > 0 ? n : 0);
}

HWND FindGameWindow() {
    struct Search {
        HWND found = nullptr;
    } search;
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            wchar_t caption[64];
            int n = GetWindowTextW(hwnd, caption, 64);
            if (IsWindowVisible(hwnd) && !GetWindow(hwnd, GW_OWNER) && ClassOf(hwnd) == L"#32770" &&
                std::wstring(caption, n > 0 ? n : 0) == L"Vorela") {
                reinterpret_cast<Search*>(param)->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

LONG WINAPI Crashed(EXCEPTION_POINTERS* info) {
    std::printf("# the probe crashed: exception 0x%08lX\n",
                static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode));
    std::fflush(stdout);
    ExitProcess(7);
}

DWORD WINAPI Watchdog(void*) {
    Sleep(kTimeLimitMs);
    std::printf("# no answer within %lu s: stopped\n",
                static_cast<unsigned long>(kTimeLimitMs / 1000));
    std::fflush(stdout);
    ExitProcess(6);
}

// Walks the tree under the window's element `top`. The window's child controls that the walk did
// not reach follow, each from its handle: Wine 10 finds no child windows under a window, with a
// provider of its own or without one, where Windows merges them into the tree.
void WalkAll(IUIAutomation* uia, Walk& walk, IUIAutomationElement* top, HWND hwnd) {
    walk.Visit(top, 0);
    bool said = false;
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (walk.windows.count(static_cast<long>(reinterpret_cast<INT_PTR>(child))))
            continue;
        if (!said)
            std::printf(
                "# child windows not in the tree: they follow, each by ElementFromHandle\n");
        said = true;
        IUIAutomationElement* e = nullptr;
        HRESULT hr = uia->ElementFromHandle(child, &e);
        if (SUCCEEDED(hr) && e)
            walk.Visit(e, 1);
        else
            Comment("ElementFromHandle", "a child window", FAILED(hr) ? hr : E_POINTER);
        Release(e);
    }
}

int Usage() {
    std::fprintf(stderr, "usage: UiaProbe [tree] [--control | --findall] [--hwnd HANDLE]\n"
                         "       UiaProbe invoke NAME [--hwnd HANDLE]\n");
    return 2;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // Whatever fails below, the line of the failure reaches a reader of the output.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    SetUnhandledExceptionFilter(Crashed);
    std::printf("aware %s\n", DeclareDpiAwareness());

    bool invoke = false, controlView = false, findAll = false;
    std::wstring name;
    HWND hwnd = nullptr;
    int i = 1;
    if (i < argc && std::wcscmp(argv[i], L"tree") == 0) {
        ++i;
    } else if (i < argc && std::wcscmp(argv[i], L"invoke") == 0) {
        if (i + 1 >= argc)
            return Usage();
        invoke = true;
        name = argv[i + 1];
        i += 2;
    }
    for (; i < argc; ++i) {
        if (std::wcscmp(argv[i], L"--control") == 0)
            controlView = true;
        else if (std::wcscmp(argv[i], L"--findall") == 0)
            findAll = true;
        else if (std::wcscmp(argv[i], L"--hwnd") == 0 && i + 1 < argc)
            hwnd =
                reinterpret_cast<HWND>(static_cast<INT_PTR>(std::wcstoull(argv[++i], nullptr, 0)));
        else
            return Usage();
    }
    if (!hwnd)
        hwnd = FindGameWindow();
    if (!hwnd || !IsWindow(hwnd)) {
        std::printf("# no game window\n");
        return 3;
    }
    std::printf("window %p\n", static_cast<void*>(hwnd));
    CloseHandle(CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr));

    HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(hr)) {
        Comment("CoInitializeEx", "the probe", hr);
        return 4;
    }
    IUIAutomation* uia = nullptr;
    hr = CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER, IID_IUIAutomation,
                          reinterpret_cast<void**>(&uia));
    if (FAILED(hr) || !uia) {
        Comment("CoCreateInstance(CUIAutomation)", "the probe", hr);
        return 4;
    }
    IUIAutomationElement* top = nullptr;
    hr = uia->ElementFromHandle(hwnd, &top);
    if (FAILED(hr) || !top) {
        Comment("ElementFromHandle", "the game window", hr);
        return 4;
    }

    Walk walk;
    if (!walk.Choose(uia, controlView, findAll))
        return 4;

    int status = 0;
    if (invoke) {
        walk.print = false;
        walk.wanted = name;
        WalkAll(uia, walk, top, hwnd);
        const std::string shown = Field(Utf8(name.c_str(), static_cast<int>(name.size())));
        if (!walk.found) {
            std::printf("invoke\t%s\tnot found\n", shown.c_str());
            status = 5;
        } else {
            IUIAutomationInvokePattern* pattern = nullptr;
            hr =
                walk.found->GetCurrentPatternAs(UIA_InvokePatternId, IID_IUIAutomationInvokePattern,
                                                reinterpret_cast<void**>(&pattern));
            if (SUCCEEDED(hr) && !pattern)
                hr = UIA_E_NOTSUPPORTED;
            if (SUCCEEDED(hr))
                hr = pattern->Invoke();
            if (SUCCEEDED(hr)) {
                std::printf("invoke\t%s\tinvoked\n", shown.c_str());
            } else {
                std::printf("invoke\t%s\tfailed\t%s\n", shown.c_str(), ErrorText(hr).c_str());
                status = 1;
            }
            Release(pattern);
        }
    } else {
        WalkAll(uia, walk, top, hwnd);
        std::printf("elements\t%d\n", walk.printed);
        // What the system takes the focus from: the foreground window, and its caption.
        HWND fg = GetForegroundWindow();
        wchar_t caption[256];
        int n = fg ? GetWindowTextW(fg, caption, 256) : 0;
        std::printf("foreground\t%p\t%s\n", static_cast<void*>(fg),
                    Field(Utf8(caption, n)).c_str());
        IUIAutomationElement* focus = nullptr;
        hr = uia->GetFocusedElement(&focus);
        if (FAILED(hr) || !focus)
            Comment("GetFocusedElement", "the desktop", FAILED(hr) ? hr : E_POINTER);
        else
            Print("focus", "", Read(focus));
        Release(focus);
    }
    Release(top);
    Release(uia);
    std::fflush(stdout);
    // No CoUninitialize: a provider that hangs must not keep the probe from ending.
    ExitProcess(static_cast<UINT>(status));
}
