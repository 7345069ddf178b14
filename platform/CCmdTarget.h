// The root of every class that handles messages: it owns the walk over the message maps.
#pragma once

#include "MessageMap.h"

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    virtual const MessageMap* GetMessageMap() const;

    // The first entry for the message, searching this class's table and then its bases'; null
    // when none lists it. A WM_COMMAND entry matches the command id in the low word of wParam, for
    // a menu item, an accelerator or a button click (high word 0 or 1), or for a control's
    // notification the code the entry names.
    const MessageMapEntry* FindMessageEntry(UINT message, WPARAM wParam) const;

    // Calls the handler of the message if a table lists it; FALSE when none does.
    BOOL DispatchToHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

protected:
    static const MessageMap* GetThisMessageMap();
};
