// Paths of MAX_PATH characters or more, as the system's wide file functions take them: behind the
// extended-length prefix, "\\?\" (or "\\?\UNC\" for a share). The Win32 back end gives it to the
// full paths that need it; plain text work, the same on every system.
#pragma once

#include <cstddef>
#include <string>

// The characters of the longest path the system's file functions take without the prefix, its
// terminating null included (MAX_PATH).
constexpr std::size_t kMaxPathWithoutPrefix = 260;

// Whether `path` must take the prefix to reach the system: a full path, of a drive ("C:\...") or
// of a share ("\\server\share\..."), with either slash, of MAX_PATH characters or more, that has
// no prefix yet (nor is a device's, "\\.\"). Relative paths, and short ones, go as they are.
bool NeedsLongPathPrefix(const std::wstring& path);

// `fullPath` behind its prefix: "\\?\C:\..." for a drive's, "\\?\UNC\server\share\..." for a
// share's. The prefix turns the system's own tidying of a path off, so `fullPath` must already be
// as GetFullPathNameW makes it: backslashes only, no "." or ".." parts. Any other path (relative,
// or prefixed already) is returned as it is.
std::wstring WithLongPathPrefix(const std::wstring& fullPath);
