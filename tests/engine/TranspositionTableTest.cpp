// The table shared by the search and the solver: every square of the board counts in where a
// position goes, and a shallow search never overwrites what a deeper one found.
#include "TranspositionTable.h"

#include "RandomPosition.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace engine;

// Each square of a position changed in turn (an empty square takes a disc of the side to move,
// a disc of the side to move becomes the other side's, the other side's is taken off): the
// bucket index changes nearly every time. Collisions of a good hash are rare, one in the number
// of buckets; a hash that never looks at some squares fails for all of them at once.
TEST(TranspositionTable, EverySquareReachesTheBucketIndex) {
    const TranspositionTable table(std::size_t{4} << 20);
    std::mt19937 random(31);
    for (const int empties : {60, 40, 20, 8}) {
        const Position p = RandomPosition(random, empties);
        const std::size_t index = table.BucketIndex(p.player, p.opponent);
        int changed = 0;
        for (int square = 0; square < 64; ++square) {
            const Bitboard bit = SquareBit(square);
            Position q = p;
            if (p.player & bit) {
                q.player ^= bit;
                q.opponent ^= bit;
            } else if (p.opponent & bit) {
                q.opponent ^= bit;
            } else {
                q.player ^= bit;
            }
            changed += table.BucketIndex(q.player, q.opponent) != index;
        }
        EXPECT_GE(changed, 62) << empties << " empties";
    }
}

TEST(TranspositionTable, AShallowSearchNeverReplacesADeeperEntry) {
    TranspositionTable table(std::size_t{1} << 20);
    const Position p = StartPosition();
    table.Store(p.player, p.opponent, 9, -40, 70, 19);
    table.Store(p.player, p.opponent, 3, 10, 10, 26); // an ordering search
    const TableEntry* entry = table.Find(p.player, p.opponent);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->depth, 9);
    EXPECT_EQ(entry->move, 19);
    EXPECT_EQ(entry->lower, -40);

    table.NewSearch(); // the next move: still deeper than what the new search stores
    table.Store(p.player, p.opponent, 5, 0, 0, 37);
    EXPECT_EQ(table.Find(p.player, p.opponent)->depth, 9);

    table.Store(p.player, p.opponent, 11, 32, 32, 37); // deeper: it replaces
    entry = table.Find(p.player, p.opponent);
    EXPECT_EQ(entry->depth, 11);
    EXPECT_EQ(entry->move, 37);
}

} // namespace
