// Definitions of the constant tables.
#include "Tables.h"

const Direction g_directions[8] = {
    {0, -1}, {+1, -1}, {+1, 0}, {+1, +1}, {0, +1}, {-1, +1}, {-1, 0}, {-1, -1},
};

// Written as it is indexed, [column][row]. The table is symmetric about the diagonal, so each
// line below reads the same as the board row with the same number.
// clang-format off
const int g_positionalWeights[8][8] = {
    {10,  2,  8,  3,  3,  8,  2, 10},
    { 2,  1,  7,  4,  4,  7,  1,  2},
    { 8,  7,  9,  5,  5,  9,  7,  8},
    { 3,  4,  5,  0,  0,  5,  4,  3},
    { 3,  4,  5,  0,  0,  5,  4,  3},
    { 8,  7,  9,  5,  5,  9,  7,  8},
    { 2,  1,  7,  4,  4,  7,  1,  2},
    {10,  2,  8,  3,  3,  8,  2, 10},
};
// clang-format on
