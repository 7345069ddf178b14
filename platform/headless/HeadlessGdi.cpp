// The headless back end's drawing: surfaces, brushes, figures and icons, all recorded.
//
// Who owns what: a surface record is created by CWnd::GetDC or CPaintDC and deleted when it is
// given back; a brush record lives as long as its CBrush. Icons are shared resources, never freed.
#include "CBrush.h"
#include "CDC.h"
#include "CPaintDC.h"
#include "CWnd.h"
#include "HeadlessState.h"

#include <algorithm>
#include <map>

using headless::EventKind;
using headless::detail::Record;

namespace headless::detail {

int g_openSurfaces = 0;
int g_liveBrushes = 0;
int g_liveWindows = 0;
// The surfaces open now. CBrush's destructor searches them for its brush, and CWnd::DestroyWindow
// for those drawing on the window that goes.
std::vector<HDC__*> g_surfaces;

HBRUSH__* StockBrush() {
    static HBRUSH__ white{0x00FFFFFF, true};
    return &white;
}

HICON IconOf(UINT id) {
    static std::map<UINT, HICON__> icons;
    const auto& list = ModuleResources().icons;
    // An id that the program's resources do not list gives null, which CDC::DrawIcon refuses.
    if (std::find(list.begin(), list.end(), id) == list.end())
        return nullptr;
    HICON__& icon = icons[id];
    icon.id = id;
    return &icon;
}

} // namespace headless::detail

namespace {

void RecordFigure(EventKind kind, HDC__* surface, int left, int top, int right, int bottom) {
    headless::Event& event = Record(kind, surface->wnd);
    // Recorded in the coordinates of the surface's window: with an origin of (30, 20), a figure at
    // (0, 0, 10, 10) is recorded as (30, 20, 40, 30).
    event.rect = CRect(left + surface->origin.x, top + surface->origin.y, right + surface->origin.x,
                       bottom + surface->origin.y);
    event.color = surface->brush ? surface->brush->color : 0;
}

} // namespace

// ---- CBrush ----

CBrush::CBrush(COLORREF color) : m_hBrush(new HBRUSH__{color, false}), m_color(color) {
    ++headless::detail::g_liveBrushes;
    Record(EventKind::CreateBrush).color = color;
}

CBrush::~CBrush() {
    bool selected = false;
    // The event's flags tell whether an open surface still has this brush selected. The search
    // compares handles, so it comes before the record is deleted.
    for (HDC__* surface : headless::detail::g_surfaces)
        selected = selected || surface->brush == m_hBrush;
    headless::Event& event = Record(EventKind::DeleteBrush);
    event.color = m_color;
    event.flags = selected ? 1 : 0;
    --headless::detail::g_liveBrushes;
    delete m_hBrush;
}

// ---- CDC ----

CBrush* CDC::SelectObject(CBrush* brush) {
    if (!m_hDC || !brush)
        return nullptr;
    // Only the first selection saves the surface's own brush, so RestoreOriginalBrush goes back to
    // it however many brushes were selected in between.
    if (!m_hOriginalBrush)
        m_hOriginalBrush = m_hDC->brush;
    CBrush* previous = m_pBrush;
    m_pBrush = brush;
    m_hDC->brush = brush->GetSafeHandle();
    headless::Event& event = Record(EventKind::SelectBrush, m_hDC->wnd);
    event.color = brush->GetColor();
    return previous;
}

void CDC::RestoreOriginalBrush() {
    if (m_hDC && m_hOriginalBrush)
        m_hDC->brush = m_hOriginalBrush;
    // With the saved brush forgotten, a second call changes nothing, and the next SelectObject
    // saves the surface's brush anew.
    m_hOriginalBrush = nullptr;
    m_pBrush = nullptr;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    if (!m_hDC)
        return FALSE;
    RecordFigure(EventKind::Rectangle, m_hDC, left, top, right, bottom);
    return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
    if (!m_hDC)
        return FALSE;
    RecordFigure(EventKind::Ellipse, m_hDC, left, top, right, bottom);
    return TRUE;
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    if (!m_hDC || !icon)
        return FALSE;
    headless::Event& event = Record(EventKind::DrawIcon, m_hDC->wnd);
    event.id = icon->id;
    event.rect = CRect(x + m_hDC->origin.x, y + m_hDC->origin.y,
                       x + m_hDC->origin.x + GetSystemMetrics(SM_CXICON),
                       y + m_hDC->origin.y + GetSystemMetrics(SM_CYICON));
    return TRUE;
}

// ---- CPaintDC ----

CPaintDC::CPaintDC(CWnd* wnd) : m_hWndPaint(wnd ? wnd->m_hWnd : nullptr) {
    if (!m_hWndPaint)
        return;
    Record(EventKind::BeginPaint, m_hWndPaint);
    // Cleared when painting begins, not when it ends, so an Invalidate made while painting stays
    // pending for the next paint.
    m_hWndPaint->paintPending = false;
    m_hWndPaint->erasePending = false;
    m_hDC = new HDC__;
    m_hDC->wnd = m_hWndPaint;
    m_hDC->brush = headless::detail::StockBrush();
    m_hWndOwner = m_hWndPaint;
    headless::detail::g_surfaces.push_back(m_hDC);
    ++headless::detail::g_openSurfaces;
}

CPaintDC::~CPaintDC() {
    // Without a window the constructor opened no surface and recorded no BeginPaint, so there is
    // nothing to end.
    if (!m_hDC)
        return;
    // This writes to the surface, so it must come before the delete below.
    RestoreOriginalBrush();
    Record(EventKind::EndPaint, m_hDC->wnd); // null once the window is destroyed
    auto& surfaces = headless::detail::g_surfaces;
    surfaces.erase(std::remove(surfaces.begin(), surfaces.end(), m_hDC), surfaces.end());
    --headless::detail::g_openSurfaces;
    delete m_hDC;
}
