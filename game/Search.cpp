// The computer's move search.
//
// A depth-first search over alternating moves, the computer (1) maximising and the human (2)
// minimising, down to m_nMaxDepth, where a line is valued from the weights of its squares and,
// with the mobility strategy, the mobility difference. Three things about it are deliberate and
// are relied on by the tests, so keep them:
//
// - Every node draws its candidates from the game board. A node loads the work board from the
//   game board before it tries moves and again after each move, so at every depth the moves tried
//   are the legal moves of the side to move in the position where the search started; the moves
//   of a line meet only in the score it carries down, and the mobility term is the game board's.
// - -1 means "no value": a node's best value before its first child, the bound handed to a child
//   whose parent has no value yet, and the result of a node whose side has no move. A line valued
//   exactly -1 is not told apart from it: while the best value is -1 the next child replaces it,
//   whatever it is, and a -1 best value takes the cut-off bound away from the next child.
// - Comparisons are strict: a child equal to the best value does not replace it (the first square
//   in scan order wins ties), and one equal to the bound does not cut off. The root never cuts.
#include "GameState.h"

#include "Tables.h"

int GameState::Minimax(int player, int depth, int score, int bound) {
    ++m_nSearchCalls;
    const int scoreWeight = m_bPositional ? 10 : 1;
    const int mobilityWeight = m_bPositional ? 0 : 10;

    if (depth == m_nMaxDepth) {
        ++m_nSearchLeaves;
        CountDiscs();
        if (mobilityWeight != 0)
            CountMobility();
        return scoreWeight * score + mobilityWeight * (m_nCpuMobility - m_nPlayerMobility);
    }

    int bestCol = -1;
    int bestRow = -1;
    LoadWorkBoard();
    int best = -1;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) {
            if (m_work[c][r] != kEmpty)
                continue;
            m_work[c][r] = player;
            if (!ApplyMoveOn(c, r, m_work)) {
                m_work[c][r] = kEmpty;
                continue;
            }
            const int w = g_positionalWeights[c][r];
            int v;
            if (player == kCpu) {
                v = Minimax(kPlayer, depth + 1, score + w, best);
                if (depth != 0 && bound != -1 && v > bound)
                    return v;
                if (v > best || best == -1) {
                    best = v;
                    bestCol = c;
                    bestRow = r;
                }
            } else {
                v = Minimax(kCpu, depth + 1, score - w, best);
                if (depth != 0 && bound != -1 && v < bound)
                    return v;
                if (v < best || best == -1) {
                    best = v;
                    bestCol = c;
                    bestRow = r;
                }
            }
            LoadWorkBoard();
        }

    if (depth != 0)
        return best;
    if (bestCol == -1)
        return 0;
    m_board[bestCol][bestRow] = kCpu;
    ApplyMove(bestCol, bestRow);
    m_nTurn = kPlayer;
    return 1;
}
