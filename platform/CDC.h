// A drawing surface (device context) and the figures drawn on it.
//
// Who owns what:
// - A CDC from CWnd::GetDC is owned by the layer: it stays valid until it is handed to
//   CWnd::ReleaseDC, which gives the device context back to the window it came from and deletes
//   the CDC. A CPaintDC (CPaintDC.h) is a local object of the paint handler.
// - The surface borrows the brushes selected into it. Before the device context is given back,
//   the layer selects the surface's original brush again, so a brush is never destroyed while
//   selected; callers need not keep the brush that SelectObject returns.
#pragma once

#include "WinTypes.h"

class CBrush;

class CDC {
public:
    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC() = default;

    HDC GetSafeHdc() const { return m_hDC; }

    // Fills the following figures with the brush's colour. Returns the brush selected before, or
    // null if that was the surface's own.
    CBrush* SelectObject(CBrush* brush);

    // A figure filled with the selected brush and outlined with the surface's pen (solid black, one
    // pixel wide); the right and bottom edges lie outside the figure.
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Ellipse(int left, int top, int right, int bottom);

    // Draws an icon with its top left corner at (x, y).
    BOOL DrawIcon(int x, int y, HICON icon);

protected:
    friend class CWnd;

    HDC m_hDC = nullptr;
    HWND m_hWndOwner = nullptr;        // the window whose device context this is
    CBrush* m_pBrush = nullptr;        // the brush selected by the caller, if any
    HBRUSH m_hOriginalBrush = nullptr; // the surface's own brush, selected again at release
    void RestoreOriginalBrush();
};
