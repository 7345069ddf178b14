// No turn inside a turn: while a box of the game is open, every input that reaches the window from
// the box's message loop (a click, the board keys, the commands' keys, a reader's action, a menu
// command) leaves the game and the settings as they are and opens no box.
#include "GameWindowTest.h"

#include <functional>
#include <tuple>

namespace {

// A box of the game: the position it comes from, how it is opened there, and a square that a click
// or the space bar would try while it is open.
struct BoxCase {
    const char* name;
    PositionText position;
    bool gameOver;
    std::function<void(CVorelaDlg&)> open;
    std::string text;
    int col, row;
};

// An input that may arrive while a box is open, aimed at square (col, row) where it aims at one.
struct InputCase {
    const char* name;
    std::function<void(CVorelaDlg&, int col, int row)> send;
};

const BoxCase kBoxes[] = {
    {"InvalidMove", kInitial, false, [](CVorelaDlg& d) { ClickSquareOf(d, 0, 0); }, kInvalidMove, 2,
     3},
    {"ComputerPasses", kComputerPasses, false, [](CVorelaDlg& d) { ClickSquareOf(d, 3, 0); },
     kCpuPasses, 2, 7},
    {"PlayerPasses", kPlayerPassesThreeTimes, false, [](CVorelaDlg& d) { ClickSquareOf(d, 6, 7); },
     kPlayerPasses, 0, 0},
    {"GameEnd", kLastBlueDisc, false, [](CVorelaDlg& d) { ClickSquareOf(d, 3, 0); }, kGameEnd, 5,
     5},
    {"GameAlreadyOver", kInitial, true, [](CVorelaDlg& d) { ClickSquareOf(d, 2, 3); },
     kGameAlreadyOver, 2, 3},
    // A move first, so that a take-back would have something to take back.
    {"Credits", kInitial, false,
     [](CVorelaDlg& d) {
         ClickSquareOf(d, 2, 3);
         headless::Command(d, ID_CREDITOS);
     },
     "Créditos", 2, 2},
    {"About", kInitial, false,
     [](CVorelaDlg& d) {
         ClickSquareOf(d, 2, 3);
         headless::SysCommand(d, IDM_ABOUTBOX);
     },
     "Vorela", 2, 2},
};

const InputCase kInputs[] = {
    {"Click", [](CVorelaDlg& d, int c, int r) { ClickSquareOf(d, c, r); }},
    {"SpaceBar", [](CVorelaDlg& d, int, int) { headless::PressKey(d, VK_SPACE); }},
    {"BoardKey", [](CVorelaDlg& d, int, int) { headless::PressKey(d, VK_RIGHT); }},
    {"Hint", [](CVorelaDlg& d, int, int) { headless::PressKey(d, 'H'); }},
    {"TakeBack", [](CVorelaDlg& d, int, int) { headless::PressKey(d, 'Z', {VK_CONTROL}); }},
    {"Replay", [](CVorelaDlg& d, int, int) { headless::PressKey(d, 'Y', {VK_CONTROL}); }},
    {"ReaderInvoke", [](CVorelaDlg& d, int c, int r) { headless::InvokeAccessibleCell(d, r, c); }},
    {"ReaderFocus", [](CVorelaDlg& d, int c, int r) { headless::FocusAccessibleCell(d, r, c); }},
    // The menu's commands, as the system would never send them while a box is open (the window
    // is disabled), but a stray or a posted one could.
    {"NewGame", [](CVorelaDlg& d, int, int) { headless::Command(d, ID_JOGADOR); }},
    {"ComputerFirst", [](CVorelaDlg& d, int, int) { headless::Command(d, ID_COMPUTADOR); }},
    {"Level", [](CVorelaDlg& d, int, int) { headless::Command(d, ID_DIFICIL); }},
    {"Mestre", [](CVorelaDlg& d, int, int) { headless::Command(d, ID_MESTRE); }},
    {"Strategy", [](CVorelaDlg& d, int, int) { headless::Command(d, ID_MOBILIDADE); }},
};

class TurnGuard : public GameWindowTest,
                  public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(TurnGuard, AnInputWhileABoxIsOpenChangesNothing) {
    const BoxCase& box = kBoxes[std::get<0>(GetParam())];
    const InputCase& input = kInputs[std::get<1>(GetParam())];
    int met = 0;
    bool unchanged = false;
    bool enabled = true;
    size_t boxesInside = 0;
    whileBoxOpen = [&](const BoxSeen& e) {
        if (e.text.rfind(box.text, 0) != 0 && e.caption != box.text)
            return;
        if (met++ > 0)
            return; // the box the input opened, if any, or a later one of the same kind
        enabled = dlg.AccessibleCellsEnabled();
        // The cursor shows on the square, for the space bar.
        dlg.m_game.m_nCursorCol = box.col;
        dlg.m_game.m_nCursorRow = box.row;
        dlg.m_game.m_bCursorShown = true;
        const Seen before = Look();
        input.send(dlg, box.col, box.row);
        unchanged = Look() == before;
        boxesInside = static_cast<size_t>(met - 1);
    };

    Begin(ID_FACIL, box.position, kPlayer, box.gameOver);
    box.open(dlg);

    ASSERT_GE(met, 1) << box.name << ": the box did not open";
    EXPECT_TRUE(unchanged) << box.name << ", " << input.name << ": the game changed";
    EXPECT_EQ(boxesInside, 0u) << box.name << ", " << input.name << ": a box inside the box";
    EXPECT_FALSE(enabled) << box.name << ": the readers may act while it is open";
    EXPECT_TRUE(dlg.AccessibleCellsEnabled()) << box.name << ": still blocked after it closed";
}

INSTANTIATE_TEST_SUITE_P(
    BoxesAndInputs, TurnGuard,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kBoxes))),
                       ::testing::Range(0, static_cast<int>(std::size(kInputs)))),
    [](const auto& info) {
        return std::string(kBoxes[std::get<0>(info.param)].name) + "_" +
               kInputs[std::get<1>(info.param)].name;
    });

} // namespace
