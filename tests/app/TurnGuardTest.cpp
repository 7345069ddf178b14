// No turn inside a turn: while a box of the game is open, every input that reaches the window from
// the box's message loop (a click, the board keys, the commands' keys, a reader's action) leaves
// the game as it is and opens no box.
#include "GameWindowTest.h"

#include <functional>
#include <tuple>

namespace {

// clang-format off
const PositionText kComputerPasses = {
    "RBB.....",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    "RB......",
};
const PositionText kPlayerPassesThreeTimes = {
    "........",
    ".....R.R",
    "........",
    "......R.",
    "........",
    "......R.",
    "......B.",
    ".....B..",
};
const PositionText kLastBlueDisc = {
    "RBB.....",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
};
// clang-format on

// A box of the game, how it is opened, and a square that a click or the space bar would try then.
struct BoxCase {
    const char* name;
    std::function<void(GameWindowTest&, CVorelaDlg&)> open;
    std::string text;
    int col, row;
};

// An input that may arrive while a box is open, aimed at square (col, row) where it aims at one.
struct InputCase {
    const char* name;
    std::function<void(CVorelaDlg&, int col, int row)> send;
};

class TurnGuard : public GameWindowTest,
                  public ::testing::WithParamInterface<std::tuple<int, int>> {
public:
    void Load(const PositionText& rows) { Show(rows); }
    void ClickAt(int c, int r) { ClickSquare(c, r); }
};

const BoxCase kBoxes[] = {
    {"InvalidMove", [](GameWindowTest&, CVorelaDlg& d) { headless::Click(d, 25, 25); },
     "Jogada inválida, tente outra vez!", 2, 3},
    {"ComputerPasses",
     [](GameWindowTest& t, CVorelaDlg& d) {
         static_cast<TurnGuard&>(t).Load(kComputerPasses);
         headless::Click(d, 25 + 90, 25);
     },
     "O computador não tem jogadas e passa a vez.", 2, 7},
    {"PlayerPasses",
     [](GameWindowTest& t, CVorelaDlg& d) {
         static_cast<TurnGuard&>(t).Load(kPlayerPassesThreeTimes);
         headless::Click(d, 25 + 180, 25 + 210);
     },
     "Você não tem jogadas e passa a vez.", 0, 0},
    {"GameEnd",
     [](GameWindowTest& t, CVorelaDlg& d) {
         static_cast<TurnGuard&>(t).Load(kLastBlueDisc);
         headless::Click(d, 25 + 90, 25);
     },
     "Fim do Jogo!", 5, 5},
    {"GameAlreadyOver",
     [](GameWindowTest&, CVorelaDlg& d) {
         d.m_game.m_bGameOver = true;
         headless::Click(d, 25 + 60, 25 + 90);
     },
     "O jogo acabou. Comece outro!", 2, 3},
    // A move first, so that a take-back would have something to take back.
    {"Credits",
     [](GameWindowTest&, CVorelaDlg& d) {
         headless::Click(d, 25 + 60, 25 + 90);
         headless::Command(d, ID_CREDITOS);
     },
     "Créditos", 2, 2},
    {"About",
     [](GameWindowTest&, CVorelaDlg& d) {
         headless::Click(d, 25 + 60, 25 + 90);
         headless::SysCommand(d, IDM_ABOUTBOX);
     },
     "Vorela", 2, 2},
};

const InputCase kInputs[] = {
    {"Click", [](CVorelaDlg& d, int c, int r) { headless::Click(d, 25 + 30 * c, 25 + 30 * r); }},
    {"SpaceBar", [](CVorelaDlg& d, int, int) { headless::PressKey(d, VK_SPACE); }},
    {"BoardKey", [](CVorelaDlg& d, int, int) { headless::PressKey(d, VK_RIGHT); }},
    {"Hint", [](CVorelaDlg& d, int, int) { headless::PressKey(d, 'H'); }},
    {"TakeBack", [](CVorelaDlg& d, int, int) { headless::PressKey(d, 'Z', {VK_CONTROL}); }},
    {"Replay", [](CVorelaDlg& d, int, int) { headless::PressKey(d, 'Y', {VK_CONTROL}); }},
    {"ReaderInvoke", [](CVorelaDlg& d, int c, int r) { headless::InvokeAccessibleCell(d, r, c); }},
    {"ReaderFocus", [](CVorelaDlg& d, int c, int r) { headless::FocusAccessibleCell(d, r, c); }},
};

// What an input may not change.
struct Seen {
    std::string board;
    int turn;
    bool over;
    int cursorCol, cursorRow;
    bool cursorShown;
    bool operator==(const Seen& o) const {
        return board == o.board && turn == o.turn && over == o.over && cursorCol == o.cursorCol &&
               cursorRow == o.cursorRow && cursorShown == o.cursorShown;
    }
};

Seen Look(const CVorelaDlg& d) {
    return {PositionString(d.m_game.m_board),
            d.m_game.m_nTurn,
            d.m_game.m_bGameOver,
            d.m_game.m_nCursorCol,
            d.m_game.m_nCursorRow,
            d.m_game.m_bCursorShown};
}

TEST_P(TurnGuard, AnInputWhileABoxIsOpenChangesNothing) {
    const BoxCase& box = kBoxes[std::get<0>(GetParam())];
    const InputCase& input = kInputs[std::get<1>(GetParam())];
    int met = 0;
    bool unchanged = false;
    bool enabled = true;
    size_t boxesInside = 0;
    Recording().onMessageBox = [&](const Event& e) {
        if (e.text.rfind(box.text, 0) != 0 && e.caption != box.text)
            return;
        if (met++ > 0)
            return; // the box the input opened, if any, or a later one of the same kind
        enabled = dlg.AccessibleCellsEnabled();
        // The cursor shows on the square, for the space bar.
        dlg.m_game.m_nCursorCol = box.col;
        dlg.m_game.m_nCursorRow = box.row;
        dlg.m_game.m_bCursorShown = true;
        const Seen before = Look(dlg);
        input.send(dlg, box.col, box.row);
        unchanged = Look(dlg) == before;
        boxesInside = static_cast<size_t>(met - 1);
    };

    box.open(*this, dlg);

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
