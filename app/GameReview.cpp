// The review of a game: each of the player's moves against the best one, solved or searched.
#include "GameReview.h"

#include "Endgame.h"
#include "Evaluation.h"
#include "Search.h"
#include "SpecifiedLevel.h"

#include <algorithm>
#include <mutex>
#include <thread>

int MoveNumber(const Board& board) {
    int empties = 0;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
            empties += board[c][r] == kEmpty;
    return 61 - empties;
}

namespace {

// A score of the search in whole discs, rounded half away from zero.
int Discs(int score) {
    const int half = engine::kScorePerDisc / 2;
    return (score >= 0 ? score + half : score - half) / engine::kScorePerDisc;
}

// What one side's value of a position is worth to the other, the side that just moved into it:
// the position as the next mover sees it (after the other's pass, if the rules make one) and the
// sign that turns its value into the mover's.
struct Reply {
    engine::Position position;
    int sign = -1;
};
Reply ReplyTo(const engine::Position& after) {
    if (engine::LegalMoves(after) == 0 && engine::LegalMoves(after.opponent, after.player) != 0)
        return {engine::PassMove(after), 1};
    return {after, -1};
}

class Reviewer {
public:
    Reviewer(const ReviewSettings& settings, const std::atomic<bool>* cancel)
        : m_settings(settings), m_cancel(cancel) {
        m_limits.depth = settings.estimateDepth;
        m_limits.nodes = settings.estimateNodes;
        m_limits.solveEmpties = 0; // the exact values come from the solver alone
        m_limits.stop = cancel;    // a cancel stops a search where it is
    }

    bool Cancelled() const { return m_cancel && m_cancel->load(); }

    // Fills in the values of `row` for the player's move on `before`; false if cancelled.
    bool Review(const engine::Position& before, MoveReview& row) {
        const int square = engine::SquareOf(row.played.col, row.played.row);
        const Reply reply = ReplyTo(engine::PlayMove(before, square));
        int best = engine::kNoSquare;
        if (before.EmptyCount() <= m_settings.exactEmpties) {
            const engine::SolveResult solved = engine::SolveExact(before, m_cancel);
            if (!solved.completed)
                return false;
            best = solved.move;
            row.bestValue = solved.score;
            row.playedValue = solved.score;
            if (best != square) {
                const engine::SolveResult answer = engine::SolveExact(reply.position, m_cancel);
                if (!answer.completed)
                    return false;
                row.playedValue = reply.sign * answer.score;
            }
            row.exact = true;
        } else {
            // The search finds the best move. Its value and the played move's come from searches
            // of the positions after each: a search from the position before reaches one ply
            // further than those after it, and odd and even depths value a position differently
            // by a few discs, which would show as a loss.
            if (Cancelled())
                return false;
            const engine::SearchResult searched = Think(before);
            best = searched.move;
            row.bestValue = Discs(searched.score);
            row.playedValue = row.bestValue;
            row.exact = false;
            if (best != square) {
                const Reply bestReply = ReplyTo(engine::PlayMove(before, best));
                if (Cancelled())
                    return false;
                row.bestValue = bestReply.sign * Discs(Think(bestReply.position).score);
                if (Cancelled())
                    return false;
                row.playedValue = reply.sign * Discs(Think(reply.position).score);
                // Searched on its own, the move played may come out ahead of the search's choice.
                if (row.playedValue > row.bestValue) {
                    best = square;
                    row.bestValue = row.playedValue;
                }
            }
            // A search stopped by the cancel gives no value.
            if (Cancelled())
                return false;
        }
        row.bestCol = engine::ColumnOf(best);
        row.bestRow = engine::RowOf(best);
        row.loss = std::max(0, row.bestValue - row.playedValue);
        return true;
    }

private:
    // Each search starts from an empty table, so that a move's estimate does not depend on the
    // moves reviewed before it.
    engine::SearchResult Think(const engine::Position& position) {
        m_searcher.Clear();
        return m_searcher.Think(position, m_limits);
    }

    const ReviewSettings& m_settings;
    const std::atomic<bool>* m_cancel;
    engine::SearchLimits m_limits;
    engine::Searcher m_searcher;
};

} // namespace

GameReview ReviewGame(const GameRecord& game, const ReviewSettings& settings,
                      const std::atomic<bool>* cancel, const ReviewProgress& progress) {
    GameText end;
    if (!ReplayGame(game, end)) {
        GameReview review;
        review.legal = false;
        return review;
    }
    GameState start;
    start.ResetGame(game.firstToMove);
    return ReviewMoves(start.m_board, game.moves, settings, cancel, progress);
}

GameReview ReviewMoves(const Board& start, const std::vector<GameMove>& moves,
                       const ReviewSettings& settings, const std::atomic<bool>* cancel,
                       const ReviewProgress& progress) {
    GameReview review;
    // The player's moves, each with the board before it; the record is checked on the way.
    struct Task {
        Board board;
        MoveReview row;
        bool done = false;
    };
    std::vector<Task> tasks;
    GameState board;
    std::copy(&start[0][0], &start[0][0] + 64, &board.m_board[0][0]);
    int side = moves.empty() ? kPlayer : moves.front().side;
    for (const GameMove& move : moves) {
        if (!board.HasMove(side))
            side = side == kCpu ? kPlayer : kCpu;
        if (move.side != side || !GameState::IsOnBoard(move.col, move.row) ||
            !board.MayMove(side, move.col, move.row)) {
            review.legal = false;
            return review;
        }
        if (move.side == kPlayer) {
            Task task;
            std::copy(&board.m_board[0][0], &board.m_board[0][0] + 64, &task.board[0][0]);
            task.row.moveNumber = MoveNumber(board.m_board);
            task.row.played = move;
            tasks.push_back(task);
        }
        board.m_board[move.col][move.row] = move.side;
        board.ApplyMove(move.col, move.row);
        side = side == kCpu ? kPlayer : kCpu;
    }

    // Each move's review stands alone (its searches start from empty tables), so the moves are
    // shared out among the threads as they come free, and the values are the same for any count.
    const int total = static_cast<int>(tasks.size());
    std::atomic<int> next{0};
    std::atomic<bool> stopped{false};
    std::mutex told;
    int done = 0;
    const auto work = [&] {
        Reviewer reviewer(settings, cancel);
        for (int i = next++; i < total && !stopped.load(); i = next++) {
            if (!reviewer.Review(engine::FromGameBoard(tasks[i].board, kPlayer), tasks[i].row)) {
                stopped = true;
                return;
            }
            const std::lock_guard<std::mutex> lock(told);
            tasks[i].done = true;
            ++done;
            if (progress)
                progress(done, total);
        }
    };
    const int threads = std::max(1, std::min(settings.threads, total));
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();
    // Cancelled, the moves reviewed from the first on, as far as none is missing.
    for (const Task& task : tasks) {
        if (!task.done)
            break;
        review.moves.push_back(task.row);
    }
    review.completed = !stopped.load() && review.moves.size() == tasks.size();
    return review;
}

bool ReviewMove(const Board& board, const GameMove& move, MoveReview& row,
                const ReviewSettings& settings, const std::atomic<bool>* cancel) {
    GameState rules;
    std::copy(&board[0][0], &board[0][0] + 64, &rules.m_board[0][0]);
    if (!rules.MayMove(move.side, move.col, move.row))
        return false;
    row.played = move;
    Reviewer reviewer(settings, cancel);
    return reviewer.Review(engine::FromGameBoard(board, move.side), row);
}

std::vector<MoveReview> Mistakes(const GameReview& review, int minLoss) {
    std::vector<MoveReview> mistakes;
    for (const MoveReview& move : review.moves)
        if (move.loss >= minLoss)
            mistakes.push_back(move);
    std::stable_sort(mistakes.begin(), mistakes.end(),
                     [](const MoveReview& a, const MoveReview& b) { return a.loss > b.loss; });
    return mistakes;
}

std::string ReviewRowText(const MoveReview& move) {
    std::string text = "Jogada " + std::to_string(move.moveNumber) + ": você jogou " +
                       SquareName(move.played.col, move.played.row) + ", ";
    if (move.loss == 0)
        text += "uma das melhores jogadas";
    else
        text += "melhor era " + SquareName(move.bestCol, move.bestRow) + ", perdeu " +
                (move.exact ? "" : "cerca de ") + std::to_string(move.loss) +
                (move.loss == 1 ? " disco" : " discos");
    return text + (move.exact ? " (exato)" : " (estimativa)");
}
