// The shared transposition table.
#include "TranspositionTable.h"

#include <algorithm>

namespace engine {
namespace {

// A bijective mix of 64 bits (the finaliser of SplitMix64): every input bit changes about half
// of the output bits, the top ones that make the index included. Mix(0) is 0.
std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return x;
}

// The data word: lower and upper bounds (16 bits each), depth + 1, move + 1 and the generation
// (8 bits each), so that a word of zeros reads as an empty entry (depth -1, no move).
std::uint64_t PackData(const TableEntry& e) {
    return std::uint64_t{static_cast<std::uint16_t>(e.lower)} |
           std::uint64_t{static_cast<std::uint16_t>(e.upper)} << 16 |
           std::uint64_t{static_cast<std::uint8_t>(e.depth + 1)} << 32 |
           std::uint64_t{static_cast<std::uint8_t>(e.move + 1)} << 40 |
           std::uint64_t{e.generation} << 48;
}

// The key words are xor-ed with two different functions of the data: a torn slot whose data came
// from one store and its keys from another then decodes to a position nobody stored.
std::uint64_t PlayerKey(std::uint64_t data) {
    return data;
}
std::uint64_t OpponentKey(std::uint64_t data) {
    return Mix(data);
}

} // namespace

TranspositionTable::TranspositionTable(std::size_t bytes) {
    std::size_t buckets = 2;
    int bits = 1;
    while ((buckets * 2) * 2 * sizeof(Slot) <= bytes) {
        buckets *= 2;
        ++bits;
    }
    m_shift = 64 - bits;
    m_bucketCount = buckets;
    m_slots = std::make_unique<Slot[]>(2 * buckets); // value-initialised: all zeros, all empty
}

void TranspositionTable::Clear() {
    for (std::size_t i = 0; i < 2 * m_bucketCount; ++i) {
        m_slots[i].data.store(0, std::memory_order_relaxed);
        m_slots[i].player.store(0, std::memory_order_relaxed);
        m_slots[i].opponent.store(0, std::memory_order_relaxed);
    }
    m_generation = 0;
}

std::size_t TranspositionTable::BucketIndex(Bitboard player, Bitboard opponent) const {
    return static_cast<std::size_t>(Mix(Mix(player) + opponent) >> m_shift);
}

TableEntry TranspositionTable::Load(const Slot& slot) {
    const std::uint64_t data = slot.data.load(std::memory_order_relaxed);
    TableEntry e;
    e.player = slot.player.load(std::memory_order_relaxed) ^ PlayerKey(data);
    e.opponent = slot.opponent.load(std::memory_order_relaxed) ^ OpponentKey(data);
    e.lower = static_cast<std::int16_t>(data & 0xFFFF);
    e.upper = static_cast<std::int16_t>(data >> 16 & 0xFFFF);
    e.depth = static_cast<std::int8_t>(static_cast<int>(data >> 32 & 0xFF) - 1);
    e.move = static_cast<std::int8_t>(static_cast<int>(data >> 40 & 0xFF) - 1);
    e.generation = static_cast<std::uint8_t>(data >> 48 & 0xFF);
    return e;
}

void TranspositionTable::Save(Slot& slot, const TableEntry& entry) {
    const std::uint64_t data = PackData(entry);
    slot.data.store(data, std::memory_order_relaxed);
    slot.player.store(entry.player ^ PlayerKey(data), std::memory_order_relaxed);
    slot.opponent.store(entry.opponent ^ OpponentKey(data), std::memory_order_relaxed);
}

std::optional<TableEntry> TranspositionTable::Find(Bitboard player, Bitboard opponent) const {
    const Slot* bucket = &m_slots[2 * BucketIndex(player, opponent)];
    for (int i = 0; i < 2; ++i) {
        const TableEntry entry = Load(bucket[i]);
        if (entry.player == player && entry.opponent == opponent)
            return entry;
    }
    return std::nullopt;
}

void TranspositionTable::Store(Bitboard player, Bitboard opponent, int depth, int lower, int upper,
                               int move) {
    Slot* bucket = &m_slots[2 * BucketIndex(player, opponent)];
    const TableEntry held[2] = {Load(bucket[0]), Load(bucket[1])};
    int slot = 1;
    for (int i = 0; i < 2; ++i)
        if (held[i].player == player && held[i].opponent == opponent) {
            if (held[i].depth > depth)
                return;
            slot = i;
            break;
        }
    if (slot == 1 && (held[0].depth <= depth || held[0].generation != m_generation)) {
        // The first slot goes to the deeper search; what it held moves to the second.
        if (held[0].depth >= 0 && !(held[0].player == player && held[0].opponent == opponent))
            Save(bucket[1], held[0]);
        slot = 0;
    }
    Save(bucket[slot],
         TableEntry{player, opponent, static_cast<std::int16_t>(std::clamp(lower, -32767, 32767)),
                    static_cast<std::int16_t>(std::clamp(upper, -32767, 32767)),
                    static_cast<std::int8_t>(depth), static_cast<std::int8_t>(move), m_generation});
}

} // namespace engine
