// Transcripts and board lines: the mapping onto the standard notation for both starting sides,
// round trips over whole random games with their passes, the forms players paste, and every kind
// of text that is no game, with the words the player is shown.
#include "GameState.h"
#include "Position.h"
#include "RandomGame.h"
#include "Transcript.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Turns text into games and positions and back again, and expects nothing to change on the way.
// ReadGameText takes a text and the side that moved first, and gives either a position with its
// side to move or a problem, which ProblemText puts into words. TranscriptOf and BoardLineOf write
// the text, and ReplayGame builds a position from recorded moves. The same starting side must be
// used in both directions, because it decides who is black and whether the columns are mirrored.
// Fixed cases pin the notation, while seeded random games and random edits test the round trips.
std::string PositionOf(const GameText& read) {
    return PositionString(read.board);
}

// The Tiger, a named opening, replayed move for move. In the standard notation it ends with black
// on c3, c4, d4, e4, e5, f5 and white on d3, d5, d6, white to move; our board shows it as it stands
// when the human (black) moved first, and mirrored left to right when the computer did.
const char kTiger[] = "f5d6c3d3c4";
// Eight squares per piece, from row 1 down to row 8 and from column a to h, with X for black and O
// for white. After a space comes the side to move.
const char kTigerBoardLine[] = "--------"
                               "--------"
                               "--XO----"
                               "--XXX---"
                               "---OXX--"
                               "---O----"
                               "--------"
                               "-------- O";

struct OpeningCase {
    const char* name;
    int firstToMove;
    PositionText board; // 'R' the human's discs, 'B' the computer's
    int sideToMove;
};

// Black is whoever moved first. Our start always has the computer on (3,3) and the human on (4,3),
// while the standard one has white on d4 and black on e4. With the computer as black the two agree
// only when mirrored, column c becoming 7 - c: f5 is (5,4) in the first case and (2,4) in the
// second.
const OpeningCase kTigerCases[] = {
    {"human first, black",
     kPlayer,
     {
         "........",
         "........",
         "..RB....",
         "..RRR...",
         "...BRR..",
         "...B....",
         "........",
         "........",
     },
     kCpu},
    {"computer first, black, mirrored",
     kCpu,
     {
         "........",
         "........",
         "....RB..",
         "...BBB..",
         "..BBR...",
         "....R...",
         "........",
         "........",
     },
     kPlayer},
};

TEST(Transcript, ReplaysTheTigerForEitherStartingSide) {
    for (const OpeningCase& c : kTigerCases) {
        const GameText read = ReadGameText(kTiger, c.firstToMove);
        ASSERT_TRUE(read.ok()) << c.name << ": " << ProblemText(read);
        EXPECT_FALSE(read.fromBoard) << c.name;
        EXPECT_EQ(PositionOf(read), PositionString(c.board)) << c.name;
        EXPECT_EQ(read.sideToMove, c.sideToMove) << c.name;
        EXPECT_FALSE(read.gameOver) << c.name;
        ASSERT_EQ(read.game.moves.size(), 5u) << c.name;
        EXPECT_EQ(read.game.firstToMove, c.firstToMove) << c.name;
        // The sides alternate strictly because nobody passes in this opening. The two side values
        // add up to 3, so 3 - side is the opponent.
        for (std::size_t i = 0; i < read.game.moves.size(); ++i)
            EXPECT_EQ(read.game.moves[i].side, i % 2 == 0 ? c.firstToMove : 3 - c.firstToMove)
                << c.name << ", move " << i + 1;
        // Written back, the game and its board are the standard ones, whoever moved first.
        EXPECT_EQ(TranscriptOf(read.game), kTiger) << c.name;
        EXPECT_EQ(BoardLineOf(read.board, read.sideToMove, c.firstToMove), kTigerBoardLine)
            << c.name;
    }
}

TEST(Transcript, TheStandardStartIsOursForEitherStartingSide) {
    // 27 + 10 + 27 = 64 squares, with white on d4 and e5 and black on e4 and d5.
    const std::string start = std::string(27, '-') + "OX------XO" + std::string(27, '-') + " X";
    for (int first : {kPlayer, kCpu}) {
        GameState game;
        game.ResetGame(first);
        // The side to move equals the side that moved first, so it is written as X in both rounds.
        EXPECT_EQ(BoardLineOf(game.m_board, first, first), start) << "first " << first;
        const GameText read = ReadGameText(start, first);
        ASSERT_TRUE(read.ok()) << ProblemText(read);
        EXPECT_TRUE(read.fromBoard);
        EXPECT_EQ(PositionOf(read), PositionString(kInitial)) << "first " << first;
        EXPECT_EQ(read.sideToMove, first);
    }
}

// Short games found by searching the game tree with our move rule, human first: the shortest game
// there is (nine moves, ending with the computer wiped out), and one where black passes after the
// eighth move and white moves twice in a row.
const char kWipeout[] = "c4c3c2b4a5f4g4c5d6";
// A pass leaves no mark in the text. Black plays moves 1, 3, 5 and 7, white plays 2, 4, 6 and 8
// and then 9 as well, and black returns with move 10, so the reader has to find the pass from the
// position.
const char kBlackPasses[] = "c4c3c2b2e6c1a1a3c5b4";

TEST(Transcript, PassesAndTheEndComeFromTheRules) {
    const GameText wipeout = ReadGameText(kWipeout, kPlayer);
    ASSERT_TRUE(wipeout.ok()) << ProblemText(wipeout);
    EXPECT_TRUE(wipeout.gameOver);
    GameState counter;
    // CountedDiscs works on a game's own board, so the 64 squares are copied into a spare game as
    // one flat run.
    std::copy(&wipeout.board[0][0], &wipeout.board[0][0] + 64, &counter.m_board[0][0]);
    EXPECT_EQ(counter.CountedDiscs().cpu, 0);
    // The four starting discs and one for each of the nine moves, all the human's by the end.
    EXPECT_EQ(counter.CountedDiscs().player, 13);

    for (int first : {kPlayer, kCpu}) {
        const GameText passes = ReadGameText(kBlackPasses, first);
        ASSERT_TRUE(passes.ok()) << ProblemText(passes);
        ASSERT_EQ(passes.game.moves.size(), 10u);
        const int white = 3 - first;
        EXPECT_EQ(passes.game.moves[7].side, white) << "a3";
        EXPECT_EQ(passes.game.moves[8].side, white) << "c5, after black's pass";
        EXPECT_EQ(passes.game.moves[9].side, first) << "b4";
        EXPECT_EQ(TranscriptOf(passes.game), kBlackPasses);
    }
}

TEST(Transcript, RandomGamesGoOutAndComeBackMoveForMove) {
    // The fixed seed makes every run play the same games, so a game number in a failure message
    // can be found again.
    std::mt19937 random(7);
    int gamesWithPasses = 0;
    for (int n = 0; n < 400; ++n) {
        const int first = n % 2 == 0 ? kPlayer : kCpu;
        Board end;
        const GameRecord game = RandomGame(random, first, end);
        const std::string transcript = TranscriptOf(game);
        // Two characters per move and nothing else: passes must not show up in the transcript.
        ASSERT_EQ(transcript.size(), 2 * game.moves.size()) << "game " << n;
        const GameText read = ReadGameText(transcript, first);
        ASSERT_TRUE(read.ok()) << "game " << n << ": " << ProblemText(read);
        ASSERT_EQ(read.game.moves, game.moves) << "game " << n << ": " << transcript;
        EXPECT_EQ(PositionOf(read), PositionString(end)) << "game " << n;
        EXPECT_TRUE(read.gameOver) << "game " << n;
        // Two moves in a row by one side mean that the other passed between them. The break counts
        // a game once, however many passes it has.
        for (std::size_t i = 1; i < game.moves.size(); ++i)
            if (game.moves[i].side == game.moves[i - 1].side) {
                ++gamesWithPasses;
                break;
            }

        // Every position on the way goes out as a board line and comes back as it was.
        const std::size_t cut = random() % (game.moves.size() + 1);
        // The cut runs from 0 to the number of moves inclusive, so both the starting position and
        // the finished game can come up.
        GameRecord part{first, {game.moves.begin(), game.moves.begin() + cut}};
        GameText middle;
        ASSERT_TRUE(ReplayGame(part, middle)) << "game " << n;
        // A finished position cannot make the round trip, since a board on which neither side can
        // move is refused as NoMoveForEither.
        if (middle.gameOver)
            continue;
        // The line itself does not say who moved first, so the same `first` goes to the writer and
        // the reader. With the other side the colours would change hands and the board would be
        // mirrored.
        const GameText board =
            ReadGameText(BoardLineOf(middle.board, middle.sideToMove, first), first);
        ASSERT_TRUE(board.ok()) << "game " << n << ": " << ProblemText(board);
        EXPECT_EQ(PositionOf(board), PositionOf(middle)) << "game " << n << " after " << cut;
        EXPECT_EQ(board.sideToMove, middle.sideToMove) << "game " << n << " after " << cut;
    }
    // Guards the test itself: if the random games had no passes, the checks above would succeed
    // without ever trying one.
    EXPECT_GT(gamesWithPasses, 10); // the round trips went through passes too
}

TEST(Transcript, ReadsTheFormsPlayersPaste) {
    // The literals with byte escapes are split on purpose. A \x escape takes in every hex digit
    // that follows, so \xBF directly before f5d6 would swallow the move as well.
    const char* const forms[] = {
        "F5D6C3D3C4",
        "f5 d6 c3 d3 c4",
        "  f5\td6\r\nc3\nd3 c4\n",
        "1. f5 d6 2. c3 d3 3. c4",
        "1.f5 2.d6 3.c3 4.d3 5.c4",
        "1) F5, 2) D6; 3) c3 4) d3 5) c4",
        "1... f5 d6 c3 d3 c4",
        ("\xEF\xBB\xBF"
         "f5d6c3d3c4"),
        ("f5\xC2\xA0"
         "d6c3d3c4"), // a no-break space, as web pages give it
    };
    for (const char* form : forms) {
        const GameText read = ReadGameText(form, kPlayer);
        ASSERT_TRUE(read.ok()) << form << ": " << ProblemText(read);
        // Whatever the case, spacing or move numbers of the input, writing the game gives the one
        // plain lower-case form.
        EXPECT_EQ(TranscriptOf(read.game), kTiger) << form;
    }
    // These boards vary the letter case, the sign for an empty square, the line breaks and what
    // follows the side to move.
    const char* const boards[] = {
        "---------------------------OX------XO--------------------------- X",
        "---------------------------ox------xo--------------------------- x;",
        "........\n........\n........\n...OX...\n...XO...\n........\n........\n........\nX\n",
    };
    for (const char* form : boards) {
        const GameText read = ReadGameText(form, kPlayer);
        ASSERT_TRUE(read.ok()) << form << ": " << ProblemText(read);
        EXPECT_EQ(PositionOf(read), PositionString(kInitial)) << form;
        EXPECT_EQ(read.sideToMove, kPlayer) << form;
    }
}

// A copy of the game: its transcript, then the board line of where it stands. Read back, it is
// the game; a board that is not where the moves lead is refused at its first character.
struct CopyCase {
    const char* name;
    const char* transcript;
    int cut;       // the board line is that of the position after this many moves (-1: the end)
    char side;     // the side written after the board (0: the one to move)
    bool readable; // whether the two agree
};

const CopyCase kCopyCases[] = {
    {"a game under way", kTiger, -1, 0, true},
    {"a game with a pass", kBlackPasses, -1, 0, true},
    {"a finished game, either side written", kWipeout, -1, 'O', true},
    {"the board of an earlier move", kTiger, 4, 0, false},
    {"the other side to move", kTiger, -1, 'X', false},
    {"the side that must pass written", "c4c3c2b2e6c1a1a3", -1, 'X', true},
};

TEST(Transcript, ACopyIsItsMovesThenItsBoard) {
    for (const CopyCase& c : kCopyCases)
        for (int first : {kPlayer, kCpu}) {
            SCOPED_TRACE(std::string(c.name) + ", first " + std::to_string(first));
            const GameText game = ReadGameText(c.transcript, first);
            ASSERT_TRUE(game.ok()) << ProblemText(game);
            GameText shown = game;
            if (c.cut >= 0) {
                GameRecord part{first, {game.game.moves.begin(), game.game.moves.begin() + c.cut}};
                ASSERT_TRUE(ReplayGame(part, shown));
            }
            std::string line = BoardLineOf(shown.board, shown.sideToMove, first);
            if (c.side)
                line.back() = c.side;
            const std::string copy = std::string(c.transcript) + "\r\n" + line + "\r\n";
            const GameText read = ReadGameText(copy, first);
            if (!c.readable) {
                EXPECT_EQ(read.problem, GameTextProblem::BoardDiffers);
                EXPECT_EQ(read.place, static_cast<int>(std::string(c.transcript).size()) + 3);
                EXPECT_EQ(ProblemText(read), "A posição depois das jogadas (caractere " +
                                                 std::to_string(read.place) +
                                                 ") não é aquela a que as jogadas levam.");
                continue;
            }
            ASSERT_TRUE(read.ok()) << ProblemText(read);
            EXPECT_FALSE(read.fromBoard);
            EXPECT_EQ(read.game.moves, game.game.moves);
            EXPECT_EQ(PositionOf(read), PositionOf(game));
            EXPECT_EQ(read.sideToMove, game.sideToMove);
        }
    // What only looks like the start of a board is still a character that names no square.
    const GameText dashes = ReadGameText(std::string(kTiger) + " -- X", kPlayer);
    EXPECT_EQ(dashes.problem, GameTextProblem::NotASquare);
    EXPECT_EQ(dashes.written, "-");
    const GameText stray = ReadGameText(std::string(kTiger) + " xyz", kPlayer);
    EXPECT_EQ(stray.problem, GameTextProblem::NotASquare);
    EXPECT_EQ(stray.written, "x");
}

// A game set up from a board: its board line, then the moves made from it (and, as a copy writes
// it, the board line of where they lead). Read back, it is the game from that board, every
// position of a random game serving as one; a bad move is numbered from the board on.
TEST(Transcript, AGameFromABoardIsItsBoardThenTheMovesFromIt) {
    std::mt19937 random(11);
    for (int n = 0; n < 200; ++n) {
        const int first = n % 2 == 0 ? kPlayer : kCpu;
        Board end;
        const GameRecord game = RandomGame(random, first, end);
        const std::size_t cut = random() % game.moves.size();
        GameText middle;
        ASSERT_TRUE(ReplayGame({first, {game.moves.begin(), game.moves.begin() + cut}}, middle));
        const GameRecord rest{first, {game.moves.begin() + cut, game.moves.end()}};
        const std::string board = BoardLineOf(middle.board, middle.sideToMove, first);
        const std::string endLine = BoardLineOf(end, kPlayer, first);
        for (const std::string& text : {board + "\r\n" + TranscriptOf(rest),
                                        board + " " + TranscriptOf(rest) + "\n" + endLine}) {
            SCOPED_TRACE("game " + std::to_string(n) + ": " + text);
            const GameText read = ReadGameText(text, first);
            ASSERT_TRUE(read.ok()) << ProblemText(read);
            EXPECT_TRUE(read.fromBoard);
            EXPECT_EQ(PositionString(read.start), PositionOf(middle));
            EXPECT_EQ(read.startSide, middle.sideToMove);
            EXPECT_EQ(read.game.moves, rest.moves);
            EXPECT_EQ(read.game.firstToMove, first);
            EXPECT_EQ(PositionOf(read), PositionString(end));
            EXPECT_TRUE(read.gameOver);
        }
    }
    const std::string start = std::string(27, '-') + "OX------XO" + std::string(27, '-') + " X";
    const GameText bad = ReadGameText(start + "\r\nf5 d6 a1", kPlayer);
    EXPECT_EQ(bad.problem, GameTextProblem::IllegalMove);
    EXPECT_EQ(bad.moveNumber, 3);
    EXPECT_EQ(bad.place, 75);
    const GameText elsewhere = ReadGameText(start + "\r\nf5 d6\r\n" + start, kPlayer);
    EXPECT_EQ(elsewhere.problem, GameTextProblem::BoardDiffers);
}

TEST(Transcript, ABoardWhoseSideCannotMoveHasTheOtherToMove) {
    // White's only disc is in the corner: black cannot turn it over, white moves on d1.
    const std::string line = "OXX-----" + std::string(56, '-') + " X";
    // The text names X, but the result must name the side that can really move. The computer moved
    // first here, so black is the computer and white the human.
    const GameText read = ReadGameText(line, kCpu);
    ASSERT_TRUE(read.ok()) << ProblemText(read);
    EXPECT_EQ(read.sideToMove, kPlayer); // white: the human, the computer having moved first
}

// `moveNumber` counts moves from 1 and is 0 when the problem is not tied to one move. `place`
// counts characters, not bytes, from 1, and 0 means no place. A null `message` asks only that
// there be some message.
struct BadCase {
    const char* name;
    std::string text;
    GameTextProblem problem;
    int moveNumber;
    int place;
    const char* written;
    const char* message;
};

// Must stay above kBadCases, whose entries are built from it: objects like these are initialised
// in the order they are defined within a file.
const std::string kEmptyBoard(64, '-');

// Move numbers count towards the place but not as moves: in "1. f5 d6 2. c3 A1" the A1 is move 4
// at character 16. A text that stops too early is reported one past its end, so 63 squares give
// place 64. For a wrong board size, `written` holds the number of squares found.
const BadCase kBadCases[] = {
    {"nothing", "", GameTextProblem::Empty, 0, 0, "",
     "Não há partida no texto. Cole as jogadas (por exemplo f5d6c3) ou uma posição de 64 casas "
     "seguida de X ou O."},
    {"spaces and line breaks only", " \r\n\t ", GameTextProblem::Empty, 0, 0, "", nullptr},
    {"move numbers only", "1. 2. 3)", GameTextProblem::Empty, 0, 0, "", nullptr},
    {"a letter past h", "f5d6c3d3c4i5", GameTextProblem::NotASquare, 0, 11, "i",
     "«i» (caractere 11) não é uma casa do tabuleiro."},
    {"a row past 8", "f5 D9", GameTextProblem::NotASquare, 0, 4, "D9",
     "«D9» (caractere 4) não é uma casa do tabuleiro."},
    {"row 0", "f5 d0", GameTextProblem::NotASquare, 0, 4, "d0", nullptr},
    {"a column without its row", "f5 d", GameTextProblem::NotASquare, 0, 4, "d", nullptr},
    {"a dash between moves", "f5-d6", GameTextProblem::NotASquare, 0, 3, "-", nullptr},
    {"a letter of two bytes counts as one character", "f5d6ç3", GameTextProblem::NotASquare, 0, 5,
     "ç", "«ç» (caractere 5) não é uma casa do tabuleiro."},
    {"a control character", "f5\x01", GameTextProblem::NotASquare, 0, 3, "U+0001",
     "«U+0001» (caractere 3) não é uma casa do tabuleiro."},
    {"a byte that is no UTF-8", "f5\xFF", GameTextProblem::NotASquare, 0, 3, "0xFF", nullptr},
    {"a surrogate written in UTF-8 is no UTF-8", "f5\xED\xA0\x80", GameTextProblem::NotASquare, 0,
     3, "0xED", nullptr},
    {"an overlong sequence is no UTF-8", "\xC0\xAF", GameTextProblem::NotASquare, 0, 1, "0xC0",
     nullptr},
    {"a character of four bytes", "f5\xF0\x9F\x98\x80", GameTextProblem::NotASquare, 0, 3,
     "\xF0\x9F\x98\x80", nullptr},
    {"a zero-width space shows by its code", "f5\xE2\x80\x8B", GameTextProblem::NotASquare, 0, 3,
     "U+200B", nullptr},
    {"a control character of the second block", "f5\xC2\x85", GameTextProblem::NotASquare, 0, 3,
     "U+0085", nullptr},
    {"a first move that turns nothing over", "e3", GameTextProblem::IllegalMove, 1, 1, "e3",
     "A jogada 1, e3, não é válida: não vira nenhuma peça."},
    {"an illegal move later on", "1. f5 d6 2. c3 A1", GameTextProblem::IllegalMove, 4, 16, "A1",
     "A jogada 4, A1, não é válida: não vira nenhuma peça."},
    {"a taken square", "f5d6c3d3c4c4", GameTextProblem::SquareTaken, 6, 11, "c4",
     "A jogada 6, c4, não é válida: a casa já está ocupada."},
    {"a centre square", "d4", GameTextProblem::SquareTaken, 1, 1, "d4", nullptr},
    {"a move after the end", std::string(kWipeout) + " a1", GameTextProblem::MoveAfterEnd, 10, 20,
     "a1", "A jogada 10, a1, vem depois do fim da partida."},
    {"far too much text", std::string(5000, ' ') + "f5", GameTextProblem::TooLong, 0, 0, "",
     "O texto é longo demais para ser uma partida."},
    {"a board one square short", kEmptyBoard.substr(1), GameTextProblem::BoardSize, 0, 64, "63",
     "A posição tem 63 casas; devem ser 64."},
    {"a board two squares long", kEmptyBoard + "-- X", GameTextProblem::BoardSize, 0, 68, "66",
     "A posição tem 66 casas; devem ser 64."},
    {"a board without its side",
     kEmptyBoard.substr(0, 27) + "OX------XO" + kEmptyBoard.substr(0, 27),
     GameTextProblem::NoSideToMove, 0, 65, "",
     "Falta dizer quem joga: X ou O depois das 64 casas."},
    {"a board with a stranger", "-Z" + kEmptyBoard.substr(2) + " X", GameTextProblem::NotASquare, 0,
     2, "Z", nullptr},
    {"a board and more",
     kEmptyBoard.substr(0, 27) + "OX------XO" + kEmptyBoard.substr(0, 27) + " X foo",
     GameTextProblem::NotASquare, 0, 68, "f", nullptr},
    {"a board where neither side can move", kEmptyBoard + " X", GameTextProblem::NoMoveForEither, 0,
     0, "", "Nesta posição nenhum dos lados pode jogar."},
    {"a full board", std::string(32, 'X') + std::string(32, 'O') + " O",
     GameTextProblem::NoMoveForEither, 0, 0, "", nullptr},
};

TEST(Transcript, SaysWhatIsWrongWithATextThatIsNoGame) {
    for (const BadCase& c : kBadCases)
        for (int first : {kPlayer, kCpu}) {
            const GameText read = ReadGameText(c.text, first);
            EXPECT_EQ(read.problem, c.problem) << c.name << ", first " << first;
            EXPECT_EQ(read.moveNumber, c.moveNumber) << c.name;
            EXPECT_EQ(read.place, c.place) << c.name;
            EXPECT_EQ(read.written, c.written) << c.name;
            if (c.message)
                EXPECT_EQ(ProblemText(read), c.message) << c.name;
            else
                EXPECT_FALSE(ProblemText(read).empty()) << c.name;
            // A failed read must not hand back the moves that were good: "f5d6c3d3c4i5" has five
            // of them before the bad square, and the game is still empty.
            EXPECT_TRUE(read.game.moves.empty()) << c.name;
        }
}

TEST(Transcript, AnyTextIsAGameOrSaysWhatIsWrong) {
    // Transcripts and board lines of random games, with random characters changed, put in or
    // taken out: a text read as a game comes back as it was read; any other says what is wrong.
    std::mt19937 random(3);
    // Besides squares, board signs and separators it holds 0 and 9, which are no rows, and the two
    // bytes of ç and 0xFF as single characters, so an edit can leave broken UTF-8 behind.
    const std::string alphabet = "abcdefghABCDEFGH0123456789XxOo-. ,;#\n\xC3\xA7\xFF";
    for (int n = 0; n < 1000; ++n) {
        const int first = n % 2 == 0 ? kPlayer : kCpu;
        Board end;
        const GameRecord game = RandomGame(random, first, end);
        std::string text = TranscriptOf(game);
        // Every third text is a board line from halfway through the game, the others are
        // transcripts.
        if (n % 3 == 0) {
            GameText middle;
            GameRecord part{first,
                            {game.moves.begin(), game.moves.begin() + game.moves.size() / 2}};
            ASSERT_TRUE(ReplayGame(part, middle));
            text = BoardLineOf(middle.board, middle.sideToMove, first);
        }
        // One to three edits, each working on the result of the one before.
        for (int edits = 1 + random() % 3; edits > 0; --edits) {
            // The place may be one past the last character. That is valid for inserting, which
            // then appends, but the other two edits must check for it and do nothing there. The
            // check also covers an empty text.
            const std::size_t at = random() % (text.size() + 1);
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
            case 0:
                text.insert(at, 1, c);
                break;
            case 1:
                if (at < text.size())
                    text[at] = c;
                break;
            default:
                if (at < text.size())
                    text.erase(at, 1);
            }
        }
        const GameText read = ReadGameText(text, first);
        // An edited text can still be a game, for instance when a space was put in, so either
        // outcome is accepted as long as it is consistent.
        if (read.ok()) {
            GameText again;
            // A position read from a board goes through its board line again, while a game is
            // replayed from its moves.
            if (read.fromBoard)
                again = ReadGameText(BoardLineOf(read.board, read.sideToMove, first), first);
            else
                ASSERT_TRUE(ReplayGame(read.game, again)) << text;
            EXPECT_EQ(PositionOf(again), PositionOf(read)) << text;
            EXPECT_EQ(again.sideToMove, read.sideToMove) << text;
            continue;
        }
        EXPECT_FALSE(ProblemText(read).empty()) << text;
        // One past the end is the furthest place allowed, for something missing there. The size in
        // bytes serves as the limit because a text never has more characters than bytes.
        EXPECT_LE(read.place, static_cast<int>(text.size()) + 1) << text;
        EXPECT_TRUE(read.game.moves.empty()) << text;
    }
}

TEST(Transcript, ReplayRefusesARecordTheRulesDoNotMake) {
    GameText end;
    const GameText tiger = ReadGameText(kTiger, kPlayer);
    GameRecord wrongSide = tiger.game;
    // The third move belongs to black, here the human, so giving it to the computer breaks the
    // turn order although the square stays the same.
    wrongSide.moves[2].side = kCpu;
    // No move of a five-move game has this index, so the checks below show that ReplayGame set it.
    // It counts from 0, unlike `moveNumber`.
    std::size_t bad = 99;
    EXPECT_FALSE(ReplayGame(wrongSide, end, &bad));
    EXPECT_EQ(bad, 2u);
    GameRecord offBoard = tiger.game;
    // Columns run from 0 to 7, so 8 is the first one off the board.
    offBoard.moves[3].col = 8;
    EXPECT_FALSE(ReplayGame(offBoard, end, &bad));
    EXPECT_EQ(bad, 3u);
    // `end` was already passed to two refused replays. A good one must still give the full
    // position, whatever those calls left in it.
    EXPECT_TRUE(ReplayGame(tiger.game, end));
    EXPECT_EQ(PositionOf(end), PositionOf(tiger));
}

} // namespace
