// The turn flow of one click of the human, replayed on the game library: what the game window must
// announce and leave on the board. The tools that check the real window (the expected-play helper
// and the window driver) both take their expectations from here.
#pragma once

#include "GameState.h"

// The message boxes of a click, by the event that brings each up.
enum class Announcement { GameAlreadyOver, InvalidMove, CpuPasses, PlayerPasses, GameEnd };

// One click of the human on square (col, row), in the order in which the window handles it.
// `announce(Announcement)` is called for each message box, at the moment the window shows it, so
// `game.m_board` is then the position shown under the box. A square off the board, or a click
// while the computer is to move, announces nothing and changes nothing.
template <typename Announce>
void PlayHumanClick(GameState& game, int col, int row, Announce announce) {
    if (game.m_bGameOver) {
        announce(Announcement::GameAlreadyOver);
        return;
    }
    if (col < 0 || col > 7 || row < 0 || row > 7)
        return;
    if (game.m_board[col][row] != kEmpty) {
        announce(Announcement::InvalidMove);
        return;
    }
    if (game.m_nTurn != kPlayer)
        return;
    game.m_board[col][row] = kPlayer;
    if (!game.ApplyMove(col, row)) {
        game.m_board[col][row] = kEmpty;
        announce(Announcement::InvalidMove);
        return;
    }
    game.m_nTurn = kCpu;
    if (!game.Minimax(kCpu, 0, 0, -1)) {
        announce(Announcement::CpuPasses);
        game.m_nTurn = kPlayer;
        game.CountMobility();
        if (game.m_nPlayerMobility == 0) {
            announce(Announcement::GameEnd);
            game.m_bGameOver = true;
            return;
        }
    }
    game.CountMobility();
    while (game.m_nPlayerMobility == 0) {
        announce(Announcement::PlayerPasses);
        game.m_nTurn = kCpu;
        if (!game.Minimax(kCpu, 0, 0, -1)) {
            announce(Announcement::GameEnd);
            game.m_bGameOver = true;
            return;
        }
        game.m_nTurn = kPlayer;
        game.CountMobility();
    }
}
