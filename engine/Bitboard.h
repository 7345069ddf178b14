// Bitboards: a set of squares as one 64-bit word. Square s is bit s, with s = 8 * row + column in
// Othello notation: a1 (top left) is 0, h1 is 7, a8 is 56, h8 (bottom right) is 63.
#pragma once

#include <cstdint>
#include <string>

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

namespace engine {

using Bitboard = std::uint64_t;

constexpr int kNoSquare = -1;
constexpr int kPassMove = 64; // a move that is a pass, where a square number is expected

constexpr Bitboard SquareBit(int square) {
    return Bitboard{1} << square;
}
constexpr int SquareOf(int column, int row) {
    return 8 * row + column;
}
constexpr int ColumnOf(int square) {
    return square & 7;
}
constexpr int RowOf(int square) {
    return square >> 3;
}

// Without the processor's own instruction (which not every x86-64 has, and the program must run
// everywhere), the bits are added in parallel inline: a call to the compiler's library routine
// would cost more than the count.
inline int PopCount(Bitboard b) {
#if defined(__POPCNT__)
    return __builtin_popcountll(b);
#else
    b = b - ((b >> 1) & 0x5555555555555555ULL);
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((b * 0x0101010101010101ULL) >> 56);
#endif
}

// The lowest square of a non-empty set.
inline int FirstSquare(Bitboard b) {
#if defined(_MSC_VER) && !defined(__clang__)
    unsigned long index;
    _BitScanForward64(&index, b);
    return static_cast<int>(index);
#else
    return __builtin_ctzll(b);
#endif
}

// The highest square of a non-empty set.
inline int LastSquare(Bitboard b) {
#if defined(_MSC_VER) && !defined(__clang__)
    unsigned long index;
    _BitScanReverse64(&index, b);
    return static_cast<int>(index);
#else
    return 63 - __builtin_clzll(b);
#endif
}

// Takes the lowest square out of a non-empty set and returns it: `while (b) f(PopSquare(b));`.
inline int PopSquare(Bitboard& b) {
    const int square = FirstSquare(b);
    b &= b - 1;
    return square;
}

// "a1" .. "h8", or "pass" for kPassMove.
std::string SquareName(int square);

// The square a move names: a column letter a-h and a row digit 1-8, either case. kPassMove for
// "pass" (either case), kNoSquare for anything else.
int ParseMove(const std::string& text);

} // namespace engine
