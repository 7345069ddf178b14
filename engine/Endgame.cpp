// The exact endgame solver.
//
// Negamax with alpha-beta over final disc differences, in layers by the number of empty squares,
// because nearly all nodes of a solve lie in its last few plies and each layer pays for different
// things:
// - the last empty square: its score is counted from the board, never played. Every other square
//   is full, so along each of the four lines through it the discs turned over are read from one
//   table by the mover's discs on that line (LastFlipCount);
// - two to five empty squares: no move generation. The empty squares are passed down in a list,
//   those in quadrants with an odd number of them first: the side that plays last in a region
//   usually gains (parity). A square is tried only if it touches an opponent's disc;
// - from kOrderedEmpties up: the legal moves are generated and ordered fastest-first: the move
//   that leaves the opponent fewest replies first, a reply on a corner counting a quarter more, a
//   move on a corner or into an odd quadrant a little earlier; each move's replies, counted for
//   the ordering, are handed to the child so that it need not find them again; stable discs
//   bound the score where the window makes that a possible cut-off;
// - from kTableEmpties up: the transposition table (shared with the midgame search when the
//   search hands over) keeps the bounds and best move of positions already solved, and a child
//   whose stored bound already refutes the parent cuts off before any search (enhanced
//   transposition cut-off);
// - from kEvaluatedEmpties up: the ordering also asks a shallow search of the evaluation.
// Every node below the root is searched with principal-variation search: the first move with the
// full window, the others with a null window, searched again only if they beat alpha. The root
// starts with a narrow window around a guess (Root).
//
// Threads (SolveOptions::threads) share the work by young brothers wait: a node with
// kSplitEmpties or more empty squares searches its first move alone; if that move does not cut
// off and a thread is waiting for work, the node's other moves become a split point. Each thread
// that joins takes the next move not yet taken and searches it with the window as it stands; a
// move that cuts off ends the work of every thread below the node (each looks at the split
// points above it every few thousand nodes), and the node's owner, once no move is left, helps
// at split points below its own until its last helper is done. All of them share the table.
// Why this rather than threads that each search the whole tree and meet only in the table: the
// solver's tree is close to the smallest one (nearly every cut-off comes from the first move
// tried), so threads searching it each in their own order would mostly repeat one another,
// while a split after the first move's bound hands the second thread moves the solve needs
// anyway: on two cores the published positions 40 to 46 took 1.9 times less time for 3 % more
// nodes. With one thread no split point opens, and the solve is the same, node for node, on
// every run.
#include "Endgame.h"

#include "Evaluation.h"
#include "TranspositionTable.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Where each layer starts, in empty squares (chosen by the nodes and times of the published
// positions 40 to 46 and bench/endgame-positions.txt; see the README).
constexpr int kOrderedEmpties = 6;
constexpr int kStabilityEmpties = 6;
constexpr int kTableEmpties = 10;
constexpr int kEnhancedCutoffEmpties = 11;
constexpr int kEvaluatedEmpties = 12;
constexpr int kSplitEmpties = 12;
constexpr int kAspirationEmpties = 14;
constexpr int kAspirationWidth = 3; // discs each side of the guess, doubled at each failure
constexpr int kGuessDepth = 6;
constexpr int kWipeOutAlpha = 56; // a window above this: the ordering seeks a wipe-out
constexpr Bitboard kUnknownMoves = ~Bitboard{0};  // never a set of legal moves
constexpr std::uint64_t kStopPollInterval = 4096; // nodes between two looks at the stop
constexpr Bitboard kCorners = 0x8100000000000081ULL;
constexpr int kNoValue = -65; // below every score: no move searched yet

// ---- The board's geometry, as the last plies read it ----

// The quadrant of a square, 0 to 3, and the squares of each quadrant.
constexpr int QuadrantOf(int square) {
    return 2 * (RowOf(square) >= 4) + (ColumnOf(square) >= 4);
}
constexpr Bitboard kQuadrant[4] = {0x000000000F0F0F0FULL, 0x00000000F0F0F0F0ULL,
                                   0x0F0F0F0F00000000ULL, 0xF0F0F0F000000000ULL};

// The quadrants that hold an odd number of the empty squares.
inline Bitboard OddQuadrants(Bitboard empty) {
    Bitboard odd = 0;
    for (Bitboard q : kQuadrant)
        if (PopCount(empty & q) & 1)
            odd |= q;
    return odd;
}

// Each square's eight neighbours, and the two diagonals through it.
struct SquareLines {
    Bitboard neighbours[64];
    Bitboard diagonal[64];     // down to the right: column - row constant
    Bitboard antiDiagonal[64]; // down to the left: column + row constant
    constexpr SquareLines() : neighbours{}, diagonal{}, antiDiagonal{} {
        for (int square = 0; square < 64; ++square)
            for (int other = 0; other < 64; ++other) {
                const int dc = ColumnOf(other) - ColumnOf(square);
                const int dr = RowOf(other) - RowOf(square);
                if (other != square && dc >= -1 && dc <= 1 && dr >= -1 && dr <= 1)
                    neighbours[square] |= SquareBit(other);
                if (dc == dr)
                    diagonal[square] |= SquareBit(other);
                if (dc == -dr)
                    antiDiagonal[square] |= SquareBit(other);
            }
    }
};
constexpr SquareLines kSquareLines;

// The discs a move at `index` of a line of eight turns over, the mover's discs on the line being
// the bits of `mine` and every other square of it the opponent's: the opponent's discs between
// the move and the mover's nearest disc on each side, if there is one. A line shorter than eight
// (a diagonal) reads as zeros past its ends, where no disc of the mover can close a run.
struct LineFlipCounts {
    std::uint8_t count[8][256];
    constexpr LineFlipCounts() : count{} {
        for (int index = 0; index < 8; ++index)
            for (int mine = 0; mine < 256; ++mine) {
                int flips = 0;
                for (int step : {-1, 1}) {
                    int run = 0, i = index + step;
                    while (i >= 0 && i < 8 && !(mine & (1 << i))) {
                        ++run;
                        i += step;
                    }
                    if (i >= 0 && i < 8)
                        flips += run;
                }
                count[index][mine] = static_cast<std::uint8_t>(flips);
            }
    }
};
constexpr LineFlipCounts kLineFlipCounts;

// A set of squares of one column, gathered into one byte by row.
inline unsigned ColumnByte(Bitboard b, int column) {
    return static_cast<unsigned>(
        (((b >> column) & 0x0101010101010101ULL) * 0x0102040810204080ULL) >> 56);
}
// A set of squares with no two in one column (a diagonal), gathered into one byte by column.
inline unsigned DiagonalByte(Bitboard b) {
    return static_cast<unsigned>((b * 0x0101010101010101ULL) >> 56);
}

// The discs that `mine` turns over by a move on `square`, the board's only empty square.
inline int LastFlipCount(Bitboard mine, int square) {
    const int column = ColumnOf(square), row = RowOf(square);
    return kLineFlipCounts.count[column][(mine >> (8 * row)) & 0xFF] +
           kLineFlipCounts.count[row][ColumnByte(mine, column)] +
           kLineFlipCounts.count[column][DiagonalByte(mine & kSquareLines.diagonal[square])] +
           kLineFlipCounts.count[column][DiagonalByte(mine & kSquareLines.antiDiagonal[square])];
}

// A solve without the search's table makes one that grows with the solve: a small solve should
// not pay for clearing a large one.
std::size_t OwnTableBytes(int empties) {
    const int bucketBits = std::min(19, std::max(8, empties - 3));
    return (std::size_t{2} << bucketBits) * sizeof(TableEntry);
}

// A legal move as the ordering keeps it: its flips, its cost (lower first) and the opponent's
// replies, handed to the child's search.
struct Move {
    int square;
    Bitboard flips;
    int cost;
    Bitboard replies;
};

// A node whose remaining moves the threads share: its owner has searched the first move, which
// did not cut off (young brothers wait), and each thread that joins takes the next move not yet
// taken, until none is left or one of them cuts off.
struct SplitPoint {
    SplitPoint* parent = nullptr; // the split point its owner was working under
    Position position;
    int empties = 0;
    const Move* moves = nullptr; // the owner's list, which lives while the owner waits
    int count = 0;
    int beta = 0;
    // Under the solve's mutex:
    int next = 0; // the next move to take
    int alpha = 0;
    int best = kNoValue;
    int bestSquare = kNoSquare;
    int helpers = 0; // threads other than the owner searching one of its moves
    std::atomic<bool> cutoff{false};

    bool HasWork() const { return next < count && !cutoff.load(std::memory_order_relaxed); }
    // A cut-off here or above: whatever is searched below is no longer needed.
    bool Abandoned() const {
        for (const SplitPoint* s = this; s; s = s->parent)
            if (s->cutoff.load(std::memory_order_relaxed))
                return true;
        return false;
    }
    bool Below(const SplitPoint* ancestor) const {
        for (const SplitPoint* s = parent; s; s = s->parent)
            if (s == ancestor)
                return true;
        return false;
    }
};

// What the threads of one solve share: the table, the stop, and the split points open to them.
struct SharedSolve {
    SharedSolve(TranspositionTable& table, const SolveStopCheck& shouldStop, int threads)
        : table(table), shouldStop(shouldStop), threads(threads),
          publishedNodes(new std::atomic<std::uint64_t>[threads]) {
        for (int i = 0; i < threads; ++i)
            publishedNodes[i].store(0, std::memory_order_relaxed);
    }

    TranspositionTable& table;
    const SolveStopCheck& shouldStop; // asked by the first thread only
    const int threads;
    std::atomic<bool> stopped{false};
    // Each thread's nodes, as it last told them (every few thousand nodes).
    std::unique_ptr<std::atomic<std::uint64_t>[]> publishedNodes;
    std::atomic<int> waiting{0}; // threads waiting for work: a split point is worth opening

    std::mutex mutex;
    std::condition_variable changed; // a split point opened, or a helper left one
    std::vector<SplitPoint*> open;
    bool finished = false;

    std::uint64_t Nodes() const {
        std::uint64_t total = 0;
        for (int i = 0; i < threads; ++i)
            total += publishedNodes[i].load(std::memory_order_relaxed);
        return total;
    }
    // The open split point with moves left and the most empty squares; with `within`, only
    // those below it (a thread waiting there may help only what it waits for).
    SplitPoint* FindWork(const SplitPoint* within) const {
        SplitPoint* found = nullptr;
        for (SplitPoint* sp : open)
            if (sp->HasWork() && (!within || sp->Below(within)) &&
                (!found || sp->empties > found->empties))
                found = sp;
        return found;
    }
};

class Solver {
public:
    Solver(SharedSolve& shared, int index)
        : m_shared(shared), m_shouldStop(index == 0 ? shared.shouldStop : m_noStop),
          m_table(shared.table), m_index(index) {}

    std::uint64_t nodes = 0;
    bool aborted = false;

    // A helper thread: joins split points until the solve is finished.
    void Help() {
        std::unique_lock<std::mutex> lock(m_shared.mutex);
        for (;;) {
            if (m_shared.finished)
                return;
            SplitPoint* sp = m_shared.FindWork(nullptr);
            if (!sp) {
                ++m_shared.waiting;
                m_shared.changed.wait(lock);
                --m_shared.waiting;
                continue;
            }
            ++sp->helpers;
            lock.unlock();
            Join(*sp);
            lock.lock();
            --sp->helpers;
            m_shared.changed.notify_all();
        }
    }

    // The root is searched first in a narrow window around a shallow search's guess; a search
    // that fails moves the window to that side, twice as wide each time, its near end just past
    // the bound it found: most of the tree then needs only to prove a bound. After a few failures
    // the whole window opens, so the loop ends whatever the searches say.
    int Root(const Position& p, int& bestMove) {
        bestMove = kNoSquare;
        const int empties = p.EmptyCount();
        if (empties < kAspirationEmpties)
            return RootSearch(p, -64, 64, empties, bestMove);
        const int guess = ShallowSearch(p, kGuessDepth, -kScoreMax, kScoreMax) / kScorePerDisc;
        int width = kAspirationWidth;
        int low = std::max(-64, guess - width);
        int high = std::min(64, guess + width);
        for (int failures = 1;; ++failures) {
            const int value = RootSearch(p, low, high, empties, bestMove);
            if (aborted || (value > low && value < high) || (value <= low && low == -64) ||
                (value >= high && high == 64))
                return value;
            width *= 2;
            if (failures >= 4) {
                low = -64;
                high = 64;
            } else if (value <= low) {
                high = value + 1;
                low = std::max(-64, value - width);
            } else {
                low = value - 1;
                high = std::min(64, value + width);
            }
        }
    }

    // Win, loss or draw: one search with the window (-1, 1).
    int WinLossDraw(const Position& p, int& bestMove) {
        bestMove = kNoSquare;
        return RootSearch(p, -1, 1, p.EmptyCount(), bestMove);
    }

private:
    SharedSolve& m_shared;
    const SolveStopCheck m_noStop;
    const SolveStopCheck& m_shouldStop;
    TranspositionTable& m_table;
    const int m_index; // 0: the thread that called Solve
    std::uint64_t m_nextPoll = kStopPollInterval;
    SplitPoint* m_splitPoint = nullptr; // the split point this thread works under, if any

    // The last few plies count their nodes without polling: the stop is asked once the count
    // has passed the next multiple of the interval, not only when it lands on one.
    bool Poll() {
        if (++nodes >= m_nextPoll) {
            m_nextPoll = nodes + kStopPollInterval;
            LookAtTheStop();
        }
        return aborted;
    }

    // Tells this thread's nodes, asks the stop (the first thread; the others see its answer),
    // and gives up the work under a split point that has been cut off.
    void LookAtTheStop() {
        m_shared.publishedNodes[m_index].store(nodes, std::memory_order_relaxed);
        if (m_shouldStop && m_shouldStop(m_shared.Nodes()))
            m_shared.stopped.store(true, std::memory_order_relaxed);
        if (m_shared.stopped.load(std::memory_order_relaxed) ||
            (m_splitPoint && m_splitPoint->Abandoned()))
            aborted = true;
    }

    // After work under a split point: aborted only if the solve stopped or what this thread
    // works under now was cut off.
    void Resume(SplitPoint* under) {
        m_splitPoint = under;
        aborted = m_shared.stopped.load(std::memory_order_relaxed) || (under && under->Abandoned());
    }

    // Searches moves of `sp` until none is left or one cuts off.
    void WorkAt(SplitPoint& sp) {
        for (;;) {
            int i, alpha;
            {
                std::lock_guard<std::mutex> lock(m_shared.mutex);
                if (!sp.HasWork())
                    return;
                i = sp.next++;
                alpha = sp.alpha;
            }
            const Move& move = sp.moves[i];
            const Position next = PlayMove(sp.position, move.square, move.flips);
            int value = Child(next, alpha, alpha + 1, sp.empties, move.replies);
            if (!aborted && value > alpha && value < sp.beta)
                value = Child(next, value, sp.beta, sp.empties, move.replies);
            if (aborted)
                return;
            std::lock_guard<std::mutex> lock(m_shared.mutex);
            if (value > sp.best) {
                sp.best = value;
                sp.bestSquare = move.square;
                if (value >= sp.beta)
                    sp.cutoff.store(true, std::memory_order_relaxed);
                else if (value > sp.alpha)
                    sp.alpha = value;
            }
        }
    }

    // Another thread's split point, or one below this thread's own while it waits there.
    void Join(SplitPoint& sp) {
        SplitPoint* const under = m_splitPoint;
        m_splitPoint = &sp;
        WorkAt(sp);
        Resume(under);
    }

    // Opens the moves of `list` from `first` on to the threads waiting, searches them with
    // them, and waits for the last of them; meanwhile it helps at split points below. Returns
    // the best value and move, the first `best` of them already searched.
    int Split(const Position& p, int empties, const Move* list, int count, int first, int alpha,
              int beta, int best, int& bestSquare) {
        SplitPoint sp;
        sp.parent = m_splitPoint;
        sp.position = p;
        sp.empties = empties;
        sp.moves = list;
        sp.count = count;
        sp.beta = beta;
        sp.next = first;
        sp.alpha = alpha;
        sp.best = best;
        sp.bestSquare = bestSquare;
        {
            std::lock_guard<std::mutex> lock(m_shared.mutex);
            m_shared.open.push_back(&sp);
        }
        m_shared.changed.notify_all();
        m_splitPoint = &sp;
        WorkAt(sp);
        {
            std::unique_lock<std::mutex> lock(m_shared.mutex);
            while (sp.helpers > 0) {
                if (SplitPoint* below = m_shared.FindWork(&sp)) {
                    ++below->helpers;
                    lock.unlock();
                    Join(*below);
                    lock.lock();
                    --below->helpers;
                    m_shared.changed.notify_all();
                    continue;
                }
                ++m_shared.waiting;
                m_shared.changed.wait_for(lock, std::chrono::milliseconds(1));
                --m_shared.waiting;
                // The first thread keeps asking the stop while the others work.
                if (m_index == 0 && m_shouldStop && m_shouldStop(m_shared.Nodes()))
                    m_shared.stopped.store(true, std::memory_order_relaxed);
            }
            m_shared.open.erase(std::find(m_shared.open.begin(), m_shared.open.end(), &sp));
        }
        Resume(sp.parent);
        bestSquare = sp.bestSquare;
        return sp.best;
    }

    // The root: the position as it comes, which may be anything from a finished game to a full
    // search, and the move that reaches its score.
    int RootSearch(const Position& p, int alpha, int beta, int empties, int& bestMove) {
        const Bitboard moves = LegalMoves(p);
        if (!moves) {
            const bool opponentMoves = LegalMoves(p.opponent, p.player) != 0;
            bestMove = opponentMoves ? kPassMove : kNoSquare;
            if (!opponentMoves) {
                ++nodes;
                return FinalScore(p);
            }
        }
        if (empties < kOrderedEmpties) {
            if (moves)
                bestMove = BestOfFew(p, alpha, beta);
            return Few(p, alpha, beta, false);
        }
        return Search(p, alpha, beta, empties, false, &bestMove, moves);
    }

    // ---- One to five empty squares ----

    // The score of a board with one empty square, the side to move holding `mine` and the other
    // side every other square.
    int LastOne(Bitboard mine, int square) {
        ++nodes;
        const int discs = PopCount(mine);
        if (const int flips = LastFlipCount(mine, square))
            return 2 * (discs + flips) - 62;
        if (const int flips = LastFlipCount(~mine & ~SquareBit(square), square))
            return 2 * (discs - flips) - 64;
        // Neither side can play there: the square goes to the one ahead.
        return discs > 31 ? 2 * discs - 62 : 2 * discs - 64;
    }

    // A move on `square`, if it is legal: false if it turns nothing over.
    static bool TryMove(const Position& p, int square, Position& next) {
        if (!(p.opponent & kSquareLines.neighbours[square]))
            return false;
        const Bitboard flips = Flips(p.player, p.opponent, square);
        if (!flips)
            return false;
        next = PlayMove(p, square, flips);
        return true;
    }

    int LastTwo(const Position& p, int alpha, int beta, bool passed, int first, int second) {
        ++nodes;
        int best = kNoValue;
        Position next;
        if (TryMove(p, first, next)) {
            best = -LastOne(next.player, second);
            if (best >= beta)
                return best;
        }
        if (TryMove(p, second, next))
            best = std::max(best, -LastOne(next.player, first));
        if (best == kNoValue) {
            if (passed)
                return FinalScore(p);
            return -LastTwo(PassMove(p), -beta, -alpha, true, first, second);
        }
        return best;
    }

    // Three empty squares: one alone in its quadrant is tried first.
    int LastThree(const Position& p, int alpha, int beta, bool passed, int a, int b, int c) {
        ++nodes;
        if (!passed) {
            if (QuadrantOf(a) == QuadrantOf(b) && QuadrantOf(c) != QuadrantOf(a))
                std::swap(a, c); // c alone: c, b, a
            else if (QuadrantOf(a) == QuadrantOf(c) && QuadrantOf(b) != QuadrantOf(a))
                std::swap(a, b); // b alone: b, a, c
        }
        int best = kNoValue;
        const int squares[3][3] = {{a, b, c}, {b, a, c}, {c, a, b}};
        for (const auto& order : squares) {
            Position next;
            if (!TryMove(p, order[0], next))
                continue;
            const int value = -LastTwo(next, -beta, -alpha, false, order[1], order[2]);
            if (value > best) {
                best = value;
                if (value >= beta)
                    return best;
                if (value > alpha)
                    alpha = value;
            }
        }
        if (best == kNoValue) {
            if (passed)
                return FinalScore(p);
            return -LastThree(PassMove(p), -beta, -alpha, true, a, b, c);
        }
        return best;
    }

    // Four or five empty squares, in the order to try them (odd quadrants first).
    int LastFew(const Position& p, int alpha, int beta, bool passed, const int* squares,
                int count) {
        ++nodes;
        int best = kNoValue;
        for (int i = 0; i < count; ++i) {
            Position next;
            if (!TryMove(p, squares[i], next))
                continue;
            int rest[kOrderedEmpties];
            for (int j = 0, k = 0; j < count; ++j)
                if (j != i)
                    rest[k++] = squares[j];
            const int value =
                count == 4 ? -LastThree(next, -beta, -alpha, false, rest[0], rest[1], rest[2])
                           : -LastFew(next, -beta, -alpha, false, rest, count - 1);
            if (value > best) {
                best = value;
                if (value >= beta)
                    return best;
                if (value > alpha)
                    alpha = value;
            }
        }
        if (best == kNoValue) {
            if (passed)
                return FinalScore(p);
            return -LastFew(PassMove(p), -beta, -alpha, true, squares, count);
        }
        return best;
    }

    // Up to five empty squares (fewer than kOrderedEmpties): they are listed once, those in odd
    // quadrants first.
    int Few(const Position& p, int alpha, int beta, bool passed) {
        const Bitboard empty = p.Empty();
        const Bitboard odd = OddQuadrants(empty);
        int squares[kOrderedEmpties] = {};
        int count = 0;
        for (Bitboard group : {empty & odd, empty & ~odd})
            while (group)
                squares[count++] = PopSquare(group);
        switch (count) {
        case 0:
            ++nodes;
            return p.DiscDifference();
        case 1:
            return LastOne(p.player, squares[0]);
        case 2:
            return LastTwo(p, alpha, beta, passed, squares[0], squares[1]);
        case 3:
            return LastThree(p, alpha, beta, passed, squares[0], squares[1], squares[2]);
        default:
            return LastFew(p, alpha, beta, passed, squares, count);
        }
    }

    // The best move of a root with up to five empty squares: each move solved with the window.
    int BestOfFew(const Position& p, int alpha, int beta) {
        int best = kNoValue, bestSquare = kNoSquare;
        for (Bitboard moves = LegalMoves(p); moves;) {
            const int square = PopSquare(moves);
            const int value = -Few(PlayMove(p, square), -beta, -std::max(alpha, best), false);
            if (value > best) {
                best = value;
                bestSquare = square;
                if (value >= beta)
                    break;
            }
        }
        return bestSquare;
    }

    // ---- Six empty squares and more ----

    // The cost of a move for the ordering high in the tree: the opponent's replies and the
    // evaluation of the position from the opponent's side, after a shallow search. A reply
    // counts as much as two discs of the evaluation; where the window asks for nearly every
    // disc, only a wipe-out will do, and the moves that leave the opponent fewest replies lead
    // there: a reply then counts as much as six (position 59, a wipe-out at 34 empties, took
    // 815 million nodes without it, 81,000 with it; the others' nodes do not change).
    int OrderBySearch(const Position& next, Bitboard replies, int empties, int alpha) {
        const int depth = empties >= 20 ? 3 : empties >= 17 ? 2 : empties >= 14 ? 1 : 0;
        const int evaluation = ShallowSearch(next, depth, -kScoreMax, kScoreMax);
        if (alpha >= kWipeOutAlpha)
            return 24 * PopCount(replies) + evaluation / 8;
        return 16 * PopCount(replies) + evaluation / 4;
    }

    // A plain alpha-beta search a few plies deep over the evaluation, for the ordering and the
    // root's first guess. A game that is over scores its final discs: the evaluation knows
    // nothing of a side wiped out or of a board where neither side can move.
    int ShallowSearch(const Position& p, int depth, int alpha, int beta, bool passed = false) {
        ++nodes;
        if (p.player == 0 || p.opponent == 0)
            return FinalScore(p) * kScorePerDisc;
        if (depth == 0)
            return Evaluate(p);
        Bitboard moves = LegalMoves(p);
        if (!moves) {
            if (passed)
                return -FinalScore(PassMove(p)) * kScorePerDisc;
            return -ShallowSearch(PassMove(p), depth - 1, -beta, -alpha, true);
        }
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

    // A child of a node with `empties` empty squares, its replies known.
    int Child(const Position& next, int alpha, int beta, int empties, Bitboard replies) {
        if (empties - 1 < kOrderedEmpties)
            return -Few(next, -beta, -alpha, false);
        return -Search(next, -beta, -alpha, empties - 1, false, nullptr, replies);
    }

    // The general case, `empties` empty squares and the mover's legal moves `moves` (found by
    // the parent, or kUnknownMoves). `bestMove`, when given, receives the best move found (the
    // root).
    int Search(const Position& p, int alpha, int beta, int empties, bool passed,
               int* bestMove = nullptr, Bitboard moves = kUnknownMoves) {
        if (Poll())
            return 0;
        if (moves == kUnknownMoves)
            moves = LegalMoves(p);
        if (!moves) {
            if (passed)
                return -FinalScore(PassMove(p));
            const Bitboard replies = LegalMoves(p.opponent, p.player);
            if (bestMove)
                *bestMove = replies ? kPassMove : kNoSquare;
            if (!replies)
                return FinalScore(p);
            return -Search(PassMove(p), -beta, -alpha, empties, true, nullptr, replies);
        }

        // Stable discs of the opponent bound what the mover can still reach; computed only
        // where that bound could fall to alpha (the opponent's discs bound it from above).
        if (empties >= kStabilityEmpties && !bestMove && 64 - 2 * PopCount(p.opponent) <= alpha) {
            const int bound = 64 - 2 * PopCount(StableDiscs(p.opponent, p.player));
            if (bound <= alpha)
                return bound;
            if (bound < beta)
                beta = bound;
        }

        const bool hashed = empties >= kTableEmpties;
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
        Move list[kMaxMoves];
        int count = 0;
        const Bitboard oddQuadrants = OddQuadrants(p.Empty());
        while (moves) {
            const int square = PopSquare(moves);
            const Bitboard flips = Flips(p.player, p.opponent, square);
            const Position next = PlayMove(p, square, flips);
            // A reply already known to lose enough for the opponent cuts off at once.
            if (empties >= kEnhancedCutoffEmpties && !bestMove) {
                int unused;
                const std::optional<TableEntry> child = ExactEntry(next, empties - 1, unused);
                if (child && -UpperDiscs(*child) >= beta)
                    return -UpperDiscs(*child);
            }
            // The replies, for the ordering and for the child's search.
            const Bitboard replies = LegalMoves(next);
            int cost = 0;
            if (square == hashMove) {
                cost = -(1 << 30);
            } else if (empties >= kEvaluatedEmpties) {
                cost = OrderBySearch(next, replies, empties, alpha);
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
        int best = kNoValue;
        int bestSquare = list[0].square;
        for (int i = 0; i < count; ++i) {
            // The first move searched alone, the others shared with the threads waiting.
            if (i == 1 && empties >= kSplitEmpties &&
                m_shared.waiting.load(std::memory_order_relaxed) > 0) {
                best = Split(p, empties, list, count, 1, alpha, beta, best, bestSquare);
                if (aborted)
                    return 0;
                break;
            }
            const Move& move = list[i];
            const Position next = PlayMove(p, move.square, move.flips);
            int value;
            if (i == 0) {
                value = Child(next, alpha, beta, empties, move.replies);
            } else {
                value = Child(next, alpha, alpha + 1, empties, move.replies);
                if (value > alpha && value < beta)
                    value = Child(next, value, beta, empties, move.replies);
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
    // Below a few more empties than the first split point, a second thread would find no work.
    const int threads = p.EmptyCount() >= kSplitEmpties + 2 ? std::max(1, options.threads) : 1;
    SharedSolve shared(options.table ? *options.table : *ownTable, options.shouldStop, threads);
    std::vector<std::unique_ptr<Solver>> solvers;
    for (int i = 0; i < threads; ++i)
        solvers.push_back(std::make_unique<Solver>(shared, i));
    std::vector<std::thread> helpers;
    for (int i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back([&solvers, i] { solvers[i]->Help(); });
        } catch (const std::system_error&) {
            break; // fewer threads than asked: the solve is the same, only slower
        }
    }

    SolveResult result;
    result.winLossDraw = options.winLossDraw;
    Solver& first = *solvers[0];
    result.score =
        options.winLossDraw ? first.WinLossDraw(p, result.move) : first.Root(p, result.move);
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.finished = true;
    }
    shared.changed.notify_all();
    for (std::thread& helper : helpers)
        helper.join();
    for (const std::unique_ptr<Solver>& solver : solvers)
        result.nodes += solver->nodes;
    result.completed = !shared.stopped.load(std::memory_order_relaxed);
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
