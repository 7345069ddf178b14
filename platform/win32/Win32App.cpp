// The Win32 back end's module services: the instance, the program's name, the application loop,
// resources (strings, icons) and the file version read from the program's own version block.
#include "Backend.h"
#include "CString.h"
#include "CWinApp.h"

#include <cstring>

namespace backend {

HINSTANCE DefaultInstance() {
    return ::GetModuleHandleA(nullptr);
}

CString ModuleName(HINSTANCE instance) {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(instance, path, MAX_PATH);
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    std::string base = name;
    if (const size_t dot = base.rfind('.'); dot != std::string::npos)
        base.resize(dot);
    return CString(base.c_str());
}

int RunMessageLoop() {
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

} // namespace backend

BOOL CString::LoadString(UINT id) {
    // LoadStringA with a null buffer size does not give the length; the table's strings are short.
    char buffer[1024];
    const int length = ::LoadStringA(AfxGetInstanceHandle(), id, buffer, sizeof buffer);
    m_text.assign(buffer, length > 0 ? static_cast<size_t>(length) : 0);
    return length > 0;
}

HICON CWinApp::LoadIcon(UINT id) const {
    return ::LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(id));
}

CString AfxGetFileVersion() {
    // The version block starts with its header and key ("VS_VERSION_INFO"), then the fixed part,
    // aligned on 32 bits and marked by its signature. Read straight from the resource, so the
    // program needs no version library.
    HINSTANCE module = AfxGetInstanceHandle();
    HRSRC resource = ::FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16));
    if (!resource)
        return CString();
    HGLOBAL handle = ::LoadResource(module, resource);
    const auto* block = static_cast<const BYTE*>(handle ? ::LockResource(handle) : nullptr);
    const DWORD size = ::SizeofResource(module, resource);
    if (!block)
        return CString();
    for (DWORD offset = 0; offset + sizeof(VS_FIXEDFILEINFO) <= size; offset += 4) {
        VS_FIXEDFILEINFO info;
        std::memcpy(&info, block + offset, sizeof info);
        if (info.dwSignature != 0xFEEF04BD)
            continue;
        CString version;
        version.Format("%u.%u.%u.%u", HIWORD(info.dwFileVersionMS), LOWORD(info.dwFileVersionMS),
                       HIWORD(info.dwFileVersionLS), LOWORD(info.dwFileVersionLS));
        return version;
    }
    return CString();
}
