// The positions and texts that several tests of the game window start from or look for: each
// position is named for what a click on it leads to, so a table row reads as the game it plays.
#pragma once

#include "Position.h"

#include <string>

// The message boxes of the turn flow, and their captions.
inline const std::string kGameAlreadyOver = "O jogo acabou. Comece outro!";
inline const std::string kInvalidMove = "Jogada inválida, tente outra vez!";
inline const std::string kCpuPasses = "O computador não tem jogadas e passa a vez.";
inline const std::string kPlayerPasses = "Você não tem jogadas e passa a vez.";
inline const std::string kGameEnd = "Fim do Jogo!";
inline const std::string kInfo = "INFORMAÇÃO";
inline const std::string kWarning = "ATENÇÃO";

// clang-format off

// The start after d3 and the computer's answer, c3.
inline const PositionText kAfterD3AndC3 = {
    "........",
    "........",
    "..BR....",
    "...BR...",
    "...RB...",
    "........",
    "........",
    "........",
};

// d1 (3, 0) takes b1 and c1; the computer has no move then and passes, and the player goes on
// with c8.
inline const PositionText kComputerPasses = {
    "RBB.....",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    "RB......",
};

// d1 (3, 0) takes the last blue discs: the computer passes and the game ends.
inline const PositionText kLastBlueDisc = {
    "RBB.....",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
};

// kLastBlueDisc after d1.
inline const PositionText kAllRedOnTheTopRow = {
    "RRRR....",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
};

// g8 (6, 7), the player's one move; then the player passes three times while the computer plays
// h8, h6, g5 and g3, and is to move again on kAfterThreePasses.
inline const PositionText kPlayerPassesThreeTimes = {
    "........",
    ".....R.R",
    "........",
    "......R.",
    "........",
    "......R.",
    "......B.",
    ".....B..",
};

// kPlayerPassesThreeTimes after g8 and the computer's four moves: the player to move, on f4 or h4.
inline const PositionText kAfterThreePasses = {
    "........",
    ".....R.R",
    "......B.",
    "......B.",
    "......B.",
    "......BB",
    "......B.",
    ".....BBB",
};

// a1 (0, 0), the player's last move; the computer fills h8, the player passes, the game ends.
inline const PositionText kComputerFillsTheLastSquare = {
    ".BRBBBBB",
    "BBBBBBBB",
    "BBBBBBBB",
    "BBBBBBBB",
    "BBBBBBBB",
    "BBBBBBBB",
    "BBBBBBBB",
    "BBBBBBR.",
};

inline const PositionText kAllRed = {
    "RRRRRRRR",
    "RRRRRRRR",
    "RRRRRRRR",
    "RRRRRRRR",
    "RRRRRRRR",
    "RRRRRRRR",
    "RRRRRRRR",
    "RRRRRRRR",
};

inline const PositionText kEmptyBoard = {
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
};

// clang-format on
