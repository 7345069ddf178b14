// The transposition table that the midgame search and the exact solver share: for each position
// searched, the bounds found on its score, how deep they were searched and its best move, so that a
// position reached again (by another move order, or in the next iteration) costs a look-up.
//
// An entry searched at least as deep as the position has empty squares holds bounds on the exact
// final score: the search sees every line to the end (a pass does not use up depth). The solver
// stores its entries with the depth of their empty squares, so both read each other's entries by
// the same rule.
#pragma once

#include "Bitboard.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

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

    void Clear();
    // The next move's search: the entries of the ones before give way to new ones first.
    void NewSearch() { ++m_generation; }

    const TableEntry* Find(Bitboard player, Bitboard opponent) const;
    // Keeps the bounds of a search `depth` deep; an entry of the same position searched deeper is
    // kept instead (the shallow searches that order moves would otherwise wipe out deep results).
    void Store(Bitboard player, Bitboard opponent, int depth, int lower, int upper, int move);

    // The bucket a position goes to: every square of the board reaches it.
    std::size_t BucketIndex(Bitboard player, Bitboard opponent) const;
    std::size_t BucketCount() const { return m_entries.size() / 2; }

private:
    int m_shift = 63; // 64 less the index's bits: the index is the top bits of the hash
    std::vector<TableEntry> m_entries;
    std::uint8_t m_generation = 0;
};

} // namespace engine
