// Paths past MAX_PATH: see LongPath.h.
#include "LongPath.h"

namespace {

bool IsSlash(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool IsLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// "C:\..." or "C:/...": a drive's full path (not "C:name", which is relative to that drive's
// current folder).
bool IsDrivePath(const std::wstring& path) {
    return path.size() >= 3 && IsLetter(path[0]) && path[1] == L':' && IsSlash(path[2]);
}

// Two slashes and a name: a share's, "\\server\share\...". The prefixed ("\\?\") and device
// ("\\.\") paths begin the same way and are not shares.
bool IsSharePath(const std::wstring& path) {
    if (path.size() < 3 || !IsSlash(path[0]) || !IsSlash(path[1]) || IsSlash(path[2]))
        return false;
    const bool prefixed =
        (path[2] == L'?' || path[2] == L'.') && (path.size() == 3 || IsSlash(path[3]));
    return !prefixed;
}

} // namespace

bool NeedsLongPathPrefix(const std::wstring& path) {
    return path.size() >= kMaxPathWithoutPrefix && (IsDrivePath(path) || IsSharePath(path));
}

std::wstring WithLongPathPrefix(const std::wstring& fullPath) {
    if (IsDrivePath(fullPath))
        return L"\\\\?\\" + fullPath;
    if (IsSharePath(fullPath))
        return L"\\\\?\\UNC\\" + fullPath.substr(2);
    return fullPath;
}
