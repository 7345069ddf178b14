// The table shared by the search and the solver: every square of the board counts in where a
// position goes, a shallow search never overwrites what a deeper one found, and threads storing
// and finding at once never find an entry that is not what was stored for its position.
#include "TranspositionTable.h"

#include "RandomPosition.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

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
    std::optional<TableEntry> entry = table.Find(p.player, p.opponent);
    ASSERT_TRUE(entry.has_value());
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

// Four threads store and find 64 positions in a table of four buckets, so that nearly every store
// races with another into the same slot. Each position always gets the same bounds, depth and move
// (derived from it), so any entry found that differs from them was pieced together from two
// stores: the table must never hand one out.
TEST(TranspositionTable, ThreadsSharingItNeverFindATornEntry) {
    struct Stored {
        Position position;
        int depth, lower, upper, move;
    };
    std::mt19937 random(5);
    std::vector<Stored> stored;
    for (int i = 0; i < 64; ++i) {
        const Position p = RandomPosition(random, 20 + i % 30);
        const int lower = static_cast<int>(random() % 4000) - 2000;
        stored.push_back({p, i % 40, lower, lower + static_cast<int>(random() % 300), i});
    }
    TranspositionTable table(4 * 2 * sizeof(TableEntry));
    ASSERT_EQ(table.BucketCount(), 4u);

    std::vector<int> torn(4, 0), found(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 own(100 + t);
            for (int n = 0; n < 200000; ++n) {
                const Stored& s = stored[own() % stored.size()];
                table.Store(s.position.player, s.position.opponent, s.depth, s.lower, s.upper,
                            s.move);
                const Stored& asked = stored[own() % stored.size()];
                const std::optional<TableEntry> entry =
                    table.Find(asked.position.player, asked.position.opponent);
                if (!entry)
                    continue;
                ++found[t];
                torn[t] += entry->depth != asked.depth || entry->lower != asked.lower ||
                           entry->upper != asked.upper || entry->move != asked.move;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t) {
        EXPECT_GT(found[t], 1000) << "thread " << t;
        EXPECT_EQ(torn[t], 0) << "thread " << t << ": of " << found[t] << " entries found";
    }
}

} // namespace
