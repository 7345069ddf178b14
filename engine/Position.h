// A position as the engine sees it: the discs of the side to move and of the other side, two
// bitboards. Moves are found and made with shifts and masks over all eight directions at once; the
// plain rule of the game (game/) is the reference they are tested against.
#pragma once

#include "Bitboard.h"

#include <string>

namespace engine {

// The most moves a position can have: every empty square of a board that holds at least one disc
// of each side (positions from outside need not be reachable in a game).
constexpr int kMaxMoves = 62;

struct Position {
    Bitboard player = 0;   // discs of the side to move
    Bitboard opponent = 0; // discs of the other side

    Bitboard Empty() const { return ~(player | opponent); }
    int EmptyCount() const { return 64 - PopCount(player | opponent); }
    // Discs of the side to move minus the other side's.
    int DiscDifference() const { return PopCount(player) - PopCount(opponent); }
    bool operator==(const Position& other) const {
        return player == other.player && opponent == other.opponent;
    }
    bool operator!=(const Position& other) const { return !(*this == other); }
};

// The standard start, Black to move: black on d5 and e4, white on d4 and e5.
Position StartPosition();

// The squares where the side to move may play.
Bitboard LegalMoves(Bitboard player, Bitboard opponent);
inline Bitboard LegalMoves(const Position& p) {
    return LegalMoves(p.player, p.opponent);
}

// The moves of both sides: the side to move's and the other side's, were it to move.
struct BothMoves {
    Bitboard player;
    Bitboard opponent;
};
BothMoves LegalMovesOfBoth(const Position& p);

// The squares beyond each square along each of the eight directions: the first four run towards
// higher square numbers (right, down-left, down, down-right), the last four towards lower ones.
struct LineMasks {
    Bitboard beyond[64][8];
    constexpr LineMasks() : beyond{} {
        constexpr int kSteps[8][2] = {{1, 0},  {-1, 1}, {0, 1},  {1, 1},
                                      {-1, 0}, {1, -1}, {0, -1}, {-1, -1}};
        for (int square = 0; square < 64; ++square)
            for (int d = 0; d < 8; ++d) {
                Bitboard line = 0;
                int column = square % 8 + kSteps[d][0], row = square / 8 + kSteps[d][1];
                while (column >= 0 && column < 8 && row >= 0 && row < 8) {
                    line |= Bitboard{1} << (8 * row + column);
                    column += kSteps[d][0];
                    row += kSteps[d][1];
                }
                beyond[square][d] = line;
            }
    }
};
inline constexpr LineMasks kLineMasks{};

// The discs that a move on the empty `square` turns over; 0 if the move is illegal. In the header,
// so that the solver's last plies, which call it most, have it inline.
inline Bitboard Flips(Bitboard player, Bitboard opponent, int square) {
    // Along each line from the square, the first square that is not the opponent's ends the run
    // of the opponent's discs next to it; if the mover holds that square, the run turns over.
    // Towards higher square numbers it is the lowest bit of the line's squares that are not the
    // opponent's, towards lower ones the highest.
    const Bitboard bit = SquareBit(square);
    if ((player | opponent) & bit)
        return 0;
    const Bitboard* lines = kLineMasks.beyond[square];
    Bitboard flipped = 0;
    for (int d = 0; d < 4; ++d) {
        const Bitboard ends = lines[d] & ~opponent;
        const Bitboard end = ends & (0 - ends);
        if (end & player)
            flipped |= (end - 1) & lines[d];
    }
    for (int d = 4; d < 8; ++d) {
        const Bitboard ends = lines[d] & ~opponent;
        if (!ends)
            continue;
        const Bitboard end = SquareBit(LastSquare(ends));
        if (end & player)
            flipped |= lines[d] & ~((end << 1) - 1);
    }
    return flipped;
}

// The position after the side to move plays the legal `square`, with the other side to move.
inline Position PlayMove(const Position& p, int square, Bitboard flips) {
    return Position{p.opponent ^ flips, p.player ^ flips ^ SquareBit(square)};
}
inline Position PlayMove(const Position& p, int square) {
    return PlayMove(p, square, Flips(p.player, p.opponent, square));
}
inline Position PassMove(const Position& p) {
    return Position{p.opponent, p.player};
}

// Neither side can move.
inline bool IsGameOver(const Position& p) {
    return LegalMoves(p) == 0 && LegalMoves(p.opponent, p.player) == 0;
}

// The final score of a finished game for the side to move, as the Othello community counts it:
// the disc difference, with the empty squares given to the winner.
int FinalScore(const Position& p);

// Discs of `mine` that can never be turned over again, whatever is played: a subset of the truly
// stable ones, cheap to compute (full lines, edges, and stable neighbours of the same colour).
Bitboard StableDiscs(Bitboard mine, Bitboard other);

// Positions as text: 64 characters a1..h1, a2..h2, ..., h8, 'X' (or 'x', '*', 'B', 'b') black,
// 'O' (or 'o', 'W', 'w') white, '-' or '.' empty. Which of black and white is the side to move is
// said apart: `blackToMove`.
struct ParsedPosition {
    Position position;
    bool blackToMove = true;
};
// Parses "<64 squares> <X|O>" (spaces and tabs around and between the two parts are allowed).
// Returns false and says what is wrong in `error` for anything else.
bool ParsePositionLine(const std::string& line, ParsedPosition& parsed, std::string& error);

// The 64-character board text of a position, black as 'X' and white as 'O'.
std::string BoardText(const Position& p, bool blackToMove);

// The number of move sequences `plies` deep, a pass counting as a move and a finished game ending
// its line (the count used by the published perft figures for Reversi).
std::uint64_t Perft(const Position& p, int plies, bool passed = false);

} // namespace engine
