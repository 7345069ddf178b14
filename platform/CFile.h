// A file on disk, read or written whole by the program: its path in UTF-8, converted where the
// system is called. The object owns the open file and closes it when it goes.
#pragma once

#include "CString.h"
#include "WinTypes.h"

#include <cstdint>
#include <string>

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeCreateNew = 0x2000, // created only where no file (nor folder) has the name yet
    };

    CFile() = default;
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens `path` for reading (modeRead) or writing (modeCreateNew | modeWrite: a new file that
    // takes nothing's place). Only a file on a disk: not a folder, a device or a pipe. FALSE when
    // it cannot, also where modeCreateNew finds the name taken.
    BOOL Open(LPCSTR path, UINT flags);
    // Its length in bytes; UINT64_MAX if it cannot be told.
    std::uint64_t GetLength() const;
    // Reads up to `count` bytes into `buffer`; the number read, 0 at the end or on a failure.
    UINT Read(void* buffer, UINT count);
    // Writes all `count` bytes; FALSE if not all could be written.
    BOOL Write(const void* buffer, UINT count);
    // Makes sure what was written is on the disk, not in a cache of the system.
    BOOL Flush();
    BOOL Close();

    // Renames `from` to `to`, replacing a file there (never leaving neither): FALSE when it cannot.
    static BOOL Rename(LPCSTR from, LPCSTR to);
    static BOOL Remove(LPCSTR path);

    // The open file: a handle of the system's, or the headless back end's descriptor.
    std::intptr_t m_hFile = -1;
};
