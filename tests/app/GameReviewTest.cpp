// The review of a game against the engine's own solver: the exact values are those of solving the
// position before the move and after it; the estimates are moves of the game with a loss of at
// least 0; cancelling stops the review where it is; the list of mistakes and its rows.
#include "GameReview.h"
#include "RandomGame.h"

#include "Endgame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <numeric>
#include <thread>

namespace {

engine::Position PlayerToMove(const Board& board) {
    engine::Position position;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) {
            const engine::Bitboard bit = engine::SquareBit(engine::SquareOf(c, r));
            if (board[c][r] == kPlayer)
                position.player |= bit;
            else if (board[c][r] == kCpu)
                position.opponent |= bit;
        }
    return position;
}

// The position before each move of the game, the player to move.
std::vector<engine::Position> PositionsBefore(const GameRecord& game) {
    std::vector<engine::Position> positions;
    GameState board;
    board.ResetGame(game.firstToMove);
    for (const GameMove& move : game.moves) {
        positions.push_back(PlayerToMove(board.m_board));
        board.m_board[move.col][move.row] = move.side;
        board.ApplyMove(move.col, move.row);
    }
    return positions;
}

struct GameCase {
    const char* name;
    unsigned seed; // a random game to its end
    int firstToMove;
};

const GameCase kGames[] = {
    {"human first, seed 1", 1, kPlayer}, {"computer first, seed 2", 2, kCpu},
    {"human first, seed 3", 3, kPlayer}, {"computer first, seed 4", 4, kCpu},
    {"human first, seed 5", 5, kPlayer}, {"computer first, seed 6", 6, kCpu},
};

TEST(GameReview, ExactLossesAreThoseOfSolvingBeforeAndAfterTheMove) {
    ReviewSettings settings;
    settings.exactEmpties = 14;
    settings.estimateDepth = 3;
    int exactMistakes = 0;
    for (const GameCase& c : kGames) {
        std::mt19937 random(c.seed);
        Board end;
        const GameRecord game = RandomGame(random, c.firstToMove, end);
        const std::vector<engine::Position> before = PositionsBefore(game);
        std::vector<int> progress;
        int total = 0;
        const GameReview review = ReviewGame(game, settings, nullptr, [&](int done, int of) {
            progress.push_back(done);
            total = of;
        });
        ASSERT_TRUE(review.legal) << c.name;
        ASSERT_TRUE(review.completed) << c.name;

        std::size_t row = 0;
        int exactRows = 0;
        for (std::size_t i = 0; i < game.moves.size(); ++i) {
            if (game.moves[i].side != kPlayer)
                continue;
            ASSERT_LT(row, review.moves.size()) << c.name;
            const MoveReview& move = review.moves[row++];
            SCOPED_TRACE(std::string(c.name) + ", " + ReviewRowText(move));
            EXPECT_EQ(move.moveNumber, static_cast<int>(i) + 1);
            EXPECT_EQ(move.played, game.moves[i]);
            EXPECT_GE(move.loss, 0);
            EXPECT_EQ(move.loss, std::max(0, move.bestValue - move.playedValue));
            const engine::Position& p = before[i];
            const int best = engine::SquareOf(move.bestCol, move.bestRow);
            ASSERT_NE(engine::LegalMoves(p) & engine::SquareBit(best), 0u);
            if (p.EmptyCount() > settings.exactEmpties) {
                EXPECT_FALSE(move.exact);
                continue;
            }
            ++exactRows;
            exactMistakes += move.loss >= 2;
            EXPECT_TRUE(move.exact);
            const int played = engine::SquareOf(move.played.col, move.played.row);
            EXPECT_EQ(move.bestValue, engine::SolveExact(p).score);
            EXPECT_EQ(move.playedValue, -engine::SolveExact(engine::PlayMove(p, played)).score);
            EXPECT_EQ(move.bestValue, -engine::SolveExact(engine::PlayMove(p, best)).score);
        }
        EXPECT_EQ(row, review.moves.size()) << c.name;
        EXPECT_GT(exactRows, 3) << c.name;
        ASSERT_EQ(progress.size(), review.moves.size()) << c.name;
        EXPECT_EQ(total, static_cast<int>(review.moves.size())) << c.name;
        for (std::size_t k = 0; k < progress.size(); ++k)
            EXPECT_EQ(progress[k], static_cast<int>(k) + 1) << c.name;
    }
    EXPECT_GT(exactMistakes, 5); // random play makes plenty: the losses were not all 0
}

TEST(GameReview, EqualMovesLoseNothingInAnEstimate) {
    // The four first moves are the same move turned about the board's diagonals: whichever the
    // player takes, it is as good as the search's own. The values compared must come from
    // searches of the same depth from the same side, or the odd and even depths' difference shows
    // as a loss.
    ReviewSettings estimate;
    estimate.estimateDepth = 6;
    for (const char* first : {"d3", "c4", "f5", "e6"}) {
        const GameText opening = ReadGameText(first, kPlayer);
        ASSERT_TRUE(opening.ok());
        const GameReview review = ReviewGame(opening.game, estimate);
        ASSERT_EQ(review.moves.size(), 1u);
        EXPECT_FALSE(review.moves[0].exact);
        EXPECT_EQ(review.moves[0].loss, 0) << ReviewRowText(review.moves[0]);
        EXPECT_EQ(review.moves[0].playedValue, review.moves[0].bestValue) << first;
    }
}

TEST(GameReview, ASecondTryIsValuedInThePositionOfTheMistake) {
    ReviewSettings settings;
    settings.exactEmpties = 12;
    settings.estimateDepth = 2;
    std::mt19937 random(21);
    Board end;
    const GameRecord game = RandomGame(random, kCpu, end);
    const GameReview review = ReviewGame(game, settings);
    ASSERT_TRUE(review.completed);
    int tries = 0;
    for (const MoveReview& mistake : Mistakes(review)) {
        if (!mistake.exact)
            continue;
        // The board before the mistake: the game replayed up to it.
        GameRecord before{game.firstToMove,
                          {game.moves.begin(), game.moves.begin() + mistake.moveNumber - 1}};
        GameText position;
        ASSERT_TRUE(ReplayGame(before, position));
        const engine::Position p = PlayerToMove(position.board);
        // Every legal move of the player there, the mistake and the best among them.
        for (engine::Bitboard moves = engine::LegalMoves(p); moves;) {
            const int square = engine::PopSquare(moves);
            MoveReview retry;
            retry.moveNumber = mistake.moveNumber;
            const GameMove move{kPlayer, engine::ColumnOf(square), engine::RowOf(square)};
            ASSERT_TRUE(ReviewMove(position.board, move, retry, settings));
            ++tries;
            SCOPED_TRACE(ReviewRowText(retry));
            EXPECT_TRUE(retry.exact);
            EXPECT_EQ(retry.bestValue, mistake.bestValue);
            EXPECT_EQ(retry.playedValue, -engine::SolveExact(engine::PlayMove(p, square)).score);
            if (move == mistake.played) {
                EXPECT_EQ(ReviewRowText(retry), ReviewRowText(mistake));
            }
        }
        // A move the rules do not allow there is no try.
        MoveReview taken;
        const GameMove onTaken{kPlayer, game.moves[0].col, game.moves[0].row};
        EXPECT_FALSE(ReviewMove(position.board, onTaken, taken, settings));
    }
    EXPECT_GT(tries, 3);
}

GameRecord SomeGame(unsigned seed) {
    std::mt19937 random(seed);
    Board end;
    return RandomGame(random, kPlayer, end);
}

TEST(GameReview, StopsWhereItIsWhenCancelled) {
    ReviewSettings quick;
    quick.exactEmpties = 10;
    quick.estimateDepth = 2;
    const GameRecord game = SomeGame(11);

    std::atomic<bool> cancel{true};
    const GameReview before = ReviewGame(game, quick, &cancel);
    EXPECT_TRUE(before.legal);
    EXPECT_FALSE(before.completed);
    EXPECT_TRUE(before.moves.empty());

    // Cancelled from the progress callback after the third move: three rows, as a full review
    // gives them.
    cancel = false;
    const GameReview full = ReviewGame(game, quick);
    const GameReview part = ReviewGame(game, quick, &cancel, [&](int done, int) {
        if (done == 3)
            cancel = true;
    });
    EXPECT_FALSE(part.completed);
    ASSERT_EQ(part.moves.size(), 3u);
    for (std::size_t i = 0; i < part.moves.size(); ++i)
        EXPECT_EQ(ReviewRowText(part.moves[i]), ReviewRowText(full.moves[i]));

    // Inside a solve that would not end in a lifetime (the whole game solved from its start),
    // from another thread: the solver sees the flag.
    ReviewSettings endless;
    endless.exactEmpties = 64;
    cancel = false;
    GameReview stopped;
    std::thread reviewer([&] { stopped = ReviewGame(game, endless, &cancel); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    cancel = true;
    reviewer.join();
    EXPECT_FALSE(stopped.completed);
    EXPECT_TRUE(stopped.moves.empty());
}

TEST(GameReview, ThreadsAndAStartOnABoardGiveTheSameRows) {
    ReviewSettings quick;
    quick.exactEmpties = 12;
    quick.estimateDepth = 3;
    for (unsigned seed : {21u, 22u}) {
        std::mt19937 random(seed);
        Board end;
        const GameRecord game = RandomGame(random, seed % 2 ? kPlayer : kCpu, end);
        const GameReview one = ReviewGame(game, quick);
        ASSERT_TRUE(one.completed);
        ReviewSettings two = quick;
        two.threads = 2;
        std::vector<int> progress;
        const GameReview both =
            ReviewGame(game, two, nullptr, [&](int done, int) { progress.push_back(done); });
        ASSERT_TRUE(both.completed);
        ASSERT_EQ(both.moves.size(), one.moves.size());
        for (std::size_t i = 0; i < one.moves.size(); ++i)
            EXPECT_EQ(ReviewRowText(both.moves[i]), ReviewRowText(one.moves[i]));
        std::vector<int> counted(one.moves.size());
        std::iota(counted.begin(), counted.end(), 1);
        EXPECT_EQ(progress, counted) << "one call at a time, counting up";

        // The second half of the game from the board it reached: the same rows, numbered as in
        // the whole game.
        const std::size_t half = game.moves.size() / 2;
        GameText middle;
        ASSERT_TRUE(ReplayGame({game.firstToMove, {game.moves.begin(), game.moves.begin() + half}},
                               middle));
        const GameReview rest =
            ReviewMoves(middle.board, {game.moves.begin() + half, game.moves.end()}, quick);
        ASSERT_TRUE(rest.legal && rest.completed);
        const std::size_t skipped = one.moves.size() - rest.moves.size();
        for (std::size_t i = 0; i < rest.moves.size(); ++i)
            EXPECT_EQ(ReviewRowText(rest.moves[i]), ReviewRowText(one.moves[skipped + i]));
        // A move by the side that does not have the turn is no game.
        std::vector<GameMove> swapped(game.moves.begin() + half, game.moves.end());
        swapped[1].side = swapped[0].side;
        EXPECT_FALSE(ReviewMoves(middle.board, swapped, quick).legal);
    }
}

TEST(GameReview, ReviewsNothingOfARecordTheRulesDoNotMake) {
    GameRecord game = SomeGame(12);
    game.moves[4].col = game.moves[2].col; // a square taken two moves before
    game.moves[4].row = game.moves[2].row;
    const GameReview review = ReviewGame(game);
    EXPECT_FALSE(review.legal);
    EXPECT_FALSE(review.completed);
    EXPECT_TRUE(review.moves.empty());
}

MoveReview Row(int number, int loss, bool exact = true) {
    MoveReview move;
    move.moveNumber = number;
    move.played = {kPlayer, 1, 6}; // b7
    move.bestCol = 0;              // a8
    move.bestRow = 7;
    move.bestValue = 10;
    move.playedValue = 10 - loss;
    move.loss = loss;
    move.exact = exact;
    return move;
}

TEST(GameReview, ListsTheMistakesLargestFirst) {
    GameReview review;
    review.moves = {Row(2, 0), Row(4, 5), Row(6, 2), Row(8, 1), Row(10, 5), Row(12, 12)};
    std::vector<int> numbers;
    for (const MoveReview& move : Mistakes(review))
        numbers.push_back(move.moveNumber);
    EXPECT_EQ(numbers, (std::vector<int>{12, 4, 10, 6}));
    EXPECT_EQ(Mistakes(review, 6).size(), 1u);
}

TEST(GameReview, RowsSayTheMoveTheBestAndTheLoss) {
    const struct {
        MoveReview move;
        const char* text;
    } rows[] = {
        {Row(23, 12), "Jogada 23: você jogou b7, melhor era a8, perdeu 12 discos (exato)"},
        {Row(23, 12, false),
         "Jogada 23: você jogou b7, melhor era a8, perdeu cerca de 12 discos (estimativa)"},
        {Row(7, 1), "Jogada 7: você jogou b7, melhor era a8, perdeu 1 disco (exato)"},
        {Row(41, 0), "Jogada 41: você jogou b7, uma das melhores jogadas (exato)"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ReviewRowText(row.move), row.text);
}

} // namespace
