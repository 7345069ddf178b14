// The match program's machinery (openings, games, totals) and its plain alpha-beta player.
#include "AlphaBeta.h"
#include "BenchPositions.h"
#include "MatchPlay.h"
#include "PlainSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using namespace engine;

Position FromRows(const std::string& rows, bool blackToMove) {
    ParsedPosition parsed;
    std::string error;
    EXPECT_TRUE(ParsePositionLine(rows + (blackToMove ? " X" : " O"), parsed, error)) << error;
    return parsed.position;
}

// Positions where one move is plainly best; black (X) to move.
TEST(AlphaBetaPlayer, FindsTheObviousMove) {
    struct Case {
        const char* name;
        const char* rows;
        const char* expected;
    };
    const Case cases[] = {
        {"the corner that takes the whole top edge",
         "-OOOOOX-"
         "--OXXO--"
         "--OXXO--"
         "---XO---"
         "---OX---"
         "--------"
         "--------"
         "--------",
         "a1"},
        {"the move that turns over every white disc and ends the game",
         "--------"
         "--------"
         "--XOOO--"
         "-----O--"
         "----XX--"
         "--------"
         "--------"
         "--------",
         "g3"},
        {"the only legal move",
         "XOOOOOO-"
         "XXXXXXXX"
         "XXXXXXXX"
         "XXXXXXXX"
         "XXXXXXXX"
         "XXXXXXXX"
         "XXXXXXXX"
         "XXXXXXXX",
         "h1"},
    };
    for (const Case& c : cases) {
        const Position p = FromRows(c.rows, true);
        EXPECT_EQ(SquareName(bench::AlphaBetaMove(p)), c.expected) << c.name;
    }
}

// With at most six empty squares six plies reach the end of every line, so the player's move
// must be one that the plain solver finds exactly as good as the best.
TEST(AlphaBetaPlayer, PlaysPerfectlyInTheLastSixEmpties) {
    std::mt19937 random(7);
    int checked = 0;
    for (int game = 0; game < 40; ++game) {
        Position p = StartPosition();
        while (!IsGameOver(p) && (p.EmptyCount() > 6 || !LegalMoves(p))) {
            Bitboard moves = LegalMoves(p);
            if (!moves) {
                p = PassMove(p);
                continue;
            }
            for (int skip = static_cast<int>(random() % PopCount(moves)); skip > 0; --skip)
                moves &= moves - 1;
            p = PlayMove(p, FirstSquare(moves));
        }
        if (IsGameOver(p))
            continue;
        std::uint64_t nodes = 0;
        const int best = bench::PlainSolve(p, -65, 65, nodes);
        const int move = bench::AlphaBetaMove(p);
        ASSERT_TRUE(move >= 0 && move < 64) << BoardText(p, true);
        EXPECT_EQ(-bench::PlainSolve(PlayMove(p, move), -65, 65, nodes), best)
            << "game " << game << ": " << SquareName(move) << " in " << BoardText(p, true);
        ++checked;
    }
    EXPECT_GT(checked, 30);
}

TEST(MatchOpenings, AreDistinctOpenAndTheSameForTheSameSeed) {
    const std::vector<bench::Opening> openings = bench::MakeOpenings(60, 6, 3);
    ASSERT_EQ(openings.size(), 60u);
    std::set<std::pair<Bitboard, Bitboard>> seen;
    for (const bench::Opening& o : openings) {
        EXPECT_TRUE(seen.insert({o.position.player, o.position.opponent}).second) << o.moves;
        EXPECT_NE(LegalMoves(o.position), 0u) << o.moves;
        EXPECT_EQ(o.position.EmptyCount(), 60 - 6) << o.moves;
        EXPECT_TRUE(o.blackToMove) << o.moves;
    }
    const std::vector<bench::Opening> again = bench::MakeOpenings(60, 6, 3);
    for (std::size_t i = 0; i < openings.size(); ++i)
        EXPECT_EQ(again[i].moves, openings[i].moves) << "opening " << i;
}

// Replays a game's record from the start: every move legal, passes only where forced, and the
// game over at the end with the recorded result from the first player's side.
void ExpectConsistent(const bench::GameRecord& game, const std::string& name) {
    Position p = StartPosition();
    bool blackToMove = true;
    ASSERT_EQ(game.moves.size() % 2, 0u) << name;
    for (std::size_t i = 0; i < game.moves.size(); i += 2) {
        const std::string move = game.moves.substr(i, 2);
        if (move == "--") {
            ASSERT_EQ(LegalMoves(p), 0u) << name << ": a pass with moves at ply " << i / 2;
            p = PassMove(p);
        } else {
            const int square = ParseMove(move);
            ASSERT_TRUE(square >= 0 && (LegalMoves(p) & SquareBit(square)))
                << name << ": illegal " << move << " at ply " << i / 2;
            p = PlayMove(p, square);
        }
        blackToMove = !blackToMove;
    }
    ASSERT_TRUE(IsGameOver(p)) << name << ": the record stops before the end";
    const int forFirst = (blackToMove == game.firstIsBlack) ? FinalScore(p) : -FinalScore(p);
    EXPECT_EQ(game.discDifference, forFirst) << name;
    EXPECT_GT(game.times[0].moves, 0) << name;
    EXPECT_GT(game.times[1].moves, 0) << name;
}

// Two games under a node budget: each colour once, sensible totals, and the same games again
// whether played on one thread or two.
TEST(Match, TwoGamesUnderANodeBudgetAreCompleteAndRepeatable) {
    bench::MatchOptions options;
    options.first = "mestre";
    options.second = "mestre/10";
    options.games = 2;
    options.openingPlies = 4;
    options.seed = 11;
    options.budget.nodes = 3000;
    options.budget.solveEmpties = 10;
    const std::vector<bench::GameRecord> games = bench::PlayMatch(options);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_TRUE(games[0].firstIsBlack);
    EXPECT_FALSE(games[1].firstIsBlack);
    EXPECT_EQ(games[0].moves.substr(0, 8), games[1].moves.substr(0, 8)) << "one opening for both";
    ExpectConsistent(games[0], "game 1");
    ExpectConsistent(games[1], "game 2");

    const bench::MatchSummary summary = bench::Summarize(games);
    EXPECT_EQ(summary.wins + summary.draws + summary.losses, 2);
    EXPECT_DOUBLE_EQ(summary.discMean, (games[0].discDifference + games[1].discDifference) / 2.0);
    EXPECT_GE(summary.score, 0.0);
    EXPECT_LE(summary.score, 1.0);

    options.threads = 2;
    const std::vector<bench::GameRecord> again = bench::PlayMatch(options);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(again[i].moves, games[i].moves) << "game " << i + 1;
        EXPECT_EQ(again[i].discDifference, games[i].discDifference) << "game " << i + 1;
    }
}

// A match shared out in slices, each game written as a record line and read back: the slices
// hold every game once, and each is the game the whole match plays.
TEST(Match, SlicesThroughTheirRecordsAreTheWholeMatch) {
    bench::MatchOptions options;
    options.first = "mestre";
    options.second = "alphabeta6";
    options.games = 10;
    options.seed = 7;
    options.budget.nodes = 2000;
    const std::vector<bench::GameRecord> whole = bench::PlayMatch(options);
    std::vector<int> seen(options.games, 0);
    options.slices = 3;
    for (options.slice = 1; options.slice <= 3; ++options.slice)
        for (const bench::GameRecord& game : bench::PlayMatch(options)) {
            bench::GameRecord read;
            ASSERT_TRUE(bench::ReadRecord(bench::RecordLine(game), read)) << game.index;
            ASSERT_GE(read.index, 0);
            ASSERT_LT(read.index, options.games);
            ++seen[read.index];
            const bench::GameRecord& expected = whole[read.index];
            EXPECT_EQ(read.moves, expected.moves) << "game " << read.index;
            EXPECT_EQ(read.discDifference, expected.discDifference) << "game " << read.index;
            EXPECT_EQ(read.firstIsBlack, expected.firstIsBlack) << "game " << read.index;
            EXPECT_EQ(read.times[1].moves, game.times[1].moves) << "game " << read.index;
            EXPECT_DOUBLE_EQ(read.times[0].maxSeconds, game.times[0].maxSeconds)
                << "game " << read.index;
        }
    for (int i = 0; i < options.games; ++i)
        EXPECT_EQ(seen[i], 1) << "game " << i;
    bench::GameRecord bad;
    EXPECT_FALSE(bench::ReadRecord("3\t1\tblack\t4", bad)) << "a short line";
    EXPECT_FALSE(bench::ReadRecord(bench::RecordLine(whole[0]) + "\textra", bad)) << "a long one";
}

// The engine program as a GTP player against the same engine in the process, both at the same
// fixed depth: the program is told every move, passes included, so the two play the same game
// with each colour, move for move.
TEST(Match, AnEngineProgramOverGtpPlaysAsTheSameEngineInTheProcess) {
    bench::MatchOptions options;
    options.first = "mestre";
    options.second = std::string("gtp:") + VORELA_ENGINE_PROGRAM + " --depth 3";
    options.games = 6;
    options.seed = 4;
    options.budget.depth = 3;
    options.budget.solveEmpties = 3; // what --depth 3 solves from
    const std::vector<bench::GameRecord> games = bench::PlayMatch(options);
    ASSERT_EQ(games.size(), 6u);
    bool passed = false;
    for (int i = 0; i < 6; i += 2) {
        const std::string name = "opening " + std::to_string(i / 2 + 1);
        ExpectConsistent(games[i], name + ", first game");
        EXPECT_EQ(games[i].moves, games[i + 1].moves) << name;
        EXPECT_EQ(games[i].discDifference, -games[i + 1].discDifference) << name;
        passed = passed || games[i].moves.find("--") != std::string::npos;
    }
    EXPECT_TRUE(passed) << "no pass in these games: the test needs other openings";
}

// A program that does not speak GTP, or that is gone, ends the match with an error; it never
// hangs it.
TEST(Match, AProgramThatDoesNotAnswerInGtpFailsTheMatch) {
    for (const char* command : {"gtp:cat", "gtp:true", "gtp:/no/such/program"}) {
        bench::MatchOptions options;
        options.first = "mestre";
        options.second = command;
        options.games = 2;
        options.budget.depth = 2;
        EXPECT_THROW(bench::PlayMatch(options), std::runtime_error) << command;
    }
}

TEST(Match, SummaryCountsResultsFromTheFirstPlayersSide) {
    std::vector<bench::GameRecord> games(4);
    const int discs[] = {10, -4, 0, 30};
    for (int i = 0; i < 4; ++i)
        games[i].discDifference = discs[i];
    games[1].times[0].Add(0.5);
    games[1].times[0].Add(1.5);
    games[2].times[0].Add(0.25);
    const bench::MatchSummary s = bench::Summarize(games);
    EXPECT_EQ(s.wins, 2);
    EXPECT_EQ(s.draws, 1);
    EXPECT_EQ(s.losses, 1);
    EXPECT_DOUBLE_EQ(s.score, 2.5 / 4);
    EXPECT_DOUBLE_EQ(s.discMean, 9.0);
    EXPECT_EQ(s.times[0].moves, 3);
    EXPECT_DOUBLE_EQ(s.times[0].maxSeconds, 1.5);
    EXPECT_DOUBLE_EQ(s.worstGameMean[0], 1.0);
    // Scores 1, 0, 0.5, 1: sample variance 11/48, two standard errors of the mean of four.
    EXPECT_NEAR(s.scoreMargin, 2 * std::sqrt(11.0 / 48 / 4), 1e-12);
}

// The benchmark's position files read whole, and every best move they list is legal where it is
// listed: a mistyped board or move shows here rather than as a wrong answer of the solver.
TEST(BenchPositionFiles, ReadWithLegalBestMoves) {
    struct Case {
        const char* file;
        std::size_t count;
        bool solved;
        int fewestEmpties, mostEmpties;
    };
    const Case cases[] = {
        {"endgame-ffo.txt", 20, true, 20, 34},
        {"endgame-positions.txt", 10, true, 20, 24},
        {"midgame-positions.txt", 20, false, 30, 46},
    };
    for (const Case& c : cases) {
        const std::vector<bench::BenchPosition> positions =
            bench::ReadBenchPositions(std::string(VORELA_BENCH_DIR "/") + c.file);
        EXPECT_EQ(positions.size(), c.count) << c.file;
        for (const bench::BenchPosition& b : positions) {
            const std::string where = std::string(c.file) + " line " + std::to_string(b.line);
            EXPECT_EQ(b.solved, c.solved) << where;
            EXPECT_GE(b.position.EmptyCount(), c.fewestEmpties) << where;
            EXPECT_LE(b.position.EmptyCount(), c.mostEmpties) << where;
            EXPECT_NE(LegalMoves(b.position), 0u) << where;
            for (int move : b.bestMoves)
                EXPECT_NE(LegalMoves(b.position) & SquareBit(move), 0u)
                    << where << ": " << SquareName(move);
        }
    }
}

TEST(BenchPositionFiles, RejectWhatTheyCannotRead) {
    struct Case {
        const char* name;
        const char* line;
    };
    const std::string board = "---------------------------OX------XO---------------------------";
    const Case cases[] = {
        {"a score out of range", " X +65 d3"},
        {"a score that is not a number", " X ten d3"},
        {"a score without its moves", " X +2"},
        {"a move that is no square", " X +2 d3,z9"},
        {"no side to move", ""},
        {"more than the best moves", " X +2 d3 c4"},
    };
    for (const Case& c : cases)
        EXPECT_THROW(bench::ParseBenchPosition(board + c.line, 1), std::runtime_error) << c.name;
    const bench::BenchPosition read = bench::ParseBenchPosition(board + " O +0 c4,f5 # note", 1);
    EXPECT_FALSE(read.blackToMove);
    EXPECT_TRUE(read.solved);
    EXPECT_EQ(read.score, 0);
    EXPECT_EQ(read.bestMoves, (std::vector<int>{ParseMove("c4"), ParseMove("f5")}));
    EXPECT_EQ(read.label, "note");
}

} // namespace
