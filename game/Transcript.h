// Games in and out as text, the way Reversi players and programs write them: a transcript of the
// moves ("f5d6c3d3c4"), or a board of 64 characters with the side to move. Reading replays the
// moves with the game's own move rule and says exactly what is wrong when they do not make a game.
//
// The standard notation starts with black on d5 and e4, white on d4 and e5 (columns a to h from
// left to right, rows 1 to 8 from top to bottom), and black moves first; a side with no move passes
// without a word in the transcript. Our start puts the human on d5 and e4. So when the human moved
// first the game is written as it stands, the human black; when the computer moved first, the
// computer is black and the board is mirrored left to right (a <-> h), which carries the
// computer's d4 and e5 onto e4 and d5. Any program then replays our game move for move. Reading
// needs to know which of our sides played black, that is which moved first, to map the squares
// back.
#pragma once

#include "GameState.h"

#include <cstddef>
#include <string>
#include <vector>

// One move: the side that made it (kCpu or kPlayer) and its square.
struct GameMove {
    int side = kEmpty;
    int col = 0;
    int row = 0;
    bool operator==(const GameMove& other) const {
        return side == other.side && col == other.col && row == other.row;
    }
};

// A game from our start: the side that moved first and the moves made, in order, without passes.
struct GameRecord {
    int firstToMove = kPlayer;
    std::vector<GameMove> moves;
};

// The name of (col, row) as the board shows it: "a1" top left, "h8" bottom right.
std::string SquareName(int col, int row);

// The game's moves in the standard notation, lower case without spaces: "f5d6c3".
std::string TranscriptOf(const GameRecord& game);

// The board in the standard notation: 64 characters row by row from a1 ('X' black, 'O' white,
// '-' empty), a space and the side to move ('X' or 'O'). `firstToMove` is the side that moved
// first in the game, black.
std::string BoardLineOf(const Board& board, int sideToMove, int firstToMove);

// What can be wrong with a text that should hold a game.
enum class GameTextProblem {
    None,
    Empty,           // no move and no board in it
    TooLong,         // more than a game's 60 moves, or far more text than any game needs
    NotASquare,      // a character (or letter and digit) that names no square
    IllegalMove,     // a move that turns no disc over
    SquareTaken,     // a move on a square already taken
    MoveAfterEnd,    // a move after neither side could move any more
    BoardSize,       // a board of other than 64 squares
    NoSideToMove,    // a board without the side to move after it
    NoMoveForEither, // a board where neither side can move
    BoardDiffers,    // a board after a transcript that is not where its moves lead
};

// A game read from text, or what is wrong with the text.
struct GameText {
    GameTextProblem problem = GameTextProblem::None;
    // Where the problem lies: the move's number in the transcript (1 for the first move), and the
    // character's place in the text (1 for the first character; counted in characters, not bytes).
    int moveNumber = 0;
    int place = 0;
    // What stands there, as written: the move ("c4"), or the character that names no square;
    // a character that cannot be shown (a control character, a byte that is no UTF-8) is written
    // as its code ("U+0007", "0xFF"). For BoardSize, the number of squares found.
    std::string written;

    // A good game: where it began, its moves in our squares and sides, and the position it ends
    // in. From a transcript it began at our start, `fromBoard` false; from a board line,
    // `fromBoard` true, it began on that board, and its moves are those written after it, if any.
    bool fromBoard = false;
    Board start = {};
    int startSide = kPlayer; // the side to move at the start (after the passes the rules make)
    GameRecord game;
    Board board = {};
    int sideToMove = kPlayer; // the side that moves now (after the passes the rules make)
    bool gameOver = false;    // neither side can move (a transcript of a whole game)

    bool ok() const { return problem == GameTextProblem::None; }
};

// The most text a game may come in: far more than the longest transcript with move numbers and
// spaces, or a board written over eight lines.
constexpr std::size_t kMaxGameTextBytes = 4096;
// The same for a game file, which may carry comment lines besides.
constexpr std::size_t kMaxGameFileBytes = 65536;

// Reads a transcript (with or without spaces, commas or move numbers such as "1." or "12)", letters
// in either case) or a board line ("<64 squares> X", the squares possibly over several lines). A
// transcript may be followed by the board line of its end, as a copy of the game writes it; a
// board line by a transcript of the moves made from it (and the board line of their end).
// `firstToMove` is the side of ours that plays black. With `skipComments`, a line whose first
// character that is not a space is '#' counts as blank (the header of a game file), and the text
// may be as long as a file's.
GameText ReadGameText(const std::string& text, int firstToMove, bool skipComments = false);

// A game's line as text, each part on a line of its own ending in CR LF: for a game set up from a
// board, the board line of its start and then the moves made from it (none: the board line alone);
// else its transcript. With `endBoard`, the board line of where it stands follows the moves, as a
// copy of the game writes it. ReadGameText reads it back as the same game.
std::string GameLineText(const GameText& game, bool endBoard);

// What is wrong, in words for the player (Portuguese); empty for a good game.
std::string ProblemText(const GameText& read);

// Replays `game` from our start with the move rule; false at the first move that is not legal
// there (its index in `badMove`). On success `result` holds the final position, with the side to
// move and whether the game is over, as ReadGameText gives them.
bool ReplayGame(const GameRecord& game, GameText& result, std::size_t* badMove = nullptr);
