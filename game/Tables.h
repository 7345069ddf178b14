// The two constant tables of the game: the eight directions of the move rule and the square
// weights that the computer's search adds up along a line of play.
#pragma once

// One step along a line: column step first, then row step.
struct Direction {
    int dc;
    int dr;
};

// Clockwise on screen, starting upward (rows grow downward).
extern const Direction g_directions[8];

// Weight of each square, indexed [column][row] like the boards. Corners are worth most, the
// squares diagonally next to a corner and the centre least.
extern const int g_positionalWeights[8][8];
