// Picks the benchmark's positions: those where the literal search works hardest, among the
// positions of seeded random games with the computer to move.
//
//   make_corpus [games [count]] > bench/corpus.txt      (defaults: 20000 games, 8 positions)
//
// The literal search's cost is set by the calls it makes, and the program's search makes exactly
// the same calls (the differential test holds it to that), so the positions are ranked by the
// calls of the program's own Hard search with the mobility strategy, the slowest setting of the
// literal search. Only the positions with the most pairs of moves (the computer's legal moves
// times the human's), the ones with the widest trees, are searched for the ranking.
#include "Corpus.h"
#include "GameState.h"
#include "Position.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

struct Candidate {
    Board board;
    int cpuMoves;
    int playerMoves;
    std::int64_t calls[2]; // Hard search: positional, mobility
};

// Keeps the `keep` candidates with the most pairs of moves, one of each position.
void Prune(std::vector<Candidate>& candidates, std::size_t keep) {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) {
                         return a.cpuMoves * a.playerMoves > b.cpuMoves * b.playerMoves;
                     });
    std::set<std::string> seen;
    std::vector<Candidate> kept;
    for (const Candidate& c : candidates)
        if (kept.size() < keep && seen.insert(PositionString(c.board)).second)
            kept.push_back(c);
    candidates.swap(kept);
}

} // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 20000;
    const std::size_t count = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 8;
    const std::size_t ranked = 2000;

    std::mt19937 rng(1);
    GameState g;
    std::vector<Candidate> candidates;
    for (int game = 0; game < games; ++game) {
        g.ResetGame(kPlayer);
        int side = kPlayer;
        for (int passes = 0; passes < 2; side = 3 - side) {
            const std::vector<int> moves = LegalSquares(g, g.m_board, side);
            if (side == kCpu && !moves.empty()) {
                Candidate c{};
                std::copy(&g.m_board[0][0], &g.m_board[0][0] + 64, &c.board[0][0]);
                c.cpuMoves = static_cast<int>(moves.size());
                c.playerMoves = static_cast<int>(LegalSquares(g, g.m_board, kPlayer).size());
                candidates.push_back(c);
            }
            if (moves.empty()) {
                ++passes;
                continue;
            }
            passes = 0;
            const int square = moves[rng() % moves.size()];
            g.m_board[square / 8][square % 8] = side;
            g.ApplyMove(square / 8, square % 8);
        }
        if (candidates.size() > 20 * ranked)
            Prune(candidates, ranked);
    }
    Prune(candidates, ranked);

    auto countCalls = [&g](Candidate& c, Strategy strategy) {
        g.SetMaxDepth(kDepthHard);
        g.SelectStrategy(strategy);
        std::copy(&c.board[0][0], &c.board[0][0] + 64, &g.m_board[0][0]);
        g.m_nSearchCalls = 0;
        g.Minimax(kCpu, 0, 0, -1);
        c.calls[strategy == Strategy::Positional ? 0 : 1] = g.m_nSearchCalls;
    };
    for (Candidate& c : candidates)
        countCalls(c, Strategy::Mobility);
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.calls[1] > b.calls[1]; });
    candidates.resize(std::min(candidates.size(), count));
    for (Candidate& c : candidates)
        countCalls(c, Strategy::Positional);

    std::cout << "# The search benchmark's positions, made by: make_corpus " << games << " "
              << count
              << "\n# Each is a position of a random game with the computer to move, among those"
                 " where the\n# literal search makes the most calls at Hard with the mobility"
                 " strategy.\n\n";
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates[i];
        CorpusPosition p;
        p.note = "computer " + std::to_string(c.cpuMoves) + " moves, human " +
                 std::to_string(c.playerMoves) + "; Hard calls: positional " +
                 std::to_string(c.calls[0]) + ", mobility " + std::to_string(c.calls[1]);
        std::copy(&c.board[0][0], &c.board[0][0] + 64, &p.board[0][0]);
        WriteCorpusPosition(std::cout, p);
    }
    return 0;
}
