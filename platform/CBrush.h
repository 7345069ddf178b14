// A solid brush. The object owns its GDI brush: created with the object, deleted when it is
// destroyed. It must not be selected into a drawing surface any more by then; CWnd::ReleaseDC
// takes care of that by putting the surface's own brush back.
#pragma once

#include "WinTypes.h"

class CBrush {
public:
    explicit CBrush(COLORREF color);
    CBrush(const CBrush&) = delete;
    CBrush& operator=(const CBrush&) = delete;
    ~CBrush();

    HBRUSH GetSafeHandle() const { return m_hBrush; }
    COLORREF GetColor() const { return m_color; }

private:
    HBRUSH m_hBrush;
    COLORREF m_color;
};
