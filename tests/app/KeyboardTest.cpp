// The keyboard: the board keys that move the cursor, the space bar that plays its square through
// the click's turn flow, and when the cursor is drawn (only after a board key, until a click).
#include "GameWindowTest.h"

#include <sstream>

namespace {

constexpr COLORREF kCursorBand = 0x0000FFFF;

struct Square {
    int col, row;
    bool operator==(const Square& other) const { return col == other.col && row == other.row; }
};

std::ostream& operator<<(std::ostream& os, const Square& s) {
    return os << "(" << s.col << ", " << s.row << ")";
}

// How a test names where the cursor is drawn: its square, or "none".
std::string Name(const Square& s) {
    std::ostringstream os;
    os << s;
    return os.str();
}
const std::string kNone = "none";

class Keyboard : public GameWindowTest {
protected:
    // The cursor drawn by a repaint of the window: the square of its two rectangles (the band 1
    // pixel inside the square, the square's own colour 4 pixels inside it), none if the paint
    // draws no band. A band of another shape fails the test.
    std::string DrawnCursor() {
        const std::vector<Event> figures = Since(Repaint(), EventKind::Rectangle);
        std::string found = kNone;
        for (size_t i = 0; i < figures.size(); ++i) {
            if (figures[i].color != kCursorBand)
                continue;
            EXPECT_EQ(found, kNone) << "one cursor only";
            const CRect band = figures[i].rect;
            const Square s{(band.left - 11) / 30, (band.top - 11) / 30};
            EXPECT_TRUE(band ==
                        CRect(11 + 30 * s.col, 11 + 30 * s.row, 39 + 30 * s.col, 39 + 30 * s.row))
                << "band of " << s;
            EXPECT_LT(i + 1, figures.size()) << "the square's colour inside the band";
            if (i + 1 < figures.size()) {
                const Event& inner = figures[i + 1];
                EXPECT_TRUE(inner.rect == CRect(14 + 30 * s.col, 14 + 30 * s.row, 36 + 30 * s.col,
                                                36 + 30 * s.row))
                    << "inside of " << s;
                EXPECT_EQ(inner.color, (s.col + s.row) % 2 == 0 ? kBlackSquare : kWhiteSquare)
                    << "inside of " << s;
            }
            found = Name(s);
        }
        return found;
    }

    // Puts the cursor on a square and shows it, as a first board key does.
    void ShowCursorAt(Square s) {
        dlg.m_game.m_nCursorCol = s.col;
        dlg.m_game.m_nCursorRow = s.row;
        if (!dlg.m_game.m_bCursorShown)
            headless::PressKey(dlg, VK_UP);
        headless::ServePaint(dlg);
    }

    void Press(UINT key, bool ctrl) {
        if (ctrl)
            headless::PressKey(dlg, key, {VK_CONTROL});
        else
            headless::PressKey(dlg, key);
    }
};

// ---- The first key ----

struct FirstKeyCase {
    const char* name;
    UINT key;
    bool ctrl;  // held down during the key
    bool shows; // a board key shows the cursor; any other key leaves it hidden
};

void PrintTo(const FirstKeyCase& k, std::ostream* os) {
    *os << k.name;
}

class FirstKey : public Keyboard, public ::testing::WithParamInterface<FirstKeyCase> {};

TEST_P(FirstKey, OnlyShowsTheCursorWhereItIs) {
    const FirstKeyCase& k = GetParam();
    EXPECT_EQ(DrawnCursor(), kNone) << "no cursor before a key";

    Press(k.key, k.ctrl);

    if (k.shows) {
        EXPECT_TRUE(headless::IsPaintPending(dlg)) << "a repaint shows the cursor";
        EXPECT_EQ(DrawnCursor(), Name({3, 3})) << "shown at the start square, not moved";
    } else {
        EXPECT_FALSE(headless::IsPaintPending(dlg));
        EXPECT_EQ(DrawnCursor(), kNone);
    }
    EXPECT_TRUE(boxes.empty()) << "nothing is played";
    EXPECT_EQ(BoardText(), PositionString(kInitial));
    EXPECT_FALSE(headless::HasEnded(dlg));
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, FirstKey,
    ::testing::Values(
        FirstKeyCase{"Left", VK_LEFT, false, true}, FirstKeyCase{"Right", VK_RIGHT, false, true},
        FirstKeyCase{"Up", VK_UP, false, true}, FirstKeyCase{"Down", VK_DOWN, false, true},
        FirstKeyCase{"Home", VK_HOME, false, true}, FirstKeyCase{"End", VK_END, false, true},
        FirstKeyCase{"CtrlHome", VK_HOME, true, true}, FirstKeyCase{"CtrlEnd", VK_END, true, true},
        FirstKeyCase{"PageUp", VK_PRIOR, false, true},
        FirstKeyCase{"PageDown", VK_NEXT, false, true},
        // The start square holds a disc: played, it would bring up a box.
        FirstKeyCase{"Space", VK_SPACE, false, true}, FirstKeyCase{"LetterA", 'A', false, false},
        FirstKeyCase{"Tab", VK_TAB, false, false},
        FirstKeyCase{"Control", VK_CONTROL, true, false}),
    RowName());

// The dialog's default handling of the focus would pass it on to the board's label, and the keys
// would go there: the window keeps it without the default processing.
TEST_F(Keyboard, TheWindowKeepsTheFocus) {
    const size_t mark = Mark();
    headless::Dispatch(dlg, WM_SETFOCUS);
    EXPECT_TRUE(Since(mark, EventKind::Default).empty());
}

// ---- Moving the cursor ----

struct MoveCase {
    const char* name;
    Square from;
    UINT key;
    bool ctrl; // held down during the key
    Square to;
};

void PrintTo(const MoveCase& k, std::ostream* os) {
    *os << k.name;
}

class CursorKey : public Keyboard, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(CursorKey, MovesTheCursorAndPlaysNothing) {
    const MoveCase& k = GetParam();
    ShowCursorAt(k.from);
    ASSERT_EQ(DrawnCursor(), Name(k.from));

    const size_t mark = Mark();
    Press(k.key, k.ctrl);

    const std::vector<Event> repaints = Since(mark, EventKind::Invalidate);
    if (k.to == k.from) {
        EXPECT_TRUE(repaints.empty()) << "the cursor stays: no repaint";
    } else {
        ASSERT_EQ(repaints.size(), 1u);
        EXPECT_EQ(repaints[0].window, 0);
        EXPECT_EQ(repaints[0].flags, 0u) << "the board covers itself: nothing erased";
    }
    for (const Event& e : Since(mark, EventKind::Default))
        EXPECT_NE(e.id, static_cast<UINT>(WM_KEYDOWN)) << "a board key is the window's own";
    EXPECT_EQ(DrawnCursor(), Name(k.to));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(BoardText(), PositionString(kInitial));
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, CursorKey,
    ::testing::Values(MoveCase{"Left", {3, 3}, VK_LEFT, false, {2, 3}},
                      MoveCase{"Right", {3, 3}, VK_RIGHT, false, {4, 3}},
                      MoveCase{"Up", {3, 3}, VK_UP, false, {3, 2}},
                      MoveCase{"Down", {3, 3}, VK_DOWN, false, {3, 4}},
                      // Ctrl changes nothing for an arrow.
                      MoveCase{"CtrlRight", {3, 3}, VK_RIGHT, true, {4, 3}},
                      // The cursor stops at the edges.
                      MoveCase{"LeftAtTheLeftEdge", {0, 5}, VK_LEFT, false, {0, 5}},
                      MoveCase{"RightAtTheRightEdge", {7, 2}, VK_RIGHT, false, {7, 2}},
                      MoveCase{"UpAtTheTopEdge", {4, 0}, VK_UP, false, {4, 0}},
                      MoveCase{"DownAtTheBottomEdge", {2, 7}, VK_DOWN, false, {2, 7}},
                      MoveCase{"UpFromTheTopLeftCorner", {0, 0}, VK_UP, false, {0, 0}},
                      MoveCase{"RightFromTheBottomRightCorner", {7, 7}, VK_RIGHT, false, {7, 7}},
                      // Home and End: the row's first and last square; with Ctrl, the board's.
                      MoveCase{"Home", {5, 4}, VK_HOME, false, {0, 4}},
                      MoveCase{"End", {2, 6}, VK_END, false, {7, 6}},
                      MoveCase{"HomeAtTheRowsStart", {0, 6}, VK_HOME, false, {0, 6}},
                      MoveCase{"CtrlHome", {5, 4}, VK_HOME, true, {0, 0}},
                      MoveCase{"CtrlEnd", {2, 6}, VK_END, true, {7, 7}},
                      // Page Up and Page Down: the column's top and bottom square.
                      MoveCase{"PageUp", {5, 4}, VK_PRIOR, false, {5, 0}},
                      MoveCase{"PageDown", {5, 4}, VK_NEXT, false, {5, 7}},
                      MoveCase{"CtrlPageDown", {1, 2}, VK_NEXT, true, {1, 7}}),
    RowName());

TEST_F(Keyboard, KeysTheBoardDoesNotUseGoToTheDefaultProcessing) {
    ShowCursorAt({3, 3});
    for (UINT key : {static_cast<UINT>('A'), static_cast<UINT>(VK_CONTROL)}) {
        SCOPED_TRACE("key " + std::to_string(key));
        const size_t mark = Mark();
        headless::PressKey(dlg, key);
        const std::vector<Event> defaults = Since(mark, EventKind::Default);
        ASSERT_FALSE(defaults.empty());
        EXPECT_EQ(defaults.back().id, static_cast<UINT>(WM_KEYDOWN));
        EXPECT_EQ(defaults.back().flags, key);
        EXPECT_TRUE(Since(mark, EventKind::Invalidate).empty());
    }
    EXPECT_EQ(DrawnCursor(), Name({3, 3}));
}

// ---- The space bar: the click's turn flow ----

// What a move did, as the player met it: the boxes and repaint requests of the window in order,
// what each box showed, and the game afterwards.
struct Outcome {
    std::vector<std::string> trace;
    std::vector<std::string> shown;
    std::string board;
    int turn;
    bool over;
};

struct PlayCase {
    const char* name;
    PositionText position;
    bool gameOver;
    Square square;
    std::vector<std::string> boxes;
};

void PrintTo(const PlayCase& k, std::ostream* os) {
    *os << k.name;
}

const PlayCase kPlayCases[] = {
    {"LegalMove", kInitial, false, {3, 2}, {}},
    {"NothingFlips", kInitial, false, {0, 0}, {kInvalidMove}},
    {"OccupiedSquare", kInitial, false, {4, 4}, {kInvalidMove}},
    {"AfterTheEnd", kInitial, true, {5, 5}, {kGameAlreadyOver}},
    {"ComputerPasses", kComputerPasses, false, {3, 0}, {kCpuPasses}},
    {"ComputerPassesAndTheGameEnds", kLastBlueDisc, false, {3, 0}, {kCpuPasses, kGameEnd}},
    {"HumanPassesThreeTimes",
     kPlayerPassesThreeTimes,
     false,
     {6, 7},
     {kPlayerPasses, kPlayerPasses, kPlayerPasses}},
};

class PlayKey : public Keyboard, public ::testing::WithParamInterface<PlayCase> {
protected:
    template <typename Move> Outcome Play(const PlayCase& k, Move move) {
        Begin(ID_FACIL, k.position, kPlayer, k.gameOver);
        boxes.clear();
        const size_t mark = Mark();
        move();
        Outcome outcome{{}, {}, BoardText(), dlg.m_game.m_nTurn, dlg.m_game.m_bGameOver};
        for (const Event& e : Since(mark)) {
            if (e.kind == EventKind::MessageBox)
                outcome.trace.push_back("box " + e.text + " / " + e.caption);
            else if (e.kind == EventKind::Invalidate && e.window == 0)
                outcome.trace.push_back("repaint, erase " + std::to_string(e.flags));
        }
        for (const BoxSeen& box : boxes)
            outcome.shown.push_back(box.shown + box.board);
        return outcome;
    }
};

TEST_P(PlayKey, SpaceDoesWhatAClickOnTheSquareDoes) {
    const PlayCase& k = GetParam();
    ShowCursorAt(k.square);
    const Outcome key = Play(k, [&] { headless::PressKey(dlg, VK_SPACE); });
    EXPECT_EQ(BoxTexts(), k.boxes) << "boxes of the space bar";
    EXPECT_EQ(DrawnCursor(), Name(k.square)) << "the cursor stays on the square played";

    // The click as a mouse player makes it, with the cursor hidden.
    dlg.m_game.m_bCursorShown = false;
    const Outcome click = Play(k, [&] { ClickSquare(k.square.col, k.square.row); });
    EXPECT_EQ(key.trace, click.trace) << "boxes and repaint requests in order";
    EXPECT_EQ(key.shown, click.shown) << "what the window showed while each box was open";
    EXPECT_EQ(key.board, click.board);
    EXPECT_EQ(key.turn, click.turn);
    EXPECT_EQ(key.over, click.over);
}

INSTANTIATE_TEST_SUITE_P(Keyboard, PlayKey, ::testing::ValuesIn(kPlayCases), RowName());

// ---- Showing and hiding ----

TEST_F(Keyboard, AClickHidesTheCursorAndKeysGoOnFromTheSquareClicked) {
    ShowCursorAt({1, 1});

    const size_t mark = Mark();
    ClickSquare(4, 4); // occupied: one box, nothing played
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kInvalidMove);
    const std::vector<Event> repaints = Since(mark, EventKind::Invalidate);
    ASSERT_FALSE(repaints.empty());
    EXPECT_EQ(repaints[0].flags, 0u) << "hiding the cursor erases nothing";
    EXPECT_EQ(repaints[0].window, 0);
    EXPECT_EQ(DrawnCursor(), kNone) << "hidden after the click";

    headless::PressKey(dlg, VK_RIGHT);
    EXPECT_EQ(DrawnCursor(), Name({4, 4})) << "shown on the square clicked, not moved";
    headless::PressKey(dlg, VK_RIGHT);
    EXPECT_EQ(DrawnCursor(), Name({5, 4}));

    // A click off the board hides the cursor and leaves it on its square.
    headless::Click(dlg, 115, 250);
    EXPECT_EQ(DrawnCursor(), kNone);
    headless::PressKey(dlg, VK_LEFT);
    EXPECT_EQ(DrawnCursor(), Name({5, 4}));
}

TEST_F(Keyboard, AMouseClickWhileTheCursorIsHiddenIsTheClickOfOld) {
    // The click's events are those of a window without a keyboard: its turn flow's own.
    const size_t mark = Mark();
    ClickSquare(3, 2);
    const std::vector<Event> repaints = Since(mark, EventKind::Invalidate);
    ASSERT_FALSE(repaints.empty());
    for (const Event& e : repaints)
        EXPECT_EQ(e.flags, 1u) << "only the turn flow's requests, which erase";
    EXPECT_EQ(DrawnCursor(), kNone);
    headless::PressKey(dlg, VK_DOWN);
    EXPECT_EQ(DrawnCursor(), Name({3, 2})) << "the cursor went to the square clicked";
}

TEST_F(Keyboard, ANewGameKeepsTheCursor) {
    ShowCursorAt({6, 1});
    for (UINT command : {ID_JOGADOR, ID_COMPUTADOR}) {
        SCOPED_TRACE("command " + std::to_string(command));
        headless::Command(dlg, command);
        headless::ServePaint(dlg);
        EXPECT_EQ(DrawnCursor(), Name({6, 1}));
    }
}

// One paint with the cursor: the cursor's pass between the squares and the discs, with brushes of
// its own that go after its surface; the paint ends with nothing left over.
TEST_F(Keyboard, TheCursorIsItsOwnPassBetweenSquaresAndDiscs) {
    for (Square s : {Square{3, 3}, Square{4, 3}}) {
        SCOPED_TRACE(Name(s));
        ShowCursorAt(s);
        const size_t mark = Repaint();
        std::vector<std::string> passes;
        for (const Event& e : Since(mark)) {
            if (e.kind == EventKind::CreateBrush || e.kind == EventKind::DeleteBrush)
                passes.push_back(std::string(headless::KindName(e.kind)) + " " +
                                 std::to_string(e.color));
            else if (e.kind == EventKind::GetDC || e.kind == EventKind::ReleaseDC)
                passes.push_back(headless::KindName(e.kind));
        }
        const std::string own = std::to_string((s.col + s.row) % 2 == 0 ? 0 : 16777215);
        const std::vector<std::string> expected = {
            "CreateBrush 0",     "CreateBrush 16777215", "GetDC",
            "ReleaseDC",         "DeleteBrush 16777215", "DeleteBrush 0",
            "CreateBrush 65535", "CreateBrush " + own,   "GetDC",
            "ReleaseDC",         "DeleteBrush " + own,   "DeleteBrush 65535",
            "CreateBrush 255",   "CreateBrush 16711680", "GetDC",
            "ReleaseDC",         "DeleteBrush 16711680", "DeleteBrush 255",
        };
        EXPECT_EQ(passes, expected);
        EXPECT_EQ(DrawnCursor(), Name(s));
        EXPECT_EQ(ShownPosition(Recording().events, Mark()), PositionString(kInitial))
            << "the discs are drawn over the cursor";
    }
}

} // namespace
