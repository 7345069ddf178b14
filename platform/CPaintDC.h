// Painting of a window, for the paint handler: begins painting when constructed and ends it when
// destroyed. The device context belongs to the painting and goes with the object.
#pragma once

#include "CDC.h"

class CWnd;

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;

private:
    HWND m_hWndPaint;
#ifdef _WIN32
    PAINTSTRUCT m_ps;
#endif
};
