// Listens to the game window as a screen reader does, through the system's UI Automation client
// (CUIAutomation), from another process of the same Wine session or Windows desktop: reads the
// tree under the window once, then prints each event the window raises for a while. Needs the
// client interfaces of uiautomationclient.h (MinGW-w64 12 or later).
//
//   UiaListen SECONDS [--hwnd HANDLE]
//
// Output, one line per fact, fields separated by tabs, texts in UTF-8 with tab, line feed and
// backslash written as \t, \n and \\; rectangles as left top right bottom, screen pixels:
//
//   window <handle>
//   element <depth> <control type id> <name> <rectangle>    the tree, depth first (raw view)
//   focus <control type id> <name> <rectangle>             GetFocusedElement, at the start and
//                                                          again at the end
//   listening <what> <result>                              each handler added: "ok" or the error
//   ready                                                  all handlers are in place
//   event focus <control type id> <name> <rectangle>
//   event name <control type id> <name now> <new value>    a Name property change
//   event notification <kind> <processing> <text> <activity id>
//   end
//   # <what> <error>                                       a call that failed and the fallback
//
// Exit status: 0 done; 2 bad arguments; 3 no game window; 4 no UI Automation client.
#include <initguid.h>

#include <windows.h>

#include <ole2.h>
#include <uiautomation.h>

#include <cstdio>
#include <cstdlib>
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
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%ld %ld %ld %ld", rect.left, rect.top, rect.right,
                  rect.bottom);
    std::string text = std::to_string(type) + "\t" + Utf8(name) + "\t" + numbers;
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

// One object for the three kinds of events.
class Listener : public IUIAutomationFocusChangedEventHandler,
                 public IUIAutomationPropertyChangedEventHandler,
                 public IUIAutomationNotificationEventHandler {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IUIAutomationFocusChangedEventHandler)
            *out = static_cast<IUIAutomationFocusChangedEventHandler*>(this);
        else if (iid == IID_IUIAutomationPropertyChangedEventHandler)
            *out = static_cast<IUIAutomationPropertyChangedEventHandler*>(this);
        else if (iid == IID_IUIAutomationNotificationEventHandler)
            *out = static_cast<IUIAutomationNotificationEventHandler*>(this);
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
    if (focus) {
        Line("focus\t" + Describe(focus));
        focus->Release();
    } else {
        Line("focus\t\t(none: " + Result(hr) + ")");
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const double seconds = std::atof(argv[1]);
    HWND window = nullptr;
    if (argc >= 4 && std::string(argv[2]) == "--hwnd")
        window = reinterpret_cast<HWND>(std::strtoull(argv[3], nullptr, 16));
    else
        window = FindWindowW(L"#32770", L"Vorela");
    if (!window || !IsWindow(window))
        return 3;
    Line("window\t0x" + [&] {
        char text[32];
        std::snprintf(text, sizeof text, "%llx",
                      static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
        return std::string(text);
    }());

    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IUIAutomation* automation = nullptr;
    if (FAILED(CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IUIAutomation, reinterpret_cast<void**>(&automation))))
        return 4;
    IUIAutomationElement* root = nullptr;
    if (FAILED(automation->ElementFromHandle(window, &root)) || !root)
        return 4;
    // The raw view; where the client has no walker of its own for it, one on the true condition.
    IUIAutomationTreeWalker* walker = nullptr;
    HRESULT hr = automation->get_RawViewWalker(&walker);
    if (!walker) {
        Line("# RawViewWalker\t" + Result(hr));
        IUIAutomationCondition* all = nullptr;
        automation->CreateTrueCondition(&all);
        if (all)
            hr = automation->CreateTreeWalker(all, &walker);
        if (!walker)
            Line("# CreateTreeWalker\t" + Result(hr));
    }
    if (walker)
        Walk(walker, root, 0);
    PrintFocus(automation);

    static Listener listener;
    Line("listening\tfocus\t" +
         Result(automation->AddFocusChangedEventHandler(nullptr, &listener)));
    PROPERTYID properties[] = {UIA_NamePropertyId};
    hr = automation->AddPropertyChangedEventHandlerNativeArray(root, TreeScope_Subtree, nullptr,
                                                               &listener, properties, 1);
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
    Line("ready");

    const DWORD end = GetTickCount() + static_cast<DWORD>(seconds * 1000);
    while (static_cast<LONG>(end - GetTickCount()) > 0) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(20);
    }
    automation->RemoveAllEventHandlers();
    PrintFocus(automation);
    Line("end");
    std::_Exit(0);
}
