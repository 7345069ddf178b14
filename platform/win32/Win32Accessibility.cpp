// The Win32 back end's screen readers: the UI Automation providers through which a window shows
// the grid it draws itself (CWnd::SetAccessibleGrid), the events it raises for them, and its
// answers to WM_GETOBJECT.
//
// The tree the readers see: the window (its own provider is the fragment root; the system's
// provider of the window is its host, and gives its name, type and child windows), one DataGrid
// element for the grid, and one DataItem element per cell, in rows from the top, each row from the
// left. What an element says is asked of the grid on every request; nothing is kept as the truth.
//
// Who owns what:
// - The CWnd owns its AccessibleState (m_accessible) from SetAccessibleGrid until the window goes
//   or the grid is set to null. The state holds the window, the grid, one reference to each
//   provider (the root, the grid element and one per cell, each made once, when the readers first
//   ask for the window or are first told something) and the cell names the readers were last
//   told, which only serve to find what changed.
// - Each provider is a COM object that lives while anyone holds a reference to it; it holds the
//   state in turn, so that what a reader still holds after the window went can answer that the
//   element is gone. ReleaseAccessible breaks that cycle: it takes the providers back from the
//   system, disconnects them, drops the grid and lets go of its references.
// - uiautomationcore.dll is loaded once, on first use, and stays loaded; each of its functions may
//   be missing (older Windows), and then what needs it does nothing.
// - The window's thread joins a single-threaded COM apartment when it first sets a grid and stays
//   in it: the providers use COM threading, so the system calls them on that thread, between
//   messages, and never from another thread into the game.
#include "Win32Accessibility.h"

#include "CWnd.h"
#include "UiaDeclarations.h"
#include "Utf16.h"

#include <atomic>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---- uiautomationcore.dll, loaded at run time ----

struct UiaFunctions {
    uia::ReturnRawElementProviderFn returnRawElementProvider = nullptr;
    uia::HostProviderFromHwndFn hostProviderFromHwnd = nullptr;
    uia::RaiseAutomationEventFn raiseAutomationEvent = nullptr;
    uia::RaiseAutomationPropertyChangedEventFn raisePropertyChangedEvent = nullptr;
    uia::RaiseNotificationEventFn raiseNotificationEvent = nullptr;
    uia::ClientsAreListeningFn clientsAreListening = nullptr;
    uia::DisconnectProviderFn disconnectProvider = nullptr;
};

template <typename Function> Function Find(HMODULE module, const char* name) {
    // Through the generic function pointer type, which converts to any other one.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

const UiaFunctions& Uia() {
    static const UiaFunctions functions = [] {
        UiaFunctions found;
        // From the system's folder only, never from the program's.
        HMODULE module =
            ::LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!module) {
            // Windows 7 without its loader update does not know the flag: the full path then.
            wchar_t folder[MAX_PATH];
            const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
            if (length > 0 && length < MAX_PATH)
                module = ::LoadLibraryW(
                    (std::wstring(folder, length) + L"\\uiautomationcore.dll").c_str());
        }
        if (!module)
            return found;
        found.returnRawElementProvider =
            Find<uia::ReturnRawElementProviderFn>(module, "UiaReturnRawElementProvider");
        found.hostProviderFromHwnd =
            Find<uia::HostProviderFromHwndFn>(module, "UiaHostProviderFromHwnd");
        found.raiseAutomationEvent =
            Find<uia::RaiseAutomationEventFn>(module, "UiaRaiseAutomationEvent");
        found.raisePropertyChangedEvent = Find<uia::RaiseAutomationPropertyChangedEventFn>(
            module, "UiaRaiseAutomationPropertyChangedEvent");
        found.raiseNotificationEvent =
            Find<uia::RaiseNotificationEventFn>(module, "UiaRaiseNotificationEvent");
        found.clientsAreListening =
            Find<uia::ClientsAreListeningFn>(module, "UiaClientsAreListening");
        found.disconnectProvider = Find<uia::DisconnectProviderFn>(module, "UiaDisconnectProvider");
        return found;
    }();
    return functions;
}

bool ClientsListening() {
    const UiaFunctions& uia = Uia();
    return uia.clientsAreListening && uia.clientsAreListening();
}

// The layer's private message to a window: a reader acted on the cell (wParam row, lParam column).
UINT InvokeCellMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"Vorela.AccessibleInvokeCell");
    return message;
}

class RootElement;
class GridElement;
class CellElement;

// What the providers of one window share.
struct Link {
    // Null once the providers are disconnected.
    HWND hWnd = nullptr;
    // Null once the window let go of the grid: from then on no provider reaches the application.
    AccessibleGrid* grid = nullptr;
    // The window's thread, the only one on which the providers reach the window and the grid.
    DWORD thread = 0;
    // The grid's size when the providers were made: one cell element for each cell.
    int rows = 0;
    int columns = 0;
    // One reference each, until ReleaseAccessible.
    RootElement* root = nullptr;
    GridElement* gridElement = nullptr;
    std::vector<CellElement*> cells;
    // What the readers were last told each cell is called, in the cells' order; empty when they
    // were told nothing (or it was forgotten while nobody listened).
    std::vector<std::string> told;
};

// The windows with a grid, for the dialog procedure. One thread, so no lock.
std::map<HWND, std::weak_ptr<Link>>& Windows() {
    static std::map<HWND, std::weak_ptr<Link>> windows;
    return windows;
}

// ---- Small COM helpers ----

template <typename Body> HRESULT Guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// Hands out `object` as interface `I`, with a reference for the caller.
template <typename I, typename T> HRESULT Give(T* object, I** out) {
    I* given = object;
    if (given)
        given->AddRef();
    *out = given;
    return S_OK;
}

void SetBool(VARIANT* value, bool b) {
    value->vt = VT_BOOL;
    value->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
}

void SetInt(VARIANT* value, int i) {
    value->vt = VT_I4;
    value->lVal = i;
}

BSTR AllocText(const std::wstring& text) {
    return ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

HRESULT SetText(VARIANT* value, LPCSTR utf8) {
    BSTR text = AllocText(win32::Widen(utf8));
    if (!text)
        return E_OUTOFMEMORY;
    value->vt = VT_BSTR;
    value->bstrVal = text;
    return S_OK;
}

// {UiaAppendRuntimeId, id}: unique within the window, which the system adds.
HRESULT RuntimeId(int id, SAFEARRAY** out) {
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_I4, 0, 2);
    if (!array)
        return E_OUTOFMEMORY;
    LONG values[2] = {uia::AppendRuntimeId, id};
    for (LONG i = 0; i < 2; ++i) {
        const HRESULT hr = ::SafeArrayPutElement(array, &i, &values[i]);
        if (FAILED(hr)) {
            ::SafeArrayDestroy(array);
            return hr;
        }
    }
    *out = array;
    return S_OK;
}

HRESULT NoHeaders(SAFEARRAY** out) {
    *out = ::SafeArrayCreateVector(VT_UNKNOWN, 0, 0);
    return *out ? S_OK : E_OUTOFMEMORY;
}

// A rectangle of the window's client area on the screen, in the program's (physical) pixels.
uia::UiaRect OnScreen(HWND hWnd, const CRect& rect) {
    POINT corner{rect.left, rect.top};
    ::ClientToScreen(hWnd, &corner);
    return uia::UiaRect{static_cast<double>(corner.x), static_cast<double>(corner.y),
                        static_cast<double>(rect.Width()), static_cast<double>(rect.Height())};
}

bool Contains(const CRect& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

// ---- The providers ----

// What every element shares: its reference count and the link to its window.
class Element {
public:
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

protected:
    explicit Element(std::shared_ptr<Link> link) : m_link(std::move(link)) {}
    virtual ~Element() = default;

    ULONG AddReference() { return ++m_references; }
    ULONG ReleaseReference() {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    // The grid, while the element is there and the call comes on the window's thread; else null,
    // and the caller answers that the element is not available.
    AccessibleGrid* Grid() const {
        return m_link->grid && ::GetCurrentThreadId() == m_link->thread ? m_link->grid : nullptr;
    }
    bool Connected() const { return m_link->hWnd != nullptr; }
    HWND Window() const { return m_link->hWnd; }
    Link& Shared() const { return *m_link; }

private:
    std::atomic<ULONG> m_references{1};
    std::shared_ptr<Link> m_link;
};

constexpr HRESULT kGone = uia::E_ElementNotAvailable;
constexpr int kProviderOptions =
    uia::ProviderOptions_ServerSideProvider | uia::ProviderOptions_UseComThreading;

// The window itself, as the root of the fragment that the grid and its cells make up.
class RootElement final : public uia::IRawElementProviderSimple,
                          public uia::IRawElementProviderFragment,
                          public uia::IRawElementProviderFragmentRoot,
                          private Element {
public:
    explicit RootElement(std::shared_ptr<Link> link) : Element(std::move(link)) {}

    using Element::ReleaseReference;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == uia::IID_IRawElementProviderSimple)
            *out = static_cast<uia::IRawElementProviderSimple*>(this);
        else if (iid == uia::IID_IRawElementProviderFragment)
            *out = static_cast<uia::IRawElementProviderFragment*>(this);
        else if (iid == uia::IID_IRawElementProviderFragmentRoot)
            *out = static_cast<uia::IRawElementProviderFragmentRoot*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddReference();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return AddReference(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseReference(); }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(uia::ProviderOptions* out) override {
        if (!out)
            return E_POINTER;
        *out = static_cast<uia::ProviderOptions>(kProviderOptions);
        return Connected() ? S_OK : kGone;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(uia::PATTERNID, IUnknown** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return Grid() ? S_OK : kGone;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(uia::PROPERTYID, VARIANT* out) override {
        if (!out)
            return E_POINTER;
        out->vt = VT_EMPTY;
        return Grid() ? S_OK : kGone;
    }
    HRESULT STDMETHODCALLTYPE
    get_HostRawElementProvider(uia::IRawElementProviderSimple** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!Grid())
            return kGone;
        const UiaFunctions& uia = Uia();
        return uia.hostProviderFromHwnd ? uia.hostProviderFromHwnd(Window(), out) : S_OK;
    }

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(uia::NavigateDirection direction,
                                       uia::IRawElementProviderFragment** out) override;
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr; // the host's
        return Connected() ? S_OK : kGone;
    }
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(uia::UiaRect* out) override {
        if (!out)
            return E_POINTER;
        *out = uia::UiaRect{0, 0, 0, 0}; // the host's
        return Grid() ? S_OK : kGone;
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return Grid() ? S_OK : kGone;
    }
    HRESULT STDMETHODCALLTYPE SetFocus() override { return Grid() ? S_OK : kGone; }
    HRESULT STDMETHODCALLTYPE
    get_FragmentRoot(uia::IRawElementProviderFragmentRoot** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return Grid() ? Give<uia::IRawElementProviderFragmentRoot>(this, out) : kGone;
    }

    // IRawElementProviderFragmentRoot
    HRESULT STDMETHODCALLTYPE
    ElementProviderFromPoint(double x, double y, uia::IRawElementProviderFragment** out) override;
    HRESULT STDMETHODCALLTYPE GetFocus(uia::IRawElementProviderFragment** out) override;
};

// The grid as one element.
class GridElement final : public uia::IRawElementProviderSimple,
                          public uia::IRawElementProviderFragment,
                          public uia::IGridProvider,
                          public uia::ITableProvider,
                          private Element {
public:
    explicit GridElement(std::shared_ptr<Link> link) : Element(std::move(link)) {}

    using Element::ReleaseReference;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == uia::IID_IRawElementProviderSimple)
            *out = static_cast<uia::IRawElementProviderSimple*>(this);
        else if (iid == uia::IID_IRawElementProviderFragment)
            *out = static_cast<uia::IRawElementProviderFragment*>(this);
        else if (iid == uia::IID_IGridProvider)
            *out = static_cast<uia::IGridProvider*>(this);
        else if (iid == uia::IID_ITableProvider)
            *out = static_cast<uia::ITableProvider*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddReference();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return AddReference(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseReference(); }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(uia::ProviderOptions* out) override {
        if (!out)
            return E_POINTER;
        *out = static_cast<uia::ProviderOptions>(kProviderOptions);
        return Connected() ? S_OK : kGone;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(uia::PATTERNID pattern, IUnknown** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!Grid())
            return kGone;
        if (pattern == uia::GridPatternId)
            return Give<IUnknown>(static_cast<uia::IGridProvider*>(this), out);
        if (pattern == uia::TablePatternId)
            return Give<IUnknown>(static_cast<uia::ITableProvider*>(this), out);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(uia::PROPERTYID property, VARIANT* out) override {
        if (!out)
            return E_POINTER;
        out->vt = VT_EMPTY;
        AccessibleGrid* grid = Grid();
        if (!grid)
            return kGone;
        return Guarded([&]() -> HRESULT {
            switch (property) {
            case uia::NamePropertyId:
                return SetText(out, grid->AccessibleGridName());
            case uia::ControlTypePropertyId:
                SetInt(out, uia::DataGridControlTypeId);
                break;
            case uia::IsKeyboardFocusablePropertyId:
            case uia::HasKeyboardFocusPropertyId:
                SetBool(out, false);
                break;
            case uia::IsControlElementPropertyId:
            case uia::IsContentElementPropertyId:
            case uia::IsEnabledPropertyId:
                SetBool(out, true);
                break;
            default:
                break;
            }
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE
    get_HostRawElementProvider(uia::IRawElementProviderSimple** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return Grid() ? S_OK : kGone;
    }

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(uia::NavigateDirection direction,
                                       uia::IRawElementProviderFragment** out) override;
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return Connected() ? RuntimeId(1, out) : kGone;
    }
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(uia::UiaRect* out) override {
        if (!out)
            return E_POINTER;
        *out = uia::UiaRect{0, 0, 0, 0};
        AccessibleGrid* grid = Grid();
        if (!grid)
            return kGone;
        return Guarded([&] {
            *out = OnScreen(Window(), grid->AccessibleGridRect());
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return Grid() ? S_OK : kGone;
    }
    // The grid itself takes no focus; its cells do.
    HRESULT STDMETHODCALLTYPE SetFocus() override { return Grid() ? S_OK : kGone; }
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(uia::IRawElementProviderFragmentRoot** out) override;

    // IGridProvider
    HRESULT STDMETHODCALLTYPE GetItem(int row, int column,
                                      uia::IRawElementProviderSimple** out) override;
    HRESULT STDMETHODCALLTYPE get_RowCount(int* out) override {
        if (!out)
            return E_POINTER;
        *out = Shared().rows;
        return Grid() ? S_OK : kGone;
    }
    HRESULT STDMETHODCALLTYPE get_ColumnCount(int* out) override {
        if (!out)
            return E_POINTER;
        *out = Shared().columns;
        return Grid() ? S_OK : kGone;
    }

    // ITableProvider: no header rows or columns.
    HRESULT STDMETHODCALLTYPE GetRowHeaders(SAFEARRAY** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return Grid() ? NoHeaders(out) : kGone;
    }
    HRESULT STDMETHODCALLTYPE GetColumnHeaders(SAFEARRAY** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return Grid() ? NoHeaders(out) : kGone;
    }
    HRESULT STDMETHODCALLTYPE get_RowOrColumnMajor(uia::RowOrColumnMajor* out) override {
        if (!out)
            return E_POINTER;
        *out = uia::RowOrColumnMajor_RowMajor;
        return Grid() ? S_OK : kGone;
    }
};

// One cell of the grid.
class CellElement final : public uia::IRawElementProviderSimple,
                          public uia::IRawElementProviderFragment,
                          public uia::IGridItemProvider,
                          public uia::ITableItemProvider,
                          public uia::IInvokeProvider,
                          private Element {
public:
    CellElement(std::shared_ptr<Link> link, int row, int column)
        : Element(std::move(link)), m_row(row), m_column(column) {}

    using Element::ReleaseReference;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == uia::IID_IRawElementProviderSimple)
            *out = static_cast<uia::IRawElementProviderSimple*>(this);
        else if (iid == uia::IID_IRawElementProviderFragment)
            *out = static_cast<uia::IRawElementProviderFragment*>(this);
        else if (iid == uia::IID_IGridItemProvider)
            *out = static_cast<uia::IGridItemProvider*>(this);
        else if (iid == uia::IID_ITableItemProvider)
            *out = static_cast<uia::ITableItemProvider*>(this);
        else if (iid == uia::IID_IInvokeProvider)
            *out = static_cast<uia::IInvokeProvider*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddReference();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return AddReference(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseReference(); }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(uia::ProviderOptions* out) override {
        if (!out)
            return E_POINTER;
        *out = static_cast<uia::ProviderOptions>(kProviderOptions);
        return Connected() ? S_OK : kGone;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(uia::PATTERNID pattern, IUnknown** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!Grid())
            return kGone;
        if (pattern == uia::GridItemPatternId)
            return Give<IUnknown>(static_cast<uia::IGridItemProvider*>(this), out);
        if (pattern == uia::TableItemPatternId)
            return Give<IUnknown>(static_cast<uia::ITableItemProvider*>(this), out);
        if (pattern == uia::InvokePatternId)
            return Give<IUnknown>(static_cast<uia::IInvokeProvider*>(this), out);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(uia::PROPERTYID property, VARIANT* out) override {
        if (!out)
            return E_POINTER;
        out->vt = VT_EMPTY;
        AccessibleGrid* grid = Grid();
        if (!grid)
            return kGone;
        return Guarded([&]() -> HRESULT {
            switch (property) {
            case uia::NamePropertyId:
                return SetText(out, grid->AccessibleCellName(m_row, m_column));
            case uia::ControlTypePropertyId:
                SetInt(out, uia::DataItemControlTypeId);
                break;
            case uia::HasKeyboardFocusPropertyId:
                SetBool(out, HasFocus(*grid));
                break;
            case uia::IsKeyboardFocusablePropertyId:
            case uia::IsEnabledPropertyId:
            case uia::IsControlElementPropertyId:
            case uia::IsContentElementPropertyId:
                SetBool(out, true);
                break;
            default:
                break;
            }
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE
    get_HostRawElementProvider(uia::IRawElementProviderSimple** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return Grid() ? S_OK : kGone;
    }

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(uia::NavigateDirection direction,
                                       uia::IRawElementProviderFragment** out) override;
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return Connected() ? RuntimeId(2 + Index(), out) : kGone;
    }
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(uia::UiaRect* out) override {
        if (!out)
            return E_POINTER;
        *out = uia::UiaRect{0, 0, 0, 0};
        AccessibleGrid* grid = Grid();
        if (!grid)
            return kGone;
        return Guarded([&] {
            *out = OnScreen(Window(), grid->AccessibleCellRect(m_row, m_column));
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return Grid() ? S_OK : kGone;
    }
    HRESULT STDMETHODCALLTYPE SetFocus() override {
        AccessibleGrid* grid = Grid();
        if (!grid)
            return kGone;
        return Guarded([&] {
            grid->AccessibleFocusCell(m_row, m_column);
            // The grid may have let go of the window meanwhile.
            if (Window())
                ::SetFocus(Window());
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(uia::IRawElementProviderFragmentRoot** out) override;

    // IGridItemProvider
    HRESULT STDMETHODCALLTYPE get_Row(int* out) override { return Answer(out, m_row); }
    HRESULT STDMETHODCALLTYPE get_Column(int* out) override { return Answer(out, m_column); }
    HRESULT STDMETHODCALLTYPE get_RowSpan(int* out) override { return Answer(out, 1); }
    HRESULT STDMETHODCALLTYPE get_ColumnSpan(int* out) override { return Answer(out, 1); }
    HRESULT STDMETHODCALLTYPE get_ContainingGrid(uia::IRawElementProviderSimple** out) override;

    // ITableItemProvider: no headers.
    HRESULT STDMETHODCALLTYPE GetRowHeaderItems(SAFEARRAY** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return Grid() ? NoHeaders(out) : kGone;
    }
    HRESULT STDMETHODCALLTYPE GetColumnHeaderItems(SAFEARRAY** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return Grid() ? NoHeaders(out) : kGone;
    }

    // IInvokeProvider: the cell is played from the window's message loop, after the reader's call
    // has returned, so that the reader never waits on the game (nor on its message boxes).
    HRESULT STDMETHODCALLTYPE Invoke() override {
        if (!Grid())
            return kGone;
        if (!::PostMessageW(Window(), InvokeCellMessage(), static_cast<WPARAM>(m_row),
                            static_cast<LPARAM>(m_column)))
            return HRESULT_FROM_WIN32(::GetLastError());
        return S_OK;
    }

private:
    int m_row;
    int m_column;

    int Index() const { return m_row * Shared().columns + m_column; }

    bool HasFocus(AccessibleGrid& grid) const {
        int row = -1;
        int column = -1;
        return ::GetFocus() == Window() && grid.AccessibleFocusedCell(&row, &column) &&
               row == m_row && column == m_column;
    }

    HRESULT Answer(int* out, int value) const {
        if (!out)
            return E_POINTER;
        *out = value;
        return Grid() ? S_OK : kGone;
    }
};

// The cell at (row, column) of the link, or null outside the grid.
CellElement* CellAt(const Link& link, int row, int column) {
    if (row < 0 || row >= link.rows || column < 0 || column >= link.columns)
        return nullptr;
    return link.cells[static_cast<size_t>(row * link.columns + column)];
}

HRESULT RootElement::Navigate(uia::NavigateDirection direction,
                              uia::IRawElementProviderFragment** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!Grid())
        return kGone;
    // The window's parent and siblings are the host's to tell.
    if (direction == uia::NavigateDirection_FirstChild ||
        direction == uia::NavigateDirection_LastChild)
        return Give<uia::IRawElementProviderFragment>(Shared().gridElement, out);
    return S_OK;
}

HRESULT RootElement::ElementProviderFromPoint(double x, double y,
                                              uia::IRawElementProviderFragment** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    AccessibleGrid* grid = Grid();
    if (!grid)
        return kGone;
    return Guarded([&] {
        POINT point{static_cast<LONG>(x), static_cast<LONG>(y)};
        ::ScreenToClient(Window(), &point);
        const Link& link = Shared();
        for (int row = 0; row < link.rows; ++row)
            for (int column = 0; column < link.columns; ++column)
                if (Contains(grid->AccessibleCellRect(row, column), point))
                    return Give<uia::IRawElementProviderFragment>(CellAt(link, row, column), out);
        if (Contains(grid->AccessibleGridRect(), point))
            return Give<uia::IRawElementProviderFragment>(link.gridElement, out);
        return S_OK;
    });
}

HRESULT RootElement::GetFocus(uia::IRawElementProviderFragment** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    AccessibleGrid* grid = Grid();
    if (!grid)
        return kGone;
    return Guarded([&] {
        int row = -1;
        int column = -1;
        if (::GetFocus() == Window() && grid->AccessibleFocusedCell(&row, &column))
            return Give<uia::IRawElementProviderFragment>(CellAt(Shared(), row, column), out);
        return S_OK;
    });
}

HRESULT GridElement::Navigate(uia::NavigateDirection direction,
                              uia::IRawElementProviderFragment** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!Grid())
        return kGone;
    const Link& link = Shared();
    switch (direction) {
    case uia::NavigateDirection_Parent:
        return Give<uia::IRawElementProviderFragment>(link.root, out);
    case uia::NavigateDirection_FirstChild:
        return link.cells.empty() ? S_OK
                                  : Give<uia::IRawElementProviderFragment>(link.cells.front(), out);
    case uia::NavigateDirection_LastChild:
        return link.cells.empty() ? S_OK
                                  : Give<uia::IRawElementProviderFragment>(link.cells.back(), out);
    default:
        return S_OK;
    }
}

HRESULT GridElement::get_FragmentRoot(uia::IRawElementProviderFragmentRoot** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return Grid() ? Give<uia::IRawElementProviderFragmentRoot>(Shared().root, out) : kGone;
}

HRESULT GridElement::GetItem(int row, int column, uia::IRawElementProviderSimple** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!Grid())
        return kGone;
    CellElement* cell = CellAt(Shared(), row, column);
    return cell ? Give<uia::IRawElementProviderSimple>(cell, out) : E_INVALIDARG;
}

HRESULT CellElement::Navigate(uia::NavigateDirection direction,
                              uia::IRawElementProviderFragment** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!Grid())
        return kGone;
    const Link& link = Shared();
    const int index = Index();
    const int count = static_cast<int>(link.cells.size());
    switch (direction) {
    case uia::NavigateDirection_Parent:
        return Give<uia::IRawElementProviderFragment>(link.gridElement, out);
    case uia::NavigateDirection_NextSibling:
        return index + 1 < count ? Give<uia::IRawElementProviderFragment>(
                                       link.cells[static_cast<size_t>(index + 1)], out)
                                 : S_OK;
    case uia::NavigateDirection_PreviousSibling:
        return index > 0 ? Give<uia::IRawElementProviderFragment>(
                               link.cells[static_cast<size_t>(index - 1)], out)
                         : S_OK;
    default:
        return S_OK;
    }
}

HRESULT CellElement::get_FragmentRoot(uia::IRawElementProviderFragmentRoot** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return Grid() ? Give<uia::IRawElementProviderFragmentRoot>(Shared().root, out) : kGone;
}

HRESULT CellElement::get_ContainingGrid(uia::IRawElementProviderSimple** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return Grid() ? Give<uia::IRawElementProviderSimple>(Shared().gridElement, out) : kGone;
}

// ---- The link's providers ----

std::vector<std::string> CellNames(const Link& link) {
    std::vector<std::string> names;
    names.reserve(link.cells.size());
    for (int row = 0; row < link.rows; ++row)
        for (int column = 0; column < link.columns; ++column)
            names.push_back(link.grid->AccessibleCellName(row, column).str());
    return names;
}

// Makes the providers of `link` the first time they are needed; what the cells are called then is
// what the readers will read, if any listen.
void MakeProviders(const std::shared_ptr<Link>& link) {
    if (link->root || !link->grid)
        return;
    link->rows = link->grid->AccessibleRowCount();
    link->columns = link->grid->AccessibleColumnCount();
    if (link->rows < 0 || link->columns < 0)
        link->rows = link->columns = 0;
    link->root = new RootElement(link);
    link->gridElement = new GridElement(link);
    link->cells.reserve(static_cast<size_t>(link->rows * link->columns));
    for (int row = 0; row < link->rows; ++row)
        for (int column = 0; column < link->columns; ++column)
            link->cells.push_back(new CellElement(link, row, column));
    if (ClientsListening())
        link->told = CellNames(*link);
}

// Joins the calling thread to a single-threaded apartment once; a thread that is in another
// apartment already stays there (the providers then answer only on the window's own thread).
void EnterApartment() {
    thread_local bool entered = false;
    if (entered)
        return;
    entered = true;
    // Left for the thread's life: the providers may be called until the last window goes.
    const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)hr;
}

} // namespace

// ---- CWnd ----

struct CWnd::AccessibleState : Link {};

bool win32::HandleAccessibleMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                                    LRESULT* result) {
    if (message != WM_GETOBJECT && message != InvokeCellMessage())
        return false;
    auto found = Windows().find(hWnd);
    if (found == Windows().end())
        return false;
    const std::shared_ptr<Link> link = found->second.lock();
    if (!link || !link->grid)
        return false;
    if (message == WM_GETOBJECT) {
        // The object id is a 32-bit value; on 64-bit Windows it may come without its sign.
        const UiaFunctions& uia = Uia();
        if (static_cast<LONG>(lParam) != uia::RootObjectId || !uia.returnRawElementProvider)
            return false;
        MakeProviders(link);
        *result = uia.returnRawElementProvider(hWnd, wParam, lParam, link->root);
        return true;
    }
    const int row = static_cast<int>(wParam);
    const int column = static_cast<int>(lParam);
    if (row >= 0 && row < link->rows && column >= 0 && column < link->columns)
        link->grid->AccessibleInvokeCell(row, column);
    *result = 0;
    return true;
}

void CWnd::SetAccessibleGrid(AccessibleGrid* grid) {
    ReleaseAccessible();
    if (!grid || !m_hWnd)
        return;
    EnterApartment();
    m_accessible = std::make_shared<AccessibleState>();
    m_accessible->hWnd = m_hWnd;
    m_accessible->grid = grid;
    m_accessible->thread = ::GetCurrentThreadId();
    Windows()[m_hWnd] = m_accessible;
}

AccessibleGrid* CWnd::GetAccessibleGrid() const {
    return m_accessible ? m_accessible->grid : nullptr;
}

void CWnd::ReleaseAccessible() {
    if (!m_accessible)
        return;
    const std::shared_ptr<AccessibleState> state = std::move(m_accessible);
    m_accessible.reset();
    auto found = Windows().find(state->hWnd);
    if (found != Windows().end() && found->second.lock() == state)
        Windows().erase(found);
    // From here on no provider reaches the application, also while the system is being told.
    state->grid = nullptr;
    if (state->root) {
        const UiaFunctions& uia = Uia();
        // The system lets go of what it holds for the window, while the handle is still valid.
        if (uia.returnRawElementProvider && ::IsWindow(state->hWnd))
            uia.returnRawElementProvider(state->hWnd, 0, 0, nullptr);
        if (uia.disconnectProvider) {
            uia.disconnectProvider(state->root);
            uia.disconnectProvider(state->gridElement);
            for (CellElement* cell : state->cells)
                uia.disconnectProvider(cell);
        }
    }
    state->hWnd = nullptr;
    if (state->root) {
        state->root->ReleaseReference();
        state->gridElement->ReleaseReference();
    }
    for (CellElement* cell : state->cells)
        cell->ReleaseReference();
    state->root = nullptr;
    state->gridElement = nullptr;
    state->cells.clear();
    state->told.clear();
}

BOOL CWnd::AccessibleClientsListening() const {
    return ClientsListening() ? TRUE : FALSE;
}

void CWnd::AccessibleFocusChanged() {
    if (!m_accessible || !m_accessible->grid || ::GetFocus() != m_hWnd || !ClientsListening())
        return;
    const UiaFunctions& uia = Uia();
    if (!uia.raiseAutomationEvent)
        return;
    int row = -1;
    int column = -1;
    if (!m_accessible->grid->AccessibleFocusedCell(&row, &column))
        return;
    MakeProviders(m_accessible);
    if (CellElement* cell = CellAt(*m_accessible, row, column))
        uia.raiseAutomationEvent(cell, uia::AutomationFocusChangedEventId);
}

void CWnd::AccessibleCellsChanged() {
    if (!m_accessible || !m_accessible->grid)
        return;
    if (!ClientsListening()) {
        // Nobody to tell: what the readers heard is forgotten, and nothing is computed. A reader
        // that comes later hears of every cell.
        m_accessible->told.clear();
        return;
    }
    const UiaFunctions& uia = Uia();
    if (!uia.raisePropertyChangedEvent)
        return;
    MakeProviders(m_accessible);
    const std::shared_ptr<AccessibleState> state = m_accessible;
    const std::vector<std::string> names = CellNames(*state);
    state->told.resize(names.size());
    for (size_t i = 0; i < names.size() && i < state->cells.size(); ++i) {
        if (names[i] == state->told[i])
            continue;
        VARIANT before;
        VARIANT after;
        ::VariantInit(&before);
        ::VariantInit(&after);
        if (SUCCEEDED(SetText(&before, state->told[i].c_str())) &&
            SUCCEEDED(SetText(&after, names[i].c_str())))
            uia.raisePropertyChangedEvent(state->cells[i], uia::NamePropertyId, before, after);
        ::VariantClear(&before);
        ::VariantClear(&after);
        state->told[i] = names[i];
        // A reader's call during the event may have let go of the grid.
        if (!state->grid)
            return;
    }
}

void CWnd::AccessibleAnnounce(LPCSTR text) {
    if (!m_accessible || !m_accessible->grid || !text || !ClientsListening())
        return;
    const UiaFunctions& uia = Uia();
    if (!uia.raiseNotificationEvent)
        return;
    MakeProviders(m_accessible);
    BSTR display = AllocText(win32::Widen(text));
    BSTR activity = ::SysAllocString(L"Vorela.Move");
    if (display && activity)
        uia.raiseNotificationEvent(m_accessible->gridElement, uia::NotificationKind_ActionCompleted,
                                   uia::NotificationProcessing_ImportantMostRecent, display,
                                   activity);
    ::SysFreeString(display);
    ::SysFreeString(activity);
}
