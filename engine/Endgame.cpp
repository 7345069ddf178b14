// The exact endgame solver.
//
// Negamax with alpha-beta over final disc differences, in four layers by the number of empty
// squares, because nearly all nodes of a solve lie in its last few plies:
// - one empty square: the score is counted straight from the flips of that square (LastMove);
// - up to kShallowEmpties: no move generation, the empty squares are tried in turn, those in
//   quadrants with an odd number of empties first (parity: the side that plays last in a region
//   usually gains);
// - above that: the legal moves are ordered fastest-first (the move that leaves the opponent
//   fewest replies first), with stable discs giving an early cut-off;
// - from kHashEmpties up: the transposition table (shared with the midgame search when the search
//   hands over) keeps the bounds and best move of positions already solved, which are reached
//   again by transposed move orders.
// Every node below the root is searched with principal-variation search: the first move with the
// full window, the others with a null window, searched again only if they beat alpha.
#include "Endgame.h"

#include "Evaluation.h"
#include "TranspositionTable.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace engine {
namespace {

constexpr int kShallowEmpties = 4;
constexpr int kHashEmpties = 8;
constexpr int kStabilityEmpties = 8;
constexpr int kEvaluatedEmpties = 10;
constexpr int kAspirationEmpties = 14;
constexpr int kAspirationWidth = 3;
constexpr Bitboard kUnknownMoves = ~Bitboard{0};  // never a set of legal moves
constexpr std::uint64_t kStopPollInterval = 4096; // nodes between two looks at the stop

// Quadrant masks: a square's quadrant, for the parity ordering.
constexpr Bitboard kQuadrant[4] = {0x000000000F0F0F0FULL, 0x00000000F0F0F0F0ULL,
                                   0x0F0F0F0F00000000ULL, 0xF0F0F0F000000000ULL};

// A solve without the search's table makes one that grows with the solve: a small solve should
// not pay for clearing a large one.
std::size_t OwnTableBytes(int empties) {
    const int bucketBits = std::min(19, std::max(8, empties - 3));
    return (std::size_t{2} << bucketBits) * sizeof(TableEntry);
}

class Solver {
public:
    Solver(const SolveStopCheck& shouldStop, TranspositionTable& table)
        : m_shouldStop(shouldStop), m_table(table) {}

    std::uint64_t nodes = 0;
    bool aborted = false;

    // The root is searched first in a narrow window around a shallow search's guess, widened to
    // the side it fails on: most of the tree then needs only to prove a bound.
    int Root(const Position& p, int& bestMove) {
        bestMove = kNoSquare;
        if (p.EmptyCount() < kAspirationEmpties)
            return Search(p, -64, 64, false, &bestMove);
        const int guess = ShallowSearch(p, 4, -kScoreMax, kScoreMax) / kScorePerDisc;
        int low = std::max(-64, guess - kAspirationWidth);
        int high = std::min(64, guess + kAspirationWidth);
        for (;;) {
            const int value = Search(p, low, high, false, &bestMove);
            if (aborted || (value > low && value < high))
                return value;
            if (value <= low) {
                if (low == -64)
                    return value;
                high = value + 1;
                low = -64;
            } else {
                if (high == 64)
                    return value;
                low = value - 1;
                high = 64;
            }
        }
    }

    // Win, loss or draw: one search with the window (-1, 1).
    int WinLossDraw(const Position& p, int& bestMove) {
        bestMove = kNoSquare;
        return Search(p, -1, 1, false, &bestMove);
    }

private:
    const SolveStopCheck& m_shouldStop;
    TranspositionTable& m_table;
    std::uint64_t m_nextPoll = kStopPollInterval;

    // The last few plies count their nodes without polling: the stop is asked once the count
    // has passed the next multiple of the interval, not only when it lands on one.
    bool Poll() {
        if (++nodes >= m_nextPoll) {
            m_nextPoll = nodes + kStopPollInterval;
            if (m_shouldStop && m_shouldStop(nodes))
                aborted = true;
        }
        return aborted;
    }

    // One empty square left.
    int LastMove(const Position& p, int square) {
        ++nodes;
        Bitboard flips = Flips(p.player, p.opponent, square);
        if (flips)
            return 2 * (PopCount(p.player) + PopCount(flips) + 1) - 64;
        flips = Flips(p.opponent, p.player, square);
        if (flips)
            return 2 * (PopCount(p.player) - PopCount(flips)) - 64;
        const int difference = 2 * PopCount(p.player) - 63;
        return difference > 0 ? difference + 1 : difference - 1;
    }

    // Two empty squares: each tried, then the other one counted.
    int LastTwo(const Position& p, int alpha, int beta, bool passed, int first, int second) {
        ++nodes;
        int best = -65;
        Bitboard flips = Flips(p.player, p.opponent, first);
        if (flips) {
            best = -LastMove(PlayMove(p, first, flips), second);
            if (best >= beta)
                return best;
        }
        flips = Flips(p.player, p.opponent, second);
        if (flips)
            best = std::max(best, -LastMove(PlayMove(p, second, flips), first));
        if (best == -65) {
            if (passed)
                return FinalScore(p);
            return -LastTwo(PassMove(p), -beta, -alpha, true, first, second);
        }
        return best;
    }

    // The last few empty squares, in hand in the order to try them: no move generation, each
    // square tried in turn, the others passed down in the same order.
    int LastFew(const Position& p, int alpha, int beta, bool passed, const int* squares,
                int count) {
        if (count == 2)
            return LastTwo(p, alpha, beta, passed, squares[0], squares[1]);
        ++nodes;
        int best = -65;
        int rest[kShallowEmpties];
        for (int i = 0; i < count; ++i) {
            const int square = squares[i];
            const Bitboard flips = Flips(p.player, p.opponent, square);
            if (!flips)
                continue;
            for (int j = 0, k = 0; j < count; ++j)
                if (j != i)
                    rest[k++] = squares[j];
            const int value =
                -LastFew(PlayMove(p, square, flips), -beta, -alpha, false, rest, count - 1);
            if (value > best) {
                best = value;
                if (value >= beta)
                    return best;
                if (value > alpha)
                    alpha = value;
            }
        }
        if (best == -65) {
            if (passed)
                return FinalScore(p);
            return -LastFew(PassMove(p), -beta, -alpha, true, squares, count);
        }
        return best;
    }

    // Few empties: the empty squares listed once, those in quadrants with an odd number of
    // empties first.
    int Shallow(const Position& p, int alpha, int beta, bool passed) {
        if (Poll())
            return 0;
        const Bitboard empty = p.Empty();
        if (!empty)
            return p.DiscDifference();
        if ((empty & (empty - 1)) == 0)
            return LastMove(p, FirstSquare(empty));
        Bitboard odd = 0;
        for (Bitboard q : kQuadrant)
            if (PopCount(empty & q) & 1)
                odd |= q;
        int squares[kShallowEmpties];
        int count = 0;
        for (Bitboard group : {empty & odd, empty & ~odd})
            while (group)
                squares[count++] = PopSquare(group);
        return LastFew(p, alpha, beta, passed, squares, count);
    }

    // The cost of a move for the ordering high in the tree: the opponent's replies and the
    // evaluation of the position from the opponent's side, after a shallow search.
    int OrderBySearch(const Position& next, Bitboard replies, int empties) {
        const int depth = empties >= 18 ? 3 : empties >= 16 ? 2 : empties >= 13 ? 1 : 0;
        return 24 * PopCount(replies) + ShallowSearch(next, depth, -kScoreMax, kScoreMax) / 8;
    }

    // A plain alpha-beta search a few plies deep over the evaluation, for the ordering and the
    // root's first guess.
    int ShallowSearch(const Position& p, int depth, int alpha, int beta) {
        ++nodes;
        if (depth == 0)
            return Evaluate(p);
        Bitboard moves = LegalMoves(p);
        if (!moves)
            return -ShallowSearch(PassMove(p), depth - 1, -beta, -alpha);
        int best = -kScoreMax;
        while (moves) {
            const int value =
                -ShallowSearch(PlayMove(p, PopSquare(moves)), depth - 1, -beta, -alpha);
            if (value > best) {
                best = value;
                if (value >= beta)
                    break;
                if (value > alpha)
                    alpha = value;
            }
        }
        return best;
    }

    // The table's entry of `p` if it holds bounds on the exact score: searched as deep as the
    // position has empty squares.
    std::optional<TableEntry> ExactEntry(const Position& p, int empties, int& move) const {
        const std::optional<TableEntry> entry = m_table.Find(p.player, p.opponent);
        if (!entry)
            return std::nullopt;
        move = entry->move;
        return entry->depth >= empties ? entry : std::nullopt;
    }
    // Table bounds are in score units; exact ones are whole discs (or no bound at all).
    static int LowerDiscs(const TableEntry& entry) {
        return std::max(-64, entry.lower / kScorePerDisc);
    }
    static int UpperDiscs(const TableEntry& entry) {
        return std::min(64, entry.upper / kScorePerDisc);
    }

    // The general case; `bestMove`, when given, receives the best move found (the root).
    // `known`, when not kUnknownMoves, is the mover's legal moves, already found by the parent.
    int Search(const Position& p, int alpha, int beta, bool passed, int* bestMove = nullptr,
               Bitboard known = kUnknownMoves) {
        const int empties = p.EmptyCount();
        if (empties <= kShallowEmpties && !bestMove)
            return Shallow(p, alpha, beta, passed);
        if (Poll())
            return 0;

        Bitboard moves = known != kUnknownMoves ? known : LegalMoves(p);
        if (!moves) {
            if (passed)
                return -FinalScore(PassMove(p));
            const bool opponentMoves = LegalMoves(p.opponent, p.player) != 0;
            if (bestMove)
                *bestMove = opponentMoves ? kPassMove : kNoSquare;
            if (!opponentMoves)
                return FinalScore(p);
            return -Search(PassMove(p), -beta, -alpha, true);
        }

        // Stable discs of the opponent bound what the mover can still reach.
        if (empties >= kStabilityEmpties && !bestMove) {
            const int bound = 64 - 2 * PopCount(StableDiscs(p.opponent, p.player));
            if (bound <= alpha)
                return bound;
            if (bound < beta)
                beta = bound;
        }

        const bool hashed = empties >= kHashEmpties;
        int hashMove = kNoSquare;
        if (hashed) {
            const std::optional<TableEntry> entry = ExactEntry(p, empties, hashMove);
            if (entry && !bestMove) {
                const int lower = LowerDiscs(*entry), upper = UpperDiscs(*entry);
                if (lower >= beta)
                    return lower;
                if (upper <= alpha)
                    return upper;
                if (lower == upper)
                    return lower;
                alpha = std::max(alpha, lower);
                beta = std::min(beta, upper);
            }
        }

        // Fastest first: the fewest replies for the opponent, corners a little earlier, the
        // move from the table before all.
        struct Move {
            int square;
            Bitboard flips;
            int cost;
            Bitboard replies;
        };
        Move list[kMaxMoves];
        int count = 0;
        Bitboard oddQuadrants = 0;
        for (Bitboard q : kQuadrant)
            if (PopCount(p.Empty() & q) & 1)
                oddQuadrants |= q;
        constexpr Bitboard kCorners = 0x8100000000000081ULL;
        while (moves) {
            const int square = PopSquare(moves);
            const Bitboard flips = Flips(p.player, p.opponent, square);
            const Position next = PlayMove(p, square, flips);
            // A reply already known to lose enough for the opponent cuts off at once.
            if (empties > kHashEmpties && !bestMove) {
                int unused;
                const std::optional<TableEntry> child = ExactEntry(next, empties - 1, unused);
                if (child && -UpperDiscs(*child) >= beta)
                    return -UpperDiscs(*child);
            }
            // The replies, for the ordering and for the child's search.
            const Bitboard replies = LegalMoves(next);
            int cost = 0;
            if (square == hashMove) {
                cost = -1000;
            } else if (empties >= kEvaluatedEmpties) {
                cost = OrderBySearch(next, replies, empties);
            } else {
                cost = 16 * PopCount(replies) + 4 * PopCount(replies & kCorners);
                cost -= (SquareBit(square) & kCorners) ? 6 : 0;
                cost -= (SquareBit(square) & oddQuadrants) ? 4 : 0;
            }
            Move& move = list[count++];
            move = Move{square, flips, cost, replies};
            for (int i = count - 1; i > 0 && list[i - 1].cost > list[i].cost; --i)
                std::swap(list[i - 1], list[i]);
        }

        const int low = alpha, high = beta; // the window searched, for the table's bounds
        int best = -65;
        int bestSquare = list[0].square;
        for (int i = 0; i < count; ++i) {
            const Move& move = list[i];
            const Position next = PlayMove(p, move.square, move.flips);
            int value;
            if (i == 0) {
                value = -Search(next, -beta, -alpha, false, nullptr, move.replies);
            } else {
                value = -Search(next, -alpha - 1, -alpha, false, nullptr, move.replies);
                if (value > alpha && value < beta)
                    value = -Search(next, -beta, -value, false, nullptr, move.replies);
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

        if (hashed)
            m_table.Store(p.player, p.opponent, empties, (best > low ? best : -64) * kScorePerDisc,
                          (best < high ? best : 64) * kScorePerDisc, bestSquare);
        if (bestMove)
            *bestMove = bestSquare;
        return best;
    }
};

} // namespace

SolveResult Solve(const Position& p, const SolveOptions& options) {
    std::unique_ptr<TranspositionTable> ownTable;
    if (!options.table)
        ownTable = std::make_unique<TranspositionTable>(OwnTableBytes(p.EmptyCount()));
    Solver solver(options.shouldStop, options.table ? *options.table : *ownTable);
    SolveResult result;
    result.winLossDraw = options.winLossDraw;
    result.score =
        options.winLossDraw ? solver.WinLossDraw(p, result.move) : solver.Root(p, result.move);
    result.nodes = solver.nodes;
    result.completed = !solver.aborted;
    return result;
}

SolveResult SolveExact(const Position& p, const std::atomic<bool>* stop) {
    SolveOptions options;
    if (stop)
        options.shouldStop = [stop](std::uint64_t) {
            return stop->load(std::memory_order_relaxed);
        };
    return Solve(p, options);
}

} // namespace engine
