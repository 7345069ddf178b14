// The fit of Multi-ProbCut's parameters (ProbCut.h): positions drawn from the pipeline's
// self-play games, each searched full width at every depth from 1 up by the engine's own search,
// and per stage and pair of depths the least-squares line of the deep scores against the shallow
// ones, with the standard deviation of what it leaves.
#pragma once

#include "ProbCut.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace engine {

struct ProbCutFitOptions {
    std::uint64_t seed = 1;
    int games = 3000;            // self-play games the positions are drawn from
    int positionsPerStage = 200; // each from another game
    int maxDepth = 13;           // the deepest search fitted (never as deep as the empty squares)
    int threads = 1;             // positions searched at once: the result does not depend on it
};

struct ProbCutFitReport {
    std::size_t positions = 0;
    std::uint64_t nodes = 0;
    double playSeconds = 0, searchSeconds = 0;
    std::vector<std::size_t> stagePositions; // per stage
};

// The line of `deep` against `shallow` (score units), its sigma and sample size: a pair with no
// depths set. Needs three samples or more.
ProbCutPair FitLine(const std::vector<int>& shallow, const std::vector<int>& deep);

// Plays the games, searches the positions and fits every pair of depths an even number of plies
// apart, the shallow one at least 1 and the deep one at least ProbCut::kMinDepth. The same
// options give the same table, whatever the threads.
ProbCut FitProbCut(const ProbCutFitOptions& options, ProbCutFitReport& report,
                   std::ostream* log = nullptr);

} // namespace engine
