// The headless back end's files and file dialogs: files are the test machine's own (POSIX calls,
// paths as given), and each file dialog gets the answer the test set (Headless.h).
#include "CFile.h"
#include "CFileDialog.h"
#include "CWnd.h"
#include "HeadlessState.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the disk still takes (headless::SetDiskRoom); negative: no end.
long long g_diskRoom = -1;

std::function<std::string(const headless::FileDialogSeen&)>& FileDialogAnswer() {
    static std::function<std::string(const headless::FileDialogSeen&)> answer;
    return answer;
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
    const int create = (flags & modeCreateNew) ? O_CREAT | O_EXCL : 0;
    const int mode = write ? O_WRONLY | create : O_RDONLY;
    const int fd = ::open(path, mode | O_CLOEXEC | (write ? 0 : O_NONBLOCK), 0644);
    if (fd < 0)
        return FALSE;
    struct stat info;
    // Only a file on a disk: a fifo or a device could hand over bytes without end.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return FALSE;
    }
    m_hFile = fd;
    return TRUE;
}

std::uint64_t CFile::GetLength() const {
    struct stat info;
    if (m_hFile < 0 || ::fstat(static_cast<int>(m_hFile), &info) != 0)
        return UINT64_MAX;
    return static_cast<std::uint64_t>(info.st_size);
}

UINT CFile::Read(void* buffer, UINT count) {
    if (m_hFile < 0)
        return 0;
    ssize_t got;
    do
        got = ::read(static_cast<int>(m_hFile), buffer, count);
    while (got < 0 && errno == EINTR);
    return got > 0 ? static_cast<UINT>(got) : 0;
}

BOOL CFile::Write(const void* buffer, UINT count) {
    if (m_hFile < 0)
        return FALSE;
    const char* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        const UINT fits = g_diskRoom < 0 || static_cast<long long>(count) <= g_diskRoom
                              ? count
                              : static_cast<UINT>(g_diskRoom);
        if (fits == 0)
            return FALSE; // the disk is full
        const ssize_t put = ::write(static_cast<int>(m_hFile), bytes, fits);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return FALSE;
        bytes += put;
        count -= static_cast<UINT>(put);
        if (g_diskRoom >= 0)
            g_diskRoom -= put;
    }
    return TRUE;
}

BOOL CFile::Flush() {
    return m_hFile >= 0 && ::fsync(static_cast<int>(m_hFile)) == 0;
}

BOOL CFile::Close() {
    if (m_hFile < 0)
        return TRUE;
    const int closed = ::close(static_cast<int>(m_hFile));
    m_hFile = -1;
    return closed == 0;
}

BOOL CFile::Rename(LPCSTR from, LPCSTR to) {
    return from && to && std::rename(from, to) == 0;
}

BOOL CFile::Remove(LPCSTR path) {
    return path && ::unlink(path) == 0;
}

// ---- CFileDialog ----

INT_PTR CFileDialog::DoModal() {
    headless::FileDialogSeen seen;
    seen.open = m_bOpenFileDialog != FALSE;
    seen.title = m_strTitle.str();
    seen.filter = m_strFilter.str();
    seen.defaultExtension = m_strDefaultExtension.str();
    seen.fileName = m_strPath.str();
    seen.flags = m_nFlags;
    headless::Event& event = headless::detail::Record(
        headless::EventKind::FileDialog, m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr);
    event.text = seen.title;
    event.caption = seen.filter;
    event.flags = seen.open ? 1 : 0;
    m_nError = 0;
    // Its loop dispatches what was posted to the owner, as the system's dialog does, once it shows.
    if (m_pParentWnd && m_pParentWnd->m_hWnd)
        if (CWnd* owner = CWnd::FromHandlePermanent(m_pParentWnd->m_hWnd))
            headless::DeliverPosted(*owner);
    const std::string chosen = FileDialogAnswer() ? FileDialogAnswer()(seen) : std::string();
    if (chosen.empty())
        return IDCANCEL;
    m_strPath = chosen.c_str();
    return IDOK;
}

namespace headless {

void SetDiskRoom(long long bytes) {
    g_diskRoom = bytes;
}

void SetFileDialogAnswer(std::function<std::string(const FileDialogSeen&)> answer) {
    FileDialogAnswer() = std::move(answer);
}

} // namespace headless
