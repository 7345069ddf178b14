// The level Mestre and the hint: the engine thinks off the window's thread while the window shows
// the player's move and ignores the board; its answer comes back through the message queue, and
// the passes and the end after it come as they come at the other levels.
#include "EngineWindowTest.h"

#include <functional>

namespace {

// ---- The turn flow at Mestre against the turn flow of the other levels ----

// A click from a position; where the computer's moves are forced, Mestre ends on the same board as
// Fácil, and in every case with the same boxes in the same order.
struct FlowCase {
    const char* name;
    PositionText before;
    int col, row;
    bool forced;
    std::vector<std::string> boxes;
};

void PrintTo(const FlowCase& k, std::ostream* os) {
    *os << k.name;
}

const FlowCase kFlowCases[] = {
    {"AnswerWithoutBoxes", kInitial, 2, 3, false, {}},
    {"ComputerPassesHumanGoesOn", kComputerPasses, 3, 0, true, {kCpuPasses}},
    {"HumanTakesTheLastBlueDisc", kLastBlueDisc, 3, 0, true, {kCpuPasses, kGameEnd}},
    // The player's one move, then the computer's one move twice, the player passing between.
    {"ComputerMovesTwiceInARow",
     {
         "....B...",
         ".....B..",
         "....R...",
         ".R......",
         "........",
         "........",
         "....B..B",
         "........",
     },
     6,
     0,
     true,
     {kPlayerPasses}},
    {"ComputerFillsTheLastSquare",
     kComputerFillsTheLastSquare,
     0,
     0,
     true,
     {kPlayerPasses, kGameEnd}},
};

class MestreFlow : public EngineWindowTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(MestreFlow, SameBoxesAsTheOtherLevelsAndThePlayersMoveShownFirst) {
    const FlowCase& k = GetParam();
    // The same click at Fácil first: what the turn flow gives.
    Begin(ID_FACIL, k.before);
    ClickSquare(k.col, k.row);
    const std::vector<std::string> expectedBoxes = BoxTexts();
    const Seen atFacil = Look();
    ASSERT_EQ(expectedBoxes, k.boxes) << "the case's own turn flow";

    boxes.clear();
    Begin(ID_MESTRE, k.before);
    GameState rules;
    LoadPosition(rules.m_board, k.before);
    rules.m_board[k.col][k.row] = kPlayer;
    rules.ApplyMove(k.col, k.row);
    const bool computerMoves = rules.HasMove(kCpu);
    ClickSquare(k.col, k.row);
    if (computerMoves) {
        // The player's move stands and is painted while the engine thinks.
        EXPECT_EQ(dlg.m_game.m_thinking, CVorelaDlg::Thinking::Move);
        EXPECT_EQ(BoardText(), PositionString(rules.m_board));
        ASSERT_TRUE(headless::ServePaint(dlg));
        EXPECT_EQ(ShownPosition(Recording().events, Mark()), PositionString(rules.m_board));
        EXPECT_TRUE(boxes.empty()) << "no box before the computer's answer";
    }
    AwaitEngine();

    for (const BoxSeen& box : boxes)
        EXPECT_EQ(box.shown, box.board) << "the window shows the board of its box: " << box.text;
    EXPECT_EQ(BoxTexts(), k.boxes);
    EXPECT_EQ(dlg.m_game.m_bGameOver, atFacil.over);
    EXPECT_EQ(dlg.m_game.m_nTurn, atFacil.turn);
    if (k.forced) {
        EXPECT_EQ(BoardText(), atFacil.board);
    } else if (computerMoves) {
        // One disc more for the computer's move.
        dlg.m_game.CountDiscs();
        rules.CountDiscs();
        EXPECT_EQ(dlg.m_game.m_nCpuDiscs + dlg.m_game.m_nPlayerDiscs,
                  rules.m_nCpuDiscs + rules.m_nPlayerDiscs + 1);
    }
    headless::ServePaint(dlg);
    EXPECT_EQ(ShownPosition(Recording().events, Mark()), BoardText());
}

INSTANTIATE_TEST_SUITE_P(Mestre, MestreFlow, ::testing::ValuesIn(kFlowCases), RowName());

// ---- While the engine thinks ----

struct InputCase {
    const char* name;
    std::function<void(CVorelaDlg&)> send;
};

// Every way a player acts on the board, aimed at f5 (5, 4), a legal square after c4 and its answer
// in most games, or at the cursor's square.
const InputCase kBoardInputs[] = {
    {"Click", [](CVorelaDlg& d) { ClickSquareOf(d, 5, 4); }},
    {"SpaceBar", [](CVorelaDlg& d) { headless::PressKey(d, VK_SPACE); }},
    {"BoardKey", [](CVorelaDlg& d) { headless::PressKey(d, VK_DOWN); }},
    {"Hint", [](CVorelaDlg& d) { headless::PressKey(d, 'H'); }},
    {"Replay", [](CVorelaDlg& d) { headless::PressKey(d, 'Y', {VK_CONTROL}); }},
    {"ReaderInvoke", [](CVorelaDlg& d) { headless::InvokeAccessibleCell(d, 4, 5); }},
    {"ReaderFocus", [](CVorelaDlg& d) { headless::FocusAccessibleCell(d, 4, 5); }},
    {"HintCommand", [](CVorelaDlg& d) { headless::Command(d, ID_DICA); }},
};

using Mestre = EngineWindowTest;

TEST_F(Mestre, WhileTheEngineThinksTheBoardIgnoresInputAndThePointerIsBusy) {
    headless::Command(dlg, ID_MESTRE);
    headless::PressKey(dlg, VK_LEFT); // the cursor shows, on d4
    headless::PressKey(dlg, VK_LEFT); // c4
    headless::PressKey(dlg, VK_SPACE);
    ASSERT_EQ(dlg.m_game.m_thinking, CVorelaDlg::Thinking::Move);
    const Seen thinking = Look();
    // Taking back is the one command the player still has; the menu says so.
    EXPECT_FALSE(headless::IsEnabled(dlg, ID_DICA));
    EXPECT_TRUE(headless::IsEnabled(dlg, ID_DESFAZER));
    EXPECT_FALSE(headless::IsEnabled(dlg, ID_REFAZER));
    EXPECT_FALSE(dlg.AccessibleCellsEnabled());

    for (const InputCase& input : kBoardInputs) {
        const size_t mark = Mark();
        input.send(dlg);
        EXPECT_EQ(Look(), thinking) << input.name;
        EXPECT_TRUE(Since(mark, EventKind::MessageBox).empty()) << input.name;
        EXPECT_EQ(dlg.m_game.m_thinking, CVorelaDlg::Thinking::Move) << input.name;
    }

    size_t mark = Mark();
    headless::Dispatch(dlg, WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    std::vector<Event> pointers = Since(mark, EventKind::SetCursor);
    ASSERT_EQ(pointers.size(), 1u);
    EXPECT_EQ(pointers[0].id, 32650u) << "IDC_APPSTARTING";

    AwaitEngine();
    EXPECT_EQ(dlg.m_game.m_nTurn, kPlayer);
    EXPECT_TRUE(dlg.AccessibleCellsEnabled());
    EXPECT_TRUE(headless::IsEnabled(dlg, ID_DICA));
    mark = Mark();
    headless::Dispatch(dlg, WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_TRUE(Since(mark, EventKind::SetCursor).empty()) << "the system's own pointer again";
}

// The pointer changes as the engine starts and stops thinking, not at the next mouse move: where
// the pointer lies over the window, the window is asked for it at once (the busy one while the
// engine thinks, the system's own after), and where it does not, it is not asked.
TEST_F(Mestre, TheBusyPointerComesAndGoesAtOnce) {
    struct Case {
        const char* name;
        std::function<void(CVorelaDlg&)> think;
        bool pointerOver;
    };
    const Case cases[] = {
        {"Mestre's move", [](CVorelaDlg& d) { ClickSquareOf(d, 2, 3); }, true},
        {"a hint", [](CVorelaDlg& d) { headless::PressKey(d, 'H'); }, true},
        {"a hint, the pointer elsewhere", [](CVorelaDlg& d) { headless::PressKey(d, 'H'); }, false},
    };
    headless::Command(dlg, ID_MESTRE);
    for (const Case& k : cases) {
        headless::SetPointerOver(dlg, k.pointerOver);
        size_t mark = Mark();
        k.think(dlg);
        ASSERT_NE(dlg.m_game.m_thinking, CVorelaDlg::Thinking::None) << k.name;
        const std::vector<Event> busy = Since(mark, EventKind::SetCursor);
        ASSERT_EQ(busy.size(), k.pointerOver ? 1u : 0u) << k.name << ": the busy pointer";
        if (k.pointerOver) {
            EXPECT_EQ(busy[0].id, 32650u) << k.name << ": IDC_APPSTARTING";
        }

        mark = Mark();
        AwaitEngine();
        size_t asked = 0;
        for (const Event& e : Since(mark, EventKind::Default))
            asked += e.id == static_cast<UINT>(WM_SETCURSOR);
        EXPECT_EQ(asked, k.pointerOver ? 1u : 0u) << k.name << ": the system's own pointer again";
        EXPECT_TRUE(Since(mark, EventKind::SetCursor).empty()) << k.name;
    }
}

// One queue, as on Windows: a reader's action posted before the engine's answer is taken before
// it, while the engine still thinks (so it is dropped, and heard as not played), and the answer
// after it.
TEST_F(Mestre, AReadersActionAndTheEnginesAnswerAreTakenInTheOrderTheyCame) {
    ListenAsReader();
    const size_t mark = Mark();
    ASSERT_EQ(headless::InvokeAccessibleCell(dlg, 2, 3), headless::ReaderAnswer::Done); // d3
    headless::PressKey(dlg, 'H');
    ASSERT_TRUE(headless::IsPosted(dlg, 30, [](const headless::Posted& m) {
        return m.message == CVorelaDlg::kMessageEngineAnswer;
    })) << "the hint's answer";
    EXPECT_EQ(headless::DeliverPosted(dlg), 2) << "the reader's action and the answer";
    EXPECT_EQ(dlg.m_game.m_thinking, CVorelaDlg::Thinking::None);
    EXPECT_EQ(BoardText(), PositionString(kInitial)) << "d3 was not played";
    const std::vector<std::string> heard = TextsSince(mark, EventKind::AccessibleAnnounce);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], "d3 não foi jogada.");
    EXPECT_EQ(heard[1].rfind("Dica: ", 0), 0u) << heard[1];
}

struct NewGameCase {
    const char* name;
    UINT command;
    int cpuDiscs, playerDiscs; // once the computer's first move, if any, is made
};

void PrintTo(const NewGameCase& k, std::ostream* os) {
    *os << k.name;
}

class MestreNewGame : public EngineWindowTest, public ::testing::WithParamInterface<NewGameCase> {};

TEST_P(MestreNewGame, AbandonsTheSearchAndDropsItsLateAnswer) {
    const NewGameCase& k = GetParam();
    headless::Command(dlg, ID_MESTRE);
    ClickSquare(2, 3);
    ASSERT_EQ(dlg.m_game.m_thinking, CVorelaDlg::Thinking::Move);

    headless::Command(dlg, k.command);
    // The abandoned search's answer was posted before its thread ended; it must change nothing.
    AwaitEngine();
    headless::DeliverPosted(dlg);
    EXPECT_FALSE(dlg.m_game.m_bGameOver);
    EXPECT_EQ(dlg.m_game.m_nTurn, kPlayer);
    dlg.m_game.CountDiscs();
    EXPECT_EQ(dlg.m_game.m_nCpuDiscs, k.cpuDiscs);
    EXPECT_EQ(dlg.m_game.m_nPlayerDiscs, k.playerDiscs);
    EXPECT_EQ(dlg.m_game.m_turns.size(), 1u) << "the history starts with the game";
    EXPECT_FALSE(headless::IsEnabled(dlg, ID_DESFAZER));
}

INSTANTIATE_TEST_SUITE_P(Mestre, MestreNewGame,
                         ::testing::Values(NewGameCase{"Jogador", ID_JOGADOR, 2, 2},
                                           NewGameCase{"Computador", ID_COMPUTADOR, 4, 1}),
                         RowName());

struct ExitCase {
    const char* name;
    std::function<void(CVorelaDlg&)> send;
    int code;
};

TEST_F(Mestre, EnterEscapeAndTheCloseBoxEndTheDialogAndTheSearch) {
    const ExitCase cases[] = {
        {"Enter", [](CVorelaDlg& d) { headless::PressKey(d, VK_RETURN); }, IDOK},
        {"Escape", [](CVorelaDlg& d) { headless::PressKey(d, VK_ESCAPE); }, IDCANCEL},
        {"CloseBox", [](CVorelaDlg& d) { headless::SysCommand(d, SC_CLOSE); }, IDCANCEL},
    };
    for (const ExitCase& k : cases) {
        CVorelaDlg window;
        ASSERT_TRUE(headless::Open(window));
        // A search that would take a second if it were not stopped.
        window.SetMestreLimits(0, 0);
        headless::Command(window, ID_MESTRE);
        headless::Click(window, 85, 115);
        ASSERT_EQ(window.m_game.m_thinking, CVorelaDlg::Thinking::Move) << k.name;
        k.send(window);
        EXPECT_TRUE(headless::HasEnded(window)) << k.name;
        EXPECT_EQ(headless::EndCode(window), k.code) << k.name;
        EXPECT_EQ(window.m_game.m_thinking, CVorelaDlg::Thinking::None) << k.name;
        EXPECT_EQ(headless::DeliverPosted(window), 1) << k.name << ": the late answer is dropped";
        EXPECT_EQ(window.m_game.m_nTurn, kCpu) << k.name;
    }
}

using MestreDeathTest = EngineWindowTest;

TEST_F(MestreDeathTest, SairWhileTheEngineThinksEndsTheProcessWithStatus1) {
    EXPECT_EXIT(
        {
            dlg.SetMestreLimits(0, 0);
            headless::Command(dlg, ID_MESTRE);
            ClickSquare(2, 3);
            headless::Command(dlg, ID_SAIR);
        },
        ::testing::ExitedWithCode(1), "");
}

// ---- The hint ----

// Positions with the player to move, and the square the hint must give. With three empty squares
// the engine solves them exactly: each has one best move for the player, by 8 discs or more.
struct HintCase {
    const char* name;
    PositionText position;
    std::vector<std::string> hints; // any of these
};

void PrintTo(const HintCase& k, std::ostream* os) {
    *os << k.name;
}

const HintCase kHintCases[] = {
    {"Start", kInitial, {"c4", "d3", "e6", "f5"}},
    {"OnlyMove",
     {
         "RBB.....",
         "........",
         "........",
         "........",
         "........",
         "........",
         "........",
         "........",
     },
     {"d1"}},
    {"LoseLeast",
     {
         "BBRRBRRR",
         "RRBBBRRB",
         "BBRBBBBR",
         "BBRBBBBB",
         "RBB.BRRB",
         "BB.BBRRR",
         "BBBBBRBR",
         "BBBBBRRR",
     },
     {"d5"}},
    {"TheEdgeWinsMore",
     {
         "BRRBBBRB",
         "RBRBRRBR",
         "RBRR.BRR",
         "BR.RBBBR",
         "RRRRRBRR",
         "RRRBBBBB",
         "BBRBRBRB",
         "BR.RRRBB",
     },
     {"c8"}},
    {"TheCornerSideWinsMore",
     {
         "BRBBBRBR",
         "BBBR.BRB",
         "BRBBR.RB",
         "RBRBRRRR",
         "BRRBRRRB",
         "RRBRBRRR",
         "RBBRBBBR",
         "RBBBBB.R",
     },
     {"g8"}},
};

class Hint : public EngineWindowTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(Hint, TheCursorGoesToTheBestSquareAndTheReaderHearsIt) {
    const HintCase& k = GetParam();
    ListenAsReader();
    Begin(ID_FACIL, k.position);
    ASSERT_TRUE(headless::IsEnabled(dlg, ID_DICA)) << "the player's turn";
    const size_t mark = Mark();

    headless::PressKey(dlg, 'H');
    ASSERT_EQ(dlg.m_game.m_thinking, CVorelaDlg::Thinking::Hint);
    EXPECT_FALSE(headless::IsEnabled(dlg, ID_DESFAZER)) << "nothing to take back while it thinks";
    AwaitEngine();
    headless::SetReadersListening(false);

    EXPECT_EQ(BoardText(), PositionString(k.position)) << "a hint plays nothing";
    EXPECT_TRUE(dlg.m_game.m_bCursorShown);
    const std::string square = std::string{static_cast<char>('a' + dlg.m_game.m_nCursorCol)} +
                               std::to_string(dlg.m_game.m_nCursorRow + 1);
    EXPECT_NE(std::find(k.hints.begin(), k.hints.end(), square), k.hints.end()) << square;
    const std::string cell = square + ": vazia, jogada possível";
    std::vector<std::string> told;
    for (const Event& e : Since(mark))
        if (e.kind == EventKind::AccessibleFocus || e.kind == EventKind::AccessibleAnnounce)
            told.push_back(e.text);
    EXPECT_EQ(told, (std::vector<std::string>{cell, "Dica: " + cell}));

    // The space bar plays it.
    headless::PressKey(dlg, VK_SPACE);
    EXPECT_NE(BoardText(), PositionString(k.position));
    EXPECT_TRUE(boxes.empty() || boxes[0].text != "Jogada inválida, tente outra vez!");
}

INSTANTIATE_TEST_SUITE_P(Positions, Hint, ::testing::ValuesIn(kHintCases), RowName());

TEST_F(Mestre, NoHintWhenItIsNotThePlayersTurnOrTheGameIsOver) {
    struct {
        const char* name;
        int turn;
        bool over;
    } cases[] = {{"ComputerToMove", kCpu, false}, {"GameOver", kPlayer, true}};
    for (const auto& k : cases) {
        Begin(ID_FACIL, kInitial, k.turn, k.over);
        EXPECT_FALSE(dlg.m_game.CanHint()) << k.name;
        const Seen before = Look();
        headless::PressKey(dlg, 'H');
        headless::Command(dlg, ID_DICA);
        EXPECT_EQ(dlg.m_game.m_thinking, CVorelaDlg::Thinking::None) << k.name;
        EXPECT_EQ(Look(), before) << k.name;
    }
}

// The answer held while the box was open goes back into the window's queue when it closes; a
// queue that is full for a moment then refuses it, and it is offered again until it is taken, as
// the engine's first post of it is.
TEST_F(Mestre, AnAnswerThatComesWhileABoxIsOpenWaitsForTheBox) {
    const struct {
        const char* name;
        int refused; // posts the queue refuses once the answer is held
    } cases[] = {{"QueueTakesIt", 0}, {"QueueFullForAMoment", 3}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Begin(ID_MESTRE);
        ClickSquare(2, 3);
        const std::string afterPlayer = BoardText();
        ASSERT_TRUE(headless::IsPosted(dlg, 30)) << "the engine answers";
        // The credits box's loop delivers the answer; the game waits until the box is closed.
        std::string boardInBox;
        whileBoxOpen = [&](const BoxSeen&) {
            boardInBox = BoardText();
            headless::RefusePosts(k.refused);
        };
        headless::Command(dlg, ID_CREDITOS);
        whileBoxOpen = nullptr;
        EXPECT_EQ(boardInBox, afterPlayer) << "nothing played while the box was open";
        EXPECT_EQ(dlg.m_game.m_thinking, CVorelaDlg::Thinking::Move);
        EXPECT_EQ(headless::WaitForPosted(dlg, 30), 1) << "posted again once the box closed";
        EXPECT_EQ(dlg.m_game.m_thinking, CVorelaDlg::Thinking::None);
        EXPECT_NE(BoardText(), afterPlayer) << "the computer moved";
        EXPECT_EQ(dlg.m_game.m_nTurn, kPlayer);
    }
}

} // namespace
