// The walk over the message maps, shared by both back ends.
#include "CCmdTarget.h"

const MessageMap* CCmdTarget::GetThisMessageMap() {
    static const MessageMapEntry entries[] = {{0, 0, nullptr}};
    static const MessageMap map = {nullptr, entries};
    return &map;
}

const MessageMap* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const MessageMapEntry* CCmdTarget::FindMessageEntry(UINT message, WPARAM wParam) const {
    const UINT commandId = LOWORD(wParam);
    const UINT notifyCode = HIWORD(wParam);
    for (const MessageMap* map = GetMessageMap(); map;
         map = map->getBaseMap ? map->getBaseMap() : nullptr) {
        for (const MessageMapEntry* entry = map->entries; entry->thunk; ++entry) {
            if (entry->message != message)
                continue;
            if (message == WM_COMMAND &&
                (entry->id != commandId ||
                 (entry->notifyCode == kCommandNotifications ? notifyCode > 1
                                                             : entry->notifyCode != notifyCode)))
                continue;
            return entry;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::DispatchToHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const MessageMapEntry* entry = FindMessageEntry(message, wParam);
    if (!entry)
        return FALSE;
    const LRESULT value = entry->thunk(this, wParam, lParam);
    if (result)
        *result = value;
    return TRUE;
}
