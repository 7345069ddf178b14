// The engine's midgame search.
//
// Iterative deepening: depth 1, 2, 3, ... each a principal-variation search (the first move with
// the full window, the others with a null window and searched again only when they beat alpha),
// over a transposition table that keeps each position's bounds and best move from one iteration
// to the next, so that every iteration starts with the best line of the one before. Moves are
// ordered by the table's move first, then, high in the tree, by a shallow search of each, and
// near the leaves by the evaluation and the opponent's number of replies (fewer first).
//
// Budgets: the caller's stop, a node count and a deadline, all checked every kPollInterval nodes;
// a search that stops keeps the best move of its last finished iteration (or of the unfinished
// one, if it had already changed its mind for a move searched in full). A depth or node budget
// alone makes the search deterministic. When to start another iteration and when to hand over to
// the exact solver (Endgame.h) is the time policy's (MoveTime.h); the solver shares the table.
#include "Search.h"

#include "Endgame.h"
#include "Evaluation.h"
#include "MoveTime.h"
#include "TranspositionTable.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInfinity = kScoreMax + 1;
constexpr std::uint64_t kPollInterval = 1024;
constexpr int kMaxDepth = 60;

struct MoveChoice {
    int square;
    Bitboard flips;
    int order; // higher first
};

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

struct Searcher::Impl {
    explicit Impl(int megabytes) : table(static_cast<std::size_t>(megabytes) << 20) {}

    TranspositionTable table;

    // The search under way.
    const std::atomic<bool>* stop = nullptr;
    std::uint64_t nodes = 0;
    std::uint64_t nodeLimit = 0;
    bool hasDeadline = false;
    Clock::time_point deadline;
    bool aborted = false;

    bool suspended = false; // the budget is not checked (the first iteration)

    void Begin(const SearchLimits& limits, Clock::time_point start) {
        stop = limits.stop;
        nodes = 0;
        nodeLimit = limits.nodes;
        hasDeadline = limits.seconds > 0;
        deadline = start + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(limits.seconds));
        aborted = false;
        table.NewSearch();
    }

    // The stop, the nodes or the deadline, whichever comes first, asked with `extraNodes` more
    // visited than the search's own count (the solver's).
    bool BudgetSpent(std::uint64_t extraNodes = 0) const {
        return (stop && stop->load(std::memory_order_relaxed)) ||
               (nodeLimit && nodes + extraNodes >= nodeLimit) ||
               (hasDeadline && Clock::now() >= deadline);
    }

    BudgetLeft Left() const {
        constexpr double kUnlimited = std::numeric_limits<double>::infinity();
        return BudgetLeft{
            nodeLimit ? static_cast<double>(nodes < nodeLimit ? nodeLimit - nodes : 0) : kUnlimited,
            hasDeadline
                ? std::max(0.0, std::chrono::duration<double>(deadline - Clock::now()).count())
                : kUnlimited};
    }

    bool OutOfBudget() {
        if (!suspended && BudgetSpent())
            aborted = true;
        return aborted;
    }

    bool Poll() {
        ++nodes;
        if (nodes % kPollInterval == 0)
            OutOfBudget();
        return aborted;
    }

    // The moves of the side to move, best guesses first.
    int OrderMoves(const Position& p, Bitboard moves, int depth, int tableMove, MoveChoice* list) {
        int count = 0;
        while (moves) {
            const int square = PopSquare(moves);
            const Bitboard flips = Flips(p.player, p.opponent, square);
            const Position next = PlayMove(p, square, flips);
            int order;
            if (square == tableMove) {
                order = 4 * kInfinity;
            } else if (depth >= 5) {
                // A shallow search of the move; its table entries also help the deep search.
                order = -Negamax(next, depth >= 8 ? 3 : 1, -kInfinity, kInfinity, false);
            } else if (depth >= 3) {
                order = -Evaluate(next) - kScorePerDisc * PopCount(LegalMoves(next));
            } else {
                order = -Evaluate(next);
            }
            // Insertion keeps equal moves in square order, so the order is the same everywhere.
            int i = count++;
            for (; i > 0 && list[i - 1].order < order; --i)
                list[i] = list[i - 1];
            list[i] = MoveChoice{square, flips, order};
        }
        return count;
    }

    // A position at the end of a line: its evaluation, or its exact score on a full board.
    static int Leaf(const Position& p) {
        if (!p.Empty())
            return p.DiscDifference() * kScorePerDisc;
        return Evaluate(p);
    }

    int Negamax(const Position& p, int depth, int alpha, int beta, bool passed) {
        if (Poll())
            return 0;
        if (depth <= 0)
            return Leaf(p);
        Bitboard moves = LegalMoves(p);
        if (!moves) {
            if (passed)
                return -FinalScore(PassMove(p)) * kScorePerDisc;
            return -Negamax(PassMove(p), depth, -beta, -alpha, true);
        }
        // One ply above the leaves the children are only evaluated: no ordering, no table.
        if (depth == 1) {
            int best = -kInfinity;
            while (moves) {
                const int square = PopSquare(moves);
                if (Poll())
                    return 0;
                const int value = -Leaf(PlayMove(p, square));
                if (value > best) {
                    best = value;
                    if (value >= beta)
                        break;
                }
            }
            return best;
        }

        // Searched as deep as it has empty squares, a position's bounds are exact: the solver's
        // entries count as deep as that.
        const int tableDepth = std::min(depth, p.EmptyCount());
        int tableMove = kNoSquare;
        if (const std::optional<TableEntry> entry = table.Find(p.player, p.opponent)) {
            tableMove = entry->move;
            if (entry->depth >= tableDepth) {
                if (entry->lower >= beta)
                    return entry->lower;
                if (entry->upper <= alpha)
                    return entry->upper;
                if (entry->lower == entry->upper)
                    return entry->lower;
            }
        }

        MoveChoice list[kMaxMoves];
        const int count = OrderMoves(p, moves, depth, tableMove, list);
        const int low = alpha;
        int best = -kInfinity;
        int bestSquare = list[0].square;
        for (int i = 0; i < count; ++i) {
            const MoveChoice& move = list[i];
            const Position next = PlayMove(p, move.square, move.flips);
            int value;
            if (i == 0) {
                value = -Negamax(next, depth - 1, -beta, -alpha, false);
            } else {
                value = -Negamax(next, depth - 1, -alpha - 1, -alpha, false);
                if (value > alpha && value < beta && !aborted)
                    value = -Negamax(next, depth - 1, -beta, -value, false);
            }
            if (aborted)
                return 0;
            if (value > best) {
                best = value;
                bestSquare = move.square;
                if (value >= beta)
                    break;
                if (value > alpha)
                    alpha = value;
            }
        }
        table.Store(p.player, p.opponent, tableDepth, best > low ? best : -kInfinity,
                    best < beta ? best : kInfinity, bestSquare);
        return best;
    }

    // One iteration at the root: the best move and its value, or false if the budget ran out
    // before the first move was searched in full. `bestSquare` is searched first.
    bool SearchRoot(const Position& p, int depth, int& bestSquare, int& bestValue,
                    bool mustFinish) {
        suspended = mustFinish;
        MoveChoice list[kMaxMoves];
        const int count = OrderMoves(p, LegalMoves(p), depth, bestSquare, list);
        int alpha = -kInfinity;
        bool searchedOne = false;
        for (int i = 0; i < count; ++i) {
            const MoveChoice& move = list[i];
            const Position next = PlayMove(p, move.square, move.flips);
            int value;
            if (i == 0) {
                value = -Negamax(next, depth - 1, -kInfinity, kInfinity, false);
            } else {
                value = -Negamax(next, depth - 1, -alpha - 1, -alpha, false);
                if (value > alpha && !aborted)
                    value = -Negamax(next, depth - 1, -kInfinity, -value, false);
            }
            if (aborted)
                break;
            if (!searchedOne || value > alpha) {
                alpha = value;
                bestSquare = move.square;
                bestValue = value;
            }
            searchedOne = true;
        }
        suspended = false;
        if (searchedOne && !aborted)
            table.Store(p.player, p.opponent, std::min(depth, p.EmptyCount()), bestValue, bestValue,
                        bestSquare);
        return searchedOne;
    }

    std::vector<int> PrincipalVariation(Position p, int first, int length) const {
        std::vector<int> line;
        int move = first;
        while (move >= 0 && move < 64 && static_cast<int>(line.size()) < length) {
            if (!(LegalMoves(p) & SquareBit(move)))
                break;
            line.push_back(move);
            p = PlayMove(p, move);
            if (!LegalMoves(p)) {
                if (IsGameOver(p))
                    break;
                line.push_back(kPassMove);
                p = PassMove(p);
            }
            const std::optional<TableEntry> entry = table.Find(p.player, p.opponent);
            move = entry ? entry->move : kNoSquare;
        }
        return line;
    }
};

int MachineThreads() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

Searcher::Searcher(int hashMegabytes) : m_impl(new Impl(hashMegabytes)) {}
Searcher::~Searcher() = default;

void Searcher::Clear() {
    m_impl->table.Clear();
}

SearchResult Searcher::Think(const Position& p, const SearchLimits& limits) {
    Impl& s = *m_impl;
    const Clock::time_point start = Clock::now();
    s.Begin(limits, start);

    SearchResult result;
    auto finish = [&]() -> SearchResult {
        result.nodes = s.nodes;
        result.seconds = SecondsSince(start);
        return result;
    };

    const Bitboard moves = LegalMoves(p);
    if (!moves) {
        result.move = LegalMoves(p.opponent, p.player) ? kPassMove : kNoSquare;
        if (result.move == kNoSquare) {
            result.score = FinalScore(p) * kScorePerDisc;
            result.exact = true;
        } else {
            result.score = Evaluate(p);
        }
        return finish();
    }

    const int empties = p.EmptyCount();
    const bool solvable = limits.solveEmpties > 0 && empties <= limits.solveEmpties;
    const int maxDepth = std::min(limits.depth > 0 ? limits.depth : kMaxDepth, empties);
    const int depthBeforeSolving = std::min(kDepthBeforeSolving, maxDepth);
    int bestSquare = kNoSquare, bestValue = 0;
    for (int depth = 1; depth <= maxDepth; ++depth) {
        // The first iteration always finishes (a few dozen nodes), so there is always a move.
        const bool mustFinish = depth == 1;
        int square = bestSquare, value = bestValue;
        const bool finished = s.SearchRoot(p, depth, square, value, mustFinish) && !s.aborted;
        if (square != kNoSquare && (finished || square != bestSquare || bestSquare == kNoSquare)) {
            bestSquare = square;
            bestValue = value;
        }
        if (!finished)
            break;
        result.depth = depth;
        // As deep as the position has empty squares, the search has seen every line to its end.
        result.exact = depth == empties;
        if (result.exact || s.OutOfBudget())
            break;
        if (solvable && depth >= depthBeforeSolving && WinLossDrawFits(empties, s.Left()))
            break; // a solve below is worth more than another iteration
        if (s.hasDeadline && !StartNextIteration(SecondsSince(start), limits.seconds))
            break;
    }
    result.move = bestSquare;
    result.score = bestValue;
    result.principalVariation = s.PrincipalVariation(p, bestSquare, result.depth);

    // The exact score where it should fit, else whether the position is won, lost or drawn. A
    // solve that runs out leaves the midgame's move in place; so does a proven loss, where the
    // midgame's move keeps the most chances.
    if (solvable && !result.exact && !s.aborted && WinLossDrawFits(empties, s.Left())) {
        SolveOptions options;
        options.table = &s.table;
        options.shouldStop = [&s](std::uint64_t solverNodes) { return s.BudgetSpent(solverNodes); };
        options.winLossDraw = !SolveFits(empties, s.Left());
        options.threads = limits.threads;
        const SolveResult solved = Solve(p, options);
        s.nodes += solved.nodes;
        if (solved.completed && !solved.winLossDraw) {
            result.move = solved.move;
            result.score = solved.score * kScorePerDisc;
            result.exact = true;
            result.depth = empties;
            result.principalVariation = s.PrincipalVariation(p, solved.move, empties);
        } else if (solved.completed && solved.score >= 0) {
            result.move = solved.move;
            result.score = solved.score * kScorePerDisc;
            result.principalVariation = s.PrincipalVariation(p, solved.move, result.depth);
        }
    }
    return finish();
}

} // namespace engine
