// Multi-ProbCut's table: the built-in one (ProbCutTable.cpp, made from weights/probcut.txt when
// the engine is built), read once, on first use.
#include "ProbCut.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace engine {

extern const char* const kEmbeddedProbCut[]; // the lines of weights/probcut.txt, then null

const ProbCut& ProbCut::BuiltIn() {
    static const ProbCut table = [] {
        std::vector<std::string> lines;
        for (const char* const* line = kEmbeddedProbCut; *line; ++line)
            lines.emplace_back(*line);
        ProbCut read;
        std::string error;
        // The build made the lines from the tree's file; failing here is a fault of this program.
        if (!read.Read(lines, error)) {
            std::fprintf(stderr, "built-in ProbCut table: %s\n", error.c_str());
            std::abort();
        }
        return read;
    }();
    return table;
}

// The fitted errors grow with the distance between the two depths, not with the depths: over the
// project's positions at 40-36 empties, about 2 discs two plies apart, 3 at four, 4 at six and
// 4.5 to 5 at eight, at every depth from 3 to 13. Four plies apart (two below depth 5) cut as
// well as about half the depth in node-budget matches against the full-width search (68 % and
// 65 % at 300,000 nodes a move, 200 games, +-6.5 %), and two apart did no better for its dearer
// checks; four keeps a check's cost a small share of its node's and extrapolates to any depth.
int ProbCut::ShallowDepth(int depth) {
    return depth < 5 ? depth - 2 : depth - 4;
}

void ProbCut::Add(int stage, const ProbCutPair& pair) {
    m_fitted[stage].push_back(pair);
    Resolve(stage);
}

const ProbCutPair* ProbCut::Fitted(int stage, int deep, int shallow) const {
    for (const ProbCutPair& pair : m_fitted[stage])
        if (pair.deep == deep && pair.shallow == shallow)
            return &pair;
    return nullptr;
}

void ProbCut::Resolve(int stage) {
    for (int depth = kMinDepth; depth <= kMaxDepth; ++depth) {
        ProbCutPair& check = m_checks[stage][depth];
        check = ProbCutPair{};
        // This depth's own pair, else the deepest fitted one of the same parity, its two depths
        // kept as far apart.
        for (int deep = depth; deep >= kMinDepth; deep -= 2)
            if (const ProbCutPair* pair = Fitted(stage, deep, ShallowDepth(deep))) {
                check = *pair;
                check.deep = depth;
                check.shallow = depth - (pair->deep - pair->shallow);
                break;
            }
    }
}

bool ProbCut::Read(const std::vector<std::string>& lines, std::string& error) {
    *this = ProbCut{};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(0, 5, "pair ") != 0)
            continue; // the report's other lines
        std::istringstream in(lines[i].substr(5));
        int stage = -1;
        ProbCutPair pair;
        std::string rest;
        const bool read =
            static_cast<bool>(in >> stage >> pair.deep >> pair.shallow >> pair.slope >>
                              pair.intercept >> pair.sigma >> pair.positions);
        if (!read || (in >> rest) || stage < 0 || stage >= kStages || pair.shallow < 1 ||
            pair.deep <= pair.shallow || pair.deep > kMaxDepth || !(pair.slope > 0) ||
            !(pair.sigma >= 0) || pair.positions < 3) {
            error = "line " + std::to_string(i + 1) + ": not a pair (stage deep shallow slope " +
                    "intercept sigma positions): '" + lines[i] + "'";
            return false;
        }
        if (Fitted(stage, pair.deep, pair.shallow)) {
            error = "line " + std::to_string(i + 1) + ": a second pair of the same depths";
            return false;
        }
        m_fitted[stage].push_back(pair);
    }
    for (int stage = 0; stage < kStages; ++stage)
        Resolve(stage);
    return true;
}

std::vector<std::string> ProbCut::PairLines() const {
    std::vector<std::string> lines;
    for (int stage = 0; stage < kStages; ++stage)
        for (const ProbCutPair& pair : m_fitted[stage]) {
            char line[160];
            std::snprintf(line, sizeof line, "pair %d %d %d %.4f %.2f %.2f %d", stage, pair.deep,
                          pair.shallow, pair.slope, pair.intercept, pair.sigma, pair.positions);
            lines.emplace_back(line);
        }
    return lines;
}

} // namespace engine
