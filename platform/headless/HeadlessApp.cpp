// The headless back end's module: resources from the program's ResourceSet, the icon size, the
// version, and an application loop with nothing to wait for.
#include "Backend.h"
#include "CString.h"
#include "CWinApp.h"
#include "HeadlessState.h"

#include <map>

namespace backend {

HINSTANCE DefaultInstance() {
    static HINSTANCE__ instance;
    // The one static instance is handed out every time, with its resources pointer set anew on
    // each call.
    instance.resources = &headless::ModuleResources();
    return &instance;
}

CString ModuleName(HINSTANCE instance) {
    const char* name = instance && instance->resources ? instance->resources->moduleName : nullptr;
    return CString(name ? name : "");
}

int RunMessageLoop() {
    return 0;
}

} // namespace backend

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXICON:
    case SM_CYICON:
        // The same answer for width and height, so CDC::DrawIcon records a 32 by 32 square.
        return 32;
    default:
        return 0;
    }
}

BOOL CString::LoadString(UINT id) {
    // An entry with the id but a null text is passed over and the search goes on. When nothing
    // fits, the old text is cleared as well.
    for (const auto& entry : headless::ModuleResources().strings)
        if (entry.id == id && entry.text) {
            m_text = entry.text;
            return TRUE;
        }
    m_text.clear();
    return FALSE;
}

HICON CWinApp::LoadIcon(UINT id) const {
    return headless::detail::IconOf(id);
}

HCURSOR CWinApp::LoadStandardCursor(UINT id) const {
    static std::map<UINT, HCURSOR__> cursors;
    // The map never moves its entries, so a handle given out earlier stays valid as more cursors
    // are loaded.
    HCURSOR__& cursor = cursors[id];
    cursor.id = id;
    return &cursor;
}

CString AfxGetFileVersion() {
    const char* version = headless::ModuleResources().fileVersion;
    return CString(version ? version : "");
}
