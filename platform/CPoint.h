// A point in pixels; signed, so coordinates left of or above a window's origin stay negative.
#pragma once

#include "WinTypes.h"

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int px, int py) : POINT{px, py} {}
};
