// The game record: both boards, the side to move, the counts, the disc colours and the computer's
// settings, with the rules and the search that work on them. No platform code: the window class
// derives from this one and adds only what the screen needs.
#pragma once

#include <cstdint>

// A colour laid out as 0x00BBGGRR (red in the low byte), the layout the drawing calls take.
using DiscColor = std::uint32_t;

// 8 x 8 cells indexed [column][row]; the cells of one column lie together.
using Board = int[8][8];

// Cell values, and the numbers that name the sides everywhere.
enum : int {
    kEmpty = 0,
    kCpu = 1,    // the computer, blue, maximises in the search
    kPlayer = 2, // the human, red, minimises in the search
};

// Search depths of the three levels.
enum : int {
    kDepthEasy = 2,
    kDepthMedium = 4,
    kDepthHard = 6,
};

enum class Strategy { Positional, Mobility };

class GameState {
public:
    // Sets up the first game: initial position, human to move, level Easy, positional strategy.
    GameState();

    // Sets every field of the record to its value for the first game of a run.
    void StartFirstGame();

    // New game with the given side to move; keeps the settings.
    void ResetGame(int firstToMove);

    // Recounts both colours on the game board into m_nCpuDiscs and m_nPlayerDiscs.
    void CountDiscs();

    // Copies the game board into the work board.
    void LoadWorkBoard();

    // The move rule. The mover is the value already standing on (col, row); returns 1 if at least
    // one disc flipped (the flips are then made), 0 if none did (the board is untouched).
    int ApplyMove(int col, int row);
    static int ApplyMoveOn(int col, int row, Board board);

    // Queries on the record that change nothing.
    // Whether (col, row) lies on the board.
    static bool IsOnBoard(int col, int row);
    // Whether `side` (kCpu or kPlayer) may move on (col, row) of the game board: the square on the
    // board and empty, and the move rule, tried on a copy, flips a disc.
    bool MayMove(int side, int col, int row) const;
    // Whether `side` has a move anywhere on the game board.
    bool HasMove(int side) const;
    // Both sides' discs on the game board.
    struct DiscCount {
        int player = 0;
        int cpu = 0;
    };
    DiscCount CountedDiscs() const;

    // Human moves into m_nPlayerMobility; squares legal for the computer alone into
    // m_nCpuMobility. Leaves the work board equal to the game board.
    void CountMobility();

    // The computer's search. The game enters it only at its root, as Minimax(1, 0, 0, -1): it
    // returns 1 after playing the computer's move on the game board, 0 when the computer has no
    // move. The tests also enter it at inner nodes on purpose (a human node with a score and a
    // bound) to pin down how a node values its moves; it then returns that node's value.
    int Minimax(int player, int depth, int score, int bound);

    // The settings behind the level and strategy commands.
    void SetMaxDepth(int depth);
    void SelectStrategy(Strategy strategy);

    // The record, in its order.
    int m_nCpuDiscs = 0;
    int m_nPlayerDiscs = 0;
    int m_nCpuMobility = 0;
    int m_nPlayerMobility = 0;
    Board m_board = {};
    Board m_work = {};
    int m_nTurn = kPlayer;
    DiscColor m_crPlayer = 0x000000FF;
    DiscColor m_crCpu = 0x00FF0000;
    bool m_bGameOver = false;
    bool m_bPositional = true;
    bool m_bMobility = false;
    int m_nMaxDepth = kDepthEasy;

    // Instrumentation, read by tests and benchmarks only: Minimax calls and leaves since the
    // last reset of the counters. The game never resets them, and a game at Hard makes millions
    // of calls, so they are 64 bits wide on every system (long is 32 bits on Windows).
    std::int64_t m_nSearchCalls = 0;
    std::int64_t m_nSearchLeaves = 0;

private:
    // What every node of one search shares (Search.cpp): set up by the outermost Minimax call
    // from the game board as it stands then, valid until that call returns.
    struct SearchMoves {
        int count = 0;
        int square[64] = {}; // 8 * column + row, in scan order
        int weight[64] = {}; // g_positionalWeights of the square
        int step[64] = {};   // the same times the score weight: what it adds to a leaf's value
        int records = 0;
        int record[64] = {}; // indices whose step is larger than every step before them
    };
    struct SearchContext {
        bool active = false;
        bool leafReached = false; // the counts of the board have been taken
        bool positional = true;
        int outerDepth = 0;
        int scoreWeight = 10;
        int mobilityTerm = 0;
        int work = 0;         // what the work board would hold now; see SettleWorkBoard
        SearchMoves moves[2]; // the computer's legal squares, then the human's
    };

    int StartSearch(int player, int depth, int score, int bound);
    void TakeRootMoves();
    void ReachFirstLeaf();
    void CountLeaves(int leaves);
    void SettleWorkBoard();

    SearchContext m_search;
};
