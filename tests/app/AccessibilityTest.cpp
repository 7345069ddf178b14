// The board as a screen reader reads it: what each square says in each kind of position, the
// cursor's square as the focus, what the readers are told after a move and the computer's answer,
// a square played by a reader, and that a player without a reader gets the same turn flow.
#include "GameWindowTest.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

using headless::ReaderAnswer;

// What square (c, r) must say, worked out here from the board and the squares the human may move
// on (the test support's own walk of the move rule).
std::string ExpectedName(const Board& board, const std::set<int>& playable, int c, int r) {
    std::string name = std::string(1, static_cast<char>('a' + c)) + std::to_string(r + 1) + ": ";
    if (board[c][r] == kCpu)
        return name + "azul";
    if (board[c][r] == kPlayer)
        return name + "vermelha";
    return name + (playable.count(8 * c + r) ? "vazia, jogada possível" : "vazia");
}

class Accessibility : public GameWindowTest {
protected:
    // A reader listens from before the window opens.
    Accessibility() : GameWindowTest(Reader::FromTheStart) {}

    // Every square's name against the rules: the human's legal squares are playable while the
    // human is to move in a running game, and no square is otherwise.
    void ExpectNamesFollowTheBoard(const std::string& label) {
        std::set<int> playable;
        if (dlg.m_game.m_nTurn == kPlayer && !dlg.m_game.m_bGameOver)
            for (int square : LegalSquares(dlg.m_game, dlg.m_game.m_board, kPlayer))
                playable.insert(square);
        const std::vector<std::string> names = NamesRead();
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 8; ++r)
                EXPECT_EQ(names[static_cast<size_t>(8 * c + r)],
                          ExpectedName(dlg.m_game.m_board, playable, c, r))
                    << label << ", square (" << c << ", " << r << ")";
    }
};

// ---- What the squares say ----

TEST_F(Accessibility, TheBoardIsAGridOfSixtyFourSquaresWhereTheyAreDrawn) {
    const headless::AccessibleTree tree = headless::ReadAccessibleTree(dlg);
    ASSERT_TRUE(tree.present);
    EXPECT_EQ(tree.name, "Tabuleiro");
    EXPECT_EQ(tree.rows, 8);
    EXPECT_EQ(tree.columns, 8);
    EXPECT_TRUE(tree.rect == CRect(10, 10, 250, 250));
    ASSERT_EQ(tree.cells.size(), 64u);
    // Row by row, as a reader walks a grid; each cell is its square as the paint draws it.
    const std::vector<Event> squares = Since(Repaint(), EventKind::Rectangle);
    ASSERT_EQ(squares.size(), 64u);
    for (size_t i = 0; i < 64; ++i) {
        const headless::AccessibleCell& cell = tree.cells[i];
        EXPECT_EQ(cell.row, static_cast<int>(i) / 8);
        EXPECT_EQ(cell.column, static_cast<int>(i) % 8);
        // The paint draws column by column.
        const Event& drawn = squares[static_cast<size_t>(8 * cell.column + cell.row)];
        EXPECT_TRUE(cell.rect == drawn.rect) << cell.name;
    }
}

TEST_F(Accessibility, TheSquaresFollowTheDrawingAtAnotherScale) {
    CVorelaDlg scaled;
    headless::SetDialogBaseUnits(9, 20); // 150 %
    ASSERT_TRUE(headless::Open(scaled));
    headless::SetDialogBaseUnits(6, 13);
    scaled.Invalidate(TRUE);
    const size_t mark = Mark();
    headless::ServePaint(scaled);
    const std::vector<Event> squares = Since(mark, EventKind::Rectangle);
    const headless::AccessibleTree tree = headless::ReadAccessibleTree(scaled);
    ASSERT_EQ(squares.size(), 64u);
    ASSERT_EQ(tree.cells.size(), 64u);
    for (const headless::AccessibleCell& cell : tree.cells)
        EXPECT_TRUE(cell.rect == squares[static_cast<size_t>(8 * cell.column + cell.row)].rect)
            << cell.name;
    EXPECT_TRUE(tree.rect == CRect(15, 15, 375, 375));
}

TEST_F(Accessibility, TheStartAsTheReaderSaysIt) {
    const std::vector<std::string> names = NamesRead();
    auto at = [&](int c, int r) { return names[static_cast<size_t>(8 * c + r)]; };
    EXPECT_EQ(at(3, 3), "d4: azul");
    EXPECT_EQ(at(4, 3), "e4: vermelha");
    EXPECT_EQ(at(3, 4), "d5: vermelha");
    EXPECT_EQ(at(4, 4), "e5: azul");
    EXPECT_EQ(at(2, 3), "c4: vazia, jogada possível");
    EXPECT_EQ(at(0, 0), "a1: vazia");
    EXPECT_EQ(at(7, 7), "h8: vazia");
    ExpectNamesFollowTheBoard("start");
}

struct NamesCase {
    const char* name;
    PositionText position;
    int turn;
    bool gameOver;
    std::vector<std::string> says; // some squares' names, checked letter for letter
};

void PrintTo(const NamesCase& k, std::ostream* os) {
    *os << k.name;
}

const NamesCase kNamesCases[] = {
    {"MidGame",
     {
         "........",
         "........",
         "..BR....",
         "..RBR...",
         "..BRRB..",
         ".....R..",
         "........",
         "........",
     },
     kPlayer,
     false,
     {"c3: azul", "d3: vermelha", "b3: vazia, jogada possível", "a1: vazia"}},
    {"ComputerToMove", kInitial, kCpu, false, {"c4: vazia", "d4: azul"}},
    {"AfterTheEnd", kAllRedOnTheTopRow, kPlayer, true, {"a1: vermelha", "e1: vazia"}},
    // After three passes of the player, who may move again on f4 and h4.
    {"HumanWithoutMoves", kAfterThreePasses, kPlayer, false, {"h6: azul", "a1: vazia", "g8: azul"}},
};

class SquareNames : public Accessibility, public ::testing::WithParamInterface<NamesCase> {};

TEST_P(SquareNames, SayWhatLiesOnEachSquareAndWhereTheHumanMayMove) {
    const NamesCase& k = GetParam();
    Begin(ID_FACIL, k.position, k.turn, k.gameOver);
    ExpectNamesFollowTheBoard(k.name);
    const std::vector<std::string> names = NamesRead();
    for (const std::string& expected : k.says)
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
}

INSTANTIATE_TEST_SUITE_P(Accessibility, SquareNames, ::testing::ValuesIn(kNamesCases), RowName());

// While a pass box is open the reader finds the board of that moment, with nothing playable.
TEST_F(Accessibility, DuringAPassTheSquaresSayTheBoardOfThatMoment) {
    Show(kPlayerPassesThreeTimes);
    int checked = 0;
    whileBoxOpen = [&](const BoxSeen& box) {
        if (box.text == kPlayerPasses) {
            ExpectNamesFollowTheBoard("pass box " + std::to_string(++checked));
            for (const std::string& name : NamesRead())
                EXPECT_EQ(name.find("jogada"), std::string::npos) << name;
        }
    };
    ClickSquare(6, 7);
    EXPECT_EQ(checked, 3);
}

// ---- The focus ----

TEST_F(Accessibility, TheFocusIsTheCursorsSquareOnceItShows) {
    EXPECT_EQ(headless::ReadAccessibleTree(dlg).focused, -1) << "no cursor, no focused square";

    size_t mark = Mark();
    headless::PressKey(dlg, VK_LEFT);
    EXPECT_EQ(TextsSince(mark, EventKind::AccessibleFocus), std::vector<std::string>{"d4: azul"})
        << "the first key speaks the square it shows";
    EXPECT_EQ(headless::ReadAccessibleTree(dlg).focused, 3 * 8 + 3);

    mark = Mark();
    headless::PressKey(dlg, VK_LEFT);
    headless::PressKey(dlg, VK_UP);
    headless::PressKey(dlg, VK_HOME, {VK_CONTROL});
    headless::PressKey(dlg, VK_UP); // at the edge: the cursor stays, nothing is said
    EXPECT_EQ(TextsSince(mark, EventKind::AccessibleFocus),
              (std::vector<std::string>{"c4: vazia, jogada possível", "c3: vazia", "a1: vazia"}));
    EXPECT_EQ(headless::ReadAccessibleTree(dlg).focused, 0);

    // A click hides the cursor: no square has the focus.
    ClickSquare(7, 7);
    EXPECT_EQ(headless::ReadAccessibleTree(dlg).focused, -1);
}

TEST_F(Accessibility, NoSquareHasTheFocusWhileTheWindowHasNot) {
    headless::SetFocused(dlg, false);
    const size_t mark = Mark();
    headless::PressKey(dlg, VK_LEFT);
    EXPECT_TRUE(Since(mark, EventKind::AccessibleFocus).empty());
    EXPECT_EQ(headless::ReadAccessibleTree(dlg).focused, -1);
    headless::SetFocused(dlg, true);
    EXPECT_EQ(headless::ReadAccessibleTree(dlg).focused, 3 * 8 + 3);
}

// ---- What happened is spoken ----

TEST_F(Accessibility, AfterAMoveTheChangedSquaresAndTheComputersAnswerAreSpoken) {
    const std::vector<std::string> before = NamesRead();
    const size_t mark = Mark();
    ClickSquare(2, 3); // c4

    const std::vector<std::string> after = NamesRead();
    std::set<std::string> changed;
    for (size_t i = 0; i < 64; ++i)
        if (before[i] != after[i])
            changed.insert(after[i]);
    const std::vector<Event> renamed = Since(mark, EventKind::AccessibleNameChange);
    std::set<std::string> told;
    for (const Event& e : renamed) {
        EXPECT_TRUE(told.insert(e.text).second) << "told once: " << e.text;
        EXPECT_EQ(e.caption, before[8 * (e.id % 8) + e.id / 8]) << "the old name of " << e.text;
    }
    EXPECT_EQ(told, changed) << "exactly the squares whose names changed";
    EXPECT_TRUE(changed.count("c4: vermelha"));

    // The computer answered on the one square that holds its disc now and was empty before.
    std::string answered;
    for (size_t i = 0; i < 64; ++i)
        if (before[i].find("vazia") != std::string::npos &&
            after[i].find("azul") != std::string::npos)
            answered = after[i].substr(0, 2);
    dlg.m_game.CountDiscs();
    EXPECT_EQ(TextsSince(mark, EventKind::AccessibleAnnounce),
              std::vector<std::string>{"Computador jogou " + answered +
                                       ". Jogador: " + std::to_string(dlg.m_game.m_nPlayerDiscs) +
                                       ", CPU: " + std::to_string(dlg.m_game.m_nCpuDiscs) + "."});
    EXPECT_EQ(TextsSince(mark, EventKind::AccessibleAnnounce),
              std::vector<std::string>{"Computador jogou c3. Jogador: 3, CPU: 3."});
}

// Each move of the computer is spoken before the box that follows it; a pass of the computer is
// the box's to tell, after the squares changed by the human's move.
TEST_F(Accessibility, EachComputerMoveIsSpokenBeforeTheNextBox) {
    Show(kPlayerPassesThreeTimes);
    const size_t mark = Mark();
    ClickSquare(6, 7);
    std::vector<std::string> order;
    for (const Event& e : Since(mark))
        if (e.kind == EventKind::AccessibleAnnounce)
            order.push_back("announce " + e.text.substr(0, 19));
        else if (e.kind == EventKind::MessageBox)
            order.push_back("box");
    EXPECT_EQ(order, (std::vector<std::string>{"announce Computador jogou h8", "box",
                                               "announce Computador jogou h6", "box",
                                               "announce Computador jogou g5", "box",
                                               "announce Computador jogou g3"}));
    ExpectNamesFollowTheBoard("after the passes");
}

TEST_F(Accessibility, AComputerPassIsToldByItsBoxAfterTheSquaresChanged) {
    Show(kComputerPasses);
    dlg.AccessibleCellsChanged(); // the reader knows the position set up
    size_t renamedBeforeBox = 0;
    const size_t mark = Mark();
    whileBoxOpen = [&](const BoxSeen& box) {
        if (box.text == kCpuPasses)
            renamedBeforeBox = Since(mark, EventKind::AccessibleNameChange).size();
    };
    ClickSquare(3, 0);
    // d1 taken, b1 and c1 turned red; c8 is not playable while the computer is to move.
    EXPECT_EQ(renamedBeforeBox, 4u) << "told before the box";
    EXPECT_TRUE(Since(mark, EventKind::AccessibleAnnounce).empty());
    // After the box the human is to move again: c8 is playable, and the reader was told.
    const std::vector<std::string> renamed = TextsSince(mark, EventKind::AccessibleNameChange);
    EXPECT_NE(std::find(renamed.begin(), renamed.end(), "c8: vazia, jogada possível"),
              renamed.end());
    ExpectNamesFollowTheBoard("after the computer's pass");
}

TEST_F(Accessibility, NewGamesAreSpoken) {
    ClickSquare(2, 3);
    size_t mark = Mark();
    headless::Command(dlg, ID_COMPUTADOR);
    const std::vector<std::string> announced = TextsSince(mark, EventKind::AccessibleAnnounce);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].substr(0, 17), "Computador jogou ");
    EXPECT_EQ(announced[0].substr(19), ". Jogador: 1, CPU: 4.");
    ExpectNamesFollowTheBoard("the computer first");

    mark = Mark();
    headless::Command(dlg, ID_JOGADOR);
    EXPECT_TRUE(Since(mark, EventKind::AccessibleAnnounce).empty());
    EXPECT_FALSE(Since(mark, EventKind::AccessibleNameChange).empty());
    ExpectNamesFollowTheBoard("the human first");
}

// ---- A square played by a reader ----

TEST_F(Accessibility, AReaderPlaysASquareAsTheSpaceBarDoes) {
    CVorelaDlg byKeys;
    ASSERT_TRUE(headless::Open(byKeys));
    const size_t mark = Mark();
    EXPECT_EQ(headless::InvokeAccessibleCell(dlg, 2, 3), ReaderAnswer::Done); // row 2, column 3: d3
    EXPECT_EQ(BoardText(), PositionString(kInitial)) << "posted: played when the window takes it";
    headless::DeliverPosted(dlg);
    EXPECT_EQ(dlg.m_game.m_nCursorCol, 3);
    EXPECT_EQ(dlg.m_game.m_nCursorRow, 2);
    EXPECT_TRUE(dlg.m_game.m_bCursorShown);

    headless::PressKey(byKeys, VK_UP);
    headless::PressKey(byKeys, VK_UP);
    headless::PressKey(byKeys, VK_SPACE);
    EXPECT_EQ(BoardText(), PositionString(byKeys.m_game.m_board));
    EXPECT_NE(BoardText(), PositionString(kInitial));
    EXPECT_EQ(TextsSince(mark, EventKind::AccessibleFocus).front(), "d3: vazia, jogada possível");

    // An occupied square: the same warning as the space bar's.
    boxes.clear();
    EXPECT_EQ(headless::InvokeAccessibleCell(dlg, 3, 3), ReaderAnswer::Done);
    headless::DeliverPosted(dlg);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kInvalidMove);
}

TEST_F(Accessibility, AReaderMovesTheFocus) {
    const size_t mark = Mark();
    EXPECT_EQ(headless::FocusAccessibleCell(dlg, 7, 0), ReaderAnswer::Done);
    EXPECT_EQ(headless::ReadAccessibleTree(dlg).focused, 7 * 8);
    EXPECT_EQ(TextsSince(mark, EventKind::AccessibleFocus), std::vector<std::string>{"a8: vazia"});
    EXPECT_TRUE(headless::IsPaintPending(dlg)) << "the cursor shows where the focus is";
}

// Inside a turn that shows no box the squares stay enabled for the readers (nobody could see them
// flip), but the cursor may not move under the turn: a reader that asks, from a call during the
// turn's events, is told the square is not enabled, not that it was done.
TEST_F(Accessibility, AReaderCannotMoveTheFocusInsideATurn) {
    ReaderAnswer answer = ReaderAnswer::Done;
    bool asked = false;
    Recording().onAccessibleEvent = [&](const Event& e) {
        if (e.kind != EventKind::AccessibleNameChange || asked)
            return;
        asked = true;
        answer = headless::FocusAccessibleCell(dlg, 7, 0); // a8
    };
    ClickSquare(2, 3); // c4
    ASSERT_TRUE(asked);
    EXPECT_EQ(answer, ReaderAnswer::NotEnabled);
    EXPECT_FALSE(dlg.m_game.m_bCursorShown) << "the cursor did not move to a8";
    EXPECT_EQ(headless::FocusAccessibleCell(dlg, 8, 0), ReaderAnswer::Gone) << "no such cell";
}

TEST_F(Accessibility, TheGridGoesWithTheWindow) {
    ASSERT_TRUE(headless::ReadAccessibleTree(dlg).present);
    dlg.DestroyWindow();
    EXPECT_FALSE(headless::ReadAccessibleTree(dlg).present);
    EXPECT_EQ(headless::InvokeAccessibleCell(dlg, 2, 3), ReaderAnswer::Gone);
    EXPECT_EQ(headless::FocusAccessibleCell(dlg, 2, 3), ReaderAnswer::Gone);
}

// ---- Not while a box is open or the grid says no ----

// While a box of the window is open the user can only answer it; so can a reader. The cells say
// they are not enabled, refuse to be played or focused, and the readers hear the change both ways.
TEST_F(Accessibility, WhileABoxIsOpenTheCellsAreNotEnabled) {
    ASSERT_TRUE(headless::ReadAccessibleTree(dlg).enabled);
    int checked = 0;
    whileBoxOpen = [&](const BoxSeen&) {
        ++checked;
        EXPECT_FALSE(headless::ReadAccessibleTree(dlg).enabled);
        EXPECT_EQ(headless::InvokeAccessibleCell(dlg, 2, 3), ReaderAnswer::NotEnabled);
        EXPECT_EQ(headless::FocusAccessibleCell(dlg, 7, 0), ReaderAnswer::NotEnabled);
    };
    const size_t mark = Mark();
    ClickSquare(0, 0); // not a legal move: the warning box
    ASSERT_EQ(checked, 1);
    headless::DeliverPosted(dlg);
    EXPECT_EQ(BoardText(), PositionString(kInitial)) << "nothing was played";
    EXPECT_EQ(headless::ReadAccessibleTree(dlg).focused, -1) << "nothing was focused";
    EXPECT_TRUE(headless::ReadAccessibleTree(dlg).enabled) << "enabled again after the box";
    std::vector<std::string> order;
    for (const Event& e : Since(mark))
        if (e.kind == EventKind::AccessibleEnabled)
            order.push_back(e.flags ? "enabled" : "not enabled");
        else if (e.kind == EventKind::MessageBox)
            order.push_back("box");
    EXPECT_EQ(order, (std::vector<std::string>{"not enabled", "box", "enabled"}));
}

// Two squares invoked quickly: the first opens a box, whose modal loop takes the second. It was
// posted while the cells were enabled, and is dropped all the same; the reader, told it would be
// done, hears that it was not, while the box is open.
TEST_F(Accessibility, AnInvokePostedBeforeABoxOpensIsDroppedInTheBox) {
    EXPECT_EQ(headless::InvokeAccessibleCell(dlg, 3, 3), ReaderAnswer::Done); // d4: occupied
    EXPECT_EQ(headless::InvokeAccessibleCell(dlg, 2, 3), ReaderAnswer::Done); // d3: legal
    std::vector<std::string> heardInBox;
    const size_t mark = Mark();
    whileBoxOpen = [&](const BoxSeen&) {
        heardInBox = TextsSince(mark, EventKind::AccessibleAnnounce);
    };
    headless::DeliverPosted(dlg);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kInvalidMove);
    EXPECT_EQ(BoardText(), PositionString(kInitial)) << "d3 was not played";
    EXPECT_EQ(heardInBox, std::vector<std::string>{"d3 não foi jogada."});
    headless::DeliverPosted(dlg);
    EXPECT_EQ(BoardText(), PositionString(kInitial)) << "nor later";
    EXPECT_EQ(TextsSince(mark, EventKind::AccessibleAnnounce).size(), 1u) << "heard once";
}

// An invoke that the window took in while the squares could be played, and that cannot be played
// when the loop comes to it, is heard as not played, whatever stood in its way; one the loop can
// play is played and says nothing of the kind.
struct DroppedCase {
    const char* name;
    std::function<void(CVorelaDlg&)> inTheWay; // after the invoke of d3 (3, 2)
    bool played;
};

void PrintTo(const DroppedCase& k, std::ostream* os) {
    *os << k.name;
}

class DroppedInvoke : public Accessibility, public ::testing::WithParamInterface<DroppedCase> {};

const DroppedCase kDroppedCases[] = {
    {"NothingInTheWay", [](CVorelaDlg&) {}, true},
    // Mestre: a move of the player's comes first, and the engine thinks about its answer.
    {"TheEngineThinks",
     [](CVorelaDlg& d) {
         d.SetMestreLimits(2, 0);
         headless::Command(d, ID_MESTRE);
         ClickSquareOf(d, 2, 3); // c4
     },
     false},
    // A turn that shows no box: a reader's call while the turn tells it what changed lets the
    // window's messages through (as an out-of-process client's call may on Windows).
    {"ATurnAsksTheReader",
     [](CVorelaDlg& d) {
         Recording().onAccessibleEvent = [&d](const Event& e) {
             if (e.kind == EventKind::AccessibleNameChange) {
                 Recording().onAccessibleEvent = nullptr;
                 headless::DeliverPosted(d);
             }
         };
         ClickSquareOf(d, 2, 3); // c4
     },
     false},
};

TEST_P(DroppedInvoke, IsHeardAsNotPlayed) {
    const DroppedCase& k = GetParam();
    const size_t mark = Mark();
    ASSERT_EQ(headless::InvokeAccessibleCell(dlg, 2, 3), ReaderAnswer::Done); // d3
    k.inTheWay(dlg);
    headless::DeliverPosted(dlg);
    const std::vector<std::string> heard = TextsSince(mark, EventKind::AccessibleAnnounce);
    const bool heardNotPlayed =
        std::find(heard.begin(), heard.end(), "d3 não foi jogada.") != heard.end();
    EXPECT_EQ(heardNotPlayed, !k.played) << k.name;
    EXPECT_EQ(dlg.m_game.m_board[3][2] == kPlayer, k.played) << k.name << "\n" << BoardText();
}

INSTANTIATE_TEST_SUITE_P(Accessibility, DroppedInvoke, ::testing::ValuesIn(kDroppedCases),
                         RowName());

// A grid of four cells that says whether it may be acted on, and counts what readers did.
class SwitchedGrid : public AccessibleGrid {
public:
    bool enabled = true;
    int invoked = 0;
    int dropped = 0;
    int focused = 0;

    CString AccessibleGridName() override { return "Grade"; }
    CRect AccessibleGridRect() override { return CRect(0, 0, 20, 20); }
    int AccessibleRowCount() override { return 2; }
    int AccessibleColumnCount() override { return 2; }
    CString AccessibleCellName(int, int) override { return "c"; }
    CRect AccessibleCellRect(int row, int column) override {
        return CRect(10 * column, 10 * row, 10 * column + 10, 10 * row + 10);
    }
    bool AccessibleFocusedCell(int*, int*) override { return false; }
    bool AccessibleFocusCell(int, int) override {
        ++focused;
        return true;
    }
    void AccessibleInvokeCell(int, int) override { ++invoked; }
    void AccessibleInvokeDropped(int, int) override { ++dropped; }
    bool AccessibleCellsEnabled() override { return enabled; }
};

// The grid's own answer (the computer thinking) counts as a box does: asked at every request, at
// the moment a posted invoke is taken, and told to the readers when the window says cells changed.
TEST_F(Accessibility, TheGridSaysWhenItsCellsAreNotEnabled) {
    SwitchedGrid grid;
    dlg.SetAccessibleGrid(&grid);
    EXPECT_EQ(headless::InvokeAccessibleCell(dlg, 0, 1), ReaderAnswer::Done);
    grid.enabled = false;
    headless::DeliverPosted(dlg);
    EXPECT_EQ(grid.invoked, 0) << "posted while enabled, taken while not";
    EXPECT_EQ(grid.dropped, 1) << "the grid hears it was dropped";
    EXPECT_EQ(headless::InvokeAccessibleCell(dlg, 2, 0), ReaderAnswer::Gone) << "no such cell";
    EXPECT_EQ(headless::InvokeAccessibleCell(dlg, 0, 1), ReaderAnswer::NotEnabled);
    EXPECT_EQ(headless::FocusAccessibleCell(dlg, 0, 1), ReaderAnswer::NotEnabled);
    EXPECT_EQ(grid.focused, 0);
    EXPECT_FALSE(headless::ReadAccessibleTree(dlg).enabled);

    size_t mark = Mark();
    dlg.AccessibleCellsChanged();
    dlg.AccessibleCellsChanged();
    std::vector<Event> told = Since(mark, EventKind::AccessibleEnabled);
    ASSERT_EQ(told.size(), 1u) << "told once";
    EXPECT_EQ(told[0].flags, 0u);

    grid.enabled = true;
    mark = Mark();
    dlg.AccessibleCellsChanged();
    told = Since(mark, EventKind::AccessibleEnabled);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].flags, 1u);
    EXPECT_EQ(headless::FocusAccessibleCell(dlg, 0, 1), ReaderAnswer::Done);
    EXPECT_EQ(grid.focused, 1);
    dlg.SetAccessibleGrid(nullptr);
}

// The readers hear of the squares' enabled state only where it changes for them: never for a
// move the computer answers at once (a box says it itself), and around a hint's search.
TEST_F(Accessibility, TheEnabledStateIsToldOnlyWhereAReaderCanNoticeIt) {
    size_t mark = Mark();
    ClickSquare(2, 3);
    EXPECT_EQ(Since(mark, EventKind::AccessibleEnabled).size(), 0u) << "a move at Fácil";

    dlg.SetMestreLimits(2, 0);
    mark = Mark();
    headless::PressKey(dlg, 'H');
    std::vector<Event> told = Since(mark, EventKind::AccessibleEnabled);
    ASSERT_EQ(told.size(), 1u) << "the hint's search starts";
    EXPECT_EQ(told[0].flags, 0u);
    ASSERT_GT(headless::WaitForPosted(dlg, 30), 0);
    told = Since(mark, EventKind::AccessibleEnabled);
    ASSERT_EQ(told.size(), 2u) << "the hint comes";
    EXPECT_EQ(told[1].flags, 1u);
}

// ---- A reader who lets go from inside an event ----

// UI Automation may call into the program while it raises an event, and such a call can end what
// the readers hold of the window: nothing of it is touched after that (the sanitizers' build would
// see it). Each case lets go at the first event of its kind, after a move that raises many.
struct LetGoCase {
    const char* name;
    EventKind at;
    bool destroyWindow; // else the window sets no grid
};

void PrintTo(const LetGoCase& k, std::ostream* os) {
    *os << k.name;
}

const LetGoCase kLetGoCases[] = {
    {"NameChangeThenNoGrid", EventKind::AccessibleNameChange, false},
    {"NameChangeThenNoWindow", EventKind::AccessibleNameChange, true},
    {"FocusThenNoGrid", EventKind::AccessibleFocus, false},
    {"AnnouncementThenNoWindow", EventKind::AccessibleAnnounce, true},
    {"EnabledThenNoGrid", EventKind::AccessibleEnabled, false},
};

class ReaderLetsGo : public Accessibility, public ::testing::WithParamInterface<LetGoCase> {};

TEST_P(ReaderLetsGo, InsideAnEventAndNothingMoreIsTold) {
    const LetGoCase& k = GetParam();
    bool letGo = false;
    Recording().onAccessibleEvent = [&](const Event& e) {
        EXPECT_FALSE(letGo) << "told after letting go: " << headless::KindName(e.kind) << " "
                            << e.text;
        if (e.kind != k.at || letGo)
            return;
        letGo = true;
        if (k.destroyWindow)
            dlg.DestroyWindow();
        else
            dlg.SetAccessibleGrid(nullptr);
    };
    headless::PressKey(dlg, VK_LEFT);  // the focus: d4
    headless::PressKey(dlg, VK_UP);    // d3, a legal move
    headless::PressKey(dlg, VK_SPACE); // many names change, the computer's move is spoken
    ClickSquare(0, 0);                 // a box: the enabled state changes
    EXPECT_TRUE(letGo) << "no event of the kind";
    EXPECT_FALSE(headless::ReadAccessibleTree(dlg).present);
    dlg.AccessibleCellsChanged();
    dlg.AccessibleFocusChanged();
    dlg.AccessibleAnnounce("nada");
}

INSTANTIATE_TEST_SUITE_P(Accessibility, ReaderLetsGo, ::testing::ValuesIn(kLetGoCases), RowName());

// ---- How the computer's move is spoken ----

// A notification where the system raises them; else a polite live region, an element after the
// grid whose name is the announcement: from the start where the system has no notification
// function, from the first announcement where its function is not implemented.
struct SpokenCase {
    const char* name;
    headless::Notifications notifications;
    bool liveRegionFromTheStart;
    EventKind spokenAs;
};

void PrintTo(const SpokenCase& k, std::ostream* os) {
    *os << k.name;
}

const SpokenCase kSpokenCases[] = {
    {"Notification", headless::Notifications::Raised, false, EventKind::AccessibleAnnounce},
    {"NoNotifications", headless::Notifications::Missing, true, EventKind::AccessibleLiveRegion},
    {"NotificationsNotImplemented", headless::Notifications::NotImplemented, false,
     EventKind::AccessibleLiveRegion},
};

class ComputerMoveSpoken : public Accessibility,
                           public ::testing::WithParamInterface<SpokenCase> {};

TEST_P(ComputerMoveSpoken, ThroughANotificationOrALiveRegion) {
    const SpokenCase& k = GetParam();
    headless::SetNotifications(k.notifications);
    CVorelaDlg window;
    ASSERT_TRUE(headless::Open(window));
    EXPECT_EQ(headless::ReadAccessibleTree(window).liveRegion, k.liveRegionFromTheStart);
    EXPECT_EQ(headless::ReadAccessibleTree(window).liveRegionText, "");
    const size_t mark = Mark();
    ClickSquareOf(window, 2, 3);              // c4
    headless::Command(window, ID_COMPUTADOR); // the computer opens a new game
    std::vector<std::string> spoken;
    for (const Event& e : Since(mark))
        if (e.kind == EventKind::AccessibleAnnounce || e.kind == EventKind::AccessibleLiveRegion) {
            EXPECT_EQ(e.kind, k.spokenAs) << e.text;
            spoken.push_back(e.text);
        }
    ASSERT_EQ(spoken.size(), 2u);
    EXPECT_EQ(spoken[0], "Computador jogou c3. Jogador: 3, CPU: 3.");
    EXPECT_EQ(spoken[1].substr(19), ". Jogador: 1, CPU: 4.");
    const headless::AccessibleTree tree = headless::ReadAccessibleTree(window);
    EXPECT_EQ(tree.liveRegion, k.spokenAs == EventKind::AccessibleLiveRegion);
    EXPECT_EQ(tree.liveRegionText, tree.liveRegion ? spoken[1] : "");
}

INSTANTIATE_TEST_SUITE_P(Accessibility, ComputerMoveSpoken, ::testing::ValuesIn(kSpokenCases),
                         RowName());

// ---- Without a reader ----

// The same game with and without a reader: the window does and draws the same, and nothing is
// told when nobody listens.
TEST(AccessibilityWithoutReader, TheTurnFlowIsTheSameAndNothingIsTold) {
    auto play = [](bool listening) {
        headless::SetReadersListening(listening);
        Recording().Clear();
        CVorelaDlg dlg;
        EXPECT_TRUE(headless::Open(dlg));
        headless::ServePaint(dlg);
        GameState rules;
        // The human plays its first legal square, by click or by key, until the game ends.
        for (int turn = 0; turn < 40 && !dlg.m_game.m_bGameOver; ++turn) {
            const std::vector<int> legal = LegalSquares(rules, dlg.m_game.m_board, kPlayer);
            if (legal.empty())
                break;
            ClickSquareOf(dlg, legal[0] / 8, legal[0] % 8);
            headless::ServePaint(dlg);
        }
        headless::Command(dlg, ID_COMPUTADOR);
        headless::PressKey(dlg, VK_LEFT);
        headless::PressKey(dlg, VK_SPACE);
        headless::ServePaint(dlg);
        headless::SetReadersListening(false);
        std::vector<std::string> seen;
        for (const Event& e : Recording().events)
            seen.push_back(std::string(headless::KindName(e.kind)) + " " + std::to_string(e.id) +
                           " " + e.text);
        return seen;
    };
    const std::vector<std::string> without = play(false);
    std::vector<std::string> with = play(true);
    for (const std::string& e : without)
        EXPECT_EQ(e.rfind("Accessible", 0), std::string::npos) << e;
    with.erase(std::remove_if(with.begin(), with.end(),
                              [](const std::string& e) { return e.rfind("Accessible", 0) == 0; }),
               with.end());
    EXPECT_EQ(with, without);
}

} // namespace
