// Multi-ProbCut's parameters: for each stage of the game and pair of search depths, how a deep
// search's score follows from a shallow one's (deep = slope * shallow + intercept, in score
// units) and the standard deviation of its error. The training pipeline fits them on the
// project's own positions (training/ProbCutFit.h) and writes them to weights/probcut.txt, which
// the build turns into the engine's built-in table; TreeSearch makes its selective cuts with them.
#pragma once

#include "Patterns.h"

#include <string>
#include <vector>

namespace engine {

struct ProbCutPair {
    int deep = 0;
    int shallow = 0;
    double slope = 1;
    double intercept = 0;
    double sigma = 0;  // score units
    int positions = 0; // the fit's sample
};

class ProbCut {
public:
    // No check below this depth, where a shallow search would cost about as much as the node's.
    static constexpr int kMinDepth = 3;
    // Checks are precomputed up to this depth; deeper ones use this one's.
    static constexpr int kMaxDepth = 40;

    // The trained table built into the engine.
    static const ProbCut& BuiltIn();

    // The depth of the shallow search that stands for a search `depth` deep, as far as the pairs
    // are fitted: the same parity (an even number of plies apart, so that both end with the same
    // side to move, as the evaluation sees it), four plies above (two below depth 5). ProbCut.cpp
    // says how it was chosen.
    static int ShallowDepth(int depth);

    // Adds a fitted pair to a stage's table.
    void Add(int stage, const ProbCutPair& pair);
    // The pairs of the text of weights/probcut.txt: false, with the line and what is wrong with
    // it, for a malformed text.
    bool Read(const std::vector<std::string>& lines, std::string& error);
    // One line per pair, in the file's format.
    std::vector<std::string> PairLines() const;

    // The fitted pair of a stage, or null.
    const ProbCutPair* Fitted(int stage, int deep, int shallow) const;

    // The check before a search `depth` deep of a position with `empties` empty squares: the
    // shallow depth and the parameters to predict with, or null where no check is made. A depth
    // deeper than any fitted at that stage takes the deepest fitted pair of its parity, and its
    // shallow search is as far above it as that pair's.
    const ProbCutPair* Check(int empties, int depth) const {
        const ProbCutPair& check =
            m_checks[StageOf(empties)][depth < kMaxDepth ? depth : kMaxDepth];
        return check.shallow > 0 ? &check : nullptr;
    }

private:
    void Resolve(int stage);

    std::vector<ProbCutPair> m_fitted[kStages];
    ProbCutPair m_checks[kStages][kMaxDepth + 1] = {};
};

} // namespace engine
