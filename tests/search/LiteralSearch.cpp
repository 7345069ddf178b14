// The plain search, kept as the reference for the fast one in game/Search.cpp.
#include "LiteralSearch.h"

#include "Tables.h"

// Tries legal moves depth first, sides alternating, down to m_nMaxDepth; score gains the square
// weights of the computer's moves and loses the human's. Leaves turn it into a value that the
// computer maximises and the human minimises. Depth 0 instead plays the best move and returns 1,
// or 0 without one.
int LiteralMinimax(GameState& g, int player, int depth, int score, int bound) {
    ++g.m_nSearchCalls;
    const int scoreWeight = g.m_bPositional ? 10 : 1;
    const int mobilityWeight = g.m_bPositional ? 0 : 10;

    if (depth == g.m_nMaxDepth) {
        ++g.m_nSearchLeaves;
        g.CountDiscs();
        if (mobilityWeight != 0)
            g.CountMobility();
        // With score 3 and mobilities 7 and 5, positional gives 30, mobility 3 + 20 = 23.
        return scoreWeight * score + mobilityWeight * (g.m_nCpuMobility - g.m_nPlayerMobility);
    }

    int bestCol = -1;
    int bestRow = -1;
    g.LoadWorkBoard();
    // -1 stands for no value yet, here and in bound.
    int best = -1;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) {
            if (g.m_work[c][r] != kEmpty)
                continue;
            g.m_work[c][r] = player;
            if (!g.ApplyMoveOn(c, r, g.m_work)) {
                g.m_work[c][r] = kEmpty;
                continue;
            }
            const int w = g_positionalWeights[c][r];
            int v;
            if (player == kCpu) {
                v = LiteralMinimax(g, kPlayer, depth + 1, score + w, best);
                if (depth != 0 && bound != -1 && v > bound)
                    return v;
                if (v > best || best == -1) {
                    best = v;
                    bestCol = c;
                    bestRow = r;
                }
            } else {
                v = LiteralMinimax(g, kCpu, depth + 1, score - w, best);
                // If the computer's node above already holds 12 and this reply gives 7, the
                // remaining replies cannot matter.
                if (depth != 0 && bound != -1 && v < bound)
                    return v;
                if (v < best || best == -1) {
                    best = v;
                    bestCol = c;
                    bestRow = r;
                }
            }
            // Deeper calls try their moves on the same m_work.
            g.LoadWorkBoard();
        }

    if (depth != 0)
        return best;
    if (bestCol == -1)
        return 0;
    g.m_board[bestCol][bestRow] = kCpu;
    g.ApplyMove(bestCol, bestRow);
    g.m_nTurn = kPlayer;
    return 1;
}
