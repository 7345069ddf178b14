// The part of UI Automation that the Win32 back end's providers use, declared by the layer itself.
//
// Where it comes from: the interfaces, their IIDs and the enumerations are those of the Windows
// SDK's uiautomationcore.idl; the property, pattern, control type and event ids those of
// uiautomationclient.idl; the functions, UiaRootObjectId, UiaAppendRuntimeId and the UIA_E_ error
// codes those of uiautomationcoreapi.h, all as documented for UI Automation providers.
//
// Why the layer declares them: the MinGW-w64 headers of some toolchains lack parts of them (no
// IInvokeProvider, IGridProvider, IGridItemProvider, ITableProvider, ITableItemProvider,
// ISelectionProvider, ISelectionItemProvider, no
// notification or event ids), their uiautomationcoreapi.h does not compile as C++, and there is
// no import library for uiautomationcore.dll. Everything here is in the namespace `uia`, under
// names that are never macros of the system headers (the SDK's UIA_NamePropertyId, UiaRootObjectId,
// UIA_E_ELEMENTNOTAVAILABLE... are macros, so ours drop their prefixes), and the system's UI
// Automation headers are not included: a toolchain that declares it all compiles this unchanged.
// The functions are not declared here: the back end loads them from uiautomationcore.dll at run
// time (Win32Accessibility.cpp), with the signatures below.
#pragma once

#include "WinTypes.h"

#include <ole2.h>

namespace uia {

// ---- Identifiers (uiautomationclient.idl) ----

using PROPERTYID = int;
using PATTERNID = int;
using EVENTID = int;
using CONTROLTYPEID = int;

// Properties.
constexpr PROPERTYID ControlTypePropertyId = 30003;
constexpr PROPERTYID NamePropertyId = 30005;
constexpr PROPERTYID HasKeyboardFocusPropertyId = 30008;
constexpr PROPERTYID IsKeyboardFocusablePropertyId = 30009;
constexpr PROPERTYID IsEnabledPropertyId = 30010;
constexpr PROPERTYID IsControlElementPropertyId = 30016;
constexpr PROPERTYID IsContentElementPropertyId = 30017;
// Windows 8 and later.
constexpr PROPERTYID LiveSettingPropertyId = 30135;

// Control patterns.
constexpr PATTERNID InvokePatternId = 10000;
constexpr PATTERNID SelectionPatternId = 10001;
constexpr PATTERNID SelectionItemPatternId = 10010;
constexpr PATTERNID GridPatternId = 10006;
constexpr PATTERNID GridItemPatternId = 10007;
constexpr PATTERNID TablePatternId = 10012;
constexpr PATTERNID TableItemPatternId = 10013;

// Control types.
constexpr CONTROLTYPEID DataGridControlTypeId = 50028;
constexpr CONTROLTYPEID DataItemControlTypeId = 50029;
constexpr CONTROLTYPEID TextControlTypeId = 50020;
constexpr CONTROLTYPEID ListItemControlTypeId = 50007;
constexpr CONTROLTYPEID ListControlTypeId = 50008;

// Events.
constexpr EVENTID AutomationPropertyChangedEventId = 20004;
constexpr EVENTID AutomationFocusChangedEventId = 20005;
constexpr EVENTID SelectionItemElementSelectedEventId = 20012;
// Windows 8 and later.
constexpr EVENTID LiveRegionChangedEventId = 20024;
constexpr EVENTID NotificationEventId = 20035;

// ---- uiautomationcoreapi.h ----

// The object id of WM_GETOBJECT with which UI Automation asks a window for its provider.
constexpr LONG RootObjectId = -25;
// The first number of a runtime id that the system completes with the host window's own.
constexpr int AppendRuntimeId = 3;

constexpr HRESULT E_ElementNotEnabled = static_cast<HRESULT>(0x80040200);
constexpr HRESULT E_ElementNotAvailable = static_cast<HRESULT>(0x80040201);
constexpr HRESULT E_InvalidOperation = static_cast<HRESULT>(0x80131509);

// ---- uiautomationcore.idl ----

enum NavigateDirection {
    NavigateDirection_Parent = 0,
    NavigateDirection_NextSibling = 1,
    NavigateDirection_PreviousSibling = 2,
    NavigateDirection_FirstChild = 3,
    NavigateDirection_LastChild = 4,
};

enum ProviderOptions {
    ProviderOptions_ClientSideProvider = 0x1,
    ProviderOptions_ServerSideProvider = 0x2,
    ProviderOptions_NonClientAreaProvider = 0x4,
    ProviderOptions_OverrideProvider = 0x8,
    ProviderOptions_ProviderOwnsSetFocus = 0x10,
    ProviderOptions_UseComThreading = 0x20,
    ProviderOptions_RefuseNonClientSupport = 0x40,
    ProviderOptions_HasNativeIAccessible = 0x80,
    ProviderOptions_UseClientCoordinates = 0x100,
};

enum RowOrColumnMajor {
    RowOrColumnMajor_RowMajor = 0,
    RowOrColumnMajor_ColumnMajor = 1,
    RowOrColumnMajor_Indeterminate = 2,
};

// The values of LiveSettingPropertyId.
enum LiveSetting {
    LiveSetting_Off = 0,
    LiveSetting_Polite = 1,
    LiveSetting_Assertive = 2,
};

enum NotificationKind {
    NotificationKind_ItemAdded = 0,
    NotificationKind_ItemRemoved = 1,
    NotificationKind_ActionCompleted = 2,
    NotificationKind_ActionAborted = 3,
    NotificationKind_Other = 4,
};

enum NotificationProcessing {
    NotificationProcessing_ImportantAll = 0,
    NotificationProcessing_ImportantMostRecent = 1,
    NotificationProcessing_All = 2,
    NotificationProcessing_MostRecent = 3,
    NotificationProcessing_CurrentThenMostRecent = 4,
};

// Screen coordinates in physical pixels (a per-monitor aware program's own).
struct UiaRect {
    double left;
    double top;
    double width;
    double height;
};

// {d6dd68d1-86fd-4332-8666-9abedea2d24c}
constexpr GUID IID_IRawElementProviderSimple = {
    0xd6dd68d1, 0x86fd, 0x4332, {0x86, 0x66, 0x9a, 0xbe, 0xde, 0xa2, 0xd2, 0x4c}};
// {f7063da8-8359-439c-9297-bbc5299a7d87}
constexpr GUID IID_IRawElementProviderFragment = {
    0xf7063da8, 0x8359, 0x439c, {0x92, 0x97, 0xbb, 0xc5, 0x29, 0x9a, 0x7d, 0x87}};
// {620ce2a5-ab8f-40a9-86cb-de3c75599b58}
constexpr GUID IID_IRawElementProviderFragmentRoot = {
    0x620ce2a5, 0xab8f, 0x40a9, {0x86, 0xcb, 0xde, 0x3c, 0x75, 0x59, 0x9b, 0x58}};
// {54fcb24b-e18e-47a2-b4d3-eccbe77599a2}
constexpr GUID IID_IInvokeProvider = {
    0x54fcb24b, 0xe18e, 0x47a2, {0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2}};
// {b17d6187-0907-464b-a168-0ef17a1572b1}
constexpr GUID IID_IGridProvider = {
    0xb17d6187, 0x0907, 0x464b, {0xa1, 0x68, 0x0e, 0xf1, 0x7a, 0x15, 0x72, 0xb1}};
// {d02541f1-fb81-4d64-ae32-f520f8a6dbd1}
constexpr GUID IID_IGridItemProvider = {
    0xd02541f1, 0xfb81, 0x4d64, {0xae, 0x32, 0xf5, 0x20, 0xf8, 0xa6, 0xdb, 0xd1}};
// {9c860395-97b3-490a-b52a-858cc22af166}
constexpr GUID IID_ITableProvider = {
    0x9c860395, 0x97b3, 0x490a, {0xb5, 0x2a, 0x85, 0x8c, 0xc2, 0x2a, 0xf1, 0x66}};
// {fb8b03af-3bdf-48d4-bd36-1a65793be168}
constexpr GUID IID_ISelectionProvider = {
    0xfb8b03af, 0x3bdf, 0x48d4, {0xbd, 0x36, 0x1a, 0x65, 0x79, 0x3b, 0xe1, 0x68}};
// {2acad808-b2d4-452d-a407-91ff1ad167b2}
constexpr GUID IID_ISelectionItemProvider = {
    0x2acad808, 0xb2d4, 0x452d, {0xa4, 0x07, 0x91, 0xff, 0x1a, 0xd1, 0x67, 0xb2}};
// {b9734fa6-771f-4d78-9c90-2517999349cd}
constexpr GUID IID_ITableItemProvider = {
    0xb9734fa6, 0x771f, 0x4d78, {0x9c, 0x90, 0x25, 0x17, 0x99, 0x93, 0x49, 0xcd}};

struct IRawElementProviderSimple : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID patternId,
                                                         IUnknown** pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID propertyId, VARIANT* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    get_HostRawElementProvider(IRawElementProviderSimple** pRetVal) = 0;
};

struct IRawElementProviderFragmentRoot;

struct IRawElementProviderFragment : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction,
                                               IRawElementProviderFragment** pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;
    virtual HRESULT STDMETHODCALLTYPE
    get_FragmentRoot(IRawElementProviderFragmentRoot** pRetVal) = 0;
};

struct IRawElementProviderFragmentRoot : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE
    ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** pRetVal) = 0;
};

struct IInvokeProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};

struct IGridProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetItem(int row, int column,
                                              IRawElementProviderSimple** pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RowCount(int* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ColumnCount(int* pRetVal) = 0;
};

struct IGridItemProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Row(int* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Column(int* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RowSpan(int* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ColumnSpan(int* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ContainingGrid(IRawElementProviderSimple** pRetVal) = 0;
};

// Both table interfaces derive from IUnknown alone; an element with the Table pattern also has the
// Grid pattern, and a table item the GridItem pattern.
struct ITableProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetRowHeaders(SAFEARRAY** pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetColumnHeaders(SAFEARRAY** pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RowOrColumnMajor(RowOrColumnMajor* pRetVal) = 0;
};

struct ITableItemProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetRowHeaderItems(SAFEARRAY** pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetColumnHeaderItems(SAFEARRAY** pRetVal) = 0;
};

struct ISelectionProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CanSelectMultiple(BOOL* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSelectionRequired(BOOL* pRetVal) = 0;
};

struct ISelectionItemProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    get_SelectionContainer(IRawElementProviderSimple** pRetVal) = 0;
};

// ---- The functions of uiautomationcore.dll (uiautomationcoreapi.h), as pointer types ----

using ReturnRawElementProviderFn = LRESULT(WINAPI*)(HWND hwnd, WPARAM wParam, LPARAM lParam,
                                                    IRawElementProviderSimple* provider);
using HostProviderFromHwndFn = HRESULT(WINAPI*)(HWND hwnd, IRawElementProviderSimple** provider);
using RaiseAutomationEventFn = HRESULT(WINAPI*)(IRawElementProviderSimple* provider, EVENTID id);
using RaiseAutomationPropertyChangedEventFn = HRESULT(WINAPI*)(IRawElementProviderSimple* provider,
                                                               PROPERTYID id, VARIANT oldValue,
                                                               VARIANT newValue);
// Windows 10 version 1709 and later.
using RaiseNotificationEventFn = HRESULT(WINAPI*)(IRawElementProviderSimple* provider,
                                                  NotificationKind kind,
                                                  NotificationProcessing processing,
                                                  BSTR displayString, BSTR activityId);
using ClientsAreListeningFn = BOOL(WINAPI*)();
// Windows 8 and later.
using DisconnectProviderFn = HRESULT(WINAPI*)(IRawElementProviderSimple* provider);

} // namespace uia
