// The Win32 back end's files and file dialogs: CreateFileW and its kin for the files, the common
// dialogs of comdlg32 (GetOpenFileNameW, GetSaveFileNameW) for choosing one. Paths are UTF-8 in the
// layer and UTF-16 here; a full path of MAX_PATH characters or more (a deep folder, or the name
// of the new file beside the one saved to) reaches the file functions behind the "\\?\" prefix,
// without which Windows refuses it. Wine takes such paths without the prefix too, so only Windows
// itself shows that they need it. Who owns what: the CFile owns its handle until Close.
#include "CFile.h"
#include "CFileDialog.h"
#include "CWnd.h"
#include "LongPath.h"
#include "Utf16.h"

#include <commdlg.h>

#include <cwchar>
#include <string>

namespace {

HANDLE Handle(std::intptr_t file) {
    return reinterpret_cast<HANDLE>(file);
}

static_assert(kMaxPathWithoutPrefix == MAX_PATH, "the limit the prefix lifts is MAX_PATH");

// `path` as the file functions take it: as it is, or, a full path too long for them without the
// prefix, made whole by the system (its "/" and its "." and ".." parts, which a prefixed path
// may not have) and prefixed.
std::wstring SystemPath(LPCSTR path) {
    std::wstring wide = win32::Widen(path);
    if (!NeedsLongPathPrefix(wide))
        return wide;
    const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return wide;
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), size, &full[0], nullptr);
    if (length == 0 || length >= size)
        return wide;
    full.resize(length);
    return WithLongPathPrefix(full);
}

} // namespace

// ---- CFile ----

CFile::~CFile() {
    Close();
}

BOOL CFile::Open(LPCSTR path, UINT flags) {
    Close();
    if (!path || !*path)
        return FALSE;
    const bool write = (flags & modeWrite) != 0;
    const DWORD disposition = !write                    ? OPEN_EXISTING
                              : (flags & modeCreateNew) ? CREATE_NEW
                                                        : OPEN_EXISTING;
    HANDLE file = ::CreateFileW(SystemPath(path).c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                                write ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    // Only a file on a disk: a device or a pipe could hand over bytes without end.
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        return FALSE;
    }
    m_hFile = reinterpret_cast<std::intptr_t>(file);
    return TRUE;
}

std::uint64_t CFile::GetLength() const {
    LARGE_INTEGER size;
    if (m_hFile == -1 || !::GetFileSizeEx(Handle(m_hFile), &size) || size.QuadPart < 0)
        return UINT64_MAX;
    return static_cast<std::uint64_t>(size.QuadPart);
}

UINT CFile::Read(void* buffer, UINT count) {
    DWORD got = 0;
    if (m_hFile == -1 || !::ReadFile(Handle(m_hFile), buffer, count, &got, nullptr))
        return 0;
    return got;
}

BOOL CFile::Write(const void* buffer, UINT count) {
    if (m_hFile == -1)
        return FALSE;
    const char* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        DWORD put = 0;
        if (!::WriteFile(Handle(m_hFile), bytes, count, &put, nullptr) || put == 0)
            return FALSE;
        bytes += put;
        count -= put;
    }
    return TRUE;
}

BOOL CFile::Flush() {
    return m_hFile != -1 && ::FlushFileBuffers(Handle(m_hFile));
}

BOOL CFile::Close() {
    if (m_hFile == -1)
        return TRUE;
    const BOOL closed = ::CloseHandle(Handle(m_hFile));
    m_hFile = -1;
    return closed;
}

BOOL CFile::Rename(LPCSTR from, LPCSTR to) {
    if (!from || !to)
        return FALSE;
    return ::MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

BOOL CFile::Remove(LPCSTR path) {
    return path && ::DeleteFileW(SystemPath(path).c_str());
}

// ---- CFileDialog ----

INT_PTR CFileDialog::DoModal() {
    // The filter's '|' become the nulls the system separates its parts with; it ends with two.
    std::wstring filter = win32::Widen(m_strFilter);
    for (wchar_t& c : filter)
        if (c == L'|')
            c = L'\0';
    filter.append(2, L'\0');
    const std::wstring extension = win32::Widen(m_strDefaultExtension);
    const std::wstring title = win32::Widen(m_strTitle);
    // Room for the longest path Windows takes.
    std::wstring path(32768, L'\0');
    const std::wstring proposed = win32::Widen(m_strPath);
    if (proposed.size() < path.size())
        path.replace(0, proposed.size(), proposed);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    dialog.lpstrFilter = m_strFilter.IsEmpty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = &path[0];
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    // The program's current folder stays where it was, whatever folder the player browses to.
    dialog.Flags = m_nFlags | OFN_EXPLORER | OFN_NOCHANGEDIR;
    const BOOL chosen =
        m_bOpenFileDialog ? ::GetOpenFileNameW(&dialog) : ::GetSaveFileNameW(&dialog);
    if (!chosen) {
        m_nError = ::CommDlgExtendedError();
        return IDCANCEL;
    }
    m_nError = 0;
    m_strPath =
        win32::Narrow(path.c_str(), static_cast<int>(::wcsnlen(path.c_str(), path.size()))).c_str();
    return IDOK;
}
