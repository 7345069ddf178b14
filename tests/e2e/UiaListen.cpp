// Listens to the game window as a screen reader does, through the system's UI Automation client
// (CUIAutomation), from another process of the same Wine session or Windows desktop: prints each
// event the window raises while it runs, and reads the tree under the window when asked. Needs
// the client interfaces of uiautomationclient.h (MinGW-w64 12 or later).
//
//   UiaListen [--hwnd HANDLE]
//
// It finds the dialog captioned "Vorela" (or the window HANDLE, hexadecimal), adds its event
// handlers, then reads commands from its standard input, one a line, until "quit" or the input's
// end:
//   tree     the tree under the window, depth first, then "done"
//   focus    the foreground window and GetFocusedElement, then "done"
// Events come whenever the system delivers them, between the other lines.
//
// Output, one line per fact, fields separated by tabs, texts in UTF-8 with tab, line feed and
// backslash written as \t, \n and \\; rectangles as left top right bottom, screen pixels:
//
//   aware <how>                              its DPI awareness (DpiAware.h): "per-monitor-v2" or
//                                            "per-monitor" means its rectangles are real pixels
//   window <handle>
//   listening <what> <result>                "ok" or the error of adding the handler
//   ready                                    all handlers are in place
//   element <depth> <control type id> <name> <rectangle> <has keyboard focus: 1, 0, or - where
//           the client gives no value (Wine 10's does not ask the provider)>
//   foreground <handle> <focus handle>       the foreground window and the focus in its thread
//   focus <control type id> <name> <rectangle> <has keyboard focus>   GetFocusedElement
//   done
//   event focus <control type id> <name> <rectangle> <has keyboard focus>
//   event name <control type id> <name now> <new value>     a Name property change
//   event notification <kind> <processing> <text> <activity id>
//   event live <control type id> <name> <live setting: 0 off, 1 polite, 2 assertive, or - where
//              the client gives no value (Wine 10's)>   a live region changed: readers speak it
//   # <what> <error>                         a call that failed, and what was done instead
//
// Exit status: 0 done; 2 bad arguments; 3 no game window; 4 no UI Automation client.
#include "DpiAware.h"

#include <initguid.h>

#include <windows.h>

#include <ole2.h>
#include <uiautomation.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <string>

namespace {

std::mutex g_output;

std::string Utf8(const wchar_t* text) {
    if (!text || !*text)
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    out.resize(out.size() - 1);
    std::string escaped;
    for (char c : out) {
        if (c == '\t')
            escaped += "\\t";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\\')
            escaped += "\\\\";
        else
            escaped += c;
    }
    return escaped;
}

void Line(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_output);
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string Describe(IUIAutomationElement* element) {
    CONTROLTYPEID type = 0;
    BSTR name = nullptr;
    RECT rect{0, 0, 0, 0};
    element->get_CurrentControlType(&type);
    element->get_CurrentName(&name);
    element->get_CurrentBoundingRectangle(&rect);
    // Through the property's value: Wine 10's get_CurrentHasKeyboardFocus is a stub.
    VARIANT hasFocus;
    VariantInit(&hasFocus);
    element->GetCurrentPropertyValue(UIA_HasKeyboardFocusPropertyId, &hasFocus);
    // "-" where the client gives no value for it.
    const char* focused = hasFocus.vt != VT_BOOL ? "\t-" : hasFocus.boolVal ? "\t1" : "\t0";
    VariantClear(&hasFocus);
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%ld %ld %ld %ld", rect.left, rect.top, rect.right,
                  rect.bottom);
    std::string text = std::to_string(type) + "\t" + Utf8(name) + "\t" + numbers + focused;
    SysFreeString(name);
    return text;
}

void Walk(IUIAutomationTreeWalker* walker, IUIAutomationElement* element, int depth) {
    Line("element\t" + std::to_string(depth) + "\t" + Describe(element));
    if (depth >= 8)
        return;
    IUIAutomationElement* child = nullptr;
    walker->GetFirstChildElement(element, &child);
    int count = 0;
    while (child && count++ < 500) {
        Walk(walker, child, depth + 1);
        IUIAutomationElement* next = nullptr;
        walker->GetNextSiblingElement(child, &next);
        child->Release();
        child = next;
    }
    if (child)
        child->Release();
}

// One object for the four kinds of events.
class Listener : public IUIAutomationFocusChangedEventHandler,
                 public IUIAutomationPropertyChangedEventHandler,
                 public IUIAutomationNotificationEventHandler,
                 public IUIAutomationEventHandler {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IUIAutomationFocusChangedEventHandler)
            *out = static_cast<IUIAutomationFocusChangedEventHandler*>(this);
        else if (iid == IID_IUIAutomationPropertyChangedEventHandler)
            *out = static_cast<IUIAutomationPropertyChangedEventHandler*>(this);
        else if (iid == IID_IUIAutomationNotificationEventHandler)
            *out = static_cast<IUIAutomationNotificationEventHandler*>(this);
        else if (iid == IID_IUIAutomationEventHandler)
            *out = static_cast<IUIAutomationEventHandler*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    // Lives as long as the program.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IUIAutomationElement* sender) override {
        Line("event\tfocus\t" + Describe(sender));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE HandlePropertyChangedEvent(IUIAutomationElement* sender,
                                                         PROPERTYID property,
                                                         VARIANT value) override {
        if (property != UIA_NamePropertyId)
            return S_OK;
        CONTROLTYPEID type = 0;
        BSTR name = nullptr;
        sender->get_CurrentControlType(&type);
        sender->get_CurrentName(&name);
        Line("event\tname\t" + std::to_string(type) + "\t" + Utf8(name) + "\t" +
             (value.vt == VT_BSTR ? Utf8(value.bstrVal)
                                  : "(type " + std::to_string(value.vt) + ")"));
        SysFreeString(name);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE HandleNotificationEvent(IUIAutomationElement*, NotificationKind kind,
                                                      NotificationProcessing processing, BSTR text,
                                                      BSTR activity) override {
        Line("event\tnotification\t" + std::to_string(kind) + "\t" + std::to_string(processing) +
             "\t" + Utf8(text) + "\t" + Utf8(activity));
        return S_OK;
    }
    // Only the live region's event is asked for.
    HRESULT STDMETHODCALLTYPE HandleAutomationEvent(IUIAutomationElement* sender,
                                                    EVENTID) override {
        CONTROLTYPEID type = 0;
        BSTR name = nullptr;
        sender->get_CurrentControlType(&type);
        sender->get_CurrentName(&name);
        VARIANT live;
        VariantInit(&live);
        sender->GetCurrentPropertyValue(UIA_LiveSettingPropertyId, &live);
        Line("event\tlive\t" + std::to_string(type) + "\t" + Utf8(name) + "\t" +
             (live.vt == VT_I4 ? std::to_string(live.lVal) : "-"));
        VariantClear(&live);
        SysFreeString(name);
        return S_OK;
    }
};

std::string Result(HRESULT hr) {
    if (SUCCEEDED(hr))
        return "ok";
    char text[32];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(hr));
    return text;
}

void PrintFocus(IUIAutomation* automation) {
    IUIAutomationElement* focus = nullptr;
    const HRESULT hr = automation->GetFocusedElement(&focus);
    // Where the system looks for the focus: the foreground window and its thread's focus.
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    HWND foreground = GetForegroundWindow();
    GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &thread);
    char handles[64];
    std::snprintf(handles, sizeof handles, "0x%llx\t0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(foreground)),
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(thread.hwndFocus)));
    Line(std::string("foreground\t") + handles);
    if (focus) {
        Line("focus\t" + Describe(focus));
        focus->Release();
    } else {
        Line("focus\t\t(none: " + Result(hr) + ")");
    }
}

} // namespace

int main(int argc, char** argv) {
    Line(std::string("aware\t") + DeclareDpiAwareness());
    HWND window = nullptr;
    if (argc == 3 && std::string(argv[1]) == "--hwnd")
        window = reinterpret_cast<HWND>(std::strtoull(argv[2], nullptr, 16));
    else if (argc == 1)
        window = FindWindowW(L"#32770", L"Vorela");
    else
        return 2;
    if (!window || !IsWindow(window))
        return 3;
    char handle[32];
    std::snprintf(handle, sizeof handle, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    Line(std::string("window\t") + handle);

    // Events come on the client's own threads.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IUIAutomation* automation = nullptr;
    if (FAILED(CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IUIAutomation, reinterpret_cast<void**>(&automation))))
        return 4;
    IUIAutomationElement* root = nullptr;
    if (FAILED(automation->ElementFromHandle(window, &root)) || !root)
        return 4;

    static Listener listener;
    Line("listening\tfocus\t" +
         Result(automation->AddFocusChangedEventHandler(nullptr, &listener)));
    PROPERTYID properties[] = {UIA_NamePropertyId};
    HRESULT hr = automation->AddPropertyChangedEventHandlerNativeArray(
        root, TreeScope_Subtree, nullptr, &listener, properties, 1);
    if (FAILED(hr)) {
        // The same with the property ids in a SAFEARRAY.
        Line("# AddPropertyChangedEventHandlerNativeArray\t" + Result(hr));
        SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 1);
        LONG index = 0;
        SafeArrayPutElement(array, &index, &properties[0]);
        hr = automation->AddPropertyChangedEventHandler(root, TreeScope_Subtree, nullptr, &listener,
                                                        array);
        SafeArrayDestroy(array);
    }
    Line("listening\tname\t" + Result(hr));
    IUIAutomation5* automation5 = nullptr;
    hr = automation->QueryInterface(IID_IUIAutomation5, reinterpret_cast<void**>(&automation5));
    if (automation5)
        hr = automation5->AddNotificationEventHandler(root, TreeScope_Subtree, nullptr, &listener);
    Line("listening\tnotification\t" + Result(hr));
    Line("listening\tlive\t" +
         Result(automation->AddAutomationEventHandler(UIA_LiveRegionChangedEventId, root,
                                                      TreeScope_Subtree, nullptr, &listener)));
    Line("ready");

    // The raw view; where the client has no walker for it, one on the true condition.
    IUIAutomationTreeWalker* walker = nullptr;
    hr = automation->get_RawViewWalker(&walker);
    if (!walker) {
        Line("# RawViewWalker\t" + Result(hr));
        IUIAutomationCondition* all = nullptr;
        automation->CreateTrueCondition(&all);
        if (all)
            hr = automation->CreateTreeWalker(all, &walker);
        if (!walker)
            Line("# CreateTreeWalker\t" + Result(hr));
    }

    char command[64];
    while (std::fgets(command, sizeof command, stdin)) {
        const std::string what(command, std::strcspn(command, "\r\n"));
        if (what == "quit")
            break;
        if (what == "tree" && walker)
            Walk(walker, root, 0);
        else if (what == "focus")
            PrintFocus(automation);
        Line("done");
    }
    automation->RemoveAllEventHandlers();
    std::_Exit(0);
}
