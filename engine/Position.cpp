// Move generation and making, final scores, stable discs and the position text format.
#include "Position.h"

#include <cctype>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VORELA_SSE2 1
#endif

namespace engine {
namespace {

constexpr Bitboard kNotColumnA = 0xFEFEFEFEFEFEFEFEULL;
constexpr Bitboard kNotColumnH = 0x7F7F7F7F7F7F7F7FULL;
constexpr Bitboard kInnerColumns = 0x7E7E7E7E7E7E7E7EULL;

// The moves along one line direction and its opposite, `shift` bits apart: runs of the other
// side's discs (masked so that a run cannot wrap around an edge) that start next to one of the
// mover's discs, stepped once more onto the square beyond. The runs grow by one square twice,
// then by two squares twice (where two of the other side's discs lie in a row), which reaches
// the longest run of six in four steps instead of six.
inline Bitboard MovesAlong(Bitboard player, Bitboard mask, int shift) {
    Bitboard up = mask & (player << shift);
    Bitboard down = mask & (player >> shift);
    up |= mask & (up << shift);
    down |= mask & (down >> shift);
    const Bitboard pairsUp = mask & (mask << shift);
    const Bitboard pairsDown = mask & (mask >> shift);
    up |= pairsUp & (up << (2 * shift));
    down |= pairsDown & (down >> (2 * shift));
    up |= pairsUp & (up << (2 * shift));
    down |= pairsDown & (down >> (2 * shift));
    return (up << shift) | (down >> shift);
}

int DiscCount(Bitboard b) {
    return PopCount(b);
}

} // namespace

std::string SquareName(int square) {
    if (square == kPassMove)
        return "pass";
    if (square < 0 || square > 63)
        return "--";
    return std::string{static_cast<char>('a' + ColumnOf(square)),
                       static_cast<char>('1' + RowOf(square))};
}

int ParseMove(const std::string& text) {
    if (text.size() == 4) {
        std::string lower;
        for (char c : text)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return lower == "pass" ? kPassMove : kNoSquare;
    }
    if (text.size() != 2)
        return kNoSquare;
    const char column = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    const char row = text[1];
    if (column < 'a' || column > 'h' || row < '1' || row > '8')
        return kNoSquare;
    return SquareOf(column - 'a', row - '1');
}

Position StartPosition() {
    const Bitboard black = SquareBit(SquareOf(3, 4)) | SquareBit(SquareOf(4, 3)); // d5, e4
    const Bitboard white = SquareBit(SquareOf(3, 3)) | SquareBit(SquareOf(4, 4)); // d4, e5
    return Position{black, white};
}

Bitboard LegalMoves(Bitboard player, Bitboard opponent) {
    const Bitboard inner = opponent & kInnerColumns;
    const Bitboard moves = MovesAlong(player, inner, 1) | MovesAlong(player, opponent, 8) |
                           MovesAlong(player, inner, 7) | MovesAlong(player, inner, 9);
    return moves & ~(player | opponent);
}

#if VORELA_SSE2
namespace {
// MovesAlong for two boards at once, one in each half of the register.
inline __m128i MovesAlongBoth(__m128i player, __m128i mask, int shift) {
    __m128i up = _mm_and_si128(mask, _mm_slli_epi64(player, shift));
    __m128i down = _mm_and_si128(mask, _mm_srli_epi64(player, shift));
    up = _mm_or_si128(up, _mm_and_si128(mask, _mm_slli_epi64(up, shift)));
    down = _mm_or_si128(down, _mm_and_si128(mask, _mm_srli_epi64(down, shift)));
    const __m128i pairsUp = _mm_and_si128(mask, _mm_slli_epi64(mask, shift));
    const __m128i pairsDown = _mm_and_si128(mask, _mm_srli_epi64(mask, shift));
    up = _mm_or_si128(up, _mm_and_si128(pairsUp, _mm_slli_epi64(up, 2 * shift)));
    down = _mm_or_si128(down, _mm_and_si128(pairsDown, _mm_srli_epi64(down, 2 * shift)));
    up = _mm_or_si128(up, _mm_and_si128(pairsUp, _mm_slli_epi64(up, 2 * shift)));
    down = _mm_or_si128(down, _mm_and_si128(pairsDown, _mm_srli_epi64(down, 2 * shift)));
    return _mm_or_si128(_mm_slli_epi64(up, shift), _mm_srli_epi64(down, shift));
}
} // namespace
#endif

BothMoves LegalMovesOfBoth(const Position& p) {
#if VORELA_SSE2
    // The side to move's discs against the other side's in the low half, the reverse in the high
    // half: both sides' moves for the price of little more than one.
    const __m128i player =
        _mm_set_epi64x(static_cast<long long>(p.opponent), static_cast<long long>(p.player));
    const __m128i opponent =
        _mm_set_epi64x(static_cast<long long>(p.player), static_cast<long long>(p.opponent));
    const __m128i inner =
        _mm_and_si128(opponent, _mm_set1_epi64x(static_cast<long long>(kInnerColumns)));
    const __m128i moves = _mm_or_si128(
        _mm_or_si128(MovesAlongBoth(player, inner, 1), MovesAlongBoth(player, opponent, 8)),
        _mm_or_si128(MovesAlongBoth(player, inner, 7), MovesAlongBoth(player, inner, 9)));
    alignas(16) Bitboard both[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(both), moves);
    const Bitboard empty = p.Empty();
    return BothMoves{both[0] & empty, both[1] & empty};
#else
    return BothMoves{LegalMoves(p.player, p.opponent), LegalMoves(p.opponent, p.player)};
#endif
}

int FinalScore(const Position& p) {
    const int mine = DiscCount(p.player);
    const int theirs = DiscCount(p.opponent);
    const int empty = 64 - mine - theirs;
    if (mine > theirs)
        return mine - theirs + empty;
    if (mine < theirs)
        return mine - theirs - empty;
    return 0;
}

// The 15 diagonals running down to the right, and the 15 running down to the left.
struct DiagonalMasks {
    Bitboard down[15];
    Bitboard up[15];
    constexpr DiagonalMasks() : down{}, up{} {
        for (int square = 0; square < 64; ++square) {
            const int column = square % 8, row = square / 8;
            down[column - row + 7] |= Bitboard{1} << square;
            up[column + row] |= Bitboard{1} << square;
        }
    }
};
constexpr DiagonalMasks kDiagonals;

Bitboard StableDiscs(Bitboard mine, Bitboard other) {
    // A disc can be turned over only along a line with an empty square on it. So along each of
    // the four lines through it, a disc is safe if that line is full, if it lies on the board's
    // edge across that line, or if a neighbour on that line is a stable disc of its own colour
    // (every run through it would have to turn that neighbour too). Stable discs are those safe
    // along all four lines, grown from the ones safe without any neighbour.
    constexpr Bitboard kEdgeTop = 0x00000000000000FFULL;
    constexpr Bitboard kEdgeBottom = 0xFF00000000000000ULL;
    constexpr Bitboard kEdgeLeft = 0x0101010101010101ULL;
    constexpr Bitboard kEdgeRight = 0x8080808080808080ULL;
    constexpr Bitboard kEdges = kEdgeTop | kEdgeBottom | kEdgeLeft | kEdgeRight;
    const Bitboard filled = mine | other;

    Bitboard rows = filled & (filled >> 4);
    rows &= rows >> 2;
    rows &= rows >> 1;
    const Bitboard fullRows = (rows & kEdgeLeft) * 0xFF;
    Bitboard columns = filled & (filled >> 32);
    columns &= columns >> 16;
    columns &= columns >> 8;
    const Bitboard fullColumns = (columns & kEdgeTop) * kEdgeLeft;
    Bitboard fullDown = 0, fullUp = 0;
    for (int i = 0; i < 15; ++i) {
        if ((filled & kDiagonals.down[i]) == kDiagonals.down[i])
            fullDown |= kDiagonals.down[i];
        if ((filled & kDiagonals.up[i]) == kDiagonals.up[i])
            fullUp |= kDiagonals.up[i];
    }

    const Bitboard safeHorizontal = fullRows | kEdgeLeft | kEdgeRight;
    const Bitboard safeVertical = fullColumns | kEdgeTop | kEdgeBottom;
    const Bitboard safeDown = fullDown | kEdges;
    const Bitboard safeUp = fullUp | kEdges;
    Bitboard stable = mine & safeHorizontal & safeVertical & safeDown & safeUp;
    if (!stable)
        return 0;
    for (;;) {
        const Bitboard horizontal =
            safeHorizontal | ((stable << 1) & kNotColumnA) | ((stable >> 1) & kNotColumnH);
        const Bitboard vertical = safeVertical | (stable << 8) | (stable >> 8);
        const Bitboard down =
            safeDown | ((stable << 9) & kNotColumnA) | ((stable >> 9) & kNotColumnH);
        const Bitboard up = safeUp | ((stable << 7) & kNotColumnH) | ((stable >> 7) & kNotColumnA);
        const Bitboard grown = stable | (mine & horizontal & vertical & down & up);
        if (grown == stable)
            return stable;
        stable = grown;
    }
}

bool ParsePositionLine(const std::string& line, ParsedPosition& parsed, std::string& error) {
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
    };
    skipBlanks();
    Bitboard black = 0, white = 0;
    int squares = 0;
    while (i < line.size() && squares < 64 && line[i] != ' ' && line[i] != '\t') {
        const char c = line[i];
        switch (c) {
        case 'X':
        case 'x':
        case '*':
        case 'B':
        case 'b':
            black |= SquareBit(squares);
            break;
        case 'O':
        case 'o':
        case 'W':
        case 'w':
        case '0':
            white |= SquareBit(squares);
            break;
        case '-':
        case '.':
        case '_':
            break;
        default:
            error = "bad character '" + std::string(1, c) + "' at square " + SquareName(squares) +
                    " (X black, O white, - or . empty)";
            return false;
        }
        ++squares;
        ++i;
    }
    if (squares < 64) {
        error = "the board has " + std::to_string(squares) + " squares, not 64";
        return false;
    }
    if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
        error = "the board has more than 64 squares";
        return false;
    }
    skipBlanks();
    if (i >= line.size()) {
        error = "the side to move is missing (X or O after the board)";
        return false;
    }
    const char side = line[i++];
    skipBlanks();
    if (i < line.size()) {
        error = "unexpected text after the side to move";
        return false;
    }
    if (side == 'X' || side == 'x' || side == '*' || side == 'B' || side == 'b')
        parsed.blackToMove = true;
    else if (side == 'O' || side == 'o' || side == 'W' || side == 'w' || side == '0')
        parsed.blackToMove = false;
    else {
        error = "bad side to move '" + std::string(1, side) + "' (X or O)";
        return false;
    }
    parsed.position = parsed.blackToMove ? Position{black, white} : Position{white, black};
    return true;
}

std::string BoardText(const Position& p, bool blackToMove) {
    const Bitboard black = blackToMove ? p.player : p.opponent;
    const Bitboard white = blackToMove ? p.opponent : p.player;
    std::string text(64, '-');
    for (int s = 0; s < 64; ++s)
        text[s] = (black & SquareBit(s)) ? 'X' : (white & SquareBit(s)) ? 'O' : '-';
    return text;
}

std::uint64_t Perft(const Position& p, int plies, bool passed) {
    if (plies == 0)
        return 1;
    Bitboard moves = LegalMoves(p);
    if (!moves)
        return passed ? 1 : Perft(PassMove(p), plies - 1, true);
    if (plies == 1)
        return static_cast<std::uint64_t>(PopCount(moves));
    std::uint64_t count = 0;
    while (moves) {
        const int square = PopSquare(moves);
        count += Perft(PlayMove(p, square), plies - 1);
    }
    return count;
}

} // namespace engine
