// The Win32 back end's screen readers: the UI Automation providers through which a window shows
// the grid it draws itself (CWnd::SetAccessibleGrid), the events it raises for them, and its
// answers to WM_GETOBJECT. What to tell the readers, and when, is the shared
// AccessibleGridTracker's; this file raises it.
//
// The tree the readers see: the window (its own provider is the fragment root; the system's
// provider of the window is its host, and gives its name, type and child windows), one DataGrid
// element for the grid, one DataItem element per cell, in rows from the top, each row from the
// left, and, where the system raises no notification events, a Text element after the grid that
// is a polite live region holding the last announcement. What an element says is asked of the
// grid on every request; nothing is kept as the truth.
//
// A grid that is a list (AccessibleGrid::AccessibleGridIsList), set by a list box of the
// program's: the window is the list box itself, whose window procedure the layer subclasses to
// answer WM_GETOBJECT; its root element is the List (the grid element serves only as the object
// of its Grid and Selection patterns) and the cells, its children, are ListItems that are
// selected where the grid's focused cell is. No live region.
//
// Who owns what:
// - The CWnd owns its AccessibleState (m_accessible) from SetAccessibleGrid until the window goes
//   or the grid is set to null. The state holds the window, the grid (in the tracker), one
//   reference to each provider (each made once, when the readers first ask for the window or are
//   first told something) and what the readers were last told.
// - Each provider is a COM object that lives while anyone holds a reference to it; it holds the
//   state in turn, so that what a reader still holds after the window went can answer that the
//   element is gone. ReleaseAccessible breaks that cycle: it takes the providers back from the
//   system, disconnects them, drops the grid and lets go of its references.
// - An event is raised from a copy of the state's pointer: a reader's call during it may let go
//   of the grid, and only Grid() is looked at after it.
// - uiautomationcore.dll is loaded once, on first use, and stays loaded; each of its functions may
//   be missing (older Windows), and then what needs it does nothing.
// - The window's thread joins a single-threaded COM apartment when it first sets a grid and stays
//   in it: the providers use COM threading, so the system calls them on that thread, between
//   messages, and never from another thread into the game.
#include "Win32Accessibility.h"

#include "AccessibleGridTracker.h"
#include "CWnd.h"
#include "UiaDeclarations.h"
#include "Utf16.h"

#include <commctrl.h>

#include <atomic>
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
        // Wine's is a stub that tells no client and answers S_OK (Wine 10): announcements go to
        // the live region there, as where the function is missing.
        if (HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
            ntdll && ::GetProcAddress(ntdll, "wine_get_version"))
            found.raiseNotificationEvent = nullptr;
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
class LiveRegionElement;

} // namespace

// ---- What the readers hold of one window ----

struct CWnd::AccessibleState : AccessibleGridTracker {
    AccessibleState(AccessibleGrid& grid, HWND window)
        : AccessibleGridTracker(grid), hWnd(window), thread(::GetCurrentThreadId()) {}

    // Null once the providers are disconnected. Read on the readers' threads (where a provider
    // answers, then hands the work to the window's thread) while the window's thread clears it.
    std::atomic<HWND> hWnd;
    // The window's thread, the only one on which the providers reach the window and the grid.
    DWORD thread;
    // The grid's size when the providers were made: one cell element for each cell.
    int rows = 0;
    int columns = 0;
    // A list of the program's: the root is the List, the cells its ListItems.
    bool list = false;
    // One reference each, until ReleaseAccessible.
    RootElement* root = nullptr;
    GridElement* gridElement = nullptr;
    std::vector<CellElement*> cells;
    LiveRegionElement* liveRegion = nullptr;

    static std::shared_ptr<AccessibleState> Of(const CWnd& wnd) { return wnd.m_accessible; }
    static void TellEnabled(CWnd& wnd) { wnd.TellAccessibleEnabled(); }
    static void ReleaseOf(CWnd& wnd) { wnd.ReleaseAccessible(); }

    // Whether the window lets the user act on it: enabled, and no message box of its dialog (the
    // window itself, or the one a control belongs to) open.
    static bool WindowAllows(const CWnd& dialog, HWND window) {
        return dialog.m_openMessageBoxes == 0 && ::IsWindowEnabled(window);
    }
    // Whether the window, its dialog found through the layer's handle map, lets the user act on it
    // now.
    bool WindowAllowsNow() const {
        const HWND window = hWnd.load();
        const HWND dialog = window ? ::GetAncestor(window, GA_ROOT) : nullptr;
        const CWnd* wnd = dialog ? CWnd::FromHandlePermanent(dialog) : nullptr;
        return wnd && WindowAllows(*wnd, window);
    }
    // Whether a reader may act on the cells now: the window lets the user act on it, and the grid
    // agrees.
    bool CellsEnabledNow() const { return WindowAllowsNow() && CellsEnabled(true); }

    // The cell the grid has its focus on, if any.
    bool FocusedCell(int* row, int* column) const {
        AccessibleGrid* grid = Grid();
        return grid && grid->AccessibleFocusedCell(row, column);
    }

    // The cell at (row, column), or null outside the grid.
    CellElement* CellAt(int row, int column) const {
        if (row < 0 || row >= rows || column < 0 || column >= columns)
            return nullptr;
        return cells[static_cast<size_t>(row * columns + column)];
    }
};

namespace {

using State = CWnd::AccessibleState;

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

// Hands out `object` (or null) as interface `I`, with a reference for the caller.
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

template <typename I> const GUID& IidOf();
template <> const GUID& IidOf<uia::IRawElementProviderFragmentRoot>() {
    return uia::IID_IRawElementProviderFragmentRoot;
}
template <> const GUID& IidOf<uia::IGridProvider>() {
    return uia::IID_IGridProvider;
}
template <> const GUID& IidOf<uia::ITableProvider>() {
    return uia::IID_ITableProvider;
}
template <> const GUID& IidOf<uia::IGridItemProvider>() {
    return uia::IID_IGridItemProvider;
}
template <> const GUID& IidOf<uia::ITableItemProvider>() {
    return uia::IID_ITableItemProvider;
}
template <> const GUID& IidOf<uia::IInvokeProvider>() {
    return uia::IID_IInvokeProvider;
}
template <> const GUID& IidOf<uia::ISelectionProvider>() {
    return uia::IID_ISelectionProvider;
}
template <> const GUID& IidOf<uia::ISelectionItemProvider>() {
    return uia::IID_ISelectionItemProvider;
}

constexpr HRESULT kGone = uia::E_ElementNotAvailable;
constexpr HRESULT kNotEnabled = uia::E_ElementNotEnabled;

// ---- The providers ----

// What every element shares: its COM identity and reference count, the state of its window, and
// the answers that are the same for all of them; each answer is "element gone" once the window let
// go of the grid, or when it is asked on another thread. An element adds the interfaces of its
// patterns (`Interfaces`) and the few answers of its own below.
template <typename... Interfaces>
class Element : public uia::IRawElementProviderSimple,
                public uia::IRawElementProviderFragment,
                public Interfaces... {
public:
    explicit Element(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid == IID_IUnknown || iid == uia::IID_IRawElementProviderSimple)
            *out = static_cast<uia::IRawElementProviderSimple*>(this);
        else if (iid == uia::IID_IRawElementProviderFragment)
            *out = static_cast<uia::IRawElementProviderFragment*>(this);
        else
            ((iid == IidOf<Interfaces>() ? (*out = static_cast<Interfaces*>(this)) : nullptr), ...);
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(uia::ProviderOptions* out) override {
        if (!out)
            return E_POINTER;
        *out = static_cast<uia::ProviderOptions>(uia::ProviderOptions_ServerSideProvider |
                                                 uia::ProviderOptions_UseComThreading);
        return Connected() ? S_OK : kGone;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(uia::PATTERNID pattern, IUnknown** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return Grid() ? Give<IUnknown>(PatternProvider(pattern), out) : kGone;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(uia::PROPERTYID property, VARIANT* out) override {
        if (!out)
            return E_POINTER;
        out->vt = VT_EMPTY;
        AccessibleGrid* grid = Grid();
        if (!grid)
            return kGone;
        return Guarded([&] { return Property(*grid, property, out); });
    }
    // The host is the window's, and only the root has one.
    HRESULT STDMETHODCALLTYPE
    get_HostRawElementProvider(uia::IRawElementProviderSimple** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return Grid() ? S_OK : kGone;
    }

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(uia::NavigateDirection direction,
                                       uia::IRawElementProviderFragment** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return Grid() ? Give<uia::IRawElementProviderFragment>(Neighbour(direction), out) : kGone;
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!Connected())
            return kGone;
        // The root's is the host's.
        return RuntimeNumber() ? RuntimeId(RuntimeNumber(), out) : S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(uia::UiaRect* out) override {
        if (!out)
            return E_POINTER;
        *out = uia::UiaRect{0, 0, 0, 0};
        AccessibleGrid* grid = Grid();
        if (!grid)
            return kGone;
        return Guarded([&] {
            // In the window's client area, on the screen in the program's (physical) pixels; an
            // empty rectangle where the element has none of its own.
            const CRect rect = Rect(*grid);
            if (rect.Width() > 0 && rect.Height() > 0) {
                POINT corner{rect.left, rect.top};
                ::ClientToScreen(Window(), &corner);
                *out = uia::UiaRect{static_cast<double>(corner.x), static_cast<double>(corner.y),
                                    static_cast<double>(rect.Width()),
                                    static_cast<double>(rect.Height())};
            }
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return Grid() ? S_OK : kGone;
    }
    // Only cells take the focus.
    HRESULT STDMETHODCALLTYPE SetFocus() override { return Grid() ? S_OK : kGone; }
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(uia::IRawElementProviderFragmentRoot** out) override;

protected:
    virtual ~Element() = default;

    // The element's own answers, asked only while the grid is there.
    virtual HRESULT Property(AccessibleGrid& grid, uia::PROPERTYID property, VARIANT* out) = 0;
    virtual IUnknown* PatternProvider(uia::PATTERNID) { return nullptr; }
    virtual uia::IRawElementProviderFragment* Neighbour(uia::NavigateDirection) = 0;
    // The element's number in its runtime id, unique within the window; 0 for the root.
    virtual int RuntimeNumber() const = 0;
    virtual CRect Rect(AccessibleGrid&) { return CRect(); }

    // The grid, while the element is there and the call comes on the window's thread; else null,
    // and the caller answers that the element is not available.
    AccessibleGrid* Grid() const {
        return ::GetCurrentThreadId() == m_state->thread ? m_state->Grid() : nullptr;
    }
    bool Connected() const { return m_state->hWnd != nullptr; }
    HWND Window() const { return m_state->hWnd; }
    State& Shared() const { return *m_state; }

    // The properties every element of the grid answers alike.
    static HRESULT CommonProperty(uia::PROPERTYID property, VARIANT* out) {
        if (property == uia::IsControlElementPropertyId ||
            property == uia::IsContentElementPropertyId)
            SetBool(out, true);
        return S_OK;
    }

private:
    std::atomic<ULONG> m_references{1};
    std::shared_ptr<State> m_state;
};

// The window itself, as the root of the fragment that the grid and its cells make up. Its name,
// type, place and neighbours are the host's.
class RootElement final : public Element<uia::IRawElementProviderFragmentRoot> {
public:
    using Element::Element;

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

    // IRawElementProviderFragmentRoot
    HRESULT STDMETHODCALLTYPE
    ElementProviderFromPoint(double x, double y, uia::IRawElementProviderFragment** out) override;
    HRESULT STDMETHODCALLTYPE GetFocus(uia::IRawElementProviderFragment** out) override;

private:
    // A list's root is the List; a grid's root says nothing of its own (the host does).
    HRESULT Property(AccessibleGrid& grid, uia::PROPERTYID property, VARIANT* out) override;
    IUnknown* PatternProvider(uia::PATTERNID pattern) override;
    uia::IRawElementProviderFragment* Neighbour(uia::NavigateDirection direction) override;
    int RuntimeNumber() const override { return 0; }
};

// The grid as one element; for a list, the object of the List's patterns, whose properties the
// root answers.
class GridElement final
    : public Element<uia::IGridProvider, uia::ITableProvider, uia::ISelectionProvider> {
public:
    using Element::Element;

    // ISelectionProvider (a list): the selected item, alone.
    HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** out) override;
    HRESULT STDMETHODCALLTYPE get_CanSelectMultiple(BOOL* out) override {
        return Answer(out, FALSE);
    }
    HRESULT STDMETHODCALLTYPE get_IsSelectionRequired(BOOL* out) override {
        return Answer(out, FALSE);
    }

    // What the grid says of itself; for a list, what the root says.
    HRESULT GridProperty(AccessibleGrid& grid, uia::PROPERTYID property, VARIANT* out) {
        const bool list = Shared().list;
        switch (property) {
        case uia::NamePropertyId:
            return SetText(out, grid.AccessibleGridName());
        case uia::ControlTypePropertyId:
            SetInt(out, list ? uia::ListControlTypeId : uia::DataGridControlTypeId);
            return S_OK;
        case uia::IsKeyboardFocusablePropertyId:
            SetBool(out, list);
            return S_OK;
        case uia::HasKeyboardFocusPropertyId: {
            // A list has the focus itself only while none of its items has it.
            int row = -1;
            int column = -1;
            SetBool(out, list && ::GetFocus() == Window() && !Shared().FocusedCell(&row, &column));
            return S_OK;
        }
        case uia::IsEnabledPropertyId:
            SetBool(out, Shared().CellsEnabledNow());
            return S_OK;
        default:
            return CommonProperty(property, out);
        }
    }
    IUnknown* GridPattern(uia::PATTERNID pattern) {
        if (pattern == uia::GridPatternId)
            return static_cast<uia::IGridProvider*>(this);
        if (pattern == uia::TablePatternId && !Shared().list)
            return static_cast<uia::ITableProvider*>(this);
        if (pattern == uia::SelectionPatternId && Shared().list)
            return static_cast<uia::ISelectionProvider*>(this);
        return nullptr;
    }

    // IGridProvider
    HRESULT STDMETHODCALLTYPE GetItem(int row, int column,
                                      uia::IRawElementProviderSimple** out) override;
    HRESULT STDMETHODCALLTYPE get_RowCount(int* out) override { return Answer(out, Shared().rows); }
    HRESULT STDMETHODCALLTYPE get_ColumnCount(int* out) override {
        return Answer(out, Shared().columns);
    }

    // ITableProvider: no header rows or columns.
    HRESULT STDMETHODCALLTYPE GetRowHeaders(SAFEARRAY** out) override { return Headers(out); }
    HRESULT STDMETHODCALLTYPE GetColumnHeaders(SAFEARRAY** out) override { return Headers(out); }
    HRESULT STDMETHODCALLTYPE get_RowOrColumnMajor(uia::RowOrColumnMajor* out) override {
        if (!out)
            return E_POINTER;
        *out = uia::RowOrColumnMajor_RowMajor;
        return Grid() ? S_OK : kGone;
    }

private:
    HRESULT Property(AccessibleGrid& grid, uia::PROPERTYID property, VARIANT* out) override {
        return GridProperty(grid, property, out);
    }
    IUnknown* PatternProvider(uia::PATTERNID pattern) override { return GridPattern(pattern); }
    uia::IRawElementProviderFragment* Neighbour(uia::NavigateDirection direction) override;
    int RuntimeNumber() const override { return 1; }
    CRect Rect(AccessibleGrid& grid) override { return grid.AccessibleGridRect(); }

    template <typename T> HRESULT Answer(T* out, T value) const {
        if (!out)
            return E_POINTER;
        *out = value;
        return Grid() ? S_OK : kGone;
    }
    HRESULT Headers(SAFEARRAY** out) const {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return Grid() ? NoHeaders(out) : kGone;
    }
};

// One cell of the grid.
class CellElement final : public Element<uia::IGridItemProvider, uia::ITableItemProvider,
                                         uia::IInvokeProvider, uia::ISelectionItemProvider> {
public:
    CellElement(std::shared_ptr<State> state, int row, int column)
        : Element(std::move(state)), m_row(row), m_column(column) {}

    HRESULT STDMETHODCALLTYPE SetFocus() override {
        AccessibleGrid* grid = Grid();
        if (!grid)
            return kGone;
        if (!Shared().CellsEnabledNow())
            return kNotEnabled;
        return Guarded([&] {
            if (!grid->AccessibleFocusCell(m_row, m_column))
                return kNotEnabled;
            // The grid may have let go of the window meanwhile.
            if (Window())
                ::SetFocus(Window());
            return S_OK;
        });
    }

    // IGridItemProvider
    HRESULT STDMETHODCALLTYPE get_Row(int* out) override { return Answer(out, m_row); }
    HRESULT STDMETHODCALLTYPE get_Column(int* out) override { return Answer(out, m_column); }
    HRESULT STDMETHODCALLTYPE get_RowSpan(int* out) override { return Answer(out, 1); }
    HRESULT STDMETHODCALLTYPE get_ColumnSpan(int* out) override { return Answer(out, 1); }
    HRESULT STDMETHODCALLTYPE get_ContainingGrid(uia::IRawElementProviderSimple** out) override;

    // ITableItemProvider: no headers.
    HRESULT STDMETHODCALLTYPE GetRowHeaderItems(SAFEARRAY** out) override { return Headers(out); }
    HRESULT STDMETHODCALLTYPE GetColumnHeaderItems(SAFEARRAY** out) override {
        return Headers(out);
    }

    // ISelectionItemProvider (a list's item): selected where the grid's focus is; selecting it
    // moves the focus there, as the arrow keys do.
    HRESULT STDMETHODCALLTYPE Select() override { return SetFocus(); }
    HRESULT STDMETHODCALLTYPE AddToSelection() override { return SetFocus(); }
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override {
        return Grid() ? uia::E_InvalidOperation : kGone;
    }
    HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* out) override {
        if (!out)
            return E_POINTER;
        int row = -1;
        int column = -1;
        *out = Shared().FocusedCell(&row, &column) && row == m_row && column == m_column;
        return Grid() ? S_OK : kGone;
    }
    HRESULT STDMETHODCALLTYPE get_SelectionContainer(uia::IRawElementProviderSimple** out) override;

    // IInvokeProvider: the cell is played from the window's message loop, after the reader's call
    // has returned, so that the reader never waits on the game (nor on its message boxes). The
    // loop that takes it may be a message box's, so the window checks again then.
    HRESULT STDMETHODCALLTYPE Invoke() override {
        if (!Grid())
            return kGone;
        if (!Shared().CellsEnabledNow())
            return kNotEnabled;
        if (!::PostMessageW(Window(), InvokeCellMessage(), static_cast<WPARAM>(m_row),
                            static_cast<LPARAM>(m_column)))
            return HRESULT_FROM_WIN32(::GetLastError());
        return S_OK;
    }

private:
    int m_row;
    int m_column;

    HRESULT Property(AccessibleGrid& grid, uia::PROPERTYID property, VARIANT* out) override {
        switch (property) {
        case uia::NamePropertyId:
            return SetText(out, grid.AccessibleCellName(m_row, m_column));
        case uia::ControlTypePropertyId:
            SetInt(out, Shared().list ? uia::ListItemControlTypeId : uia::DataItemControlTypeId);
            return S_OK;
        case uia::HasKeyboardFocusPropertyId: {
            int row = -1;
            int column = -1;
            SetBool(out, ::GetFocus() == Window() && grid.AccessibleFocusedCell(&row, &column) &&
                             row == m_row && column == m_column);
            return S_OK;
        }
        case uia::IsKeyboardFocusablePropertyId:
            SetBool(out, true);
            return S_OK;
        case uia::IsEnabledPropertyId:
            SetBool(out, Shared().CellsEnabledNow());
            return S_OK;
        default:
            return CommonProperty(property, out);
        }
    }
    IUnknown* PatternProvider(uia::PATTERNID pattern) override {
        if (pattern == uia::GridItemPatternId)
            return static_cast<uia::IGridItemProvider*>(this);
        if (pattern == uia::TableItemPatternId)
            return static_cast<uia::ITableItemProvider*>(this);
        if (pattern == uia::InvokePatternId)
            return static_cast<uia::IInvokeProvider*>(this);
        if (pattern == uia::SelectionItemPatternId && Shared().list)
            return static_cast<uia::ISelectionItemProvider*>(this);
        return nullptr;
    }
    uia::IRawElementProviderFragment* Neighbour(uia::NavigateDirection direction) override;
    int RuntimeNumber() const override { return 2 + m_row * Shared().columns + m_column; }
    CRect Rect(AccessibleGrid& grid) override { return grid.AccessibleCellRect(m_row, m_column); }

    HRESULT Answer(int* out, int value) const {
        if (!out)
            return E_POINTER;
        *out = value;
        return Grid() ? S_OK : kGone;
    }
    HRESULT Headers(SAFEARRAY** out) const {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return Grid() ? NoHeaders(out) : kGone;
    }
};

// The polite live region after the grid, where announcements go when the system raises no
// notifications: its name is the last one, and readers speak it when its event comes.
class LiveRegionElement final : public Element<> {
public:
    using Element::Element;

private:
    HRESULT Property(AccessibleGrid&, uia::PROPERTYID property, VARIANT* out) override {
        switch (property) {
        case uia::NamePropertyId:
            return SetText(out, Shared().LiveRegionText().c_str());
        case uia::ControlTypePropertyId:
            SetInt(out, uia::TextControlTypeId);
            return S_OK;
        case uia::LiveSettingPropertyId:
            SetInt(out, uia::LiveSetting_Polite);
            return S_OK;
        case uia::IsKeyboardFocusablePropertyId:
        case uia::HasKeyboardFocusPropertyId:
            SetBool(out, false);
            return S_OK;
        default:
            return CommonProperty(property, out);
        }
    }
    uia::IRawElementProviderFragment* Neighbour(uia::NavigateDirection direction) override;
    int RuntimeNumber() const override { return 2 + Shared().rows * Shared().columns; }
};

template <typename... Interfaces>
HRESULT Element<Interfaces...>::get_FragmentRoot(uia::IRawElementProviderFragmentRoot** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return Grid() ? Give<uia::IRawElementProviderFragmentRoot>(Shared().root, out) : kGone;
}

// The last child of the window: the live region where there is one, else the grid.
uia::IRawElementProviderFragment* LastOfRoot(const State& state) {
    if (state.HasLiveRegion())
        return state.liveRegion;
    return state.gridElement;
}

HRESULT RootElement::Property(AccessibleGrid& grid, uia::PROPERTYID property, VARIANT* out) {
    return Shared().list ? Shared().gridElement->GridProperty(grid, property, out) : S_OK;
}

IUnknown* RootElement::PatternProvider(uia::PATTERNID pattern) {
    return Shared().list ? Shared().gridElement->GridPattern(pattern) : nullptr;
}

uia::IRawElementProviderFragment* RootElement::Neighbour(uia::NavigateDirection direction) {
    // The window's parent and siblings are the host's to tell; a list's children are its items.
    const State& state = Shared();
    if (state.list && (direction == uia::NavigateDirection_FirstChild ||
                       direction == uia::NavigateDirection_LastChild)) {
        if (state.cells.empty())
            return nullptr;
        return direction == uia::NavigateDirection_FirstChild ? state.cells.front()
                                                              : state.cells.back();
    }
    if (direction == uia::NavigateDirection_FirstChild)
        return state.gridElement;
    if (direction == uia::NavigateDirection_LastChild)
        return LastOfRoot(state);
    return nullptr;
}

uia::IRawElementProviderFragment* GridElement::Neighbour(uia::NavigateDirection direction) {
    const State& state = Shared();
    switch (direction) {
    case uia::NavigateDirection_Parent:
        return state.root;
    case uia::NavigateDirection_NextSibling:
        return state.HasLiveRegion() ? state.liveRegion : nullptr;
    case uia::NavigateDirection_FirstChild:
        return state.cells.empty() ? nullptr : state.cells.front();
    case uia::NavigateDirection_LastChild:
        return state.cells.empty() ? nullptr : state.cells.back();
    default:
        return nullptr;
    }
}

// What contains the cells: a list's root, else the grid element.
uia::IRawElementProviderSimple* CellsContainer(const State& state) {
    if (state.list)
        return state.root;
    return state.gridElement;
}

uia::IRawElementProviderFragment* CellElement::Neighbour(uia::NavigateDirection direction) {
    const State& state = Shared();
    switch (direction) {
    case uia::NavigateDirection_Parent:
        if (state.list)
            return state.root;
        return state.gridElement;
    case uia::NavigateDirection_NextSibling:
        return m_column + 1 < state.columns ? state.CellAt(m_row, m_column + 1)
                                            : state.CellAt(m_row + 1, 0);
    case uia::NavigateDirection_PreviousSibling:
        return m_column > 0 ? state.CellAt(m_row, m_column - 1)
                            : state.CellAt(m_row - 1, state.columns - 1);
    default:
        return nullptr;
    }
}

uia::IRawElementProviderFragment* LiveRegionElement::Neighbour(uia::NavigateDirection direction) {
    if (direction == uia::NavigateDirection_Parent)
        return Shared().root;
    if (direction == uia::NavigateDirection_PreviousSibling)
        return Shared().gridElement;
    return nullptr;
}

HRESULT RootElement::ElementProviderFromPoint(double x, double y,
                                              uia::IRawElementProviderFragment** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!Grid())
        return kGone;
    return Guarded([&] {
        POINT point{static_cast<LONG>(x), static_cast<LONG>(y)};
        ::ScreenToClient(Window(), &point);
        const State& state = Shared();
        using Kind = AccessibleGridTracker::ElementAtPoint::Kind;
        const AccessibleGridTracker::ElementAtPoint found =
            state.ElementAt(CPoint(point.x, point.y));
        switch (found.kind) {
        case Kind::Cell:
            return Give<uia::IRawElementProviderFragment>(state.CellAt(found.row, found.column),
                                                          out);
        case Kind::Grid:
            return Give<uia::IRawElementProviderFragment>(state.gridElement, out);
        case Kind::List:
            // The list is this root: its grid element is in no one's tree.
            return Give<uia::IRawElementProviderFragment>(state.root, out);
        case Kind::None:
            break;
        }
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
            return Give<uia::IRawElementProviderFragment>(Shared().CellAt(row, column), out);
        return S_OK;
    });
}

HRESULT GridElement::GetItem(int row, int column, uia::IRawElementProviderSimple** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!Grid())
        return kGone;
    CellElement* cell = Shared().CellAt(row, column);
    return cell ? Give<uia::IRawElementProviderSimple>(cell, out) : E_INVALIDARG;
}

HRESULT CellElement::get_ContainingGrid(uia::IRawElementProviderSimple** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return Grid() ? Give<uia::IRawElementProviderSimple>(CellsContainer(Shared()), out) : kGone;
}

HRESULT CellElement::get_SelectionContainer(uia::IRawElementProviderSimple** out) {
    return get_ContainingGrid(out);
}

HRESULT GridElement::GetSelection(SAFEARRAY** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!Grid())
        return kGone;
    int row = -1;
    int column = -1;
    CellElement* selected =
        Shared().FocusedCell(&row, &column) ? Shared().CellAt(row, column) : nullptr;
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_UNKNOWN, 0, selected ? 1 : 0);
    if (!array)
        return E_OUTOFMEMORY;
    if (selected) {
        LONG index = 0;
        const HRESULT hr = ::SafeArrayPutElement(
            array, &index,
            static_cast<IUnknown*>(static_cast<uia::IRawElementProviderSimple*>(selected)));
        if (FAILED(hr)) {
            ::SafeArrayDestroy(array);
            return hr;
        }
    }
    *out = array;
    return S_OK;
}

// ---- The state's providers ----

// Makes the providers of `state` the first time they are needed; what the cells say then is what
// the readers will read, if any listen.
void MakeProviders(const std::shared_ptr<State>& state) {
    AccessibleGrid* grid = state->Grid();
    if (state->root || !grid)
        return;
    state->rows = grid->AccessibleRowCount();
    state->columns = grid->AccessibleColumnCount();
    if (state->rows < 0 || state->columns < 0)
        state->rows = state->columns = 0;
    state->root = new RootElement(state);
    state->gridElement = new GridElement(state);
    state->cells.reserve(static_cast<size_t>(state->rows * state->columns));
    for (int row = 0; row < state->rows; ++row)
        for (int column = 0; column < state->columns; ++column)
            state->cells.push_back(new CellElement(state, row, column));
    state->liveRegion = new LiveRegionElement(state);
    state->TellAll(state->CellsEnabledNow(), ClientsListening());
}

// The grid and every cell, as the elements whose enabled state changes together; null past the
// last.
uia::IRawElementProviderSimple* EnabledElement(const State& state, size_t i) {
    if (i == 0)
        return CellsContainer(state);
    return i <= state.cells.size() ? state.cells[i - 1] : nullptr;
}

// Raises a property change from `before` to `after` (VT_EMPTY for none) on `element`.
void RaisePropertyChanged(uia::IRawElementProviderSimple* element, uia::PROPERTYID property,
                          VARIANT before, VARIANT after) {
    const UiaFunctions& uia = Uia();
    if (uia.raisePropertyChangedEvent)
        uia.raisePropertyChangedEvent(element, property, before, after);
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

// The messages the layer answers for a window with a grid (`wnd`, the window's object or a
// control's wrapper); false for the window's own processing.
bool HandleMessageOf(CWnd* wnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                     LRESULT* result);

// The window procedure of a control whose wrapper set a grid (a list box of the program's): what
// the layer answers for it, then the control's own. The wrapper lets go of the grid as the
// control's window goes.
LRESULT CALLBACK ControlProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR wrapper) {
    CWnd* wnd = reinterpret_cast<CWnd*>(wrapper);
    LRESULT result = 0;
    if (HandleMessageOf(wnd, hWnd, message, wParam, lParam, &result))
        return result;
    if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(hWnd, ControlProc, 0);
        State::ReleaseOf(*wnd);
    }
    return ::DefSubclassProc(hWnd, message, wParam, lParam);
}

} // namespace

// ---- CWnd ----

bool win32::HandleAccessibleMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                                    LRESULT* result) {
    return HandleMessageOf(CWnd::FromHandlePermanent(hWnd), hWnd, message, wParam, lParam, result);
}

namespace {

bool HandleMessageOf(CWnd* wnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                     LRESULT* result) {
    if (message != WM_GETOBJECT && message != InvokeCellMessage() && message != WM_ENABLE)
        return false;
    const std::shared_ptr<State> state = wnd ? State::Of(*wnd) : nullptr;
    if (!state || !state->Grid())
        return false;
    if (message == WM_ENABLE) {
        // Enabled or disabled by anything: the cells follow. The default processing goes on.
        State::TellEnabled(*wnd);
        return false;
    }
    if (message == WM_GETOBJECT) {
        // The object id is a 32-bit value; on 64-bit Windows it may come without its sign.
        const UiaFunctions& uia = Uia();
        if (static_cast<LONG>(lParam) != uia::RootObjectId || !uia.returnRawElementProvider)
            return false;
        MakeProviders(state);
        *result = uia.returnRawElementProvider(hWnd, wParam, lParam, state->root);
        return true;
    }
    // A cell a reader invoked, taken now: by the window's loop, or by a box's that opened since.
    state->TakeInvoke(static_cast<int>(wParam), static_cast<int>(lParam), state->WindowAllowsNow());
    *result = 0;
    return true;
}

} // namespace

void CWnd::SetAccessibleGrid(AccessibleGrid* grid) {
    ReleaseAccessible();
    if (!grid || !m_hWnd)
        return;
    EnterApartment();
    m_accessible = std::make_shared<AccessibleState>(*grid, m_hWnd);
    m_accessible->list = grid->AccessibleGridIsList();
    if (!Uia().raiseNotificationEvent && !m_accessible->list)
        m_accessible->UseLiveRegion();
    // A control's messages go to its own window procedure: the layer's comes before it.
    if (FromHandlePermanent(m_hWnd) != this)
        ::SetWindowSubclass(m_hWnd, ControlProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

AccessibleGrid* CWnd::GetAccessibleGrid() const {
    return m_accessible ? m_accessible->Grid() : nullptr;
}

void CWnd::ReleaseAccessible() {
    if (!m_accessible)
        return;
    const std::shared_ptr<AccessibleState> state = std::move(m_accessible);
    m_accessible.reset();
    // A control's window procedure is its own again (nothing is removed from a dialog's own).
    if (const HWND window = state->hWnd.load(); window && ::IsWindow(window))
        ::RemoveWindowSubclass(window, ControlProc, 0);
    // From here on no provider reaches the application, also while the system is being told.
    state->Release();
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
            uia.disconnectProvider(state->liveRegion);
        }
        state->root->Release();
        state->gridElement->Release();
        for (CellElement* cell : state->cells)
            cell->Release();
        state->liveRegion->Release();
    }
    state->hWnd = nullptr;
    state->root = nullptr;
    state->gridElement = nullptr;
    state->cells.clear();
    state->liveRegion = nullptr;
}

BOOL CWnd::AccessibleClientsListening() const {
    return ClientsListening() ? TRUE : FALSE;
}

void CWnd::AccessibleFocusChanged() {
    const std::shared_ptr<AccessibleState> state = m_accessible;
    if (!state || !state->Grid() || ::GetFocus() != m_hWnd || !ClientsListening())
        return;
    const UiaFunctions& uia = Uia();
    if (!uia.raiseAutomationEvent)
        return;
    int row = -1;
    int column = -1;
    if (!state->Grid()->AccessibleFocusedCell(&row, &column))
        return;
    MakeProviders(state);
    if (CellElement* cell = state->CellAt(row, column))
        uia.raiseAutomationEvent(cell, uia::AutomationFocusChangedEventId);
}

void CWnd::AccessibleCellsChanged() {
    const std::shared_ptr<AccessibleState> state = m_accessible;
    if (!state || !state->Grid())
        return;
    const bool listening = ClientsListening() && Uia().raisePropertyChangedEvent;
    if (listening)
        MakeProviders(state);
    for (const AccessibleGridTracker::NameChange& change : state->TakeNameChanges(listening)) {
        // A reader's call during the last event may have let go of the grid.
        if (!state->Grid())
            return;
        CellElement* cell = state->CellAt(change.row, change.column);
        if (!cell)
            continue;
        VARIANT before;
        VARIANT after;
        ::VariantInit(&before);
        ::VariantInit(&after);
        if (SUCCEEDED(SetText(&before, change.before.c_str())) &&
            SUCCEEDED(SetText(&after, change.after.c_str())))
            RaisePropertyChanged(cell, uia::NamePropertyId, before, after);
        ::VariantClear(&before);
        ::VariantClear(&after);
    }
    if (state->Grid())
        TellAccessibleEnabled();
}

void CWnd::TellAccessibleEnabled() {
    const std::shared_ptr<AccessibleState> state = m_accessible;
    if (!state || !state->Grid())
        return;
    const bool listening = ClientsListening() && Uia().raisePropertyChangedEvent;
    if (listening)
        MakeProviders(state);
    const bool enabled = state->CellsEnabledNow();
    if (!state->TakeEnabledChange(enabled, listening))
        return;
    VARIANT before;
    VARIANT after;
    SetBool(&before, !enabled);
    SetBool(&after, enabled);
    for (size_t i = 0; state->Grid(); ++i) {
        uia::IRawElementProviderSimple* element = EnabledElement(*state, i);
        if (!element)
            break;
        RaisePropertyChanged(element, uia::IsEnabledPropertyId, before, after);
    }
}

void CWnd::AccessibleAnnounce(LPCSTR text) {
    const std::shared_ptr<AccessibleState> state = m_accessible;
    if (!state || !state->Grid() || !text || !ClientsListening())
        return;
    MakeProviders(state);
    const UiaFunctions& uia = Uia();
    state->Announce(
        text,
        [&] {
            if (!uia.raiseNotificationEvent)
                return false;
            BSTR display = AllocText(win32::Widen(text));
            BSTR activity = ::SysAllocString(L"Vorela.Move");
            HRESULT hr = E_OUTOFMEMORY;
            if (display && activity)
                hr = uia.raiseNotificationEvent(
                    state->gridElement, uia::NotificationKind_ActionCompleted,
                    uia::NotificationProcessing_ImportantMostRecent, display, activity);
            ::SysFreeString(display);
            ::SysFreeString(activity);
            // A system whose function is there but not implemented has none.
            return hr != E_NOTIMPL;
        },
        [&] {
            if (uia.raiseAutomationEvent)
                uia.raiseAutomationEvent(state->liveRegion, uia::LiveRegionChangedEventId);
        });
}
