// The learned evaluation: its patterns see the board the same way under every symmetry, its
// weights survive their file, and the built-in weights judge plain positions sensibly.
#include "Evaluation.h"
#include "Patterns.h"
#include "WeightsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Positions along random games, every few moves.
std::vector<Position> RandomGamePositions(int games, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<Position> positions;
    for (int game = 0; game < games; ++game) {
        Position p = StartPosition();
        for (int ply = 0; !IsGameOver(p); ++ply) {
            Bitboard moves = LegalMoves(p);
            if (!moves) {
                p = PassMove(p);
                continue;
            }
            if (ply % 3 == 0)
                positions.push_back(p);
            for (int skip = static_cast<int>(random() % PopCount(moves)); skip > 0; --skip)
                moves &= moves - 1;
            p = PlayMove(p, FirstSquare(moves));
        }
    }
    return positions;
}

// Random weights in which entries tied by a pattern's symmetry are equal, and about half the
// entries (in long runs) are zero.
std::vector<std::int16_t> RandomWeights(unsigned seed) {
    std::mt19937 random(seed);
    const std::vector<std::uint32_t>& canonical = CanonicalEntries();
    std::vector<std::int16_t> weights(static_cast<std::size_t>(kStages) * kStageWeights);
    for (int stage = 0; stage < kStages; ++stage) {
        std::int16_t* w = weights.data() + static_cast<std::size_t>(stage) * kStageWeights;
        for (int entry = 0; entry < kStageWeights; ++entry)
            w[entry] = (entry / 70000 + stage) % 2
                           ? 0
                           : static_cast<std::int16_t>(static_cast<int>(random() % 2001) - 1000);
        for (int entry = 0; entry < kStageWeights; ++entry)
            w[entry] = w[canonical[entry]];
    }
    return weights;
}

// A position from 8 rows, top first: 'X' the side to move, 'O' the other side, '.' empty.
Position FromRows(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows)
        text += row;
    ParsedPosition parsed;
    std::string error;
    EXPECT_TRUE(ParsePositionLine(text + " X", parsed, error)) << error;
    return parsed.position;
}

TEST(LearnedEvaluation, EverySymmetricImageEvaluatesTheSame) {
    const std::vector<std::int16_t> randomWeights = RandomWeights(7);
    for (const Position& p : RandomGamePositions(40, 11)) {
        for (int symmetry = 1; symmetry < 8; ++symmetry) {
            const Position image = SymmetricImage(p, symmetry);
            ASSERT_EQ(Evaluate(image), Evaluate(p))
                << "built-in weights, symmetry " << symmetry << "\n"
                << BoardText(p, true);
            ASSERT_EQ(EvaluateWith(randomWeights.data(), image),
                      EvaluateWith(randomWeights.data(), p))
                << "random weights, symmetry " << symmetry << "\n"
                << BoardText(p, true);
        }
    }
}

// Boards of random squares, not reached by any game: every square's content is drawn alone.
std::vector<Position> RandomBoards(int count, unsigned seed) {
    std::mt19937_64 random(seed);
    std::vector<Position> boards;
    for (int i = 0; i < count; ++i) {
        const Bitboard filled = random() & random() ? random() | random() : random();
        const Bitboard player = filled & random();
        boards.push_back(Position{player, filled & ~player});
    }
    return boards;
}

// The evaluation as the sum of the plain reading's entries, clamped as the fast one clamps it.
int PlainEvaluation(const std::int16_t* weights, const Position& p) {
    std::uint32_t indices[kFeatureCount];
    PlainFeatureIndices(p, indices);
    const std::int16_t* stage =
        weights + static_cast<std::size_t>(StageOf(p.EmptyCount())) * kStageWeights;
    int score = 0;
    for (std::uint32_t index : indices)
        score += stage[index];
    return std::clamp(score, -kScoreMax + 1, kScoreMax - 1);
}

// The indices computed side by side from the rows, and the sum of their entries, against the
// placements read square by square, over positions of games and boards no game reaches.
TEST(LearnedEvaluation, FastIndicesAndScoresEqualThePlainReading) {
    const std::vector<std::int16_t> weights = RandomWeights(13);
    const struct {
        const char* name;
        std::vector<Position> positions;
    } sets[] = {{"game", RandomGamePositions(300, 19)}, {"random board", RandomBoards(20000, 23)}};
    for (const auto& set : sets) {
        int clamped = 0;
        for (const Position& p : set.positions) {
            std::uint32_t fast[kFeatureCount], plain[kFeatureCount];
            FeatureIndices(p, fast);
            PlainFeatureIndices(p, plain);
            for (int f = 0; f < kFeatureCount; ++f)
                ASSERT_EQ(fast[f], plain[f]) << set.name << ", feature " << f << "\n"
                                             << BoardText(p, true);
            const int score = EvaluateWith(weights.data(), p);
            ASSERT_EQ(score, PlainEvaluation(weights.data(), p)) << set.name << "\n"
                                                                 << BoardText(p, true);
            clamped += std::abs(score) == kScoreMax - 1;
        }
        EXPECT_GT(clamped, 0) << set.name << ": the clamp was never reached";
    }
}

// Each square, alone on the board, changes some entry of every pattern kind that covers it: no
// square is left out of the patterns.
TEST(LearnedEvaluation, EverySquareIsReadByAPattern) {
    std::uint32_t empty[kFeatureCount];
    FeatureIndices(Position{}, empty);
    for (int square = 0; square < 64; ++square) {
        std::uint32_t single[kFeatureCount];
        FeatureIndices(Position{SquareBit(square), 0}, single);
        int changed = 0;
        for (int f = 0; f < kPlacementCount; ++f)
            changed += single[f] != empty[f];
        EXPECT_GE(changed, 3) << SquareName(square);
    }
}

TEST(WeightsFile, RoundTripsAndRejectsDamage) {
    const std::vector<std::int16_t> weights = RandomWeights(3);
    const std::vector<std::uint8_t> bytes = EncodeWeights(weights);
    EXPECT_LT(bytes.size(), weights.size()) << "the zero runs and tied entries take no room";
    std::vector<std::int16_t> decoded;
    std::string error;
    ASSERT_TRUE(DecodeWeights(bytes.data(), bytes.size(), decoded, error)) << error;
    EXPECT_TRUE(decoded == weights);

    struct Damage {
        const char* name;
        std::size_t size;    // bytes kept
        std::size_t flipped; // byte turned over, or none
    };
    const Damage damages[] = {
        {"empty", 0, std::size_t(-1)},
        {"header only", 32, std::size_t(-1)},
        {"last value cut", bytes.size() - 2, std::size_t(-1)},
        {"magic", bytes.size(), 0},
        {"layout", bytes.size(), 16},
        {"a value", bytes.size(), bytes.size() / 2 & ~std::size_t(1)},
    };
    for (const Damage& damage : damages) {
        std::vector<std::uint8_t> damaged(bytes.begin(), bytes.begin() + damage.size);
        if (damage.flipped < damaged.size())
            damaged[damage.flipped] ^= 0x5A;
        EXPECT_FALSE(DecodeWeights(damaged.data(), damaged.size(), decoded, error)) << damage.name;
    }
}

TEST(LearnedEvaluation, StartIsEvenAndCornersCount) {
    // Even within the evaluation's typical error in the opening (a few discs).
    EXPECT_LE(std::abs(Evaluate(StartPosition())), 4 * kScorePerDisc);
    // The side to move (X) holds corners the other side does not, in an even count of discs.
    const struct {
        const char* name;
        std::vector<std::string> rows;
    } cases[] = {
        {"a1 taken, edge beside it",
         {"XXX.....", ".XO.....", "..XO....", "..OXO...", "...OXO..", "....O...", "........",
          "........"}},
        {"two corners of the midgame",
         {"XXXXO...", "XOOOO...", "XOXOOO..", "XOOXOO..", "..OOXO..", "..OOOXO.", "....OOX.",
          ".....O.X"}},
    };
    for (const auto& c : cases) {
        const Position owner = FromRows(c.rows);
        EXPECT_GT(Evaluate(owner), 0) << c.name;
        EXPECT_LT(Evaluate(PassMove(owner)), 0) << c.name << ", the other side to move";
    }
}

} // namespace
