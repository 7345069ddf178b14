// The shared transposition table.
#include "TranspositionTable.h"

#include <algorithm>

namespace engine {
namespace {

// A bijective mix of 64 bits (the finaliser of SplitMix64): every input bit changes about half
// of the output bits, the top ones that make the index included.
std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return x;
}

} // namespace

TranspositionTable::TranspositionTable(std::size_t bytes) {
    std::size_t buckets = 2;
    int bits = 1;
    while ((buckets * 2) * 2 * sizeof(TableEntry) <= bytes) {
        buckets *= 2;
        ++bits;
    }
    m_shift = 64 - bits;
    m_entries.resize(2 * buckets);
}

void TranspositionTable::Clear() {
    std::fill(m_entries.begin(), m_entries.end(), TableEntry{});
    m_generation = 0;
}

std::size_t TranspositionTable::BucketIndex(Bitboard player, Bitboard opponent) const {
    return static_cast<std::size_t>(Mix(Mix(player) + opponent) >> m_shift);
}

const TableEntry* TranspositionTable::Find(Bitboard player, Bitboard opponent) const {
    const TableEntry* bucket = &m_entries[2 * BucketIndex(player, opponent)];
    for (int i = 0; i < 2; ++i)
        if (bucket[i].player == player && bucket[i].opponent == opponent)
            return &bucket[i];
    return nullptr;
}

void TranspositionTable::Store(Bitboard player, Bitboard opponent, int depth, int lower, int upper,
                               int move) {
    TableEntry* bucket = &m_entries[2 * BucketIndex(player, opponent)];
    TableEntry* slot = &bucket[1];
    for (int i = 0; i < 2; ++i)
        if (bucket[i].player == player && bucket[i].opponent == opponent) {
            if (bucket[i].depth > depth)
                return;
            slot = &bucket[i];
            break;
        }
    if (slot == &bucket[1] && (bucket[0].depth <= depth || bucket[0].generation != m_generation)) {
        // The first slot goes to the deeper search; what it held moves to the second.
        if (bucket[0].depth >= 0 && !(bucket[0].player == player && bucket[0].opponent == opponent))
            bucket[1] = bucket[0];
        slot = &bucket[0];
    }
    *slot = TableEntry{player,
                       opponent,
                       static_cast<std::int16_t>(std::clamp(lower, -32767, 32767)),
                       static_cast<std::int16_t>(std::clamp(upper, -32767, 32767)),
                       static_cast<std::int8_t>(depth),
                       static_cast<std::int8_t>(move),
                       m_generation};
}

} // namespace engine
