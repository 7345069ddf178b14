// The Win32 back end's drawing: CDC, CPaintDC and CBrush as one-to-one calls of gdi32 and user32.
//
// Who owns what: a CBrush owns its HBRUSH; a CDC only borrows the brushes selected into it and puts
// the device context's own brush back before the context is given back (RestoreOriginalBrush), so
// DeleteObject never meets a selected brush. A CPaintDC owns its painting from BeginPaint to
// EndPaint.
#include "CBrush.h"
#include "CDC.h"
#include "CPaintDC.h"
#include "CWnd.h"

// ---- CBrush ----

CBrush::CBrush(COLORREF color) : m_hBrush(::CreateSolidBrush(color)), m_color(color) {}

CBrush::~CBrush() {
    if (m_hBrush)
        ::DeleteObject(m_hBrush);
}

// ---- CDC ----

CBrush* CDC::SelectObject(CBrush* brush) {
    if (!m_hDC || !brush)
        return nullptr;
    HGDIOBJ previous = ::SelectObject(m_hDC, brush->GetSafeHandle());
    if (!m_hOriginalBrush)
        m_hOriginalBrush = static_cast<HBRUSH>(previous);
    CBrush* previousBrush = m_pBrush;
    m_pBrush = brush;
    return previousBrush;
}

void CDC::RestoreOriginalBrush() {
    if (m_hDC && m_hOriginalBrush)
        ::SelectObject(m_hDC, m_hOriginalBrush);
    m_hOriginalBrush = nullptr;
    m_pBrush = nullptr;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    return ::Rectangle(m_hDC, left, top, right, bottom);
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
    return ::Ellipse(m_hDC, left, top, right, bottom);
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    return ::DrawIcon(m_hDC, x, y, icon);
}

// ---- CPaintDC ----

CPaintDC::CPaintDC(CWnd* wnd) : m_hWndPaint(wnd ? wnd->m_hWnd : nullptr), m_ps{} {
    if (m_hWndPaint) {
        m_hDC = ::BeginPaint(m_hWndPaint, &m_ps);
        m_hWndOwner = m_hWndPaint;
    }
}

CPaintDC::~CPaintDC() {
    if (!m_hWndPaint)
        return;
    RestoreOriginalBrush();
    ::EndPaint(m_hWndPaint, &m_ps);
}
