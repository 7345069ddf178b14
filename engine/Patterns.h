// The features of the learned evaluation: the patterns of squares whose contents index the weight
// tables, the game stages that each have their own tables, and the evaluation of a position with a
// given set of weights.
//
// A pattern is a group of squares (an edge with its two X-squares, a corner's 3x3 or 2x5 region, a
// line, a diagonal); all its placements on the board that are images of each other under the
// board's eight symmetries share one table, indexed by the base-3 number whose digits are the
// squares' contents (0 empty, 1 side to move, 2 other side). A pattern that is its own image
// under some symmetry (an edge read right to left) keeps one weight for both readings: the table
// entries of an index and of its mirrored reading are always equal, and only the smaller index,
// the canonical one, is stored in the weights file and fitted.
#pragma once

#include "Evaluation.h"
#include "Position.h"

#include <cstdint>
#include <vector>

namespace engine {

enum PatternKind {
    kEdgeAndXSquares, // a1..h1, b2, g2
    kCorner3x3,       // a1..c3
    kCorner2x5,       // a1..e1, a2..e2
    kLine2,           // a2..h2
    kLine3,           // a3..h3
    kLine4,           // a4..h4
    kDiagonal8,       // a1..h8
    kDiagonal7,       // b1..h7
    kDiagonal6,       // c1..h6
    kDiagonal5,       // d1..h5
    kDiagonal4,       // e1..h4
    kPatternKinds
};

struct PatternInfo {
    const char* name;
    int squares;    // digits of the index
    int placements; // places on the board
    int offset;     // first entry of its table in a stage's weights
    int size;       // entries of its table: 3^squares
};
const PatternInfo& Pattern(PatternKind kind);

// Beyond the patterns, each stage has a weight for every count of the side to move's legal moves,
// for every count of the other side's, and for every number of empty squares (a bias that also
// carries the parity of the empties).
constexpr int kMobilityEntries = 32; // counts from 31 up share the last entry
constexpr int kEmptiesEntries = 65;  // 0..64

// Every position gives one entry of a stage's weights per pattern placement and one per extra
// feature: its evaluation is the sum of those entries.
constexpr int kPlacementCount = 46;
constexpr int kFeatureCount = kPlacementCount + 3;
constexpr int kStageWeights = 167265 + 2 * kMobilityEntries + kEmptiesEntries;

// Stages by number of empty squares, five empties each: stage 0 holds 60..56 empties, stage 11
// holds 5..0.
constexpr int kStages = 12;
inline int StageOf(int empties) {
    const int stage = (60 - empties) / 5;
    return stage < 0 ? 0 : stage >= kStages ? kStages - 1 : stage;
}

// The entries (offsets into one stage's weights) that position `p` uses.
void FeatureIndices(const Position& p, std::uint32_t (&indices)[kFeatureCount]);
// The same read square by square, digit after digit: the reference of the fast one.
void PlainFeatureIndices(const Position& p, std::uint32_t (&indices)[kFeatureCount]);

// For each entry of a stage's weights, the canonical entry it always equals (itself if canonical).
const std::vector<std::uint32_t>& CanonicalEntries();

// The evaluation of `p` with all stages' weights (kStages * kStageWeights entries, in score
// units), clamped strictly inside (-kScoreMax, kScoreMax).
int EvaluateWith(const std::int16_t* weights, const Position& p);

// The eight images of a position under the board's symmetries (index 0 is the position itself).
Position SymmetricImage(const Position& p, int symmetry);

} // namespace engine
