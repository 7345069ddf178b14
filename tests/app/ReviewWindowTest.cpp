// The review in the window: its menu item and key, the progress box and its cancel, the list of
// mistakes as the player and a screen reader use it, a second try with its verdict, then play on
// against Mestre or back to the list.
#include "ReviewWindowTest.h"

#include "ReviewFlow.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

class ReviewWindow : public ReviewWindowTest {};

// The board before the move numbered `number` of the line, and who moved there.
std::string BoardBefore(const GameLine& line, int number) {
    GameState rules;
    std::copy(&line.start[0][0], &line.start[0][0] + 64, &rules.m_board[0][0]);
    for (const GameMove& move : line.record.moves) {
        int empties = 0;
        for (const auto& column : rules.m_board)
            for (int cell : column)
                empties += cell == kEmpty;
        if (61 - empties == number)
            break;
        rules.m_board[move.col][move.row] = move.side;
        rules.ApplyMove(move.col, move.row);
    }
    return PositionString(rules.m_board);
}

// What may be done is greyed when a menu opens: the review needs a move of the player's and the
// engine free, a paste a text on the clipboard; inside a box nothing of the game may be done.
TEST_F(ReviewWindow, TheNewItemsAreGreyedFromWhatMayBeDoneNow) {
    EXPECT_FALSE(headless::IsEnabled(dlg, ID_ANALISE)) << "no move of the player's yet";
    EXPECT_FALSE(headless::IsEnabled(dlg, ID_COLAR)) << "no text on the clipboard";
    EXPECT_TRUE(headless::IsEnabled(dlg, ID_COPIAR));
    EXPECT_TRUE(headless::IsEnabled(dlg, ID_SALVAR));
    EXPECT_TRUE(headless::IsEnabled(dlg, ID_ABRIR));
    EXPECT_FALSE(headless::IsChecked(dlg, ID_ULTIMA_JOGADA)) << "the mark is off at the start";
    // Their keys do nothing while their items are greyed.
    headless::PressKey(dlg, 'A', {VK_CONTROL});
    headless::PressKey(dlg, 'V', {VK_CONTROL});
    EXPECT_TRUE(dialogsOpened.empty());
    EXPECT_TRUE(boxes.empty());

    headless::SetClipboard("f5");
    EXPECT_TRUE(headless::IsEnabled(dlg, ID_COLAR));
    ASSERT_TRUE(ClickFirstLegalSquare());
    EXPECT_TRUE(headless::IsEnabled(dlg, ID_ANALISE));

    headless::Command(dlg, ID_MESTRE);
    ASSERT_TRUE(ClickFirstLegalSquare());
    ASSERT_NE(dlg.m_game.m_thinking, CVorelaDlg::Thinking::None);
    EXPECT_FALSE(headless::IsEnabled(dlg, ID_ANALISE)) << "while Mestre thinks";
    EXPECT_TRUE(headless::IsEnabled(dlg, ID_COPIAR));
    AwaitEngine();

    bool anyInBox = true;
    whileBoxOpen = [&](const BoxSeen&) {
        anyInBox = false;
        for (UINT id : {ID_ANALISE, ID_COLAR, ID_SALVAR, ID_ABRIR})
            anyInBox = anyInBox || headless::IsEnabled(dlg, id);
    };
    headless::Command(dlg, ID_CREDITOS);
    EXPECT_FALSE(anyInBox);
}

// The review of a whole game: its progress reaches every move of the player's; the list holds the
// mistakes largest first, each row read in full by a reader, the first selected; a choice goes back
// to that mistake's board, the history kept, and the readers hear it.
TEST_F(ReviewWindow, TheListHoldsTheMistakesLargestFirstReadInFull) {
    PlayToTheEnd();
    const std::vector<MoveReview> expected = ExpectedMistakes();
    ASSERT_GE(expected.size(), 2u) << "a game of first squares has mistakes";
    std::vector<std::string> rows;
    for (const MoveReview& mistake : expected)
        rows.push_back(ReviewRowText(mistake));
    int playerMoves = 0;
    for (const GameMove& move : dlg.m_game.PlayedLine().record.moves)
        playerMoves += move.side == kPlayer;
    const GameLine line = dlg.m_game.PlayedLine();
    ListenAsReader();

    int progress = -1;
    int progressEnd = -1;
    inDialog[IDD_ANALISANDO] = [&](CDialog& box) {
        EXPECT_EQ(headless::ControlText(box, IDC_PROGRESSO_TEXTO), "Analisando as suas jogadas...");
        headless::PressKey(box, VK_RETURN);
        EXPECT_FALSE(headless::HasEnded(box)) << "Enter ends nothing but the review";
        AwaitReview(box);
        progress = headless::ProgressPosition(box, IDC_PROGRESSO, nullptr, &progressEnd);
    };
    std::vector<std::string> items;
    headless::AccessibleTree tree;
    std::vector<std::string> heard;
    inDialog[IDD_ANALISE] = [&](CDialog& list) {
        items = headless::ListItems(list, IDC_ERROS);
        EXPECT_EQ(headless::ListSelection(list, IDC_ERROS), 0);
        EXPECT_EQ(headless::ControlText(list, IDC_RESUMO),
                  std::to_string(expected.size()) + " das suas " + std::to_string(playerMoves) +
                      " jogadas perderam 2 discos ou mais. Escolha uma para tentar de novo:");
        EXPECT_TRUE(headless::IsControlEnabled(list, IDOK));
        CWnd* reader = headless::AccessibleControl(list, IDC_ERROS);
        ASSERT_NE(reader, nullptr) << "the list is not read";
        tree = headless::ReadAccessibleTree(*reader);
        const size_t mark = Mark();
        headless::SelectListItem(list, IDC_ERROS, 1);
        heard = TextsSince(mark, EventKind::AccessibleFocus);
        headless::PressKey(list, VK_RETURN);
    };
    const size_t mark = Mark();
    headless::PressKey(dlg, 'A', {VK_CONTROL});

    EXPECT_EQ(dialogsOpened, (std::vector<UINT>{IDD_ANALISANDO, IDD_ANALISE}));
    EXPECT_EQ(progress, playerMoves);
    EXPECT_EQ(progressEnd, playerMoves);
    EXPECT_EQ(items, rows);
    for (size_t i = 1; i < expected.size(); ++i)
        EXPECT_GE(expected[i - 1].loss, expected[i].loss) << "row " << i;
    EXPECT_EQ(tree.name, "Erros da partida");
    EXPECT_EQ(tree.rows, static_cast<int>(rows.size()));
    EXPECT_EQ(tree.columns, 1);
    std::vector<std::string> read;
    for (const headless::AccessibleCell& cell : tree.cells)
        read.push_back(cell.name);
    EXPECT_EQ(read, rows);
    EXPECT_EQ(tree.focused, 0);
    EXPECT_EQ(heard, std::vector<std::string>{rows[1]}) << "the row selected, read in full";

    // Back to the second mistake's board, the history kept, as a take-back leaves it.
    EXPECT_EQ(BoardText(), BoardBefore(line, expected[1].moveNumber));
    EXPECT_EQ(dlg.m_game.m_drill, GameSession::Drill::Trying);
    EXPECT_EQ(dlg.m_game.m_nTurn, kPlayer);
    EXPECT_TRUE(headless::IsEnabled(dlg, ID_REFAZER));
    const std::string told = "De volta à jogada " + std::to_string(expected[1].moveNumber) +
                             ": tente outra vez. Jogador: ";
    const std::vector<std::string> said = TextsSince(mark, EventKind::AccessibleAnnounce);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back().substr(0, told.size()), told);
}

// A reader's action on a row (its Invoke) chooses that mistake as Enter does: the dialog's loop
// takes it from the list's queue.
TEST_F(ReviewWindow, AReadersActionOnARowChoosesThatMistake) {
    PlayToTheEnd();
    const std::vector<MoveReview> expected = ExpectedMistakes();
    ASSERT_GE(expected.size(), 2u) << "a game of first squares has mistakes";
    const GameLine line = dlg.m_game.PlayedLine();
    ListenAsReader();
    inDialog[IDD_ANALISE] = [&](CDialog& list) {
        CWnd* reader = headless::AccessibleControl(list, IDC_ERROS);
        ASSERT_NE(reader, nullptr) << "the list is not read";
        EXPECT_EQ(headless::InvokeAccessibleCell(*reader, 1, 0), headless::ReaderAnswer::Done);
        EXPECT_EQ(headless::DeliverPosted(list), 1) << "the dialog's loop takes the action";
        EXPECT_TRUE(headless::HasEnded(list));
    };
    headless::PressKey(dlg, 'A', {VK_CONTROL});

    EXPECT_EQ(BoardText(), BoardBefore(line, expected[1].moveNumber));
    EXPECT_EQ(dlg.m_game.m_drill, GameSession::Drill::Trying);
}

// A reader's hit test (the pointer, a touch, the readers' highlight) finds the element drawn at
// the point: a square of the board, a row of the list; below the list's last row, the list itself,
// the element its rows belong to; off the grid, nothing of it.
TEST_F(ReviewWindow, AReadersHitTestFindsTheElementDrawnThere) {
    for (int n = 0; n < 6; ++n)
        ASSERT_TRUE(ClickFirstLegalSquare());
    using Kind = AccessibleGridTracker::ElementAtPoint::Kind;
    struct Case {
        std::string name;
        CWnd* reader;
        CPoint point;
        Kind kind;
        int row;
        int column;
    };
    const auto centre = [](const CRect& r) {
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    std::vector<Case> cases;
    const headless::AccessibleTree board = headless::ReadAccessibleTree(dlg);
    ASSERT_EQ(board.cells.size(), 64u);
    const headless::AccessibleCell& d3 = board.cells[2 * 8 + 3];
    cases.push_back({"a square of the board", &dlg, centre(d3.rect), Kind::Cell, 2, 3});
    cases.push_back({"below the board", &dlg, CPoint(board.rect.left + 1, board.rect.bottom + 1),
                     Kind::None, -1, -1});

    inDialog[IDD_ANALISE] = [&](CDialog& list) {
        CWnd* reader = headless::AccessibleControl(list, IDC_ERROS);
        ASSERT_NE(reader, nullptr) << "the list is not read";
        const headless::AccessibleTree rows = headless::ReadAccessibleTree(*reader);
        ASSERT_FALSE(rows.cells.empty()) << "a game of first squares has mistakes";
        const CRect last = rows.cells.back().rect;
        ASSERT_LT(last.bottom + 1, rows.rect.bottom) << "no room below the last row";
        const int lastRow = static_cast<int>(rows.cells.size()) - 1;
        cases.push_back(
            {"the list's first row", reader, centre(rows.cells.front().rect), Kind::Cell, 0, 0});
        cases.push_back({"the list's last row", reader, centre(last), Kind::Cell, lastRow, 0});
        cases.push_back({"below the list's last row", reader,
                         CPoint(last.left + 1, last.bottom + 1), Kind::List, -1, -1});
        cases.push_back({"off the list", reader, CPoint(rows.rect.left + 1, rows.rect.bottom),
                         Kind::None, -1, -1});
        for (const Case& k : cases) {
            const AccessibleGridTracker::ElementAtPoint found =
                headless::AccessibleElementAt(*k.reader, k.point.x, k.point.y);
            EXPECT_EQ(static_cast<int>(found.kind), static_cast<int>(k.kind)) << k.name;
            EXPECT_EQ(found.row, k.row) << k.name;
            EXPECT_EQ(found.column, k.column) << k.name;
        }
    };
    headless::Command(dlg, ID_ANALISE);
    EXPECT_EQ(cases.size(), 6u) << "the list was shown";
}

// Cancelling the review, by its button, Escape or the close box, stops it where it is (a review
// whose solves would not end in a lifetime) and leaves the game as it was.
TEST_F(ReviewWindow, ACancelledReviewLeavesTheGameAsItWas) {
    const struct {
        const char* name;
        std::function<void(CDialog&)> cancel;
    } ways[] = {
        {"Cancelar", [](CDialog& box) { EXPECT_TRUE(headless::ClickButton(box, IDCANCEL)); }},
        {"Escape", [](CDialog& box) { headless::PressKey(box, VK_ESCAPE); }},
        {"close box", [](CDialog& box) { headless::SysCommand(box, SC_CLOSE); }},
    };
    for (int n = 0; n < 6; ++n)
        ASSERT_TRUE(ClickFirstLegalSquare());
    dlg.m_review.m_settings.exactEmpties = 64;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        dialogsOpened.clear();
        const Seen before = Look();
        const std::string line = TranscriptOf(dlg.m_game.PlayedLine().record);
        bool ended = false;
        inDialog[IDD_ANALISANDO] = [&](CDialog& box) {
            way.cancel(box);
            ended = headless::HasEnded(box) && headless::EndCode(box) == IDCANCEL;
        };
        headless::Command(dlg, ID_ANALISE);
        EXPECT_TRUE(ended);
        EXPECT_EQ(dialogsOpened, std::vector<UINT>{IDD_ANALISANDO}) << "no list after a cancel";
        EXPECT_TRUE(Look() == before);
        EXPECT_EQ(TranscriptOf(dlg.m_game.PlayedLine().record), line);
        EXPECT_EQ(dlg.m_game.m_drill, GameSession::Drill::None);
        EXPECT_TRUE(boxes.empty());
    }
    // The game goes on.
    EXPECT_TRUE(ClickFirstLegalSquare());
}

// A second try at a mistake: the best move loses nothing and is not searched again; the mistake
// again is what the review said; another move is valued (its progress box can be cancelled: the
// try is taken back). Then play goes on against Mestre, or the list comes back with the same
// mistake selected over the reviewed game as it was.
struct TryCase {
    const char* name;
    enum { Best, Same, Other, OtherCancelled } move;
    bool playOn; // Continuar, else Voltar à lista
};

class SecondTry : public ReviewWindowTest, public ::testing::WithParamInterface<TryCase> {};

TEST_P(SecondTry, SaysWhatTheMoveWasWorthThenGoesOn) {
    const TryCase& k = GetParam();
    PlayToTheEnd();
    const GameLine line = dlg.m_game.PlayedLine();
    const std::string end = BoardText();
    const std::vector<MoveReview> mistakes = ExpectedMistakes();
    ASSERT_FALSE(mistakes.empty());
    const MoveReview& mistake = mistakes[0];
    inDialog[IDD_ANALISE] = [](CDialog& list) { headless::PressKey(list, VK_RETURN); };
    headless::Command(dlg, ID_ANALISE);
    ASSERT_EQ(dlg.m_game.m_drill, GameSession::Drill::Trying);
    const std::string before = BoardText();

    // The square tried.
    GameMove move{kPlayer, mistake.bestCol, mistake.bestRow};
    if (k.move == TryCase::Same)
        move = mistake.played;
    if (k.move == TryCase::Other || k.move == TryCase::OtherCancelled) {
        bool found = false;
        for (int s : LegalSquares(dlg.m_game, dlg.m_game.m_board, kPlayer)) {
            const GameMove other{kPlayer, s / 8, s % 8};
            if (!(other == mistake.played) &&
                !(s / 8 == mistake.bestCol && s % 8 == mistake.bestRow)) {
                move = other;
                found = true;
                break;
            }
        }
        if (!found)
            GTEST_SKIP() << "the mistake's position has no third move";
    }
    Board board;
    std::copy(&dlg.m_game.m_board[0][0], &dlg.m_game.m_board[0][0] + 64, &board[0][0]);
    MoveReview expected = mistake;
    expected.played = move;
    if (k.move == TryCase::Best) {
        expected.playedValue = expected.bestValue;
        expected.loss = 0;
    } else if (k.move == TryCase::Other) {
        ASSERT_TRUE(ReviewMove(board, move, expected, QuickReview()));
    }

    std::string verdict;
    inDialog[IDD_TENTATIVA] = [&](CDialog& box) {
        verdict = headless::ControlText(box, IDC_VEREDITO);
        headless::PressKey(box, k.playOn ? VK_RETURN : VK_ESCAPE);
    };
    std::string listAgain;
    int selectedAgain = -1;
    std::vector<std::string> heardBeforeList;
    std::string backToTheGame;
    ListenAsReader();
    const size_t mark = Mark();
    inDialog[IDD_ANALISE] = [&](CDialog& list) {
        selectedAgain = headless::ListSelection(list, IDC_ERROS);
        listAgain = BoardText();
        heardBeforeList = TextsSince(mark, EventKind::AccessibleAnnounce);
        const GameState::DiscCount discs = dlg.m_game.CountedDiscs();
        backToTheGame = "De volta à partida analisada. Jogador: " + std::to_string(discs.player) +
                        ", CPU: " + std::to_string(discs.cpu) + ".";
        headless::PressKey(list, VK_ESCAPE);
    };
    if (k.move == TryCase::OtherCancelled)
        inDialog[IDD_ANALISANDO] = [](CDialog& box) { headless::ClickButton(box, IDCANCEL); };
    dialogsOpened.clear();
    ClickSquare(move.col, move.row);

    if (k.move == TryCase::OtherCancelled) {
        EXPECT_EQ(dialogsOpened, std::vector<UINT>{IDD_ANALISANDO});
        EXPECT_EQ(BoardText(), before) << "the try is taken back";
        EXPECT_EQ(dlg.m_game.m_drill, GameSession::Drill::Trying) << "another try may come";
        EXPECT_TRUE(verdict.empty());
        // As before the try, Refazer jogada replays the reviewed game, to its end.
        EXPECT_TRUE(headless::IsEnabled(dlg, ID_REFAZER));
        for (int turns = 0; turns < 64 && headless::IsEnabled(dlg, ID_REFAZER); ++turns)
            headless::PressKey(dlg, 'Y', {VK_CONTROL});
        EXPECT_EQ(BoardText(), end);
        EXPECT_EQ(TranscriptOf(dlg.m_game.PlayedLine().record), TranscriptOf(line.record));
        return;
    }
    const std::vector<UINT> valued = k.move == TryCase::Other
                                         ? std::vector<UINT>{IDD_ANALISANDO, IDD_TENTATIVA}
                                         : std::vector<UINT>{IDD_TENTATIVA};
    EXPECT_EQ(std::vector<UINT>(dialogsOpened.begin(), dialogsOpened.begin() + valued.size()),
              valued);
    EXPECT_EQ(verdict, ReviewFlow::VerdictText(expected));
    if (k.move == TryCase::Best) {
        EXPECT_NE(verdict.find("uma das melhores jogadas"), std::string::npos) << verdict;
    }
    if (k.move == TryCase::Same) {
        EXPECT_EQ(verdict, ReviewRowText(mistake) + ".");
    }

    if (k.playOn) {
        EXPECT_TRUE(headless::IsChecked(dlg, ID_MESTRE));
        EXPECT_FALSE(headless::IsChecked(dlg, ID_FACIL));
        EXPECT_EQ(dlg.m_game.m_drill, GameSession::Drill::None);
        AwaitEngine();
        EXPECT_TRUE(dlg.m_game.m_nTurn == kPlayer || dlg.m_game.m_bGameOver);
        const std::vector<GameMove>& moves = dlg.m_game.PlayedLine().record.moves;
        const auto tried = std::find(moves.begin(), moves.end(), move);
        ASSERT_NE(tried, moves.end());
        EXPECT_NE(tried + 1, moves.end()) << "Mestre answered the try";
        return;
    }
    EXPECT_EQ(selectedAgain, 0) << "the same mistake selected";
    EXPECT_EQ(listAgain, end) << "the reviewed game as it was, under the list";
    // The readers hear that the reviewed game is back, not that a game was loaded.
    ASSERT_FALSE(heardBeforeList.empty());
    EXPECT_EQ(heardBeforeList.back(), backToTheGame);
    EXPECT_EQ(BoardText(), end);
    EXPECT_EQ(TranscriptOf(dlg.m_game.PlayedLine().record), TranscriptOf(line.record));
    EXPECT_FALSE(headless::IsChecked(dlg, ID_MESTRE)) << "the level stays";
}

const TryCase kTries[] = {
    {"TheBestMovePlayingOn", TryCase::Best, true},
    {"TheBestMoveBackToTheList", TryCase::Best, false},
    {"TheMistakeAgainBackToTheList", TryCase::Same, false},
    {"AnotherMovePlayingOn", TryCase::Other, true},
    {"AnotherMoveBackToTheList", TryCase::Other, false},
    {"AnotherMoveItsValueCancelled", TryCase::OtherCancelled, false},
};
INSTANTIATE_TEST_SUITE_P(Review, SecondTry, ::testing::ValuesIn(kTries), RowName());

// The tests of the program give the review's estimates a node budget through the environment, for
// reviews of a few seconds under Wine; a budget that is no number of nodes leaves the default.
TEST_F(ReviewWindow, TheEnvironmentGivesTheEstimatesANodeBudget) {
    const std::uint64_t standard = ReviewSettings().estimateNodes;
    const struct {
        const char* value;
        std::uint64_t nodes;
    } cases[] = {{"3000", 3000}, {"0", standard}, {"many", standard}, {nullptr, standard}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value)
            ::setenv("VORELA_REVIEW_NODES", c.value, 1);
        else
            ::unsetenv("VORELA_REVIEW_NODES");
        const ReviewFlow flow(dlg, dlg.m_game);
        ::unsetenv("VORELA_REVIEW_NODES");
        EXPECT_EQ(flow.m_settings.estimateNodes, c.nodes);
    }
}

// A review taken during a second try, of the game as far as the try went back, replaces the list
// the try came from: the try ends with it, and the player's next move is the game's own, answered
// by the computer, with no verdict of a mistake of the list gone.
TEST_F(ReviewWindow, AReviewDuringATryEndsTheTry) {
    PlayToTheEnd();
    const std::vector<MoveReview> mistakes = ExpectedMistakes();
    ASSERT_GE(mistakes.size(), 2u);
    // The last row of the list: the review from its board back holds fewer mistakes than that.
    inDialog[IDD_ANALISE] = [&](CDialog& list) {
        headless::SelectListItem(list, IDC_ERROS, static_cast<int>(mistakes.size()) - 1);
        headless::PressKey(list, VK_RETURN);
    };
    headless::Command(dlg, ID_ANALISE);
    ASSERT_EQ(dlg.m_game.m_drill, GameSession::Drill::Trying);
    std::vector<std::string> listed;
    inDialog[IDD_ANALISE] = [&](CDialog& list) {
        listed = headless::ListItems(list, IDC_ERROS);
        headless::PressKey(list, VK_ESCAPE);
    };
    if (!dlg.m_game.CanReview())
        GTEST_SKIP() << "the mistake was the player's first move";
    headless::Command(dlg, ID_ANALISE);
    EXPECT_LT(listed.size(), mistakes.size());
    EXPECT_EQ(dlg.m_game.m_drill, GameSession::Drill::None);

    dialogsOpened.clear();
    const std::size_t moves = dlg.m_game.PlayedLine().record.moves.size();
    ASSERT_TRUE(ClickFirstLegalSquare());
    EXPECT_TRUE(dialogsOpened.empty()) << "a verdict of a mistake of the list gone";
    EXPECT_EQ(dlg.m_game.m_drill, GameSession::Drill::None);
    EXPECT_GT(dlg.m_game.PlayedLine().record.moves.size(), moves + 1) << "the computer answered";
}

// While a dialog of the window is open (a file dialog, the review's boxes), the board takes no
// reader's action, as it takes no click: the squares say they are not enabled, and nothing is
// played once the dialog has closed.
TEST_F(ReviewWindow, NoDialogOfTheWindowLetsAReaderPlayTheBoard) {
    PlayToTheEnd();
    std::vector<std::pair<std::string, headless::ReaderAnswer>> answers;
    // A reader acts on an empty square, if any, else on the first square.
    const auto act = [&](const char* dialog) {
        int square = 0;
        for (int s = 0; s < 64; ++s)
            if (dlg.m_game.m_board[s / 8][s % 8] == kEmpty) {
                square = s;
                break;
            }
        answers.push_back({dialog, headless::InvokeAccessibleCell(dlg, square % 8, square / 8)});
    };
    const std::vector<MoveReview> mistakes = ExpectedMistakes();
    ASSERT_FALSE(mistakes.empty());
    int lists = 0;
    inDialog[IDD_ANALISANDO] = [&](CDialog& box) {
        act("the review's progress");
        AwaitReview(box);
    };
    inDialog[IDD_ANALISE] = [&](CDialog& list) {
        act("the list");
        headless::PressKey(list, ++lists == 1 ? VK_RETURN : VK_ESCAPE);
    };
    inDialog[IDD_TENTATIVA] = [&](CDialog& verdict) {
        act("the verdict");
        headless::PressKey(verdict, VK_ESCAPE);
    };
    headless::Command(dlg, ID_ANALISE);
    ASSERT_EQ(dlg.m_game.m_drill, GameSession::Drill::Trying);
    ClickSquare(mistakes[0].bestCol, mistakes[0].bestRow);
    headless::SetFileDialogAnswer([&](const headless::FileDialogSeen& seen) {
        act(seen.open ? "the open dialog" : "the save dialog");
        return std::string();
    });
    headless::Command(dlg, ID_SALVAR);
    headless::Command(dlg, ID_ABRIR);

    const std::string end = BoardText();
    boxes.clear();
    headless::DeliverPosted(dlg);
    for (const auto& [dialog, answer] : answers)
        EXPECT_EQ(answer, headless::ReaderAnswer::NotEnabled) << dialog;
    EXPECT_EQ(answers.size(), 6u);
    EXPECT_EQ(BoardText(), end);
    EXPECT_TRUE(boxes.empty()) << BoxTexts()[0];
}

// The last move's mark: nothing more is drawn while the option is off; on, a small white square
// in the middle of the last move's disc, by either side, and the readers hear it with the square.
TEST_F(ReviewWindow, TheLastMoveIsMarkedOnlyWhenTheOptionIsOn) {
    ASSERT_TRUE(ClickFirstLegalSquare());
    int col = -1;
    int row = -1;
    ASSERT_TRUE(dlg.m_game.LastMove(&col, &row));
    ASSERT_EQ(dlg.m_game.m_board[col][row], kCpu) << "the computer's answer";
    const CRect markAt(10 + 30 * col + 11, 10 + 30 * row + 11, 10 + 30 * (col + 1) - 11,
                       10 + 30 * (row + 1) - 11);
    // The figures of a paint, the squares' 64 rectangles aside.
    const auto marks = [&] {
        const std::vector<Event> drawn = Since(Repaint(), EventKind::Rectangle);
        std::vector<Event> small;
        for (const Event& e : drawn)
            if (e.rect.Width() < 30)
                small.push_back(e);
        return small;
    };
    EXPECT_TRUE(marks().empty());
    ListenAsReader();
    dlg.AccessibleCellsChanged(); // the reader hears the board as it is, once

    const size_t mark = Mark();
    headless::Command(dlg, ID_ULTIMA_JOGADA);
    EXPECT_TRUE(headless::IsChecked(dlg, ID_ULTIMA_JOGADA));
    const std::vector<Event> shown = marks();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rect, markAt);
    EXPECT_EQ(shown[0].color, kWhiteSquare);
    EXPECT_EQ(ShownPosition(Recording().events, Recording().events.size()), BoardText())
        << "the discs as they were";
    const std::string name = GameSession::SquareName(col, row) + ": azul, última jogada";
    EXPECT_EQ(NamesRead()[static_cast<size_t>(8 * col + row)], name);
    EXPECT_EQ(TextsSince(mark, EventKind::AccessibleNameChange), std::vector<std::string>{name});

    // The player's next move is marked until the computer answers: then the answer.
    ASSERT_TRUE(ClickFirstLegalSquare());
    ASSERT_TRUE(dlg.m_game.LastMove(&col, &row));
    EXPECT_EQ(dlg.m_game.m_board[col][row], kCpu);
    ASSERT_EQ(marks().size(), 1u);

    headless::Command(dlg, ID_ULTIMA_JOGADA);
    EXPECT_FALSE(headless::IsChecked(dlg, ID_ULTIMA_JOGADA));
    EXPECT_TRUE(marks().empty());
    EXPECT_EQ(NamesRead()[static_cast<size_t>(8 * col + row)],
              GameSession::SquareName(col, row) + ": azul");
}

} // namespace
