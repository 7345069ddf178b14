// The Win32 back end's module services: the instance, the program's name, the application loop,
// resources (strings, icons) and the file version read from the program's own version block.
#include "Backend.h"
#include "CString.h"
#include "CWinApp.h"
#include "Utf16.h"

#include <cstring>

namespace backend {

HINSTANCE DefaultInstance() {
    return ::GetModuleHandleW(nullptr);
}

CString ModuleName(HINSTANCE instance) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(instance, path, MAX_PATH);
    std::string base = win32::Narrow(path, static_cast<int>(length));
    if (const size_t slash = base.find_last_of("\\/:"); slash != std::string::npos)
        base.erase(0, slash + 1);
    if (const size_t dot = base.rfind('.'); dot != std::string::npos)
        base.resize(dot);
    return CString(base.c_str());
}

int RunMessageLoop() {
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

} // namespace backend

BOOL CString::LoadString(UINT id) {
    // With a buffer size of 0, LoadStringW points at the string in the resource itself, which is
    // not null-terminated, and gives its length.
    const wchar_t* text = nullptr;
    const int length =
        ::LoadStringW(AfxGetInstanceHandle(), id, reinterpret_cast<LPWSTR>(&text), 0);
    m_text = win32::Narrow(text, length);
    return length > 0;
}

HICON CWinApp::LoadIcon(UINT id) const {
    return ::LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(id));
}

HCURSOR CWinApp::LoadStandardCursor(UINT id) const {
    return ::LoadCursorW(nullptr, MAKEINTRESOURCEW(id));
}

CString AfxGetFileVersion() {
    // The version block starts with its header and key ("VS_VERSION_INFO"), then the fixed part,
    // aligned on 32 bits and marked by its signature. Read straight from the resource, so the
    // program needs no version library.
    HINSTANCE module = AfxGetInstanceHandle();
    HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));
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
