// The game's own search as a player of engine positions.
#include "SpecifiedLevel.h"

#include <cstring>

namespace engine {

void ToGameBoard(const Position& p, Board& board) {
    for (int column = 0; column < 8; ++column)
        for (int row = 0; row < 8; ++row) {
            const Bitboard bit = SquareBit(SquareOf(column, row));
            board[column][row] = (p.player & bit) ? kCpu : (p.opponent & bit) ? kPlayer : kEmpty;
        }
}

Position FromGameBoard(const Board& board, int side) {
    Position p;
    for (int column = 0; column < 8; ++column)
        for (int row = 0; row < 8; ++row) {
            const Bitboard bit = SquareBit(SquareOf(column, row));
            if (board[column][row] == side)
                p.player |= bit;
            else if (board[column][row] != kEmpty)
                p.opponent |= bit;
        }
    return p;
}

Strategy ToGameStrategy(LevelStrategy strategy) {
    return strategy == LevelStrategy::Mobility ? Strategy::Mobility : Strategy::Positional;
}

int SpecifiedLevelMove(const Position& p, int depth, LevelStrategy strategy) {
    if (!LegalMoves(p))
        return LegalMoves(p.opponent, p.player) ? kPassMove : kNoSquare;
    // The record as the window has it when the computer is to move: its board, its turn and its
    // settings; the search plays on the game board and the move is the square it filled.
    GameState game;
    ToGameBoard(p, game.m_board);
    game.m_nTurn = kCpu;
    game.SetMaxDepth(depth);
    game.SelectStrategy(ToGameStrategy(strategy));
    Board before;
    std::memcpy(before, game.m_board, sizeof before);
    if (!game.Minimax(kCpu, 0, 0, -1))
        return kPassMove;
    for (int column = 0; column < 8; ++column)
        for (int row = 0; row < 8; ++row)
            if (before[column][row] == kEmpty && game.m_board[column][row] != kEmpty)
                return SquareOf(column, row);
    return kNoSquare;
}

} // namespace engine
