// The computer's move search.
//
// A depth-first search over alternating moves, the computer (1) maximising and the human (2)
// minimising, down to m_nMaxDepth, where a line is valued from the weights of its squares and,
// with the mobility strategy, the mobility difference. Three things about it are deliberate and
// are relied on by the tests, so keep them:
//
// - Every node draws its candidates from the game board. The search as the rules give it loads
//   the work board from the game board before a node tries moves and again after each move, so
//   at every depth the moves tried are the legal moves of the side to move in the position where
//   the search started; the moves of a line meet only in the score it carries down, and the
//   mobility term is the game board's.
// - -1 means "no value": a node's best value before its first child, the bound handed to a child
//   whose parent has no value yet, and the result of a node whose side has no move. A line valued
//   exactly -1 is not told apart from it: while the best value is -1 the next child replaces it,
//   whatever it is, and a -1 best value takes the cut-off bound away from the next child.
// - Comparisons are strict: a child equal to the best value does not replace it (the first square
//   in scan order wins ties), and one equal to the bound does not cut off. The root never cuts.
//
// Because of the first point a node never needs to look at a board. The game board does not
// change while the search runs (the root plays only after its last child has returned), so the
// squares a node would find legal by scanning are always the same two lists, one per side, taken
// once when the search starts, in scan order and with their weights. Likewise every leaf would
// count discs and mobility on that same board: the first leaf takes the counts, and the others
// reuse the mobility term. A leaf is then nothing but its line's score times the score weight
// plus that term, so the node just above the depth limit values its leaves itself, by the same
// rules (ScanLeaves), and counts them as calls and leaves. A node therefore costs a few steps
// over a short list instead of a scan of the board with the move rule on every empty square.
//
// What a search leaves behind stays exactly what the scanning search leaves: the counters count
// every call and leaf, and the counts change only if a leaf is reached. The work board is not
// touched during the search; instead m_search.work follows what the scanning search would have
// on it (the game board, a move tried on it, or whatever is there already) and the outermost
// call writes that out when it returns; see SettleWorkBoard.
//
// Minimax may be entered at any depth: the call that finds no search running sets up the context
// and tears it down. An entry below depth 0 reaches depth 0 inside the search, where the move is
// played on the game board mid-search; the lists are then taken again and the node above picks
// up its scan after the square it had reached, as the scanning search would.
#include "GameState.h"

#include "Tables.h"

#include <algorithm>
#include <climits>

namespace {

// Values of m_search.work other than a move tried, which is 64 * mover + square.
constexpr int kWorkAsLeft = -2;  // the work board already holds what it should
constexpr int kWorkIsBoard = -1; // the work board equals the game board

// Index of the first square after `square` in scan order, as a node picks up its scan.
int IndexAfter(const int* squares, int count, int square) {
    int i = 0;
    while (i < count && squares[i] <= square)
        ++i;
    return i;
}

// What a node makes of the leaves under it: where it stopped, and its best value and the index
// of the move that gave it.
struct LeafScan {
    int end; // index of the leaf that cut off, or the number of leaves if none did
    int best;
    int bestIndex;
};

// The leaves under one node from index `start` on, the i-th valued base + step[i] for the
// computer and base - step[i] for the human, taken one by one by the node's rules, against the
// cut-off bound `cut` (out of the int range if the node may not cut off). A value must pass
// `beat` to become the best value: anything while there is none, or while the best value is -1.
// Both tests are folded into one against `gate`, the nearer of the two.
template <bool kMaximising>
LeafScan ScanEachLeaf(const int* step, int count, int base, long long cut, int start,
                      LeafScan scan) {
    constexpr long long kAnything = kMaximising ? INT_MIN - 1LL : INT_MAX + 1LL;
    auto passes = [](long long v, long long limit) { return kMaximising ? v > limit : v < limit; };
    auto nearer = [](long long a, long long b) {
        return kMaximising ? std::min(a, b) : std::max(a, b);
    };
    long long gate = nearer(cut, scan.best == -1 ? kAnything : scan.best);
    for (int i = start; i < count; ++i) {
        const int v = kMaximising ? base + step[i] : base - step[i];
        if (!passes(v, gate))
            continue;
        if (passes(v, cut)) {
            scan.end = i;
            return scan;
        }
        scan.best = v;
        scan.bestIndex = i;
        gate = nearer(cut, v == -1 ? kAnything : v);
    }
    scan.end = count;
    return scan;
}

// The same for all the leaves, but visiting only the records: the moves whose step is larger
// than every step before them. A larger step is a better value for either side, so the node's
// best value moves only at records, and the first leaf that cuts off (its step over the bound's
// `limit`) is a record too. The others are passed over and only counted. Once the best value is
// -1 the next leaf replaces it whatever it is, which the records do not follow: from there the
// leaves are taken one by one.
template <bool kMaximising>
LeafScan ScanLeaves(const int* step, int count, const int* record, int records, int base,
                    long long cut) {
    const long long limit = kMaximising ? cut - base : base - cut;
    LeafScan scan{count, -1, -1};
    for (int k = 0; k < records; ++k) {
        const int i = record[k];
        if (step[i] > limit) {
            scan.end = i;
            return scan;
        }
        scan.best = kMaximising ? base + step[i] : base - step[i];
        scan.bestIndex = i;
        if (scan.best == -1)
            return ScanEachLeaf<kMaximising>(step, count, base, cut, i + 1, scan);
    }
    return scan;
}

} // namespace

int GameState::Minimax(int player, int depth, int score, int bound) {
    if (!m_search.active)
        return StartSearch(player, depth, score, bound);
    ++m_nSearchCalls;

    if (depth == m_nMaxDepth) {
        ++m_nSearchLeaves;
        if (!m_search.leafReached)
            ReachFirstLeaf();
        return m_search.scoreWeight * score + m_search.mobilityTerm;
    }

    const bool maximising = player == kCpu;
    const SearchMoves& moves = m_search.moves[maximising ? 0 : 1];
    const bool mayCutOff = depth != 0 && bound != -1;
    int best = -1;
    int bestSquare = -1;
    // Takes the value of the child for the move on `square`; true if this node cuts off on it.
    auto take = [&](int v, int square) {
        if (mayCutOff && (maximising ? v > bound : v < bound))
            return true;
        if ((maximising ? v > best : v < best) || best == -1) {
            best = v;
            bestSquare = square;
        }
        return false;
    };

    if (depth + 1 == m_nMaxDepth) {
        // The children are leaves. A leaf's call would only count itself and return its score
        // times the score weight plus the mobility term, so the leaves are valued here, in the
        // same order and with the same cut-off, and counted as calls and leaves.
        if (moves.count > 0 && !m_search.leafReached)
            ReachFirstLeaf();
        const int base = m_search.scoreWeight * score + m_search.mobilityTerm;
        const LeafScan scan =
            maximising ? ScanLeaves<true>(moves.step, moves.count, moves.record, moves.records,
                                          base, mayCutOff ? bound : LLONG_MAX / 2)
                       : ScanLeaves<false>(moves.step, moves.count, moves.record, moves.records,
                                           base, mayCutOff ? bound : LLONG_MIN / 2);
        if (scan.end < moves.count) {
            CountLeaves(scan.end + 1);
            // The move tried is still on the work board, unless the leaf's mobility count
            // reloaded it.
            m_search.work =
                m_search.positional ? 64 * player + moves.square[scan.end] : kWorkIsBoard;
            return maximising ? base + moves.step[scan.end] : base - moves.step[scan.end];
        }
        CountLeaves(moves.count);
        best = scan.best;
        if (scan.bestIndex != -1)
            bestSquare = moves.square[scan.bestIndex];
    } else {
        const int next = maximising ? kPlayer : kCpu;
        for (int i = 0; i < moves.count; ++i) {
            const int square = moves.square[i];
            const int w = moves.weight[i];
            const int v = Minimax(next, depth + 1, maximising ? score + w : score - w, best);
            if (take(v, square))
                return v;
            // Only an entry below depth 0 can have had a move played in that child.
            if (depth < 0)
                i = IndexAfter(moves.square, moves.count, square) - 1;
        }
    }
    m_search.work = kWorkIsBoard;

    if (depth != 0)
        return best;
    if (bestSquare == -1)
        return 0;
    const int col = bestSquare / 8;
    const int row = bestSquare % 8;
    LoadWorkBoard();
    m_search.work = kWorkAsLeft;
    m_board[col][row] = kCpu;
    ApplyMove(col, row);
    m_nTurn = kPlayer;
    if (m_search.outerDepth < 0)
        TakeRootMoves();
    return 1;
}

// Called when Minimax is entered with no search running: sets up the context, runs the call and
// leaves the work board as the scanning search would.
int GameState::StartSearch(int player, int depth, int score, int bound) {
    m_search.active = true;
    m_search.outerDepth = depth;
    m_search.positional = m_bPositional;
    m_search.scoreWeight = m_bPositional ? 10 : 1;
    m_search.work = kWorkAsLeft;
    TakeRootMoves();
    const int result = Minimax(player, depth, score, bound);
    SettleWorkBoard();
    m_search.active = false;
    return result;
}

// Both sides' legal squares on the game board, found with the move rule on a copy of it.
void GameState::TakeRootMoves() {
    m_search.leafReached = false;
    Board trial;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
            trial[c][r] = m_board[c][r];
    const int sides[2] = {kCpu, kPlayer};
    for (int s = 0; s < 2; ++s) {
        SearchMoves& moves = m_search.moves[s];
        moves.count = 0;
        moves.records = 0;
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 8; ++r) {
                if (trial[c][r] != kEmpty)
                    continue;
                trial[c][r] = sides[s];
                if (!ApplyMoveOn(c, r, trial)) {
                    trial[c][r] = kEmpty;
                    continue;
                }
                moves.square[moves.count] = 8 * c + r;
                moves.weight[moves.count] = g_positionalWeights[c][r];
                moves.step[moves.count] = m_search.scoreWeight * g_positionalWeights[c][r];
                if (moves.records == 0 ||
                    moves.step[moves.count] > moves.step[moves.record[moves.records - 1]])
                    moves.record[moves.records++] = moves.count;
                ++moves.count;
                for (int cc = 0; cc < 8; ++cc)
                    for (int rr = 0; rr < 8; ++rr)
                        trial[cc][rr] = m_board[cc][rr];
            }
    }
}

void GameState::CountLeaves(int leaves) {
    m_nSearchCalls += leaves;
    m_nSearchLeaves += leaves;
}

// What every leaf does to the record, done once: the disc counts and, with the mobility strategy,
// the mobility counts of the game board, and the mobility term made from them.
void GameState::ReachFirstLeaf() {
    const int mobilityWeight = m_bPositional ? 0 : 10;
    CountDiscs();
    if (mobilityWeight != 0)
        CountMobility();
    m_search.mobilityTerm = mobilityWeight * (m_nCpuMobility - m_nPlayerMobility);
    m_search.leafReached = true;
}

// The work board as the scanning search leaves it. That search reloads it at the start of every
// node and after every child, so it ends equal to the game board, except after a chain of
// cut-offs: a node that cuts off returns before reloading and leaves what its last child left.
// A leaf leaves the move its parent tried on it, or with the mobility strategy the game board
// (the mobility count reloads it); a positional leaf entered directly leaves it as it was.
void GameState::SettleWorkBoard() {
    if (m_search.work == kWorkAsLeft)
        return;
    LoadWorkBoard();
    if (m_search.work == kWorkIsBoard)
        return;
    const int square = m_search.work % 64;
    const int col = square / 8;
    const int row = square % 8;
    m_work[col][row] = m_search.work / 64;
    ApplyMoveOn(col, row, m_work);
}
