// The menu commands: level and strategy with their check marks, the two new games, the credits
// box and the exit.
#include "Credits.h"
#include "GameWindowTest.h"

#include <utility>

namespace {

using Check = std::pair<UINT, UINT>; // command id, MF_CHECKED or MF_UNCHECKED

// One row is a command with the whole state it must leave behind, so the fields the command does
// not touch are stated too.
struct SettingCase {
    const char* name;
    UINT command;
    std::vector<Check> checks; // in the order they are set
    int depth;
    // The expected m_bMobility is the opposite of this, since the two strategies exclude each
    // other.
    bool positional;
};

// Cases print as their names in test output.
void PrintTo(const SettingCase& k, std::ostream* os) {
    *os << k.name;
}

// Every row runs on a newly opened window, which starts at the easy level with the positional
// strategy. That is why the level rows expect positional to be true and the strategy rows expect
// kDepthEasy.
const SettingCase kSettingCases[] = {
    {"Facil",
     ID_FACIL,
     {{ID_FACIL, MF_CHECKED}, {ID_MEDIO, MF_UNCHECKED}, {ID_DIFICIL, MF_UNCHECKED}},
     kDepthEasy,
     true},
    {"Medio",
     ID_MEDIO,
     {{ID_FACIL, MF_UNCHECKED}, {ID_MEDIO, MF_CHECKED}, {ID_DIFICIL, MF_UNCHECKED}},
     kDepthMedium,
     true},
    {"Dificil",
     ID_DIFICIL,
     {{ID_FACIL, MF_UNCHECKED}, {ID_MEDIO, MF_UNCHECKED}, {ID_DIFICIL, MF_CHECKED}},
     kDepthHard,
     true},
    {"Posicional",
     ID_POSICIONAL,
     {{ID_POSICIONAL, MF_CHECKED}, {ID_MOBILIDADE, MF_UNCHECKED}},
     kDepthEasy,
     true},
    {"Mobilidade",
     ID_MOBILIDADE,
     {{ID_POSICIONAL, MF_UNCHECKED}, {ID_MOBILIDADE, MF_CHECKED}},
     kDepthEasy,
     false},
};

class SettingCommand : public GameWindowTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(SettingCommand, SetsItsFieldAndChecksItsGroupInOrder) {
    const SettingCase& k = GetParam();
    Show(kAfterD3AndC3);
    // Taken after Show, so that the paint it serves is not counted among the command's events.
    const size_t mark = Mark();

    headless::Command(dlg, k.command);

    std::vector<Check> checks;
    for (const Event& e : Since(mark, EventKind::CheckMenuItem)) {
        EXPECT_TRUE(e.text.empty()) << "no menu item with command " << e.id;
        checks.emplace_back(e.id, e.flags);
    }
    // Vector equality covers order and number as well, so a repeated or missing check mark fails
    // here.
    EXPECT_EQ(checks, k.checks);
    EXPECT_EQ(dlg.m_game.m_nMaxDepth, k.depth);
    EXPECT_EQ(dlg.m_game.m_bPositional, k.positional);
    EXPECT_EQ(dlg.m_game.m_bMobility, !k.positional);
    // The events above tell what was requested; this reads the state the menu ended in.
    for (const Check& check : k.checks)
        EXPECT_EQ(headless::IsChecked(dlg, check.first), check.second == MF_CHECKED)
            << "item " << check.first;

    // Nothing else: not the board, the turn, the game-over flag, no repaint, no box.
    EXPECT_EQ(BoardText(), PositionString(kAfterD3AndC3));
    EXPECT_EQ(dlg.m_game.m_nTurn, kPlayer);
    EXPECT_FALSE(dlg.m_game.m_bGameOver);
    // The check marks are the only events allowed: 3 for a level, 2 for a strategy. Any other kind
    // of event would raise the total.
    EXPECT_EQ(Since(mark).size(), k.checks.size());
}

// RowName turns the row's name into part of the test's name, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Commands, SettingCommand, ::testing::ValuesIn(kSettingCases), RowName());

using Commands = GameWindowTest;

const UINT kSettingItems[] = {ID_FACIL, ID_MEDIO, ID_DIFICIL, ID_POSICIONAL, ID_MOBILIDADE};

// The result follows the order of kSettingItems, not the order of the commands, so expected lists
// must be written in that order.
std::vector<UINT> CheckedItems(CVorelaDlg& dlg) {
    std::vector<UINT> checked;
    for (UINT id : kSettingItems)
        if (headless::IsChecked(dlg, id))
            checked.push_back(id);
    return checked;
}

TEST_F(Commands, StartCheckedEasyAndPositional) {
    // Comparing the whole list also proves that the other three items are unchecked.
    EXPECT_EQ(CheckedItems(dlg), (std::vector<UINT>{ID_FACIL, ID_POSICIONAL}));
    EXPECT_EQ(dlg.m_game.m_nMaxDepth, kDepthEasy);
    EXPECT_TRUE(dlg.m_game.m_bPositional);
    EXPECT_FALSE(dlg.m_game.m_bMobility);
}

TEST_F(Commands, LatestLevelWinsAndStrategyKeepsTheLevel) {
    headless::Command(dlg, ID_DIFICIL);
    headless::Command(dlg, ID_MEDIO);
    headless::Command(dlg, ID_MOBILIDADE);
    // The repeat shows that choosing a checked strategy again keeps it and does not toggle it off.
    headless::Command(dlg, ID_MOBILIDADE);
    EXPECT_EQ(dlg.m_game.m_nMaxDepth, kDepthMedium);
    EXPECT_EQ(CheckedItems(dlg), (std::vector<UINT>{ID_MEDIO, ID_MOBILIDADE}));
}

struct NewGameCase {
    const char* name;
    UINT command;
    int cpuDiscs;
    int playerDiscs;
};

// Cases print as their names in test output.
void PrintTo(const NewGameCase& k, std::ostream* os) {
    *os << k.name;
}

class NewGame : public GameWindowTest, public ::testing::WithParamInterface<NewGameCase> {};

TEST_P(NewGame, StartsOverKeepingTheSettings) {
    const NewGameCase& k = GetParam();
    // Both settings are moved away from their starting values first; otherwise a new game that
    // reset them would go unnoticed.
    headless::Command(dlg, ID_DIFICIL);
    headless::Command(dlg, ID_MOBILIDADE);
    // Board, turn and game-over flag are all set to differ from what a new game must give, so none
    // of the checks can pass on leftovers.
    Show(kAllRed, kCpu);
    dlg.m_game.m_bGameOver = true;
    const size_t mark = Mark();

    headless::Command(dlg, k.command);

    // Brings the disc counts in line with the board before they are read.
    dlg.m_game.CountDiscs();
    // With ID_COMPUTADOR the computer has already made its opening move: from 2 discs each, it
    // places one and turns one, giving 2 + 1 + 1 = 4 against 2 - 1 = 1.
    EXPECT_EQ(dlg.m_game.m_nCpuDiscs, k.cpuDiscs);
    EXPECT_EQ(dlg.m_game.m_nPlayerDiscs, k.playerDiscs);
    EXPECT_EQ(dlg.m_game.m_nTurn, kPlayer);
    EXPECT_FALSE(dlg.m_game.m_bGameOver);
    EXPECT_EQ(dlg.m_game.m_nMaxDepth, kDepthHard);
    EXPECT_TRUE(dlg.m_game.m_bMobility);
    EXPECT_EQ(CheckedItems(dlg), (std::vector<UINT>{ID_DIFICIL, ID_MOBILIDADE}));
    EXPECT_TRUE(boxes.empty());

    // One repaint request, after the new position is complete; nothing painted meanwhile.
    const std::vector<Event> events = Since(mark);
    // Fatal on a mismatch, because events[0] is read next.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::Invalidate);
    EXPECT_EQ(events[0].flags, 1u);
    ASSERT_TRUE(headless::ServePaint(dlg));
    // The paint has just been served, so the discs drawn in the latest pass must match the board.
    EXPECT_EQ(ShownPosition(Recording().events, Mark()), BoardText());
}

INSTANTIATE_TEST_SUITE_P(Commands, NewGame,
                         ::testing::Values(NewGameCase{"Jogador", ID_JOGADOR, 2, 2},
                                           NewGameCase{"Computador", ID_COMPUTADOR, 4, 1}),
                         RowName());

TEST_F(Commands, JogadorRightAfterStartGivesTheStartPosition) {
    headless::Command(dlg, ID_JOGADOR);
    EXPECT_EQ(BoardText(), PositionString(kInitial));
    EXPECT_EQ(dlg.m_game.m_nTurn, kPlayer);
}

TEST_F(Commands, CreditsBoxChangesNothing) {
    Show(kAfterD3AndC3);
    headless::Command(dlg, ID_CREDITOS);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Créditos");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(boxes[0].text, "Grupo: \n\n" VORELA_CREDITS_NAME1 "\nE-mail: " VORELA_CREDITS_EMAIL1
                             "\n\n" VORELA_CREDITS_NAME2 "\nE-mail: " VORELA_CREDITS_EMAIL2);
    EXPECT_EQ(BoardText(), PositionString(kAfterD3AndC3));
    EXPECT_EQ(dlg.m_game.m_nTurn, kPlayer);
    // Show already served its own repaint, so a pending one could only come from the command.
    EXPECT_FALSE(headless::IsPaintPending(dlg));

    // The game goes on after the box.
    headless::Click(dlg, 85, 115);
    // The click hit the middle of column 2, row 3 (25 + 30 * 2 = 85, 25 + 30 * 3 = 115), which is
    // c4. It must play a move without opening another box.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_NE(BoardText(), PositionString(kAfterD3AndC3));
}

using CommandsDeathTest = GameWindowTest;

TEST_F(CommandsDeathTest, SairEndsTheProcessWithStatus1) {
    // The command runs in a child process, so the exit does not end the test program.
    EXPECT_EXIT(headless::Command(dlg, ID_SAIR), ::testing::ExitedWithCode(1), "");
}

} // namespace
