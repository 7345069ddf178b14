// The transposition table that the midgame search and the exact solver share: for each position
// searched, the bounds found on its score, how deep they were searched and its best move, so that a
// position reached again (by another move order, in the next iteration, or by another thread)
// costs a look-up.
//
// An entry searched at least as deep as the position has empty squares holds bounds on the exact
// final score: the search sees every line to the end (a pass does not use up depth). The solver
// stores its entries with the depth of their empty squares, so both read each other's entries by
// the same rule.
//
// Several threads may find and store at once, without a lock. An entry is three 64-bit words,
// each read and written whole (relaxed atomics: plain moves on x86-64): the data (bounds, depth,
// move, generation) and the two bitboards of its position, each xor-ed with a function of the
// data. Two stores into one slot at once may leave words of both; a look-up then recovers a
// position that is neither's, which matches no position searched but with odds of 2^-64, so a
// torn entry is simply not found. Two threads racing for a bucket may lose one of their entries,
// which costs a search, never a wrong bound.
#pragma once

#include "Bitboard.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

// An entry as a look-up gives it back: a copy, which another thread's store cannot change under
// the reader.
struct TableEntry {
    Bitboard player = 0;
    Bitboard opponent = 0;
    std::int16_t lower = kNoLowerBound; // score units (Evaluation.h)
    std::int16_t upper = kNoUpperBound;
    std::int8_t depth = -1;
    std::int8_t move = kNoSquare;
    std::uint8_t generation = 0;

    static constexpr std::int16_t kNoLowerBound = -32767;
    static constexpr std::int16_t kNoUpperBound = 32767;
};

// 2^n buckets of two entries: the first kept for the deeper search (unless it is left from an
// earlier move's search), the second replaced by whatever does not go to the first.
class TranspositionTable {
public:
    // The largest table of 2^n buckets that fits in `bytes` (two buckets at least).
    explicit TranspositionTable(std::size_t bytes);

    // Clear and NewSearch only between searches, while no thread finds or stores.
    void Clear();
    // The next move's search: the entries of the ones before give way to new ones first.
    void NewSearch() { ++m_generation; }

    std::optional<TableEntry> Find(Bitboard player, Bitboard opponent) const;
    // Keeps the bounds of a search `depth` deep; an entry of the same position searched deeper is
    // kept instead (the shallow searches that order moves would otherwise wipe out deep results).
    void Store(Bitboard player, Bitboard opponent, int depth, int lower, int upper, int move);

    // The bucket a position goes to: every square of the board reaches it.
    std::size_t BucketIndex(Bitboard player, Bitboard opponent) const;
    std::size_t BucketCount() const { return m_bucketCount; }

private:
    // The stored form of an entry, as large as TableEntry. All zeros is an empty slot.
    struct Slot {
        std::atomic<std::uint64_t> data;
        std::atomic<std::uint64_t> player; // the position's bitboards, each xor-ed with the data
        std::atomic<std::uint64_t> opponent;
    };
    static_assert(sizeof(Slot) == sizeof(TableEntry), "a table of n bytes holds as many entries");

    static TableEntry Load(const Slot& slot);
    static void Save(Slot& slot, const TableEntry& entry);

    int m_shift = 63; // 64 less the index's bits: the index is the top bits of the hash
    std::size_t m_bucketCount = 0;
    std::unique_ptr<Slot[]> m_slots;
    std::uint8_t m_generation = 0;
};

} // namespace engine
