// The game record's rules: the new-game reset, the counts and the move rule.
#include "GameState.h"

#include "Tables.h"

GameState::GameState() {
    StartFirstGame();
}

void GameState::StartFirstGame() {
    ResetGame(kPlayer);
    m_crPlayer = 0x000000FF;
    m_crCpu = 0x00FF0000;
    m_bPositional = true;
    m_bMobility = false;
    m_nMaxDepth = kDepthEasy;
}

void GameState::ResetGame(int firstToMove) {
    m_bGameOver = false;
    for (auto& column : m_board)
        for (int& cell : column)
            cell = kEmpty;
    // The centre squares whose column plus row is even go to the computer, the others to the
    // human, so each side's two discs lie on one diagonal.
    m_board[3][3] = kCpu;
    m_board[3][4] = kPlayer;
    m_board[4][3] = kPlayer;
    m_board[4][4] = kCpu;
    m_nTurn = firstToMove;
}

void GameState::CountDiscs() {
    m_nCpuDiscs = 0;
    m_nPlayerDiscs = 0;
    for (const auto& column : m_board)
        for (int cell : column) {
            if (cell == kPlayer)
                ++m_nPlayerDiscs;
            else if (cell == kCpu)
                ++m_nCpuDiscs;
        }
}

void GameState::LoadWorkBoard() {
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
            m_work[c][r] = m_board[c][r];
}

int GameState::ApplyMove(int col, int row) {
    return ApplyMoveOn(col, row, m_board);
}

int GameState::ApplyMoveOn(int col, int row, Board board) {
    const int mover = board[col][row];
    int flipped = 0;
    for (const Direction& d : g_directions) {
        int c = col + d.dc;
        int r = row + d.dr;
        if (c < 0 || c > 7 || r < 0 || r > 7)
            continue;
        if (board[c][r] == kEmpty || board[c][r] == mover)
            continue;
        // Walk over the other side's discs; a disc of the mover closes the line.
        while (c >= 0 && c <= 7 && r >= 0 && r <= 7) {
            const int cell = board[c][r];
            if (cell == kEmpty)
                break;
            if (cell == mover) {
                for (int fc = col + d.dc, fr = row + d.dr; fc != c || fr != r;
                     fc += d.dc, fr += d.dr)
                    board[fc][fr] = mover;
                flipped = 1;
                break;
            }
            c += d.dc;
            r += d.dr;
        }
    }
    return flipped;
}

bool GameState::IsOnBoard(int col, int row) {
    return col >= 0 && col <= 7 && row >= 0 && row <= 7;
}

bool GameState::MayMove(int side, int col, int row) const {
    if (!IsOnBoard(col, row) || m_board[col][row] != kEmpty)
        return false;
    Board trial;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
            trial[c][r] = m_board[c][r];
    trial[col][row] = side;
    return ApplyMoveOn(col, row, trial) != 0;
}

bool GameState::HasMove(int side) const {
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
            if (MayMove(side, c, r))
                return true;
    return false;
}

GameState::DiscCount GameState::CountedDiscs() const {
    DiscCount count;
    for (const auto& column : m_board)
        for (int cell : column) {
            count.player += cell == kPlayer;
            count.cpu += cell == kCpu;
        }
    return count;
}

void GameState::CountMobility() {
    LoadWorkBoard();
    m_nPlayerMobility = 0;
    m_nCpuMobility = 0;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) {
            if (m_work[c][r] != kEmpty)
                continue;
            // The computer is tried only where the human cannot move.
            m_work[c][r] = kPlayer;
            if (ApplyMoveOn(c, r, m_work)) {
                ++m_nPlayerMobility;
                LoadWorkBoard();
                continue;
            }
            m_work[c][r] = kCpu;
            if (ApplyMoveOn(c, r, m_work)) {
                ++m_nCpuMobility;
                LoadWorkBoard();
                continue;
            }
            m_work[c][r] = kEmpty;
        }
}

void GameState::SetMaxDepth(int depth) {
    m_nMaxDepth = depth;
}

void GameState::SelectStrategy(Strategy strategy) {
    m_bPositional = strategy == Strategy::Positional;
    m_bMobility = strategy == Strategy::Mobility;
}
