// Drives the running game window from outside, through its real message loop, for the long run
// in a real window and the click-latency benchmark. Runs in the game's Wine session (a Windows
// program, built with MinGW) and links the game library, whose rules say what the window must
// show: every accepted click is replayed on a GameState of the driver's own.
//
//   WindowDriver soak GAMES SEED
//       GAMES whole games, the six settings in turn (level and strategy set from the menu before
//       each game, either side first at random), with random input: clicks on legal squares
//       mostly, also on occupied and illegal squares, margins, the labels, the strip right of
//       the board, negative and far-off points; every menu command but "&Sair"; the system
//       menu's about item; bursts of repaints. After every input: the message boxes it opened
//       (captions and texts) against the rules, the board read from the screen's pixels and the
//       two labels read from their controls. The first difference stops the run. Exit status 0
//       when every check held, 1 on a difference, 2 on bad arguments or no game window.
//   WindowDriver dpichanged DPI
//       tells the window that it moved to a display of DPI dots per inch (WM_DPICHANGED with a
//       suggested rectangle placed in the game's process: Wine passes the message's pointer on
//       as it is, so a rectangle in the driver's own memory would not reach the game);
//       checks that the window takes the rectangle and shows the board and the labels in it.
//   WindowDriver latency CLICKS SEED
//       per setting, CLICKS clicks on legal squares of random games, each timed from the sent
//       click until the handler has returned and the repaint it asked for is done; clicks that
//       open a message box are left out. Prints p50, p90, p99 and max per setting, and of as many
//       repaints of the whole window alone for comparison. Then at the level Mestre, whose
//       engine the game should be given a large node budget for (VORELA_MESTRE_NODES), so that
//       it thinks for as long as the driver looks: per move of the human, clicks on random
//       squares while the engine thinks, each timed from the sent click until the handler has
//       returned and a repaint of the whole window is done, and the drop-down menu "Nível",
//       timed from the request until its window shows; each click must open no box and change
//       nothing. CLICKS of each. Fails only on a difference, never on a time.
//
// Message boxes are answered by a second thread as they open: the click or command is sent with
// SendMessage, which returns only when the handler has, nested box loops included.
#include "BoardGeometry.h"
#include "DpiAware.h"
#include "GameState.h"
#include "Position.h"
#include "TurnFlow.h"
#include "resource.h"

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <map>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// ---- What the window says (UTF-8; read through the wide functions) and where it draws ----

const char kCaptionInfo[] = "INFORMAÇÃO";
const char kCaptionWarning[] = "ATENÇÃO";
const char kCaptionCredits[] = "Créditos";
const char kCaptionAbout[] = "Sobre o Vorela";
const char kTextGameAlreadyOver[] = "O jogo acabou. Comece outro!";
const char kTextInvalidMove[] = "Jogada inválida, tente outra vez!";
const char kTextCpuPasses[] = "O computador não tem jogadas e passa a vez.";
const char kTextPlayerPasses[] = "Você não tem jogadas e passa a vez.";
const char kTextGameEnd[] = "Fim do Jogo!";
const char kFormatCpuScore[] = "Pontuação da CPU: %d";
const char kFormatPlayerScore[] = "Pontuação do Jogador: %d";

constexpr UINT kLevelCommands[] = {ID_FACIL, ID_MEDIO, ID_DIFICIL};
constexpr UINT kStrategyCommands[] = {ID_POSICIONAL, ID_MOBILIDADE};
constexpr int kLevelDepths[] = {kDepthEasy, kDepthMedium, kDepthHard};
const char* const kSettingNames[] = {"Easy, positional", "Easy, mobility",   "Medium, positional",
                                     "Medium, mobility", "Hard, positional", "Hard, mobility"};

// The window's layout in pixels, read from the window at start (see ReadLayout): the board as
// the game draws it for the dialog's base units, and the client area's size.
struct Layout {
    BoardGeometry board;
    int width = 0;
    int height = 0;
};
Layout g_layout;

// How long the window may take: a handler (the search at Hard takes milliseconds, but the
// machine may be busy), the screen to show a repaint, a box to close once answered.
constexpr DWORD kHandlerTimeoutMs = 120000;
constexpr DWORD kScreenTimeoutMs = 10000;
constexpr DWORD kBoxCloseTimeoutMs = 10000;

struct Box {
    std::string caption;
    std::string text;
    // For a pass and the end of the game, the rules' board that the window shows while the box is
    // open; the other boxes have none.
    bool hasBoard = false;
    Board board = {};
    bool operator==(const Box& o) const { return caption == o.caption && text == o.text; }
};

// A window's text in UTF-8: read as UTF-16, so that it does not depend on the system's code page.
std::string Text(HWND hwnd) {
    wchar_t buffer[1024];
    const int n = GetWindowTextW(hwnd, buffer, 1024);
    if (n <= 0)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, buffer, n, nullptr, 0, nullptr, nullptr);
    std::string text(size > 0 ? size : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, buffer, n, &text[0], size, nullptr, nullptr);
    return text;
}

bool IsClass(HWND hwnd, const wchar_t* name) {
    wchar_t buffer[64];
    const int n = GetClassNameW(hwnd, buffer, 64);
    return n > 0 && lstrcmpiW(buffer, name) == 0;
}

// Texts on one line for the report: line feeds as \n; other control bytes as \xNN.
std::string Printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        char hex[8];
        if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c == 0x7F) {
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

std::string Describe(const Box& box) {
    return "[" + Printable(box.caption) + "] " + Printable(box.text);
}

// A square that another window covers on the screen.
constexpr int kHidden = -2;

std::string BoardRows(const int (&board)[8][8]) {
    std::string text;
    for (int r = 0; r < 8; ++r) {
        text += "    ";
        for (int c = 0; c < 8; ++c) {
            const int cell = board[c][r];
            text += cell == kEmpty    ? '.'
                    : cell == kCpu    ? 'B'
                    : cell == kPlayer ? 'R'
                    : cell == kHidden ? '#'
                                      : '?';
        }
        text += '\n';
    }
    return text;
}

// ---- The game window ----

HWND FindGameWindow() {
    HWND found = nullptr;
    for (HWND hwnd = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); hwnd;
         hwnd = FindWindowExW(nullptr, hwnd, L"#32770", nullptr))
        if (IsWindowVisible(hwnd) && !GetWindow(hwnd, GW_OWNER) && Text(hwnd) == "Vorela") {
            found = hwnd;
            break;
        }
    return found;
}

// The layout of the game window, recovered from outside: the client area is 172 dialog units
// wide, 43 times the horizontal base unit, and a score label is 8 dialog units high, exactly the
// vertical base unit. The board follows from the base units as the game computes it. False (with
// the reason in `why`) if the window does not fit that description.
bool ReadLayout(HWND game, Layout& layout, std::string& why) {
    RECT client;
    RECT label;
    if (!GetClientRect(game, &client) ||
        !GetWindowRect(GetDlgItem(game, IDC_PLAYER_SCORE), &label)) {
        why = "the client area or the label cannot be read";
        return false;
    }
    layout.width = client.right - client.left;
    layout.height = client.bottom - client.top;
    const int baseX = layout.width / 43;
    const int baseY = label.bottom - label.top;
    if (baseX <= 0 || baseX * 43 != layout.width || baseY <= 0) {
        why = "client width " + std::to_string(layout.width) + " and label height " +
              std::to_string(baseY) + " give no base units";
        return false;
    }
    layout.board = BoardGeometry::FromBaseUnits(baseX, baseY);
    std::printf("base units %d x %d, client %d x %d, margin %d, square %d, disc inset %d\n", baseX,
                baseY, layout.width, layout.height, layout.board.margin, layout.board.square,
                layout.board.discInset);
    return true;
}

// ---- Reading the screen ----

// The board as the screen shows it, read from the pixels of the client area: a square counts as
// empty when its corner and centre show its own colour, as a disc when the corner does and the
// centre shows the disc's colour; -1 anything else, kHidden if it lies under `covered` (screen
// coordinates).
class ScreenReader {
public:
    ScreenReader() : m_size(g_layout.board.Edge(8)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = m_size;
        info.bmiHeader.biHeight = -m_size; // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_screen = GetDC(nullptr);
        m_memory = CreateCompatibleDC(m_screen);
        void* pixels = nullptr;
        m_bitmap = CreateDIBSection(m_memory, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        m_pixels = static_cast<const DWORD*>(pixels);
        m_old = SelectObject(m_memory, m_bitmap);
    }
    ~ScreenReader() {
        SelectObject(m_memory, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_memory);
        ReleaseDC(nullptr, m_screen);
    }

    void Read(HWND game, int (&shown)[8][8], const RECT* covered = nullptr) {
        POINT origin{0, 0};
        ClientToScreen(game, &origin);
        BitBlt(m_memory, 0, 0, m_size, m_size, m_screen, origin.x, origin.y, SRCCOPY);
        GdiFlush();
        const BoardGeometry& g = g_layout.board;
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 8; ++r) {
                const int left = g.Edge(c);
                const int top = g.Edge(r);
                const COLORREF own = (c + r) % 2 == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255);
                // The lower left corner: the board control's background covers the upper left
                // one of the first square (2 x 3 pixels at the reference scale, 4 x 4 at 120 DPI).
                const COLORREF corner = Pixel(left + 3, top + g.square - 4);
                const COLORREF centre = Pixel(left + g.square / 2, top + g.square / 2);
                const RECT square = {origin.x + left, origin.y + top, origin.x + left + g.square,
                                     origin.y + top + g.square};
                RECT overlap;
                int cell = -1;
                if (covered && IntersectRect(&overlap, &square, covered))
                    cell = kHidden;
                else if (corner == own) {
                    if (centre == own)
                        cell = kEmpty;
                    else if (centre == RGB(0, 0, 255))
                        cell = kCpu;
                    else if (centre == RGB(255, 0, 0))
                        cell = kPlayer;
                }
                shown[c][r] = cell;
            }
    }

private:
    COLORREF Pixel(int x, int y) const {
        const DWORD bgrx = m_pixels[y * m_size + x];
        return RGB((bgrx >> 16) & 0xFF, (bgrx >> 8) & 0xFF, bgrx & 0xFF);
    }

    int m_size; // the board's pixels from the client area's corner, across and down
    HDC m_screen = nullptr;
    HDC m_memory = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    const DWORD* m_pixels = nullptr;
};

// ---- Message boxes, answered as they open ----

// Watches for message boxes owned by the game window, records each one's caption and text and
// presses its OK button, on a thread of its own. Before pressing it, a pass or end box whose
// board is expected waits for the screen to show that board (the window is repainted inside the
// box's loop).
class BoxAnswerer {
public:
    explicit BoxAnswerer(HWND game) : m_game(game), m_thread([this] { Run(); }) {}
    ~BoxAnswerer() {
        m_stop = true;
        m_thread.join();
    }

    // The boxes recorded since the last call, which are then forgotten. Call once the handler
    // that opened them has returned: each of its boxes was open while it ran, so it has been
    // seen, and is recorded once closed.
    std::vector<Box> Take() {
        while (m_busy)
            Sleep(0);
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Box> boxes;
        boxes.swap(m_boxes);
        return boxes;
    }

    // The boxes that the next input must open, in order, with the boards shown under them.
    void Expect(const std::vector<Box>& boxes) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_expected = boxes;
    }

    long PicturesChecked() const { return m_pictures; }

    // What went wrong while a box was open (it did not close when answered, or the window did
    // not show the position that the box is about), if anything.
    std::string Fault() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_fault;
    }

private:
    HWND FindBox() const {
        for (HWND hwnd = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); hwnd;
             hwnd = FindWindowExW(nullptr, hwnd, L"#32770", nullptr))
            if (GetWindow(hwnd, GW_OWNER) == m_game && IsWindowVisible(hwnd))
                return hwnd;
        return nullptr;
    }

    void Run() {
        while (!m_stop) {
            m_busy = true;
            HWND box = FindBox();
            if (!box) {
                m_busy = false;
                Sleep(1);
                continue;
            }
            Box seen{Text(box), ""};
            for (HWND child = GetWindow(box, GW_CHILD); child;
                 child = GetWindow(child, GW_HWNDNEXT))
                if (IsClass(child, L"Static") && !Text(child).empty())
                    seen.text += (seen.text.empty() ? "" : "\n") + Text(child);
            const std::string picture = CheckPicture(box, seen);
            // The OK button's command, as a press of the button sends it.
            HWND ok = GetDlgItem(box, IDOK);
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(ok));
            const DWORD start = GetTickCount();
            while (IsWindow(box) && GetTickCount() - start < kBoxCloseTimeoutMs)
                Sleep(0);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_boxes.push_back(seen);
            if (!picture.empty() && m_fault.empty())
                m_fault = picture;
            if (IsWindow(box)) {
                m_fault = "a box did not close when its OK button was pressed: " + Describe(seen);
                m_stop = true;
            }
            m_busy = false;
        }
        m_busy = false;
    }

    // Whether the screen shows the board expected under this box (the next one expected);
    // returns a description of the difference, or nothing.
    std::string CheckPicture(HWND box, const Box& seen) {
        Box expected;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_boxes.size() >= m_expected.size())
                return {};
            expected = m_expected[m_boxes.size()];
        }
        if (!expected.hasBoard || !(expected == seen))
            return {};
        ++m_pictures;
        RECT covered;
        GetWindowRect(box, &covered);
        int shown[8][8];
        const DWORD start = GetTickCount();
        for (;;) {
            m_screen.Read(m_game, shown, &covered);
            bool same = true;
            for (int c = 0; c < 8; ++c)
                for (int r = 0; r < 8; ++r)
                    same = same && (shown[c][r] == kHidden || shown[c][r] == expected.board[c][r]);
            if (same)
                return {};
            if (GetTickCount() - start > kScreenTimeoutMs)
                return "while " + Describe(seen) +
                       " was open the screen did not show the position it is about:\n" +
                       "  expected:\n" + BoardRows(expected.board) + "  shown:\n" +
                       BoardRows(shown);
            Sleep(1);
        }
    }

    HWND m_game;
    ScreenReader m_screen;
    std::atomic<long> m_pictures{0};
    std::mutex m_mutex;
    std::vector<Box> m_expected;
    std::vector<Box> m_boxes;
    std::string m_fault;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_busy{false};
    std::thread m_thread;
};

// ---- The rules' side: what a click must do ----

// One click of the human at client point (x, y), as the rules answer it: the boxes in order.
std::vector<Box> PlayClick(GameState& game, int x, int y) {
    static const char* const kTexts[] = {kTextGameAlreadyOver, kTextInvalidMove, kTextCpuPasses,
                                         kTextPlayerPasses, kTextGameEnd};
    // The point travels as two 16-bit values; the square is found by truncating division.
    const int col = g_layout.board.SquareAt(static_cast<short>(x));
    const int row = g_layout.board.SquareAt(static_cast<short>(y));
    std::vector<Box> boxes;
    PlayHumanClick(game, col, row, [&](Announcement a) {
        if (a == Announcement::InvalidMove) {
            boxes.push_back({kCaptionWarning, kTextInvalidMove});
            return;
        }
        boxes.push_back({kCaptionInfo, kTexts[static_cast<int>(a)]});
        // A pass or the end: the window shows the position it is about under it.
        boxes.back().hasBoard = a != Announcement::GameAlreadyOver;
        std::memcpy(boxes.back().board, game.m_board, sizeof(Board));
    });
    return boxes;
}

std::string Label(const char* format, int count) {
    char text[64];
    std::snprintf(text, sizeof text, format, count);
    return text;
}

double Percentile(std::vector<double> sorted, double p) {
    if (sorted.empty())
        return 0;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t i = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1));
    return sorted[i];
}

// ---- The driver ----

class Driver {
public:
    Driver(HWND game, unsigned seed) : m_game(game), m_random(seed), m_boxes(game) {
        GetWindowThreadProcessId(game, &m_pid);
        m_process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, m_pid);
        QueryPerformanceFrequency(&m_frequency);
    }
    ~Driver() {
        if (m_process)
            CloseHandle(m_process);
    }

    int Soak(long games);
    int DpiChanged(int dpi);
    int Latency(long clicks);

private:
    // One input: what it was, for the report of a failure.
    void Note(const std::string& input) {
        m_recent.push_back(std::to_string(m_inputs) + " " + input);
        if (m_recent.size() > 12)
            m_recent.erase(m_recent.begin());
    }

    // Sends a message and waits until its handler has returned; false if the window did not
    // answer in time. `expected`: the boxes the rules say it opens, with their pictures.
    bool Send(UINT message, WPARAM wParam, LPARAM lParam, const std::vector<Box>& expected = {}) {
        m_boxes.Expect(expected);
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(m_game, message, wParam, lParam, SMTO_NORMAL, kHandlerTimeoutMs,
                                   &result) != 0;
    }

    bool Command(UINT id) { return Send(WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    // A click, replayed on the rules' game record, which gives the boxes it must open. Every
    // click in a running game ends with a repaint request of the window.
    bool Click(int x, int y, std::vector<Box>& expected) {
        ++m_clicks;
        if (!m_model.m_bGameOver)
            ++m_paints;
        GameState after = m_model;
        expected = PlayClick(after, x, y);
        const bool answered = Send(
            WM_LBUTTONDOWN, MK_LBUTTON,
            MAKELPARAM(static_cast<WORD>(x & 0xFFFF), static_cast<WORD>(y & 0xFFFF)), expected);
        m_model = after;
        return answered;
    }

    // Serves the repaint the window asked for, now.
    void PaintNow() { RedrawWindow(m_game, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

    // Returns once the window's thread is back in its loop: a paint that it had begun by itself
    // has then ended.
    void WaitIdle() {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(m_game, WM_NULL, 0, 0, SMTO_NORMAL, kHandlerTimeoutMs, &result);
    }

    // The system asks the window to repaint all of it, now.
    void ForcePaint() {
        ++m_paints;
        RedrawWindow(m_game, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }

    bool Check(const std::vector<Box>& expected);
    bool Fail(const std::string& what, const std::vector<Box>& expected = {},
              const std::vector<Box>& seen = {});

    bool NewGame(bool computerFirst);
    bool SetSetting(int setting);
    bool RandomInput();
    bool PlayLegalClick(bool timed, double* ms);
    bool ThinkingLatency(long samples);
    bool OpenMenuWhileThinking(double& ms);

    void PrintResources(const char* when);

    void Tally(const Box& box) {
        ++m_boxTexts["[" + box.caption + "] " + box.text.substr(0, box.text.find('\n'))];
    }

    HWND m_game;
    DWORD m_pid = 0;
    HANDLE m_process = nullptr;
    std::mt19937 m_random;
    BoxAnswerer m_boxes;
    ScreenReader m_screen;
    GameState m_model;
    int m_setting = 0;
    LARGE_INTEGER m_frequency{};

    std::vector<std::string> m_recent;
    int m_shown[8][8] = {};
    long m_inputs = 0;
    long m_clicks = 0;
    long m_moves = 0;
    long m_paints = 0;
    long m_boxesSeen = 0;
    std::map<std::string, long> m_boxTexts; // every box seen, by its caption and first line
    long m_gamesFinished = 0;
    long m_gamesDropped = 0;
};

// After an input: the boxes it opened, then the repaint served and the screen and the labels
// compared with the game record of the rules.
bool Driver::Check(const std::vector<Box>& expected) {
    const std::string fault = m_boxes.Fault();
    if (!fault.empty())
        return Fail(fault);
    const std::vector<Box> seen = m_boxes.Take();
    m_boxesSeen += static_cast<long>(seen.size());
    for (const Box& box : seen)
        Tally(box);
    if (seen != expected)
        return Fail("the message boxes differ from the rules'", expected, seen);

    PaintNow();
    const DWORD start = GetTickCount();
    for (;;) {
        // The picture reaches the screen when the game's thread next waits for messages.
        m_screen.Read(m_game, m_shown);
        if (std::memcmp(m_shown, m_model.m_board, sizeof m_shown) == 0)
            break;
        if (GetTickCount() - start > kScreenTimeoutMs)
            return Fail("the screen does not show the board of the rules");
        Sleep(1);
    }
    m_model.CountDiscs();
    const std::string player = Text(GetDlgItem(m_game, IDC_PLAYER_SCORE));
    const std::string cpu = Text(GetDlgItem(m_game, IDC_CPU_SCORE));
    if (player != Label(kFormatPlayerScore, m_model.m_nPlayerDiscs) ||
        cpu != Label(kFormatCpuScore, m_model.m_nCpuDiscs))
        return Fail("the labels show \"" + Printable(player) + "\" and \"" + Printable(cpu) + "\"");
    return true;
}

bool Driver::Fail(const std::string& what, const std::vector<Box>& expected,
                  const std::vector<Box>& seen) {
    m_screen.Read(m_game, m_shown);
    std::printf("FAILURE at input %ld (%s): %s\n", m_inputs, kSettingNames[m_setting],
                what.c_str());
    std::printf("  expected board (rules):\n%s  shown board (screen, now):\n%s",
                BoardRows(m_model.m_board).c_str(), BoardRows(m_shown).c_str());
    std::printf("  expected boxes:%s\n", expected.empty() ? " none" : "");
    for (const Box& box : expected)
        std::printf("    %s\n", Describe(box).c_str());
    std::printf("  boxes seen:%s\n", seen.empty() ? " none" : "");
    for (const Box& box : seen)
        std::printf("    %s\n", Describe(box).c_str());
    std::printf("  last inputs, latest last:\n");
    for (const std::string& input : m_recent)
        std::printf("    %s\n", input.c_str());
    std::fflush(stdout);
    return false;
}

bool Driver::NewGame(bool computerFirst) {
    ++m_inputs;
    Note(computerFirst ? "new game, computer first" : "new game, human first");
    ++m_paints;
    if (!Command(computerFirst ? ID_COMPUTADOR : ID_JOGADOR))
        return Fail("the new-game command did not return");
    m_model.ResetGame(computerFirst ? kCpu : kPlayer);
    if (computerFirst)
        m_model.Minimax(kCpu, 0, 0, -1);
    return Check({});
}

// Level and strategy of setting 0 to 5 from the menu.
bool Driver::SetSetting(int setting) {
    m_setting = setting;
    const UINT commands[] = {kLevelCommands[setting / 2], kStrategyCommands[setting % 2]};
    for (UINT id : commands) {
        ++m_inputs;
        Note("setting command " + std::to_string(id));
        if (!Command(id))
            return Fail("a setting command did not return");
        if (!Check({}))
            return false;
    }
    m_model.SetMaxDepth(kLevelDepths[setting / 2]);
    m_model.SelectStrategy(setting % 2 ? Strategy::Mobility : Strategy::Positional);
    return true;
}

// A click on a legal square, anywhere inside it (for column or row 0 also on the margin before
// it). Timed from the sent click until the repaint is done; *ms is negative if a box opened.
bool Driver::PlayLegalClick(bool timed, double* ms) {
    const std::vector<int> legal = LegalSquares(m_model, m_model.m_board, kPlayer);
    if (legal.empty())
        return Fail("the rules leave the human without a move in a running game");
    const int square = legal[m_random() % legal.size()];
    const int c = square / 8;
    const int r = square % 8;
    const BoardGeometry& g = g_layout.board;
    const int x = g.Edge(c) + static_cast<int>(m_random() % (g.square + (c == 0 ? g.margin : 0))) -
                  (c == 0 ? g.margin : 0);
    const int y = g.Edge(r) + static_cast<int>(m_random() % (g.square + (r == 0 ? g.margin : 0))) -
                  (r == 0 ? g.margin : 0);
    ++m_inputs;
    ++m_moves;
    Note("click on legal square (" + std::to_string(c) + ", " + std::to_string(r) + ") at " +
         std::to_string(x) + ", " + std::to_string(y));
    std::vector<Box> expected;
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    const bool answered = Click(x, y, expected);
    if (timed && answered) {
        PaintNow();
        WaitIdle();
    }
    QueryPerformanceCounter(&end);
    if (!answered)
        return Fail("the click was not answered in time");
    if (ms)
        *ms = expected.empty() ? 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                                     static_cast<double>(m_frequency.QuadPart)
                               : -1;
    if (!Check(expected))
        return false;
    if (m_model.m_bGameOver)
        ++m_gamesFinished;
    return true;
}

// One random input of the soak besides the legal clicks' share.
bool Driver::RandomInput() {
    // x or y around the board's edges, the labels, the client area's end and the 16-bit limits.
    const BoardGeometry& g = g_layout.board;
    const int kEdges[] = {-32768,
                          -32767,
                          -30000,
                          -g.Edge(1) - 1,
                          -g.Edge(1),
                          -g.Edge(1) / 2,
                          -g.Edge(1) / 2 + 1,
                          -1,
                          0,
                          1,
                          g.margin - 1,
                          g.margin,
                          g.margin + 1,
                          g.Edge(1) - 1,
                          g.Edge(1),
                          g.Edge(8) - 1,
                          g.Edge(8),
                          g.Edge(8) + 1,
                          g_layout.width,
                          g_layout.width + 6,
                          g_layout.height,
                          g_layout.height + 1,
                          1000,
                          30000,
                          32766,
                          32767,
                          65535,
                          -65536};
    const int pick = static_cast<int>(m_random() % 1000);
    if (pick < 600)
        return PlayLegalClick(false, nullptr);

    ++m_inputs;
    if (pick < 900) {
        int x = 0;
        int y = 0;
        std::string where;
        if (pick < 700) {
            // Any square, occupied or empty, legal or not.
            const int c = static_cast<int>(m_random() % 8);
            const int r = static_cast<int>(m_random() % 8);
            x = g.Edge(c) + static_cast<int>(m_random() % g.square);
            y = g.Edge(r) + static_cast<int>(m_random() % g.square);
            where = "square";
        } else if (pick < 760) {
            // The labels and the strip right of the board, inside the client area.
            x = static_cast<int>(m_random() % g_layout.width);
            y = g.Edge(8) + static_cast<int>(m_random() % (g_layout.height - g.Edge(8)));
            if (m_random() % 2) {
                x = g.Edge(8) + static_cast<int>(m_random() % (g_layout.width - g.Edge(8)));
                y = static_cast<int>(m_random() % g_layout.height);
            }
            where = "labels or strip";
        } else if (pick < 820) {
            const int n = static_cast<int>(sizeof kEdges / sizeof kEdges[0]);
            x = kEdges[m_random() % n];
            y = kEdges[m_random() % n];
            where = "edge";
        } else {
            x = static_cast<int>(m_random() % 1200) - 400;
            y = static_cast<int>(m_random() % 1200) - 400;
            where = "point";
        }
        Note("click (" + where + ") at " + std::to_string(x) + ", " + std::to_string(y));
        const bool wasOver = m_model.m_bGameOver;
        Board before;
        std::memcpy(before, m_model.m_board, sizeof before);
        std::vector<Box> expected;
        if (!Click(x, y, expected))
            return Fail("the click was not answered in time");
        if (!wasOver && m_model.m_bGameOver)
            ++m_gamesFinished;
        if (std::memcmp(before, m_model.m_board, sizeof before) != 0)
            ++m_moves;
        return Check(expected);
    }
    if (pick < 960) {
        // A burst of repaints, as the system asks for them when the window is uncovered.
        const int count = 1 + static_cast<int>(m_random() % 128);
        Note("repaint x" + std::to_string(count));
        for (int i = 0; i < count; ++i)
            ForcePaint();
        return Check({});
    }
    if (pick < 980) {
        // Another level or strategy, then the game's own again.
        const bool level = m_random() % 2;
        const UINT id = level ? kLevelCommands[m_random() % 3] : kStrategyCommands[m_random() % 2];
        Note("setting command " + std::to_string(id) + ", then back");
        if (!Command(id))
            return Fail("a setting command did not return");
        if (!Check({}))
            return false;
        const UINT back = level ? kLevelCommands[m_setting / 2] : kStrategyCommands[m_setting % 2];
        if (!Command(back))
            return Fail("a setting command did not return");
        return Check({});
    }
    if (pick < 988) {
        Note("credits");
        if (!Command(ID_CREDITOS))
            return Fail("the credits command did not return");
        const std::vector<Box> seen = m_boxes.Take();
        if (seen.size() != 1 || seen[0].caption != kCaptionCredits ||
            seen[0].text.rfind("Grupo: \n", 0) != 0)
            return Fail("the credits command did not show the credits box", {}, seen);
        ++m_boxesSeen;
        Tally(seen[0]);
        return Check({});
    }
    if (pick < 996) {
        Note("system menu: about");
        if (!Send(WM_SYSCOMMAND, IDM_ABOUTBOX, 0))
            return Fail("the about item did not return");
        const std::vector<Box> seen = m_boxes.Take();
        if (seen.size() != 1 || seen[0].caption != kCaptionAbout ||
            seen[0].text.rfind("Vorela", 0) != 0)
            return Fail("the about item did not show the about box", {}, seen);
        ++m_boxesSeen;
        Tally(seen[0]);
        return Check({});
    }
    // The running game dropped for a new one.
    --m_inputs; // NewGame counts it
    if (!m_model.m_bGameOver)
        ++m_gamesDropped;
    return NewGame(m_random() % 2);
}

void Driver::PrintResources(const char* when) {
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    if (m_process &&
        GetProcessMemoryInfo(m_process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                             sizeof memory))
        std::printf("memory %s: working set %.1f MB (peak %.1f MB), private bytes %.1f MB, "
                    "page file %.1f MB\n",
                    when, static_cast<double>(memory.WorkingSetSize) / 1048576.0,
                    static_cast<double>(memory.PeakWorkingSetSize) / 1048576.0,
                    static_cast<double>(memory.PrivateUsage) / 1048576.0,
                    static_cast<double>(memory.PagefileUsage) / 1048576.0);
    else
        std::printf("memory %s: not available (error %lu)\n", when, GetLastError());
    SetLastError(0);
    const DWORD gdi = m_process ? GetGuiResources(m_process, GR_GDIOBJECTS) : 0;
    const DWORD user = m_process ? GetGuiResources(m_process, GR_USEROBJECTS) : 0;
    if (gdi || user)
        std::printf("objects %s: GDI %lu, USER %lu\n", when, gdi, user);
    else
        std::printf("objects %s: GetGuiResources gives no counts here (error %lu)\n", when,
                    GetLastError());
    std::fflush(stdout);
}

int Driver::Soak(long games) {
    const DWORD start = GetTickCount();
    PrintResources("at start");
    // The window opens at level Easy, positional, human to move.
    if (!Check({}))
        return 1;
    for (long game = 0; game < games; ++game) {
        if (!SetSetting(static_cast<int>(game % 6)) || !NewGame(m_random() % 2))
            return 1;
        while (!m_model.m_bGameOver)
            if (!RandomInput())
                return 1;
        // Now and then a click after the end: answered with a box, nothing else.
        if (m_random() % 2) {
            ++m_inputs;
            Note("click after the end of the game");
            std::vector<Box> expected;
            const BoardGeometry& g = g_layout.board;
            if (!Click(g.margin + static_cast<int>(m_random() % (8 * g.square)),
                       g.margin + static_cast<int>(m_random() % (8 * g.square)), expected))
                return Fail("the click was not answered in time"), 1;
            if (expected.size() != 1 || expected[0].text != kTextGameAlreadyOver ||
                !Check(expected))
                return 1;
        }
        if ((game + 1) % 10 == 0 || game + 1 == games) {
            std::printf("  %ld games, %ld inputs, %ld paints, %ld boxes, %lu s\n", game + 1,
                        m_inputs, m_paints, m_boxesSeen, (GetTickCount() - start) / 1000);
            std::fflush(stdout);
        }
    }
    // At the end the board is still drawn in full and a box still opens.
    ++m_inputs;
    Note("repaint at the end");
    ForcePaint();
    if (!Check({}))
        return 1;
    ++m_inputs;
    Note("credits at the end");
    if (!Command(ID_CREDITOS))
        return Fail("the credits command did not return"), 1;
    const std::vector<Box> seen = m_boxes.Take();
    if (seen.size() != 1 || seen[0].caption != kCaptionCredits ||
        seen[0].text.rfind("Grupo: \n", 0) != 0)
        return Fail("no credits box opens at the end", {}, seen), 1;
    ++m_boxesSeen;
    Tally(seen[0]);

    std::printf("games finished %ld (%ld dropped for a new game besides)\n", m_gamesFinished,
                m_gamesDropped);
    std::printf("inputs %ld, clicks %ld, moves %ld, paints %ld, message boxes %ld (%ld passes or "
                "ends checked on the screen while open)\n",
                m_inputs, m_clicks, m_moves, m_paints, m_boxesSeen, m_boxes.PicturesChecked());
    // Each kind of box that the run saw and checked, by caption and first line of text.
    for (const auto& kind : m_boxTexts)
        std::printf("box seen %ld x %s\n", kind.second, kind.first.c_str());
    std::printf("time %lu s\n", (GetTickCount() - start) / 1000);
    PrintResources("at end");
    std::printf("every check held\n");
    return 0;
}

int Driver::Latency(long clicks) {
    PrintResources("at start");
    std::printf("%-20s %8s %8s %8s %8s %8s\n", "setting", "clicks", "p50 ms", "p90 ms", "p99 ms",
                "max ms");
    auto row = [](const char* name, const std::vector<double>& times) {
        std::printf("%-20s %8zu %8.2f %8.2f %8.2f %8.2f\n", name, times.size(),
                    Percentile(times, 0.50), Percentile(times, 0.90), Percentile(times, 0.99),
                    Percentile(times, 1.0));
        std::fflush(stdout);
    };
    // For comparison, a repaint of the whole window alone, as the system asks for one.
    std::vector<double> repaints;
    for (long i = 0; i < clicks; ++i) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        ForcePaint();
        WaitIdle();
        QueryPerformanceCounter(&end);
        repaints.push_back(1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                           static_cast<double>(m_frequency.QuadPart));
    }
    if (!Check({}))
        return 1;
    row("repaint alone", repaints);
    for (int setting = 0; setting < 6; ++setting) {
        if (!SetSetting(setting) || !NewGame(false))
            return 1;
        std::vector<double> times;
        while (static_cast<long>(times.size()) < clicks) {
            if (m_model.m_bGameOver && !NewGame(m_random() % 2))
                return 1;
            double ms = -1;
            if (!PlayLegalClick(true, &ms))
                return 1;
            if (ms >= 0)
                times.push_back(ms);
        }
        row(kSettingNames[setting], times);
    }
    if (!ThinkingLatency(clicks))
        return 1;
    PrintResources("at end");
    return 0;
}

// The drop-down menu of a menu bar: the system's class for it.
HWND FindOpenMenu() {
    for (HWND hwnd = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); hwnd;
         hwnd = FindWindowExW(nullptr, hwnd, L"#32768", nullptr))
        if (IsWindowVisible(hwnd))
            return hwnd;
    return nullptr;
}

// The menu "Nível" opened as its access key opens it, timed until its window shows; then closed
// as EndMenu closes it from another thread (WM_CANCELMODE to its owner).
bool Driver::OpenMenuWhileThinking(double& ms) {
    ++m_inputs;
    Note("menu Nível while the engine thinks");
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    PostMessageW(m_game, WM_SYSCOMMAND, SC_KEYMENU, L'n');
    const DWORD began = GetTickCount();
    while (!FindOpenMenu()) {
        if (GetTickCount() - began > kScreenTimeoutMs)
            return Fail("the menu did not open while the engine thinks");
        Sleep(0);
    }
    QueryPerformanceCounter(&end);
    ms = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
         static_cast<double>(m_frequency.QuadPart);
    PostMessageW(m_game, WM_CANCELMODE, 0, 0);
    while (FindOpenMenu()) {
        if (GetTickCount() - began > 2 * kScreenTimeoutMs)
            return Fail("the menu did not close");
        Sleep(1);
    }
    WaitIdle();
    return true;
}

// At Mestre: per move of the human, ten clicks on random squares and ten menus while the engine
// thinks about its answer; then a new game abandons the search.
bool Driver::ThinkingLatency(long samples) {
    std::vector<double> clicks;
    std::vector<double> menus;
    ++m_inputs;
    Note("level Mestre");
    if (!Command(ID_MESTRE))
        return Fail("the level command did not return");
    if (!Check({}))
        return false;
    while (static_cast<long>(clicks.size()) < samples) {
        if (!NewGame(false))
            return false;
        // The human's move: its disc and flips show at once, and the engine starts thinking.
        const std::vector<int> legal = LegalSquares(m_model, m_model.m_board, kPlayer);
        const int square = legal[m_random() % legal.size()];
        const int c = square / 8;
        const int r = square % 8;
        const BoardGeometry& g = g_layout.board;
        ++m_inputs;
        Note("click on legal square (" + std::to_string(c) + ", " + std::to_string(r) +
             "), the engine thinks");
        if (!Send(WM_LBUTTONDOWN, MK_LBUTTON,
                  MAKELPARAM(g.Edge(c) + g.square / 2, g.Edge(r) + g.square / 2)))
            return Fail("the click was not answered in time");
        m_model.m_board[c][r] = kPlayer;
        m_model.ApplyMove(c, r);
        m_model.m_nTurn = kCpu;
        if (!Check({}))
            return false;
        for (int i = 0; i < 10 && static_cast<long>(clicks.size()) < samples; ++i) {
            // A click anywhere on the board does nothing while the engine thinks.
            const int x = g.margin + static_cast<int>(m_random() % (8 * g.square));
            const int y = g.margin + static_cast<int>(m_random() % (8 * g.square));
            ++m_inputs;
            ++m_clicks;
            Note("click at " + std::to_string(x) + ", " + std::to_string(y) +
                 " while the engine thinks");
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            const bool answered = Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            ForcePaint();
            WaitIdle();
            QueryPerformanceCounter(&end);
            if (!answered)
                return Fail("a click while the engine thinks was not answered in time");
            clicks.push_back(1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                             static_cast<double>(m_frequency.QuadPart));
            if (!Check({}))
                return false;
            double ms = 0;
            if (!OpenMenuWhileThinking(ms))
                return false;
            menus.push_back(ms);
            if (!Check({}))
                return false;
        }
    }
    auto row = [](const char* name, const std::vector<double>& times) {
        std::printf("%-20s %8zu %8.2f %8.2f %8.2f %8.2f\n", name, times.size(),
                    Percentile(times, 0.50), Percentile(times, 0.90), Percentile(times, 0.99),
                    Percentile(times, 1.0));
        std::fflush(stdout);
    };
    row("thinking: click", clicks);
    row("thinking: menu", menus);
    // A new game abandons the search, whose answer never comes.
    return NewGame(false);
}

// The window is told that it moved to a display of `dpi` dots per inch, as the system tells it: a
// rectangle for it (here moved and scaled against the current display's resolution) whose
// address is valid in the game's process. The window must take the rectangle and show the board
// and the labels in it.
int Driver::DpiChanged(int dpi) {
    RECT before;
    GetWindowRect(m_game, &before);
    HDC screen = GetDC(nullptr);
    const int current = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    RECT suggested = {before.left + 24, before.top + 16, 0, 0};
    suggested.right = suggested.left + MulDiv(before.right - before.left, dpi, current);
    suggested.bottom = suggested.top + MulDiv(before.bottom - before.top, dpi, current);
    std::printf("window %ld %ld %ld %ld at %d dpi; suggested %ld %ld %ld %ld for %d dpi\n",
                before.left, before.top, before.right, before.bottom, current, suggested.left,
                suggested.top, suggested.right, suggested.bottom, dpi);
    std::fflush(stdout);

    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, m_pid);
    void* copy = process ? VirtualAllocEx(process, nullptr, sizeof suggested,
                                          MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)
                         : nullptr;
    if (!copy || !WriteProcessMemory(process, copy, &suggested, sizeof suggested, nullptr)) {
        std::printf("the rectangle cannot be placed in the game's process (error %lu)\n",
                    GetLastError());
        if (process)
            CloseHandle(process);
        return 2;
    }
    ++m_inputs;
    Note("display scale change to " + std::to_string(dpi) + " dpi");
    const bool answered = Send(WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(copy));
    VirtualFreeEx(process, copy, 0, MEM_RELEASE);
    CloseHandle(process);
    if (!answered)
        return Fail("the display scale change was not answered in time"), 1;
    RECT after;
    GetWindowRect(m_game, &after);
    std::printf("window now %ld %ld %ld %ld\n", after.left, after.top, after.right, after.bottom);
    if (!EqualRect(&after, &suggested))
        return Fail("the window did not take the suggested rectangle"), 1;
    if (!Check({}))
        return 1;
    std::printf("every check held\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The pixels of the screen and of the window must be the real ones at any scale.
    DeclareDpiAwareness();
    const bool dpiChanged = argc >= 3 && std::strcmp(argv[1], "dpichanged") == 0;
    if (!dpiChanged && (argc != 4 || (std::strcmp(argv[1], "soak") != 0 &&
                                      std::strcmp(argv[1], "latency") != 0))) {
        std::fprintf(stderr, "usage: WindowDriver soak GAMES SEED | latency CLICKS SEED | "
                             "dpichanged DPI\n");
        return 2;
    }
    const long count = std::atol(argv[2]);
    const unsigned seed =
        dpiChanged ? 0u : static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
    HWND game = nullptr;
    for (int tries = 0; tries < 600 && !game; ++tries) {
        game = FindGameWindow();
        if (!game)
            Sleep(100);
    }
    if (!game || count <= 0) {
        std::fprintf(stderr, "WindowDriver: %s\n",
                     game ? "the number must be positive" : "no game window");
        return 2;
    }
    std::string why;
    if (!ReadLayout(game, g_layout, why)) {
        std::fprintf(stderr, "WindowDriver: %s\n", why.c_str());
        return 2;
    }
    Driver driver(game, seed);
    if (dpiChanged)
        return driver.DpiChanged(static_cast<int>(count));
    std::printf("%s: %ld %s, seed %u (code page %u)\n", argv[1], count,
                argv[1][0] == 's' ? "games" : "clicks per setting", seed, GetACP());
    std::fflush(stdout);
    return argv[1][0] == 's' ? driver.Soak(count) : driver.Latency(count);
}
