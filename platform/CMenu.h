// A menu of a window: its menu bar or its system menu. The wrapper only borrows the handle; the
// menu belongs to the window and goes with it.
#pragma once

#include "WinTypes.h"

class CMenu {
public:
    HMENU m_hMenu = nullptr;

    // Sets or clears the check mark of the item with command id `id` (MF_CHECKED or MF_UNCHECKED;
    // items are addressed by command id). Returns the previous state, or 0xFFFFFFFF when the menu
    // has no such item.
    DWORD CheckMenuItem(UINT id, UINT check);

    // Appends a separator (MF_SEPARATOR) or a text item with a command id (MF_STRING).
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);

    // Enables (MF_ENABLED) or greys (MF_GRAYED) the item with command id `id`. Returns the previous
    // state, or 0xFFFFFFFF when the menu has no such item.
    UINT EnableMenuItem(UINT id, UINT enable);

    // The flags of the item with command id `id` (MF_CHECKED among them), or 0xFFFFFFFF when the
    // menu has no such item.
    UINT GetMenuState(UINT id, UINT flags = MF_BYCOMMAND) const;
};
