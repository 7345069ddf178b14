// The uninstaller of Vorela, Desinstalar.exe: installed beside Vorela.exe and named by the game's
// entry in the list of installed programs. It removes what the installer made (Vorela.exe, the
// Start-menu shortcut, its own file, the folder if the player left nothing in it, the entry last)
// and has finished all of it when its process ends: whoever waits for it (Windows' list, winget, a
// script) may install again at once. /S runs it without asking anything.
//
// Its own file is in use while it runs: Windows lets a running program's file be renamed but not
// deleted. So it first moves that file out of the game's folder, to a name of its own in the
// Windows folder's Temp on the same drive, and has Windows delete it at the next restart; nothing
// is ever started from there. Should a later step fail, the file goes back, and the entry and the
// uninstaller stay to try again.
//
// Exit statuses, as the installer's (Vorela.nsi, and the README's table):
//   0  done                       1  the player said no
//   3  the game is open: nothing was changed
//   4  another program holds a file of the game: nothing was changed, or what was left keeps the
//      entry and the uninstaller
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <cwchar>
#include <initializer_list>

namespace {

const wchar_t kCaption[] = L"Desinstalar o Vorela";
const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vorela";
// Held by the game while it runs (platform/win32/WinMain.cpp).
const wchar_t kGameMutex[] = L"Global\\Vorela.JogoAberto";

enum Status { kDone = 0, kCancelled = 1, kGameOpen = 3, kFileHeld = 4 };

const size_t kPath = 32768;

bool g_silent = false;

// The words of a box; silent, the answer given is `silentAnswer`.
int Ask(const wchar_t* text, UINT buttons, int silentAnswer) {
    if (g_silent)
        return silentAnswer;
    return MessageBoxW(nullptr, text, kCaption, buttons | MB_SETFOREGROUND);
}

// Concatenates into `out` (kPath letters).
void Join(wchar_t* out, const wchar_t* a, const wchar_t* b = L"", const wchar_t* c = L"",
          const wchar_t* d = L"") {
    lstrcpynW(out, a, kPath);
    for (const wchar_t* part : {b, c, d}) {
        size_t used = lstrlenW(out);
        lstrcpynW(out + used, part, static_cast<int>(kPath - used));
    }
}

// The folder's path in its long form with no backslash at its end, to compare two spellings.
void Canonical(const wchar_t* path, wchar_t* out) {
    static wchar_t full[kPath];
    if (!GetFullPathNameW(path, kPath, full, nullptr))
        lstrcpynW(full, path, kPath);
    if (!GetLongPathNameW(full, out, kPath))
        lstrcpynW(out, full, kPath);
    size_t n = lstrlenW(out);
    while (n > 3 && (out[n - 1] == L'\\' || out[n - 1] == L'/'))
        out[--n] = 0;
}

enum class Hold { kFree, kGame, kOther };

// Whether the program's file can be changed now: a running game keeps it from being opened for
// writing, and so does another program that holds it (a virus scanner, a backup); the game's
// mutex tells the two apart.
Hold WhoHolds(const wchar_t* program) {
    if (GetFileAttributesW(program) == INVALID_FILE_ATTRIBUTES)
        return Hold::kFree;
    HANDLE file = CreateFileW(program, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return Hold::kFree;
    }
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, kGameMutex);
    if (mutex) {
        CloseHandle(mutex);
        return Hold::kGame;
    }
    return Hold::kOther;
}

int Stop(Status status, const wchar_t* text) {
    Ask(text, MB_OK | MB_ICONSTOP, IDOK);
    return status;
}

// The entry names this folder: the uninstaller of an install that another has since replaced
// leaves that one's shortcut and entry alone.
bool EntryIsOurs(const wchar_t* folder) {
    static wchar_t location[kPath], canonical[kPath];
    DWORD size = sizeof(location) - sizeof(wchar_t);
    DWORD type = 0;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY,
                      &key) != ERROR_SUCCESS)
        return false;
    LONG read = RegQueryValueExW(key, L"InstallLocation", nullptr, &type,
                                 reinterpret_cast<BYTE*>(location), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_SZ)
        return false;
    location[size / sizeof(wchar_t)] = 0;
    Canonical(location, canonical);
    return CompareStringOrdinal(canonical, -1, folder, -1, TRUE) == CSTR_EQUAL;
}

int Uninstall() {
    static wchar_t self[kPath], folder[kPath], program[kPath], text[kPath], parked[kPath],
        windir[MAX_PATH], temp[MAX_PATH], shortcut[MAX_PATH];
    if (!GetModuleFileNameW(nullptr, self, kPath))
        return Stop(kFileHeld, L"O desinstalador não encontrou o próprio arquivo.");
    Join(folder, self);
    *wcsrchr(folder, L'\\') = 0;
    Canonical(folder, folder);
    Join(program, folder, L"\\Vorela.exe");

    Join(text, L"O Vorela será removido de ", folder, L".\r\n\r\nContinuar?");
    if (Ask(text, MB_YESNO | MB_ICONQUESTION, IDYES) != IDYES)
        return kCancelled;

    // Asked until the game is closed; the player's game is never ended from here.
    for (;;) {
        Hold hold = WhoHolds(program);
        if (hold == Hold::kFree)
            break;
        if (hold == Hold::kGame)
            Join(text, L"O Vorela está aberto. Feche o jogo e clique em Tentar de novo.\r\n\r\n",
                 program);
        else
            Join(text, L"Outro programa está usando ", program,
                 L" (um antivírus ou um programa de backup, por exemplo). Espere que ele termine "
                 L"e clique em Tentar de novo.");
        if (Ask(text, MB_RETRYCANCEL | MB_ICONEXCLAMATION, IDCANCEL) != IDRETRY)
            return hold == Hold::kGame ? kGameOpen : kFileHeld;
    }

    // The uninstaller's own file out of the folder, to a name made here and now for it.
    GetWindowsDirectoryW(windir, MAX_PATH);
    Join(temp, windir, L"\\Temp");
    if (!GetTempFileNameW(temp, L"Vor", 0, parked) ||
        !MoveFileExW(self, parked, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(parked);
        Join(text, L"Não foi possível remover ", self,
             L". Feche o programa que o usa e desinstale de novo.");
        return Stop(kFileHeld, text);
    }
    MoveFileExW(parked, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    auto putBack = [&](const wchar_t* file) {
        MoveFileExW(parked, self, 0);
        Join(text, L"Não foi possível remover ", file, L". Feche o Vorela e desinstale de novo.");
        return Stop(kFileHeld, text);
    };

    if (!DeleteFileW(program) && GetFileAttributesW(program) != INVALID_FILE_ATTRIBUTES)
        return putBack(program);
    bool ours = EntryIsOurs(folder);
    if (ours && SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_COMMON_PROGRAMS, nullptr, 0, shortcut))) {
        Join(text, shortcut, L"\\Vorela.lnk");
        if (!DeleteFileW(text) && GetFileAttributesW(text) != INVALID_FILE_ATTRIBUTES)
            return putBack(text);
    }
    RemoveDirectoryW(folder); // stays if the player put files of their own into it
    if (ours) {
        LONG removed = RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_64KEY, 0);
        if (removed != ERROR_SUCCESS && removed != ERROR_FILE_NOT_FOUND) {
            CreateDirectoryW(folder, nullptr);
            return putBack(L"o Vorela da lista de programas");
        }
    }
    Ask(L"O Vorela foi removido do computador.", MB_OK | MB_ICONINFORMATION, IDOK);
    return kDone;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; argv && i < count; ++i)
        if (CompareStringOrdinal(argv[i], -1, L"/S", -1, TRUE) == CSTR_EQUAL)
            g_silent = true;
    return Uninstall();
}
