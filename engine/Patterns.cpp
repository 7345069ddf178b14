// Pattern indices from bitboards: every placement of every pattern, computed side by side from
// the board's rows, and the evaluation as the sum of their entries.
#include "Patterns.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

constexpr PatternInfo kPatterns[kPatternKinds] = {
    {"edge and X-squares", 10, 4, 0, 59049}, {"corner 3x3", 9, 4, 59049, 19683},
    {"corner 2x5", 10, 8, 78732, 59049},     {"line 2", 8, 4, 137781, 6561},
    {"line 3", 8, 4, 144342, 6561},          {"line 4", 8, 4, 150903, 6561},
    {"diagonal 8", 8, 2, 157464, 6561},      {"diagonal 7", 7, 4, 164025, 2187},
    {"diagonal 6", 6, 4, 166212, 729},       {"diagonal 5", 5, 4, 166941, 243},
    {"diagonal 4", 4, 4, 167184, 81},
};
constexpr int kMobilityOffset = 167265;
constexpr int kOpponentMobilityOffset = kMobilityOffset + kMobilityEntries;
constexpr int kEmptiesOffset = kOpponentMobilityOffset + kMobilityEntries;
static_assert(kEmptiesOffset + kEmptiesEntries == kStageWeights, "stage layout");

// The squares of each placement, its index's digits from the lowest: every pattern in each of
// the places its symmetric images take on the board.
enum Square : std::uint8_t {
    // clang-format off
    A1, B1, C1, D1, E1, F1, G1, H1,
    A2, B2, C2, D2, E2, F2, G2, H2,
    A3, B3, C3, D3, E3, F3, G3, H3,
    A4, B4, C4, D4, E4, F4, G4, H4,
    A5, B5, C5, D5, E5, F5, G5, H5,
    A6, B6, C6, D6, E6, F6, G6, H6,
    A7, B7, C7, D7, E7, F7, G7, H7,
    A8, B8, C8, D8, E8, F8, G8, H8,
    // clang-format on
};
struct PlacementSquares {
    PatternKind kind;
    Square squares[10];
};
constexpr PlacementSquares kPlacements[kPlacementCount] = {
    // clang-format off
    {kCorner2x5, {A1, B1, C1, D1, E1, A2, B2, C2, D2, E2}},
    {kCorner2x5, {A8, B8, C8, D8, E8, A7, B7, C7, D7, E7}},
    {kCorner2x5, {H1, G1, F1, E1, D1, H2, G2, F2, E2, D2}},
    {kCorner2x5, {H8, G8, F8, E8, D8, H7, G7, F7, E7, D7}},
    {kCorner2x5, {A1, A2, A3, A4, A5, B1, B2, B3, B4, B5}},
    {kCorner2x5, {H1, H2, H3, H4, H5, G1, G2, G3, G4, G5}},
    {kCorner2x5, {A8, A7, A6, A5, A4, B8, B7, B6, B5, B4}},
    {kCorner2x5, {H8, H7, H6, H5, H4, G8, G7, G6, G5, G4}},
    {kCorner3x3, {A1, B1, C1, A2, B2, C2, A3, B3, C3}},
    {kCorner3x3, {A8, B8, C8, A7, B7, C7, A6, B6, C6}},
    {kCorner3x3, {H1, G1, F1, H2, G2, F2, H3, G3, F3}},
    {kCorner3x3, {H8, G8, F8, H7, G7, F7, H6, G6, F6}},
    {kEdgeAndXSquares, {A1, B1, C1, D1, E1, F1, G1, H1, B2, G2}},
    {kLine2, {A2, B2, C2, D2, E2, F2, G2, H2}},
    {kLine3, {A3, B3, C3, D3, E3, F3, G3, H3}},
    {kLine4, {A4, B4, C4, D4, E4, F4, G4, H4}},
    {kEdgeAndXSquares, {A8, B8, C8, D8, E8, F8, G8, H8, B7, G7}},
    {kLine2, {A7, B7, C7, D7, E7, F7, G7, H7}},
    {kLine3, {A6, B6, C6, D6, E6, F6, G6, H6}},
    {kLine4, {A5, B5, C5, D5, E5, F5, G5, H5}},
    {kEdgeAndXSquares, {A1, A2, A3, A4, A5, A6, A7, A8, B2, B7}},
    {kLine2, {B1, B2, B3, B4, B5, B6, B7, B8}},
    {kLine3, {C1, C2, C3, C4, C5, C6, C7, C8}},
    {kLine4, {D1, D2, D3, D4, D5, D6, D7, D8}},
    {kEdgeAndXSquares, {H1, H2, H3, H4, H5, H6, H7, H8, G2, G7}},
    {kLine2, {G1, G2, G3, G4, G5, G6, G7, G8}},
    {kLine3, {F1, F2, F3, F4, F5, F6, F7, F8}},
    {kLine4, {E1, E2, E3, E4, E5, E6, E7, E8}},
    {kDiagonal8, {A1, B2, C3, D4, E5, F6, G7, H8}},
    {kDiagonal7, {B1, C2, D3, E4, F5, G6, H7}},
    {kDiagonal7, {A2, B3, C4, D5, E6, F7, G8}},
    {kDiagonal6, {C1, D2, E3, F4, G5, H6}},
    {kDiagonal6, {A3, B4, C5, D6, E7, F8}},
    {kDiagonal5, {D1, E2, F3, G4, H5}},
    {kDiagonal5, {A4, B5, C6, D7, E8}},
    {kDiagonal4, {E1, F2, G3, H4}},
    {kDiagonal4, {A5, B6, C7, D8}},
    {kDiagonal8, {H1, G2, F3, E4, D5, C6, B7, A8}},
    {kDiagonal7, {G1, F2, E3, D4, C5, B6, A7}},
    {kDiagonal7, {H2, G3, F4, E5, D6, C7, B8}},
    {kDiagonal6, {F1, E2, D3, C4, B5, A6}},
    {kDiagonal6, {H3, G4, F5, E6, D7, C8}},
    {kDiagonal5, {E1, D2, C3, B4, A5}},
    {kDiagonal5, {H4, G5, F6, E7, D8}},
    {kDiagonal4, {D1, C2, B3, A4}},
    {kDiagonal4, {H5, G6, F7, E8}},
    // clang-format on
};

// The placements' indices are computed side by side, one 16-bit lane each (an index is below
// 3^10 = 59049): for each row of the board and each set of the row's squares, the digits 1 that
// those squares put into every placement. A position's lanes are then the sum over its rows of the
// side to move's entry and twice the other side's: sixteen look-ups of whole rows, where reading
// the placements square by square would take more than four hundred steps.
constexpr int kLanes = 48; // the placements, rounded up to whole 16-byte groups
static_assert(kLanes >= kPlacementCount && kLanes % 8 == 0, "lanes");

struct RowDigits {
    alignas(64) std::uint16_t lanes[8][256][kLanes];
    RowDigits() : lanes{} {
        for (int k = 0; k < kPlacementCount; ++k) {
            const PlacementSquares& placement = kPlacements[k];
            for (int digit = 0, power = 1; digit < kPatterns[placement.kind].squares;
                 ++digit, power *= 3) {
                const int square = placement.squares[digit];
                for (int bits = 0; bits < 256; ++bits)
                    if (bits & (1 << ColumnOf(square)))
                        lanes[RowOf(square)][bits][k] += static_cast<std::uint16_t>(power);
            }
        }
    }
};
const RowDigits kRowDigits;

// Each placement's index within its pattern's table.
inline void PlacementIndices(const Position& p, std::uint16_t (&lanes)[kLanes]) {
    const std::uint16_t* player[8];
    const std::uint16_t* opponent[8];
    for (int row = 0; row < 8; ++row) {
        player[row] = kRowDigits.lanes[row][(p.player >> (8 * row)) & 0xFF];
        opponent[row] = kRowDigits.lanes[row][(p.opponent >> (8 * row)) & 0xFF];
    }
    for (int k = 0; k < kLanes; ++k) {
        std::uint16_t ones = 0, twos = 0;
        for (int row = 0; row < 8; ++row) {
            ones = static_cast<std::uint16_t>(ones + player[row][k]);
            twos = static_cast<std::uint16_t>(twos + opponent[row][k]);
        }
        lanes[k] = static_cast<std::uint16_t>(ones + 2 * twos);
    }
}

// Each placement's first entry in a stage's weights.
struct PlacementOffsets {
    std::uint32_t offset[kPlacementCount];
    constexpr PlacementOffsets() : offset{} {
        for (int k = 0; k < kPlacementCount; ++k)
            offset[k] = static_cast<std::uint32_t>(kPatterns[kPlacements[k].kind].offset);
    }
};
constexpr PlacementOffsets kPlacementOffsets;

// The entries of the placements `first + k`, for each k, in one unrolled expression: each
// placement's offset is then a constant in its address.
template <std::size_t first, std::size_t... k>
inline int SumOfEntries(const std::int16_t* stage, const std::uint16_t (&lanes)[kLanes],
                        std::index_sequence<k...>) {
    return (0 + ... + stage[kPlacementOffsets.offset[first + k] + lanes[first + k]]);
}
// All the placements' entries, in four sums side by side rather than one chain of additions.
inline int SumOfEntries(const std::int16_t* stage, const std::uint16_t (&lanes)[kLanes]) {
    constexpr std::size_t kQuarter = (kPlacementCount + 3) / 4;
    return SumOfEntries<0>(stage, lanes, std::make_index_sequence<kQuarter>{}) +
           SumOfEntries<kQuarter>(stage, lanes, std::make_index_sequence<kQuarter>{}) +
           SumOfEntries<2 * kQuarter>(stage, lanes, std::make_index_sequence<kQuarter>{}) +
           SumOfEntries<3 * kQuarter>(stage, lanes,
                                      std::make_index_sequence<kPlacementCount - 3 * kQuarter>{});
}

inline int MobilityEntry(Bitboard moves) {
    const int count = PopCount(moves);
    return count < kMobilityEntries ? count : kMobilityEntries - 1;
}

Bitboard FlipVertical(Bitboard x) {
    x = ((x >> 8) & 0x00FF00FF00FF00FFULL) | ((x & 0x00FF00FF00FF00FFULL) << 8);
    x = ((x >> 16) & 0x0000FFFF0000FFFFULL) | ((x & 0x0000FFFF0000FFFFULL) << 16);
    return (x >> 32) | (x << 32);
}
Bitboard MirrorHorizontal(Bitboard x) {
    x = ((x >> 1) & 0x5555555555555555ULL) | ((x & 0x5555555555555555ULL) << 1);
    x = ((x >> 2) & 0x3333333333333333ULL) | ((x & 0x3333333333333333ULL) << 2);
    return ((x >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((x & 0x0F0F0F0F0F0F0F0FULL) << 4);
}
// Square (row, column) to (column, row).
Bitboard Transpose(Bitboard x) {
    Bitboard t = 0x0F0F0F0F00000000ULL & (x ^ (x << 28));
    x ^= t ^ (t >> 28);
    t = 0x3333000033330000ULL & (x ^ (x << 14));
    x ^= t ^ (t >> 14);
    t = 0x5500550055005500ULL & (x ^ (x << 7));
    return x ^ t ^ (t >> 7);
}

// The index's digits read in the order that the pattern's own symmetry gives them, or -1 if the
// pattern has none.
int MirrorDigit(PatternKind kind, int digit) {
    const int squares = kPatterns[kind].squares;
    switch (kind) {
    case kEdgeAndXSquares:
        return digit < 8 ? 7 - digit : 17 - digit;
    case kCorner3x3:
        return 3 * (digit % 3) + digit / 3;
    case kCorner2x5:
        return -1;
    default: // lines and diagonals read backwards
        return squares - 1 - digit;
    }
}

std::vector<std::uint32_t> MakeCanonicalEntries() {
    std::vector<std::uint32_t> canonical(kStageWeights);
    for (int entry = 0; entry < kStageWeights; ++entry)
        canonical[entry] = static_cast<std::uint32_t>(entry);
    for (int kind = 0; kind < kPatternKinds; ++kind) {
        const PatternInfo& info = kPatterns[kind];
        if (MirrorDigit(static_cast<PatternKind>(kind), 0) < 0)
            continue;
        int power[16];
        power[0] = 1;
        for (int i = 1; i < info.squares; ++i)
            power[i] = 3 * power[i - 1];
        for (int index = 0; index < info.size; ++index) {
            int mirrored = 0;
            for (int digit = 0, rest = index; digit < info.squares; ++digit, rest /= 3)
                mirrored += (rest % 3) * power[MirrorDigit(static_cast<PatternKind>(kind), digit)];
            canonical[info.offset + index] =
                static_cast<std::uint32_t>(info.offset + (mirrored < index ? mirrored : index));
        }
    }
    return canonical;
}

} // namespace

const PatternInfo& Pattern(PatternKind kind) {
    return kPatterns[kind];
}

const std::vector<std::uint32_t>& CanonicalEntries() {
    static const std::vector<std::uint32_t> canonical = MakeCanonicalEntries();
    return canonical;
}

void FeatureIndices(const Position& p, std::uint32_t (&indices)[kFeatureCount]) {
    std::uint16_t lanes[kLanes];
    PlacementIndices(p, lanes);
    for (int k = 0; k < kPlacementCount; ++k)
        indices[k] = kPlacementOffsets.offset[k] + lanes[k];
    const BothMoves moves = LegalMovesOfBoth(p);
    indices[kPlacementCount] = kMobilityOffset + MobilityEntry(moves.player);
    indices[kPlacementCount + 1] = kOpponentMobilityOffset + MobilityEntry(moves.opponent);
    indices[kPlacementCount + 2] = kEmptiesOffset + p.EmptyCount();
}

void PlainFeatureIndices(const Position& p, std::uint32_t (&indices)[kFeatureCount]) {
    for (int k = 0; k < kPlacementCount; ++k) {
        const PlacementSquares& placement = kPlacements[k];
        std::uint32_t index = 0;
        for (int digit = kPatterns[placement.kind].squares - 1; digit >= 0; --digit) {
            const Bitboard square = SquareBit(placement.squares[digit]);
            index = 3 * index + ((p.player & square) ? 1 : (p.opponent & square) ? 2 : 0);
        }
        indices[k] = kPatterns[placement.kind].offset + index;
    }
    const int mobility = PopCount(LegalMoves(p.player, p.opponent));
    const int opponentMobility = PopCount(LegalMoves(p.opponent, p.player));
    indices[kPlacementCount] = kMobilityOffset + std::min(mobility, kMobilityEntries - 1);
    indices[kPlacementCount + 1] =
        kOpponentMobilityOffset + std::min(opponentMobility, kMobilityEntries - 1);
    indices[kPlacementCount + 2] = kEmptiesOffset + p.EmptyCount();
}

int EvaluateWith(const std::int16_t* weights, const Position& p) {
    std::uint16_t lanes[kLanes];
    PlacementIndices(p, lanes);
    const int empties = p.EmptyCount();
    const std::int16_t* stage =
        weights + static_cast<std::size_t>(StageOf(empties)) * kStageWeights;
    const BothMoves moves = LegalMovesOfBoth(p);
    int score = stage[kMobilityOffset + MobilityEntry(moves.player)] +
                stage[kOpponentMobilityOffset + MobilityEntry(moves.opponent)] +
                stage[kEmptiesOffset + empties];
    score += SumOfEntries(stage, lanes);
    if (score >= kScoreMax)
        return kScoreMax - 1;
    if (score <= -kScoreMax)
        return -kScoreMax + 1;
    return score;
}

Position SymmetricImage(const Position& p, int symmetry) {
    Position image = p;
    if (symmetry & 4)
        image = {Transpose(image.player), Transpose(image.opponent)};
    if (symmetry & 2)
        image = {MirrorHorizontal(image.player), MirrorHorizontal(image.opponent)};
    if (symmetry & 1)
        image = {FlipVertical(image.player), FlipVertical(image.opponent)};
    return image;
}

} // namespace engine
