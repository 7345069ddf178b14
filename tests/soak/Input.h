// One thing the person can do to the game window, as the soak and the fuzzer generate it from
// bytes: clicks anywhere, the menu commands but "&Sair" and their keys, the system menu, the
// dialog's keys, stray commands, the repaints the system asks for, a screen reader's actions on
// the squares, the window's loop taking what was posted to it (the engine's answers, the reader's
// actions), the review of the game with its boxes and second tries, copy and paste, save and open
// through the file dialogs, and the last move's mark. Most clicks land on a legal square, so that
// games get played to their end.
#pragma once

#include "ByteStream.h"

#include <string>

enum class InputKind {
    LegalClick,      // on the human's legal square number a (mod their count), b and c pixels into
                     // it; when the game is over, a new game instead (a: 0 human, 1 computer first)
    SquareClick,     // on square a (8 * column + row), b and c pixels into it
    PointClick,      // at client point (a, b), any 16-bit signed coordinates
    EdgeClick,       // at (EdgeCoordinate(a), EdgeCoordinate(b)): margins, borders, extremes
    Repaint,         // the system asks for a repaint of the whole window
    Idle,            // the loop goes idle and serves a pending repaint
    Level,           // a: 0 "Fácil", 1 "Médio", 2 "Difícil"
    Strategy,        // a: 0 "&Posicional", 1 "&Mobilidade"
    NewGame,         // a: 0 "&Jogador", 1 "&Computador"
    Credits,         // "Créditos"
    About,           // the item added to the system menu
    StrayCommand,    // WM_COMMAND with id a and notification code b; never a menu command
    StraySysCommand, // WM_SYSCOMMAND with id a
    Enter,
    Escape,
    CloseBox,
    Mestre,       // the level "&Mestre"
    Hint,         // a: 0 "D&ica", 1 the key H
    TakeBack,     // a: 0 "&Desfazer jogada", 1 Ctrl+Z
    Replay,       // a: 0 "&Refazer jogada", 1 Ctrl+Y
    TakePosted,   // the window's loop takes the first message posted to it: the engine's
                  // answer (its move or hint, or one that came too late), or a reader's action
    ReaderInvoke, // a screen reader acts on square a (8 * column + row): posted, taken later
    Review,       // a: 0 "A&nálise da partida", 1 Ctrl+A; in its boxes: b 0 cancels the review,
                  // else it runs to its end; c 0 closes the list, else tries its row c - 1
    Copy,         // a: 0 "Co&piar partida", 1 Ctrl+C
    Paste,        // a: 0 "Co&lar partida", 1 Ctrl+V; what the clipboard holds: b 0 the window's
                  // last copy, 1 PastedText(c), 2 nothing, 3 something that is no text
    Save,         // a: 0 "&Salvar partida...", 1 Ctrl+S; b: 0 the dialog given up, 1 the file
    Open,         // a: 0 "A&brir partida...", 1 Ctrl+O; b: 0 given up, 1 the file, 2 no file
    LastMove,     // "Mos&trar última jogada"
};

struct Input {
    InputKind kind = InputKind::Idle;
    int a = 0;
    int b = 0;
    int c = 0;
    bool idleAfter = true; // the loop goes idle afterwards, before the next input
};

// The next input of the stream: two bytes choose its kind, one whether the loop goes idle after
// it, and the kind's own bytes follow.
Input DecodeInput(ByteStream& bytes);

// Coordinates around the board's edges, the labels and the 16-bit limits: EdgeCount() of them,
// the index taken modulo their number.
int EdgeCoordinate(int index);
int EdgeCount();

std::string Describe(const Input& input);

// A short text of squares, move numbers, a board line's characters and a few that are no game,
// made from `seed`: what Paste puts on the clipboard.
std::string PastedText(int seed);
