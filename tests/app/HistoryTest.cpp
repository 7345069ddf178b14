// Take-back and replay, walked through tables of steps, and what the screen readers are told after
// every command: the names they were told (the first reading, then each name change) are always
// the names the squares have.
#include "EngineWindowTest.h"

#include <map>

namespace {

// After each step, the state it must equal: that after an earlier step (its index), the case's
// start (kStart), or a state not seen before (kNew).
constexpr int kStart = -1;
constexpr int kNew = -2;

// A step: a square name ("c4") is clicked; "first" clicks the player's first legal square (column
// by column); "undo" and "redo" press Ctrl+Z and Ctrl+Y; "hint" presses H; "computador" is the
// new game the computer opens; "await" delivers the engine's answers.
struct Step {
    const char* action;
    int sameAs;
    bool canUndo;
    bool canRedo;
};

struct HistoryCase {
    const char* name;
    PositionText start;
    bool mestre;
    std::vector<Step> steps;
};

void PrintTo(const HistoryCase& k, std::ostream* os) {
    *os << k.name;
}

const HistoryCase kHistoryCases[] = {
    {"BackToTheStartAndForward",
     kInitial,
     false,
     {{"c4", kNew, true, false},
      {"first", kNew, true, false},
      {"undo", 0, true, true},
      {"undo", kStart, false, true},
      {"undo", kStart, false, true},
      {"redo", 0, true, true},
      {"redo", 1, true, false},
      {"redo", 1, true, false}}},
    {"AfterAComputerPass",
     kComputerPasses,
     false,
     {{"d1", kNew, true, false}, {"undo", kStart, false, true}, {"redo", 0, true, false}}},
    {"AfterTheEndPlayGoesOn",
     kLastBlueDisc,
     false,
     {{"d1", kNew, true, false}, {"undo", kStart, false, true}, {"d1", 0, true, false}}},
    {"OnlyBackToTheComputersFirstMove",
     kInitial,
     false,
     {{"computador", kNew, false, false},
      {"first", kNew, true, false},
      {"undo", 0, false, true},
      {"undo", 0, false, true}}},
    {"ANewMoveCutsTheReplay",
     kInitial,
     false,
     {{"c4", kNew, true, false},
      {"first", kNew, true, false},
      {"undo", 0, true, true},
      {"undo", kStart, false, true},
      {"d3", kNew, true, false},
      {"redo", 4, true, false}}},
    {"WhileMestreThinks",
     kInitial,
     true,
     {{"c4", kNew, true, false}, {"undo", kStart, false, false}, {"await", kStart, false, false}}},
    {"MestresAnswerIsReplayedNotSearched",
     kInitial,
     true,
     {{"c4", kNew, true, false},
      {"await", kNew, true, false},
      {"undo", kStart, false, true},
      {"redo", 1, true, false}}},
    {"AHintIsNoTurn",
     kInitial,
     false,
     {{"c4", kNew, true, false},
      {"hint", 0, false, false},
      {"await", kNew, true, false},
      {"undo", kStart, false, true},
      {"redo", 0, true, false}}},
};

class History : public EngineWindowTest, public ::testing::WithParamInterface<HistoryCase> {
protected:
    void Act(const std::string& action) {
        if (action == "undo") {
            headless::PressKey(dlg, 'Z', {VK_CONTROL});
        } else if (action == "redo") {
            headless::PressKey(dlg, 'Y', {VK_CONTROL});
        } else if (action == "hint") {
            headless::PressKey(dlg, 'H');
        } else if (action == "computador") {
            headless::Command(dlg, ID_COMPUTADOR);
        } else if (action == "await") {
            AwaitEngine();
        } else if (action == "first") {
            ASSERT_TRUE(ClickFirstLegalSquare());
        } else {
            ClickSquare(action);
        }
    }

    // What a reader was told of each square: the first reading, then every name change.
    std::map<int, std::string> heard;
    size_t heardUpTo = 0;
    void Listen() {
        for (const headless::AccessibleCell& cell : headless::ReadAccessibleTree(dlg).cells)
            heard[8 * cell.row + cell.column] = cell.name;
        heardUpTo = Mark();
    }
    void ExpectReaderHeardTheBoard(const std::string& label) {
        for (const Event& e : Since(heardUpTo, EventKind::AccessibleNameChange))
            heard[static_cast<int>(e.id)] = e.text;
        heardUpTo = Mark();
        for (const headless::AccessibleCell& cell : headless::ReadAccessibleTree(dlg).cells)
            EXPECT_EQ(heard[8 * cell.row + cell.column], cell.name) << label;
    }
};

TEST_P(History, TakeBackAndReplayWalkTheTurns) {
    const HistoryCase& k = GetParam();
    ListenAsReader();
    Begin(k.mestre ? ID_MESTRE : ID_FACIL, k.start);
    Listen();
    const Seen start = Look();
    std::vector<Seen> after;
    for (size_t i = 0; i < k.steps.size(); ++i) {
        const Step& step = k.steps[i];
        const std::string label =
            std::string(k.name) + ", step " + std::to_string(i) + " (" + step.action + ")";
        const Seen before = Look();
        const size_t mark = Mark();
        Act(step.action);
        const Seen now = Look();
        after.push_back(now);
        const std::string action = step.action;
        // Take-back and replay bring back the cursor's square but leave it shown or hidden as
        // it was, so a reader's focus stays on the board.
        const bool walk = action == "undo" || action == "redo";
        EXPECT_TRUE(!walk || now.cursorShown == before.cursorShown) << label;
        if (step.sameAs == kNew) {
            EXPECT_FALSE(now == before) << label << ": nothing changed";
        } else {
            Seen expected = step.sameAs == kStart ? start : after[step.sameAs];
            if (walk)
                expected.cursorShown = now.cursorShown;
            EXPECT_TRUE(now == expected) << label << ": not the state expected\n" << now.board;
        }
        EXPECT_EQ(headless::IsEnabled(dlg, ID_DESFAZER), step.canUndo) << label;
        EXPECT_EQ(headless::IsEnabled(dlg, ID_REFAZER), step.canRedo) << label;

        // The labels count the discs shown, and the readers know every square.
        headless::ServePaint(dlg);
        dlg.m_game.CountDiscs();
        EXPECT_EQ(headless::ControlText(dlg, IDC_PLAYER_SCORE),
                  "Pontuação do Jogador: " + std::to_string(dlg.m_game.m_nPlayerDiscs))
            << label;
        ExpectReaderHeardTheBoard(label);
        if (walk && !(now == before)) {
            const std::string counts = "Jogador: " + std::to_string(dlg.m_game.m_nPlayerDiscs) +
                                       ", CPU: " + std::to_string(dlg.m_game.m_nCpuDiscs) + ".";
            EXPECT_EQ(TextsSince(mark, EventKind::AccessibleAnnounce),
                      std::vector<std::string>{
                          (action == "undo" ? "Jogada desfeita. " : "Jogada refeita. ") + counts})
                << label;
            // The reader's focus goes to the cursor's square once, where the cursor shows.
            EXPECT_EQ(Since(mark, EventKind::AccessibleFocus).size(), now.cursorShown ? 1u : 0u)
                << label;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, History, ::testing::ValuesIn(kHistoryCases), RowName());

// Every command that changes the board, one after another in one game, at Mestre and at Fácil:
// after each the reader has been told every square's name as it is now.
TEST_F(History, EveryCommandTellsTheReaders) {
    ListenAsReader();
    Listen();
    const std::vector<std::string> actions = {
        "c4",    "first",      "undo",    "redo",  "hint",  "await", "mestre", "first",
        "await", "computador", "await",   "first", "undo",  "first", "await",  "redo",
        "hint",  "await",      "jogador", "facil", "first", "first"};
    for (size_t i = 0; i < actions.size(); ++i) {
        const std::string& action = actions[i];
        if (action == "mestre")
            headless::Command(dlg, ID_MESTRE);
        else if (action == "facil")
            headless::Command(dlg, ID_FACIL);
        else if (action == "jogador")
            headless::Command(dlg, ID_JOGADOR);
        else if (action != "await" || dlg.m_game.m_thinking != CVorelaDlg::Thinking::None)
            Act(action);
        ExpectReaderHeardTheBoard("after " + std::to_string(i) + ": " + action);
    }
}

} // namespace
