// The GTP session: the protocol's framing, every command and its errors, passes and undo, whole
// games, and the game's own levels playing exactly as the window's search.
#include "Gtp.h"
#include "Position.h"
#include "SpecifiedLevel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>

namespace {

using namespace engine;

// Black must pass after these moves: its discs are cut off from every empty square it could take.
const char kBlackPassesAfter[] = "f5 d6 c4 g5 d7 c7 h5 d8 b8 b6";
// The shortest game: black takes every disc on its fifth move.
const char kWipeOut[] = "d3 c3 b3 d2 e1 d6 d7 e3 f4";

// Mestre at a fixed depth: the same move for the same game, at once.
PlayerSettings FixedMestre() {
    PlayerSettings settings;
    settings.depth = 2;
    return settings;
}

// Plays the moves of `line` ("d3 c3 ...") for the side to move in turn; each must be accepted.
void PlayLine(GtpSession& session, const std::string& line) {
    std::istringstream moves(line);
    for (std::string move; moves >> move;) {
        const std::string color = session.BlackToMove() ? "b" : "w";
        ASSERT_EQ(session.Execute("play " + color + " " + move), "=\n\n") << "move " << move;
    }
}

TEST(Gtp, FramingFollowsTheProtocol) {
    struct Case {
        const char* name;
        std::string line;
        std::string answer;
    };
    const Case cases[] = {
        {"success echoes the id", "7 name", "=7 Vorela\n\n"},
        {"failure echoes the id", "12 boardsize 9", "?12 unacceptable size\n\n"},
        {"no id, no id in the answer", "protocol_version", "= 2\n\n"},
        {"empty line", "", ""},
        {"blanks only", " \t  ", ""},
        {"comment only", "# a remark", ""},
        {"comment after the command", "name # who are you", "= Vorela\n\n"},
        {"tab between words", "known_command\tplay", "= true\n\n"},
        {"control characters dropped", std::string("na\x01me\x7f\r"), "= Vorela\n\n"},
        {"line end included", "name\n", "= Vorela\n\n"},
        {"blanks around and between", "  3   name  ", "=3 Vorela\n\n"},
        {"id alone", "3", "?3 syntax error: a command is missing after the id\n\n"},
        {"unknown command", "4 genmovee b", "?4 unknown command\n\n"},
        {"command names are exact", "Name", "? unknown command\n\n"},
        {"empty answer", "5 clear_board", "=5\n\n"},
    };
    GtpSession session;
    for (const Case& c : cases)
        EXPECT_EQ(session.Execute(c.line), c.answer) << c.name;
}

TEST(Gtp, AnswersEveryCommand) {
    struct Case {
        const char* line;
        const char* answer;
    };
    const Case cases[] = {
        {"protocol_version", "= 2\n\n"},
        {"name", "= Vorela\n\n"},
        {"version", "= " VORELA_VERSION "\n\n"},
        {"known_command genmove", "= true\n\n"},
        {"known_command komi", "= false\n\n"},
        {"boardsize 8", "=\n\n"},
        {"boardsize 08", "=\n\n"},
        {"clear_board", "=\n\n"},
        {"time_settings 300 0 0", "=\n\n"},
        {"time_settings 0 10 5", "=\n\n"},
        {"time_left white 12.5 0", "=\n\n"},
        {"time_left B 3 2", "=\n\n"},
        {"vorela-level", "= mestre\n\n"},
        {"vorela-level Médio mobilidade", "=\n\n"},
        {"vorela-level", "= medio mobilidade\n\n"},
        {"vorela-level dificil", "=\n\n"},
        {"vorela-level", "= dificil posicional\n\n"},
        {"vorela-level MESTRE", "=\n\n"},
        {"final_score", "= 0\n\n"},
        {"play B D3", "=\n\n"},
        {"final_score", "= B+3\n\n"},
        {"undo", "=\n\n"},
        {"quit", "=\n\n"},
    };
    GtpSession session(FixedMestre());
    for (const Case& c : cases)
        EXPECT_EQ(session.Execute(c.line), c.answer) << c.line;
    EXPECT_TRUE(session.QuitRequested());
}

TEST(Gtp, ListsExactlyTheKnownCommands) {
    GtpSession session;
    const std::string list = session.Execute("list_commands");
    ASSERT_EQ(list.substr(0, 2), "= ");
    std::istringstream names(list.substr(2));
    int count = 0;
    for (std::string name; std::getline(names, name) && !name.empty(); ++count)
        EXPECT_EQ(session.Execute("known_command " + name), "= true\n\n") << name;
    EXPECT_EQ(count, 16);
}

TEST(Gtp, ShowsTheBoardWithTheSideToMoveAndItsMoves) {
    GtpSession session;
    session.Execute("play b d3");
    EXPECT_EQ(session.Execute("showboard"), "=\n"
                                            "   a b c d e f g h\n"
                                            " 1 . . . . . . . . 1\n"
                                            " 2 . . . . . . . . 2\n"
                                            " 3 . . * X * . . . 3\n"
                                            " 4 . . . X X . . . 4\n"
                                            " 5 . . * X O . . . 5\n"
                                            " 6 . . . . . . . . 6\n"
                                            " 7 . . . . . . . . 7\n"
                                            " 8 . . . . . . . . 8\n"
                                            "   a b c d e f g h\n"
                                            "X black 4, O white 1; white (O) to move, * its moves\n"
                                            "\n");
}

// Each malformed or illegal command fails with its own message and leaves the game as it was.
TEST(Gtp, RefusesBadCommandsAndGoesOn) {
    struct Case {
        const char* line;
        const char* answer;
    };
    const Case cases[] = {
        {"play", "? syntax error: play <black|white> <move|pass>"},
        {"play b", "? syntax error: play <black|white> <move|pass>"},
        {"play b d3 e6", "? syntax error: play <black|white> <move|pass>"},
        {"play red d3", "? syntax error: play <black|white> <move|pass>"},
        {"play b i3", "? syntax error: 'i3' is not a move (a1 to h8, or pass)"},
        {"play b d0", "? syntax error: 'd0' is not a move (a1 to h8, or pass)"},
        {"play b d4", "? illegal move"},
        {"play b a1", "? illegal move"},
        {"play b pass", "? illegal move"},
        {"play w e6", "? not white's turn: black is to move"},
        {"genmove", "? syntax error: genmove <black|white>"},
        {"genmove purple", "? syntax error: genmove <black|white>"},
        {"genmove w", "? not white's turn: black is to move"},
        {"undo", "? cannot undo"},
        {"undo 2", "? syntax error: undo takes no arguments"},
        {"boardsize 9", "? unacceptable size"},
        {"boardsize 0", "? unacceptable size"},
        {"boardsize eight", "? syntax error: boardsize <size>"},
        {"boardsize", "? syntax error: boardsize <size>"},
        {"clear_board now", "? syntax error: clear_board takes no arguments"},
        {"showboard all", "? syntax error: showboard takes no arguments"},
        {"final_score now", "? syntax error: final_score takes no arguments"},
        {"known_command", "? syntax error: known_command <command>"},
        {"time_settings 1 2",
         "? syntax error: time_settings <main time> <byo-yomi time> <byo-yomi stones>"},
        {"time_settings -1 0 0",
         "? syntax error: time_settings <main time> <byo-yomi time> <byo-yomi stones>"},
        {"time_settings nan 0 0",
         "? syntax error: time_settings <main time> <byo-yomi time> <byo-yomi stones>"},
        {"time_settings 1e999 0 0",
         "? syntax error: time_settings <main time> <byo-yomi time> <byo-yomi stones>"},
        {"time_settings 60 0 2.5",
         "? syntax error: time_settings <main time> <byo-yomi time> <byo-yomi stones>"},
        {"time_left b 10", "? syntax error: time_left <black|white> <time> <stones>"},
        {"time_left x 10 0", "? syntax error: time_left <black|white> <time> <stones>"},
        {"vorela-level expert",
         "? syntax error: vorela-level <facil|medio|dificil|mestre> [posicional|mobilidade]"},
        {"vorela-level facil sideways",
         "? syntax error: vorela-level <facil|medio|dificil|mestre> [posicional|mobilidade]"},
        {"vorela-level facil posicional extra",
         "? syntax error: vorela-level <facil|medio|dificil|mestre> [posicional|mobilidade]"},
        {"vorela-level mestre mobilidade",
         "? syntax error: the strategy is for facil, medio and dificil"},
    };
    GtpSession session;
    for (const Case& c : cases) {
        EXPECT_EQ(session.Execute(c.line), std::string(c.answer) + "\n\n") << c.line;
        EXPECT_EQ(session.CurrentPosition(), StartPosition()) << c.line;
        EXPECT_TRUE(session.BlackToMove()) << c.line;
    }
    EXPECT_EQ(session.Execute("vorela-level"), "= mestre\n\n");
    EXPECT_FALSE(session.QuitRequested());
}

// Black has no move: it may pass, or white may play on as if it had; either undoes cleanly.
TEST(Gtp, PassesExplicitOrLeftOutAndUndone) {
    struct Case {
        const char* name;
        std::vector<std::string> lines; // after kBlackPassesAfter, each accepted; "@" is a move
                                        // of white's
        bool blackToMove;               // then
        int undos;                      // how many undo to get back to the pass position
    };
    const Case cases[] = {
        {"black passes", {"play b pass"}, false, 1},
        {"black passes, white plays", {"play black PASS", "play w @"}, true, 2},
        {"white plays twice in a row", {"play w @"}, true, 1},
        {"genmove for black passes", {"genmove b"}, false, 1},
        {"genmove for white passes for black first", {"genmove white"}, true, 1},
    };
    for (const Case& c : cases) {
        GtpSession session(FixedMestre());
        PlayLine(session, kBlackPassesAfter);
        const Position passing = session.CurrentPosition();
        ASSERT_TRUE(session.BlackToMove());
        ASSERT_EQ(LegalMoves(passing), 0u);
        EXPECT_EQ(session.Execute("play b a8"), "? illegal move\n\n") << c.name;
        const std::string whiteMove = SquareName(FirstSquare(LegalMoves(PassMove(passing))));
        for (std::string line : c.lines) {
            if (line.back() == '@')
                line = line.substr(0, line.size() - 1) + whiteMove;
            const std::string answer = session.Execute(line);
            EXPECT_EQ(answer[0], '=') << c.name << ": " << line << " -> " << answer;
            if (line == "genmove b") {
                EXPECT_EQ(answer, "= pass\n\n") << c.name;
            }
        }
        EXPECT_EQ(session.BlackToMove(), c.blackToMove) << c.name;
        for (int i = 0; i < c.undos; ++i)
            EXPECT_EQ(session.Execute("undo"), "=\n\n") << c.name << " undo " << i;
        EXPECT_EQ(session.CurrentPosition(), passing) << c.name;
        EXPECT_TRUE(session.BlackToMove()) << c.name;
        // One undo more takes back white's move before the pass, b6.
        EXPECT_EQ(session.Execute("undo"), "=\n\n") << c.name;
        EXPECT_FALSE(session.BlackToMove()) << c.name;
        EXPECT_EQ(session.Execute("play w b6"), "=\n\n") << c.name;
    }
}

TEST(Gtp, ScoresTheGameWithTheEmptySquaresToTheWinner) {
    GtpSession session;
    PlayLine(session, kWipeOut);
    EXPECT_TRUE(IsGameOver(session.CurrentPosition()));
    EXPECT_EQ(session.Execute("final_score"), "= B+64\n\n");
    EXPECT_EQ(session.Execute("genmove w"), "= pass\n\n");
    EXPECT_EQ(session.Execute("play w e6"), "? illegal move\n\n");
    // Back before white's pass, then before black's last move, which leaves the game open: 9 discs
    // to 3.
    EXPECT_EQ(session.Execute("undo"), "=\n\n");
    EXPECT_EQ(session.Execute("final_score"), "= B+64\n\n");
    EXPECT_EQ(session.Execute("undo"), "=\n\n");
    EXPECT_EQ(session.Execute("final_score"), "= B+6\n\n");
}

// A whole game by genmove for the side to move: legal moves, the same game every time, scored as
// it ends, and undone back to the start.
TEST(Gtp, PlaysWholeGamesByGenmoveAndUndoesThem) {
    std::vector<std::string> games[2];
    for (auto& moves : games) {
        GtpSession session(FixedMestre());
        Position p = StartPosition();
        while (!IsGameOver(session.CurrentPosition()) && moves.size() < 80) {
            const std::string answer =
                session.Execute(session.BlackToMove() ? "genmove black" : "genmove white");
            ASSERT_EQ(answer.substr(0, 2), "= ") << answer;
            const std::string move = answer.substr(2, answer.size() - 4);
            const int square = ParseMove(move);
            if (square == kPassMove) {
                ASSERT_EQ(LegalMoves(p), 0u) << "pass with moves, after " << moves.size();
                p = PassMove(p);
            } else {
                ASSERT_TRUE(square != kNoSquare && (LegalMoves(p) & SquareBit(square)))
                    << "'" << move << "' after " << moves.size() << " moves";
                p = PlayMove(p, square);
            }
            ASSERT_EQ(session.CurrentPosition(), p);
            moves.push_back(move);
        }
        ASSERT_TRUE(IsGameOver(p)) << moves.size() << " moves";
        const bool blackLast = session.BlackToMove();
        const int black = (blackLast ? 1 : -1) * FinalScore(p);
        const std::string expected = black > 0   ? "B+" + std::to_string(black)
                                     : black < 0 ? "W+" + std::to_string(-black)
                                                 : "0";
        EXPECT_EQ(session.Execute("final_score"), "= " + expected + "\n\n");
        for (std::size_t i = 0; i < moves.size(); ++i)
            ASSERT_EQ(session.Execute("undo"), "=\n\n") << i;
        EXPECT_EQ(session.Execute("undo"), "? cannot undo\n\n");
        EXPECT_EQ(session.CurrentPosition(), StartPosition());
    }
    EXPECT_EQ(games[0], games[1]);
}

// The window's search, set up as the window sets it up: the computer to move on the game board,
// its level and strategy, then Minimax from the root; its move is the square it filled.
int WindowMove(const Position& p, int depth, LevelStrategy strategy) {
    GameState window;
    const std::string text = BoardText(p, true);
    for (int square = 0; square < 64; ++square)
        window.m_board[ColumnOf(square)][RowOf(square)] = text[square] == 'X'   ? kCpu
                                                          : text[square] == 'O' ? kPlayer
                                                                                : kEmpty;
    window.m_nTurn = kCpu;
    window.SetMaxDepth(depth);
    window.SelectStrategy(ToGameStrategy(strategy));
    Board before;
    std::memcpy(before, window.m_board, sizeof before);
    if (!window.Minimax(kCpu, 0, 0, -1))
        return kPassMove;
    for (int square = 0; square < 64; ++square)
        if (before[ColumnOf(square)][RowOf(square)] == kEmpty &&
            window.m_board[ColumnOf(square)][RowOf(square)] == kCpu)
            return square;
    return kNoSquare;
}

TEST(Gtp, GameLevelsPlayAsTheWindow) {
    struct Level {
        const char* name;
        int depth;
    };
    const Level levels[] = {
        {"facil", kDepthEasy}, {"medio", kDepthMedium}, {"dificil", kDepthHard}};
    std::mt19937 random(17);
    for (int game = 0; game < 8; ++game) {
        // A random opening of 8 to 36 moves, played into the session.
        std::string line;
        Position p = StartPosition();
        const int plies = 8 + static_cast<int>(random() % 29);
        for (int i = 0; i < plies && LegalMoves(p); ++i) {
            std::vector<int> squares;
            for (Bitboard m = LegalMoves(p); m;)
                squares.push_back(PopSquare(m));
            const int square = squares[random() % squares.size()];
            line += SquareName(square) + " ";
            p = PlayMove(p, square);
        }
        for (const Level& level : levels)
            for (const LevelStrategy strategy :
                 {LevelStrategy::Positional, LevelStrategy::Mobility}) {
                const std::string name = std::string(level.name) + " " + StrategyName(strategy);
                GtpSession session;
                PlayLine(session, line);
                ASSERT_EQ(session.Execute("vorela-level " + name), "=\n\n");
                const std::string answer =
                    session.Execute(session.BlackToMove() ? "genmove b" : "genmove w");
                const int expected = SpecifiedLevelMove(p, level.depth, strategy);
                EXPECT_EQ(answer, "= " + SquareName(expected) + "\n\n")
                    << name << " after " << line;
                EXPECT_EQ(WindowMove(p, level.depth, strategy), expected)
                    << name << " after " << line;
            }
    }
}

} // namespace
