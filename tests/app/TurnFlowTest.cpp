// The turn flow of a click: each way a click can end, with its message boxes in order and what the
// window showed while each was open, and the mapping of a click point to a square.
#include "GameWindowTest.h"

namespace {

// How a click ends: the usual way (a repaint request, then the default processing), one of the two
// end-of-game exits, or the answer to a click after the game is over.
enum class Ending { Finish, GameEnd, AlreadyOver };

struct ClickCase {
    const char* name;
    PositionText before;
    int turn;
    bool gameOver;
    int x, y;
    std::vector<std::string> boxes;
    PositionText after;
    int turnAfter;
    Ending ending;
};

// Cases print as their names in test output.
void PrintTo(const ClickCase& k, std::ostream* os) {
    *os << k.name;
}

const ClickCase kClickCases[] = {
    {"OccupiedSquare",
     kInitial,
     kPlayer,
     false,
     115,
     115,
     {kInvalidMove},
     kInitial,
     kPlayer,
     Ending::Finish},
    {"NothingFlips",
     kInitial,
     kPlayer,
     false,
     25,
     25,
     {kInvalidMove},
     kInitial,
     kPlayer,
     Ending::Finish},
    {"MoveAndAnswerWithoutBoxes",
     kInitial,
     kPlayer,
     false,
     115,
     85,
     {},
     kAfterD3AndC3,
     kPlayer,
     Ending::Finish},
    {"ComputerPassesHumanGoesOn",
     kComputerPasses,
     kPlayer,
     false,
     115,
     25,
     {kCpuPasses},
     {
         "RRRR....",
         "........",
         "........",
         "........",
         "........",
         "........",
         "........",
         "RB......",
     },
     kPlayer,
     Ending::Finish},
    {"HumanTakesTheLastBlueDisc",
     kLastBlueDisc,
     kPlayer,
     false,
     115,
     25,
     {kCpuPasses, kGameEnd},
     kAllRedOnTheTopRow,
     kPlayer,
     Ending::GameEnd},
    {"HumanFillsTheLastSquare",
     {
         "RRRRRRRR",
         "RRRRRRRR",
         "RRRRRRRR",
         "RRRRRRRR",
         "RRRRRRRR",
         "RRRRRRRR",
         "RRRRRRRR",
         "RRRRRRB.",
     },
     kPlayer,
     false,
     235,
     235,
     {kCpuPasses, kGameEnd},
     kAllRed,
     kPlayer,
     Ending::GameEnd},
    {"ComputerFillsTheLastSquare",
     kComputerFillsTheLastSquare,
     kPlayer,
     false,
     25,
     25,
     {kPlayerPasses, kGameEnd},
     {
         "RRRBBBBB",
         "BBBBBBBB",
         "BBBBBBBB",
         "BBBBBBBB",
         "BBBBBBBB",
         "BBBBBBBB",
         "BBBBBBBB",
         "BBBBBBBB",
     },
     kCpu,
     Ending::GameEnd},
    {"HumanPassesThreeTimes",
     kPlayerPassesThreeTimes,
     kPlayer,
     false,
     205,
     235,
     {kPlayerPasses, kPlayerPasses, kPlayerPasses},
     kAfterThreePasses,
     kPlayer,
     Ending::Finish},
    {"GameAlreadyOver",
     kInitial,
     kPlayer,
     true,
     25,
     25,
     {kGameAlreadyOver},
     kInitial,
     kPlayer,
     Ending::AlreadyOver},
    // A click never finds the computer to move while a game runs; should it, it is ignored.
    {"ComputerToMoveIgnored", kInitial, kCpu, false, 115, 85, {}, kInitial, kCpu, Ending::Finish},
    // Off the board: no square, so the board is neither read nor written and no box opens.
    {"BelowTheBoard", kInitial, kPlayer, false, 115, 250, {}, kInitial, kPlayer, Ending::Finish},
    {"RightOfTheBoard", kInitial, kPlayer, false, 250, 115, {}, kInitial, kPlayer, Ending::Finish},
    {"FarLeftOfTheBoard",
     kInitial,
     kPlayer,
     false,
     -20,
     115,
     {},
     kInitial,
     kPlayer,
     Ending::Finish},
    {"FarAboveTheBoard", kInitial, kPlayer, false, 115, -20, {}, kInitial, kPlayer, Ending::Finish},
    {"FarBottomRight",
     kInitial,
     kPlayer,
     false,
     32767,
     32767,
     {},
     kInitial,
     kPlayer,
     Ending::Finish},
    {"FarTopLeft", kInitial, kPlayer, false, -32768, -32768, {}, kInitial, kPlayer, Ending::Finish},
};

class ClickFlow : public GameWindowTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickFlow, BoxesBoardAndEnding) {
    const ClickCase& k = GetParam();
    Begin(ID_FACIL, k.before, k.turn, k.gameOver);
    const size_t mark = Mark();

    headless::Click(dlg, k.x, k.y);

    EXPECT_EQ(BoxTexts(), k.boxes);
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE("box " + std::to_string(i) + ": " + boxes[i].text);
        EXPECT_EQ(boxes[i].caption, boxes[i].text == kInvalidMove ? kWarning : kInfo);
        EXPECT_EQ(boxes[i].type, static_cast<UINT>(MB_OK));
        // A refused click requests no repaint before its box: the window still shows the
        // position from before the click. Every other box shows the game board of its moment.
        if (boxes[i].text == kInvalidMove || boxes[i].text == kGameAlreadyOver)
            EXPECT_EQ(boxes[i].shown, PositionString(k.before));
        else
            EXPECT_EQ(boxes[i].shown, boxes[i].board);
    }

    EXPECT_EQ(BoardText(), PositionString(k.after));
    EXPECT_EQ(dlg.m_game.m_nTurn, k.turnAfter);
    EXPECT_EQ(dlg.m_game.m_bGameOver, k.ending != Ending::Finish);

    // The tail of the click: which requests and default processing it ends with.
    const std::vector<Event> events = Since(mark);
    const std::vector<Event> defaults = Since(mark, EventKind::Default);
    const bool defaultClick = !defaults.empty() && defaults.back().id == WM_LBUTTONDOWN;
    switch (k.ending) {
    case Ending::Finish:
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[events.size() - 2].kind, EventKind::Invalidate);
        EXPECT_EQ(events[events.size() - 2].flags, 1u) << "background erased";
        EXPECT_EQ(events.back().kind, EventKind::Default);
        EXPECT_EQ(events.back().id, static_cast<UINT>(WM_LBUTTONDOWN));
        EXPECT_EQ(events.back().flags, static_cast<UINT>(MK_LBUTTON)) << "flags handed on";
        break;
    case Ending::GameEnd: {
        EXPECT_FALSE(defaultClick);
        // The repaint request comes right before "Fim do Jogo!" and is served by its box.
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().shown, PositionString(k.after));
        EXPECT_EQ(events.back().kind, EventKind::MessageBox);
        break;
    }
    case Ending::AlreadyOver:
        EXPECT_FALSE(defaultClick);
        EXPECT_TRUE(Since(mark, EventKind::Invalidate).empty());
        EXPECT_FALSE(headless::IsPaintPending(dlg));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Clicks, ClickFlow, ::testing::ValuesIn(kClickCases), RowName());

using TurnFlow = GameWindowTest;

TEST_F(TurnFlow, MoveAndAnswerAreDrawnTogetherAfterTheHandler) {
    const size_t mark = Mark();
    headless::Click(dlg, 115, 85);
    EXPECT_EQ(Since(mark, EventKind::Default).size(), 1u) << "only the click's own default";
    EXPECT_TRUE(Since(mark, EventKind::Ellipse).empty()) << "nothing painted inside the click";

    ASSERT_TRUE(headless::ServePaint(dlg));
    EXPECT_EQ(ShownPosition(Recording().events, Mark()), BoardText());
    EXPECT_FALSE(headless::IsPaintPending(dlg));
}

TEST_F(TurnFlow, TheInvalidMoveBoxShowsTheBoardAsItWas) {
    ListenAsReader();
    std::vector<std::string> readWhileOpen;
    whileBoxOpen = [&](const BoxSeen&) {
        readWhileOpen.push_back(headless::ReadAccessibleTree(dlg).cells[0].name);
    };
    dlg.AccessibleCellsChanged(); // the reader knows the start position
    const size_t mark = Mark();
    ClickSquare(0, 0);
    headless::SetReadersListening(false);

    // The move is tried on a copy: no disc on a1 while the box is open, painted, on the game
    // board or in what a reader reads, and nothing told to the readers about it.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].board, PositionString(kInitial));
    EXPECT_EQ(boxes[0].shown, PositionString(kInitial));
    EXPECT_EQ(readWhileOpen, std::vector<std::string>{"a1: vazia"});
    EXPECT_TRUE(Since(mark, EventKind::AccessibleNameChange).empty());
    EXPECT_EQ(BoardText(), PositionString(kInitial));

    // Box, then the repaint request that ends the click; the squares, not enabled while the box
    // was open, are enabled again once the click has been handled.
    std::vector<EventKind> kinds;
    for (const Event& e : Since(mark))
        if (e.kind == EventKind::MessageBox || e.kind == EventKind::Invalidate ||
            e.kind == EventKind::AccessibleEnabled)
            kinds.push_back(e.kind);
    ASSERT_GE(kinds.size(), 4u);
    EXPECT_EQ(kinds[kinds.size() - 4], EventKind::AccessibleEnabled);
    EXPECT_EQ(kinds[kinds.size() - 3], EventKind::MessageBox);
    EXPECT_EQ(kinds[kinds.size() - 2], EventKind::Invalidate);
    EXPECT_EQ(kinds[kinds.size() - 1], EventKind::AccessibleEnabled);
    EXPECT_TRUE(headless::ReadAccessibleTree(dlg).enabled);
}

TEST_F(TurnFlow, ClickAfterGameEndIsRefusedUntilANewGame) {
    Show(kLastBlueDisc);
    ClickSquare(3, 0);
    ASSERT_TRUE(dlg.m_game.m_bGameOver);
    headless::ServePaint(dlg);
    boxes.clear();

    const std::string board = BoardText();
    ClickSquare(5, 5);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kGameAlreadyOver);
    EXPECT_EQ(BoardText(), board);

    headless::Command(dlg, ID_JOGADOR);
    boxes.clear();
    headless::Click(dlg, 115, 85);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(dlg.m_game.m_bGameOver);
    EXPECT_NE(BoardText(), PositionString(kInitial)) << "the move was made";
}

// A click point and the square it is taken for, seen through the cursor, which goes to the square
// clicked (the board is empty, so every square answers with the invalid-move box).
struct PointCase {
    const char* name;
    int x, y;
    int col, row; // -1: no square
};

// Cases print as their names in test output.
void PrintTo(const PointCase& k, std::ostream* os) {
    *os << k.name;
}

const PointCase kPointCases[] = {
    {"MarginTopLeft", 5, 5, 0, 0},
    {"FirstSquare", 15, 15, 0, 0},
    {"LastPixelOfColumn0", 39, 15, 0, 0},
    {"FirstPixelOfColumn1", 40, 15, 1, 0},
    {"LastPixelOfRow0", 15, 39, 0, 0},
    {"FirstPixelOfRow1", 15, 40, 0, 1},
    {"LastPixelOfTheBoard", 249, 249, 7, 7},
    {"EdgeOfClientArea", 0, 0, 0, 0},
    // Truncation toward zero takes the first 19 pixels left of and above the client area to 0.
    {"NegativeTruncatesToZero", -19, -19, 0, 0},
    {"NegativeBeyondZero", -20, 15, -1, -1},
    {"PastTheRightEdge", 250, 15, -1, -1},
    {"PastTheBottomEdge", 15, 250, -1, -1},
};

class ClickPoint : public GameWindowTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(ClickPoint, MapsToSquare) {
    const PointCase& k = GetParam();
    Show(kEmptyBoard);
    headless::Click(dlg, k.x, k.y);

    if (k.col < 0) {
        EXPECT_TRUE(boxes.empty());
    } else {
        // The square clicked is where the cursor now stands.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(dlg.m_game.m_nCursorCol, k.col);
        EXPECT_EQ(dlg.m_game.m_nCursorRow, k.row);
    }
    EXPECT_EQ(BoardText(), PositionString(kEmptyBoard));
}

INSTANTIATE_TEST_SUITE_P(Points, ClickPoint, ::testing::ValuesIn(kPointCases), RowName());

} // namespace
