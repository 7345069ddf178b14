// Tells the tests in a real window what the game library predicts: the boxes that a click
// brings up and the board after it, the computer's opening move, and whole games with a
// seeded random player. Native; links the game library only.
//
// A board is 64 characters, row 0 first, each row from column 0: '.', 'B' computer, 'R' human.
// A box is named by its event: invalid, game-already-over, computer-passes, human-passes,
// game-over.
//
//   ExpectedPlay click DEPTH STRATEGY OVER COL ROW BOARD
//       one click of the human (OVER is 1 when the game has ended), as the window handles it:
//       prints for each box in order "box EVENT" and "under BOARD", the board shown while the box
//       is open, then "board BOARD" and "over 0|1"
//   ExpectedPlay computer-first DEPTH STRATEGY
//       a new game with the computer to move: prints "board BOARD"
//   ExpectedPlay game DEPTH STRATEGY SEED [passes]
//       a whole game, the human playing a random legal move, from the first seed on at which
//       the game meets the wish ("passes": each side passes at least once before the end):
//       prints "seed N", then per click "click COL ROW", its boxes (as for click) and
//       "board BOARD"
//   ExpectedPlay differ DEPTH STRATEGY DEPTH2 STRATEGY2 SEED
//       a game with the first settings and a random human, up to the first position in which
//       some move of the human gets another answer with the second settings than with the
//       first: prints "seed N", "click COL ROW" per move of the way there, then "differ COL ROW"
//   ExpectedPlay moves SIDE BOARD
//       every legal move of SIDE ("human" or "computer") on BOARD by the move rule: prints
//       "move COL ROW BOARD" per move, BOARD the position after it (for the engine's moves at
//       level Mestre, which the game library does not predict but whose legality it judges)
// STRATEGY is "positional" or "mobility".
#include "GameState.h"
#include "Position.h"
#include "TurnFlow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A message box: the event that brings it up, and the board shown under it.
struct Box {
    std::string event, board;
};

struct Click {
    int col, row;
    std::vector<Box> boxes;
    std::string board;
};

std::string BoardText(const Board& board) {
    std::string text;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            text += board[c][r] == kCpu ? 'B' : board[c][r] == kPlayer ? 'R' : '.';
    return text;
}

bool LoadBoard(Board& board, const char* text) {
    if (std::strlen(text) != 64)
        return false;
    for (int i = 0; i < 64; ++i) {
        char ch = text[i];
        int value = ch == 'B' ? kCpu : ch == 'R' ? kPlayer : ch == '.' ? kEmpty : -1;
        if (value < 0)
            return false;
        board[i % 8][i / 8] = value;
    }
    return true;
}

bool Configure(GameState& game, const char* depth, const char* strategy) {
    int d = std::atoi(depth);
    if (d != kDepthEasy && d != kDepthMedium && d != kDepthHard)
        return false;
    game.SetMaxDepth(d);
    if (std::strcmp(strategy, "positional") == 0)
        game.SelectStrategy(Strategy::Positional);
    else if (std::strcmp(strategy, "mobility") == 0)
        game.SelectStrategy(Strategy::Mobility);
    else
        return false;
    return true;
}

// One click of the human on (col, row); returns the boxes shown.
std::vector<Box> PlayClick(GameState& game, int col, int row) {
    static const char* const kEvents[] = {"game-already-over", "invalid", "computer-passes",
                                          "human-passes", "game-over"};
    std::vector<Box> boxes;
    PlayHumanClick(game, col, row, [&](Announcement a) {
        boxes.push_back({kEvents[static_cast<int>(a)], BoardText(game.m_board)});
    });
    return boxes;
}

void PrintBoxes(const std::vector<Box>& boxes) {
    for (const Box& box : boxes)
        std::printf("box %s\nunder %s\n", box.event.c_str(), box.board.c_str());
}

std::vector<std::pair<int, int>> HumanMoves(GameState& game) {
    std::vector<std::pair<int, int>> moves;
    for (int square : LegalSquares(game, game.m_board, kPlayer))
        moves.emplace_back(square / 8, square % 8);
    return moves;
}

std::vector<Click> RandomGame(const char* depth, const char* strategy, unsigned seed) {
    GameState game;
    Configure(game, depth, strategy);
    game.ResetGame(kPlayer);
    unsigned state = seed;
    std::vector<Click> clicks;
    while (!game.m_bGameOver) {
        std::vector<std::pair<int, int>> moves = HumanMoves(game);
        if (moves.empty())
            break; // cannot happen: a click always leaves the human a move or ends the game
        state = state * 1103515245u + 12345u;
        auto [col, row] = moves[(state >> 16) % moves.size()];
        Click click{col, row, PlayClick(game, col, row), ""};
        click.board = BoardText(game.m_board);
        clicks.push_back(click);
    }
    return clicks;
}

// Each side passes at least once before the click that ends the game.
bool HasPassesBeforeEnd(const std::vector<Click>& clicks) {
    bool human = false, computer = false;
    for (size_t i = 0; i + 1 < clicks.size(); ++i)
        for (const Box& box : clicks[i].boxes) {
            human |= box.event == "human-passes";
            computer |= box.event == "computer-passes";
        }
    return human && computer;
}

// Every legal move of `side` on `text`, with the position after each.
int Moves(const char* side, const char* text) {
    GameState game;
    const int mover = std::strcmp(side, "human") == 0      ? kPlayer
                      : std::strcmp(side, "computer") == 0 ? kCpu
                                                           : kEmpty;
    if (mover == kEmpty || !LoadBoard(game.m_board, text))
        return 2;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            if (game.m_board[col][row] != kEmpty)
                continue;
            Board after;
            std::memcpy(after, game.m_board, sizeof after);
            after[col][row] = mover;
            if (game.ApplyMoveOn(col, row, after))
                std::printf("move %d %d %s\n", col, row, BoardText(after).c_str());
        }
    return 0;
}

int Usage() {
    std::fprintf(stderr, "usage: ExpectedPlay click DEPTH STRATEGY OVER COL ROW BOARD\n"
                         "       ExpectedPlay computer-first DEPTH STRATEGY\n"
                         "       ExpectedPlay game DEPTH STRATEGY SEED [passes]\n"
                         "       ExpectedPlay differ DEPTH STRATEGY DEPTH2 STRATEGY2 SEED\n"
                         "       ExpectedPlay moves SIDE BOARD\n");
    return 2;
}

// The outcome of a click with the settings of `settings` on the position of `game`: its boxes
// and the board after it.
std::string Outcome(const GameState& game, const GameState& settings, int col, int row) {
    GameState trial = game;
    trial.m_nMaxDepth = settings.m_nMaxDepth;
    trial.m_bPositional = settings.m_bPositional;
    trial.m_bMobility = settings.m_bMobility;
    std::string text;
    for (const Box& box : PlayClick(trial, col, row))
        text += box.event + " ";
    return text + BoardText(trial.m_board);
}

int Differ(char** argv) {
    GameState first, second;
    if (!Configure(first, argv[2], argv[3]) || !Configure(second, argv[4], argv[5]))
        return Usage();
    unsigned start = (unsigned)std::strtoul(argv[6], nullptr, 10);
    for (unsigned seed = start; seed < start + 1000; ++seed) {
        GameState game = first;
        game.ResetGame(kPlayer);
        unsigned state = seed;
        std::vector<std::pair<int, int>> path;
        while (!game.m_bGameOver) {
            std::vector<std::pair<int, int>> moves = HumanMoves(game);
            if (moves.empty())
                break;
            for (auto [col, row] : moves) {
                if (Outcome(game, first, col, row) != Outcome(game, second, col, row)) {
                    std::printf("seed %u\n", seed);
                    for (auto [c, r] : path)
                        std::printf("click %d %d\n", c, r);
                    std::printf("differ %d %d\n", col, row);
                    return 0;
                }
            }
            state = state * 1103515245u + 12345u;
            auto [col, row] = moves[(state >> 16) % moves.size()];
            PlayClick(game, col, row);
            path.emplace_back(col, row);
        }
    }
    std::fprintf(stderr, "ExpectedPlay: the two settings play alike in every game tried\n");
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return Usage();
    std::string command = argv[1];
    if (command == "moves")
        return argc == 4 && Moves(argv[2], argv[3]) == 0 ? 0 : Usage();
    if (command == "differ")
        return argc == 7 ? Differ(argv) : Usage();
    GameState game;
    if (!Configure(game, argv[2], argv[3]))
        return Usage();

    if (command == "click" && argc == 8) {
        if (!LoadBoard(game.m_board, argv[7]))
            return Usage();
        game.m_nTurn = kPlayer;
        game.m_bGameOver = std::atoi(argv[4]) != 0;
        PrintBoxes(PlayClick(game, std::atoi(argv[5]), std::atoi(argv[6])));
        std::printf("board %s\nover %d\n", BoardText(game.m_board).c_str(),
                    game.m_bGameOver ? 1 : 0);
        return 0;
    }
    if (command == "computer-first" && argc == 4) {
        game.ResetGame(kCpu);
        game.Minimax(kCpu, 0, 0, -1);
        std::printf("board %s\n", BoardText(game.m_board).c_str());
        return 0;
    }
    if (command == "game" && (argc == 5 || argc == 6)) {
        bool wantPasses = argc == 6 && std::strcmp(argv[5], "passes") == 0;
        unsigned first = (unsigned)std::strtoul(argv[4], nullptr, 10);
        for (unsigned seed = first; seed < first + 10000; ++seed) {
            std::vector<Click> clicks = RandomGame(argv[2], argv[3], seed);
            if (wantPasses && !HasPassesBeforeEnd(clicks))
                continue;
            std::printf("seed %u\n", seed);
            for (const Click& click : clicks) {
                std::printf("click %d %d\n", click.col, click.row);
                PrintBoxes(click.boxes);
                std::printf("board %s\n", click.board.c_str());
            }
            return 0;
        }
        std::fprintf(stderr, "ExpectedPlay: no game with the wished passes found\n");
        return 1;
    }
    return Usage();
}
