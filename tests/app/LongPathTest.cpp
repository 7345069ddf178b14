// Paths of MAX_PATH characters or more, which the Win32 back end gives the system behind the "\\?\"
// prefix: which paths take it, and their prefixed form. That Windows refuses them without it is
// shown by Windows alone (Wine takes them either way), so the conversion is checked here, as text.
#include "LongPath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A path under `root` (with `slash` between its parts) of `length` characters exactly, its last
// part "partida.txt" after folders of 20 letters.
std::wstring PathOfLength(const std::wstring& root, wchar_t slash, std::size_t length) {
    const std::wstring name = L"partida.txt";
    std::wstring path = root;
    while (path.size() + 21 + name.size() <= length)
        path += std::wstring(20, L'p') + slash;
    path += std::wstring(length - path.size() - name.size(), L'q');
    path += name;
    return path;
}

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

TEST(LongPath, OnlyFullPathsOfMaxPathOrMoreTakeThePrefix) {
    const std::size_t limit = kMaxPathWithoutPrefix;
    const struct {
        const char* name;
        std::wstring path;
        bool needs;
    } cases[] = {
        {"a short drive path", L"C:\\Users\\ana\\partida.txt", false},
        {"a drive path one short of the limit", PathOfLength(L"C:\\", L'\\', limit - 1), false},
        {"a drive path at the limit", PathOfLength(L"C:\\", L'\\', limit), true},
        {"a long drive path", PathOfLength(L"d:\\", L'\\', 400), true},
        {"a long drive path with slashes", PathOfLength(L"C:/", L'/', 400), true},
        {"a long drive path with dot parts", PathOfLength(L"C:\\a\\..\\.\\", L'\\', 400), true},
        {"a short share path", L"\\\\servidor\\jogos\\partida.txt", false},
        {"a long share path", PathOfLength(L"\\\\servidor\\jogos\\", L'\\', 400), true},
        {"a long share path with slashes", PathOfLength(L"//servidor/jogos/", L'/', 400), true},
        {"a long path prefixed already", PathOfLength(L"\\\\?\\C:\\", L'\\', 400), false},
        {"a long share path prefixed already", PathOfLength(L"\\\\?\\UNC\\s\\j\\", L'\\', 400),
         false},
        {"a long device path", PathOfLength(L"\\\\.\\C:\\", L'\\', 400), false},
        {"a long relative path", PathOfLength(L"jogos\\", L'\\', 400), false},
        {"a long path relative to a drive's folder", PathOfLength(L"C:jogos\\", L'\\', 400), false},
        {"a long path from the drive's root", PathOfLength(L"\\jogos\\", L'\\', 400), false},
        {"no path", L"", false},
    };
    ASSERT_EQ(PathOfLength(L"C:\\", L'\\', limit - 1).size(), limit - 1);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(NeedsLongPathPrefix(k.path), k.needs) << Narrow(k.path);
    }
}

TEST(LongPath, AFullPathGoesBehindThePrefixOfItsKind) {
    const std::wstring folders = PathOfLength(L"", L'\\', 300);
    const struct {
        const char* name;
        std::wstring path;
        std::wstring prefixed;
    } cases[] = {
        {"a drive's", L"C:\\" + folders, L"\\\\?\\C:\\" + folders},
        {"a share's", L"\\\\servidor\\jogos\\" + folders,
         L"\\\\?\\UNC\\servidor\\jogos\\" + folders},
        {"prefixed already", L"\\\\?\\C:\\" + folders, L"\\\\?\\C:\\" + folders},
        {"a share's prefixed already", L"\\\\?\\UNC\\servidor\\jogos\\" + folders,
         L"\\\\?\\UNC\\servidor\\jogos\\" + folders},
        {"a relative path", L"jogos\\partida.txt", L"jogos\\partida.txt"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(Narrow(WithLongPathPrefix(k.path)), Narrow(k.prefixed));
    }
}

} // namespace
