// One thread's alpha-beta search.
//
// Principal-variation search: the first move with the full window, the others with a null window
// and searched again only when they beat alpha. Moves are ordered by the table's move first, then
// by the evaluation and the opponent's number of replies (fewer first); two plies above the leaves
// by the evaluation alone, and one ply above them the children are only evaluated, without
// ordering or table. A shallow search of each move (3 plies high in the tree, 1 from depth 5)
// ordered them better, but with the selective cuts it cost more than it saved: to depth 16 over
// the 20 midgame positions it took 88.8 million nodes and 6.7 s, the evaluation alone 36.4
// million and 3.0 s, and at 0.5 s a move the evaluation alone scored 66.5 % +- 8.9 % against the
// shallow searches (100 games, one thread each).
//
// With several threads over one table, a thread that comes to a move whose position another thread
// is searching at that moment leaves it for last among its siblings (Weill's ABDADA, without its
// exclusive first pass): by then the other thread has stored its result, and the siblings searched
// in the meantime were work nobody else was doing. The first move of a node is never put off, so
// the principal variation is searched as one thread would.
//
// Multi-ProbCut (Buro): a deep search's score is predicted from a shallow one's, deep = a *
// shallow + b with an error of standard deviation sigma, fitted per stage and pair of depths on
// the project's own positions (ProbCut.h). Before searching a node `depth` deep, a null-window
// search `shallow` deep asks whether the deep score is beyond beta (or below alpha) with
// `m_sigmas` standard errors to spare; if so, the node is cut without its deep search. Never
// where the search sees the end of the game (depth at least the empty squares): the table holds
// such results as exact, and the solver trusts them.
#include "TreeSearch.h"

#include "ProbCut.h"
#include "TranspositionTable.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {
namespace {

// A position at the end of a line: its evaluation, or its exact score on a full board.
int Leaf(const Position& p) {
    if (!p.Empty())
        return p.DiscDifference() * kScorePerDisc;
    return Evaluate(p);
}

// Children this shallow are searched at once: putting them off costs more than it saves.
constexpr int kDeferDepth = 3;

std::uint64_t BusyKey(const Position& p) {
    std::uint64_t x = p.player * 0x9E3779B97F4A7C15ULL ^ (p.opponent + 0x632BE59BD9B4E019ULL);
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ULL;
    return (x ^ (x >> 32)) | 1; // never 0, the free slot
}

} // namespace

bool TreeSearch::Budget::Spent(std::uint64_t extraNodes) const {
    return (callerStop && callerStop->load(std::memory_order_relaxed)) ||
           (nodeLimit && nodes.load(std::memory_order_relaxed) + extraNodes >= nodeLimit) ||
           (hasDeadline && Clock::now() >= deadline);
}

TreeSearch::TreeSearch(TranspositionTable& table, Budget& budget, const ProbCut* probCut,
                       double sigmas)
    : m_table(table), m_budget(budget), m_probCut(probCut), m_sigmas(sigmas) {}

TreeSearch::~TreeSearch() = default;

void TreeSearch::TellNodes() {
    m_budget.nodes.fetch_add(m_nodes - m_toldNodes, std::memory_order_relaxed);
    m_toldNodes = m_nodes;
}

bool TreeSearch::OutOfBudget() {
    TellNodes();
    if (!m_suspended && (m_budget.Spent() || (m_halt && m_halt->load(std::memory_order_relaxed))))
        m_aborted = true;
    return m_aborted;
}

bool TreeSearch::Poll() {
    ++m_nodes;
    if (m_nodes % kPollInterval == 0)
        OutOfBudget();
    return m_aborted;
}

int TreeSearch::OrderMoves(const Position& p, Bitboard moves, int depth, int tableMove,
                           MoveChoice* list) {
    int count = 0;
    while (moves) {
        const int square = PopSquare(moves);
        const Bitboard flips = Flips(p.player, p.opponent, square);
        const Position next = PlayMove(p, square, flips);
        int order;
        if (square == tableMove) {
            order = 4 * kInfinity;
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

// Whether a shallow search proves, with the table's margin of error, that the deep search of `p`
// would fail high (value beta) or low (value alpha).
bool TreeSearch::ProbCutCuts(const Position& p, int depth, int alpha, int beta, int& value) {
    const ProbCutPair* pair = m_probCut->Check(p.EmptyCount(), depth);
    if (!pair)
        return false;
    const double margin = m_sigmas * pair->sigma;
    // deep >= beta is predicted when a * shallow + b - margin >= beta.
    const double high = std::ceil((beta + margin - pair->intercept) / pair->slope);
    if (high < kScoreMax) {
        const int bound = static_cast<int>(std::max(high, -double(kScoreMax)));
        if (Score(p, pair->shallow, bound - 1, bound) >= bound && !m_aborted) {
            value = beta;
            return true;
        }
    }
    const double low = std::floor((alpha - margin - pair->intercept) / pair->slope);
    if (low > -kScoreMax && !m_aborted) {
        const int bound = static_cast<int>(std::min(low, double(kScoreMax)));
        if (Score(p, pair->shallow, bound, bound + 1) <= bound && !m_aborted) {
            value = alpha;
            return true;
        }
    }
    return false;
}

int TreeSearch::Score(const Position& p, int depth, int alpha, int beta, bool passed) {
    if (Poll())
        return 0;
    if (depth <= 0)
        return Leaf(p);
    Bitboard moves = LegalMoves(p);
    if (!moves) {
        if (passed)
            return -FinalScore(PassMove(p)) * kScorePerDisc;
        return -Score(PassMove(p), depth, -beta, -alpha, true);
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
    const int empties = p.EmptyCount();
    const int tableDepth = std::min(depth, empties);
    int tableMove = kNoSquare;
    if (const std::optional<TableEntry> entry = m_table.Find(p.player, p.opponent)) {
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
    if (m_probCut && depth < empties) {
        int value;
        if (ProbCutCuts(p, depth, alpha, beta, value))
            return value;
        if (m_aborted)
            return 0;
    }

    MoveChoice list[kMaxMoves];
    const int count = OrderMoves(p, moves, depth, tableMove, list);
    const int low = alpha;
    int best = -kInfinity;
    int bestSquare = list[0].square;
    // The moves put off because another thread was on them: searched after the others.
    int deferred[kMaxMoves];
    int deferredCount = 0;
    const bool mayDefer = m_budget.busy && depth - 1 >= kDeferDepth;
    for (int n = 0; n < count + deferredCount; ++n) {
        const bool late = n >= count;
        const int i = late ? deferred[n - count] : n;
        const MoveChoice& move = list[i];
        const Position next = PlayMove(p, move.square, move.flips);
        std::atomic<std::uint64_t>* busy = nullptr;
        std::uint64_t key = 0;
        if (mayDefer && i > 0) {
            key = BusyKey(next);
            busy = &m_budget.busy[key & (kBusySlots - 1)];
            if (!late && busy->load(std::memory_order_relaxed) == key) {
                deferred[deferredCount++] = i;
                continue;
            }
            busy->store(key, std::memory_order_relaxed);
        }
        int value;
        if (i == 0) {
            value = -Score(next, depth - 1, -beta, -alpha);
        } else {
            value = -Score(next, depth - 1, -alpha - 1, -alpha);
            if (value > alpha && value < beta && !m_aborted)
                value = -Score(next, depth - 1, -beta, -value);
        }
        if (busy) {
            std::uint64_t mine = key;
            busy->compare_exchange_strong(mine, 0, std::memory_order_relaxed);
        }
        if (m_aborted)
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
    m_table.Store(p.player, p.opponent, tableDepth, best > low ? best : -kInfinity,
                  best < beta ? best : kInfinity, bestSquare);
    return best;
}

bool TreeSearch::SearchRoot(const Position& p, int depth, int& bestSquare, int& bestValue,
                            bool mustFinish) {
    m_suspended = mustFinish;
    MoveChoice list[kMaxMoves];
    const int count = OrderMoves(p, LegalMoves(p), depth, bestSquare, list);
    int alpha = -kInfinity;
    bool searchedOne = false;
    for (int i = 0; i < count; ++i) {
        const MoveChoice& move = list[i];
        const Position next = PlayMove(p, move.square, move.flips);
        int value;
        if (i == 0) {
            value = -Score(next, depth - 1, -kInfinity, kInfinity);
        } else {
            value = -Score(next, depth - 1, -alpha - 1, -alpha);
            if (value > alpha && !m_aborted)
                value = -Score(next, depth - 1, -kInfinity, -value);
        }
        if (m_aborted)
            break;
        if (!searchedOne || value > alpha) {
            alpha = value;
            bestSquare = move.square;
            bestValue = value;
        }
        searchedOne = true;
    }
    m_suspended = false;
    if (searchedOne && !m_aborted)
        m_table.Store(p.player, p.opponent, std::min(depth, p.EmptyCount()), bestValue, bestValue,
                      bestSquare);
    return searchedOne;
}

} // namespace engine
