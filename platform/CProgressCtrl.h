// A progress bar control of a dialog: a bar that fills from its lower bound to its upper one. The
// wrapper borrows the control's window (DDX_Control attaches it).
#pragma once

#include "CWnd.h"

class CProgressCtrl : public CWnd {
public:
    void SetRange32(int lower, int upper);
    // Moves the bar to `position` (kept within the range); returns the position before.
    int SetPos(int position);
};
