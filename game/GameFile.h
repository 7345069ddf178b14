// A game as a text file: UTF-8, one game, a comment line with the date, the level, who moved first
// and the result, then the transcript on a line of its own.
//
// The comment line begins with '#', the line comment of most plain-text data, and holds no letter
// a to h followed (past spaces or punctuation) by a digit 1 to 8: a program that skips comment
// lines reads the transcript alone, and even one that picks every square it finds out of the text
// finds none in the header. A game set up from a board, not from the start, is written as the board
// line of its start, then the moves made from it. Lines end with CR LF, as Windows' own editors
// write them; reading takes either ending, UTF-8 with or without a byte order mark, and UTF-16 with
// one (Notepad's "Unicode").
#pragma once

#include "Transcript.h"

#include <string>

struct GameFileInfo {
    std::string date;  // as the caller gives it, e.g. "2026-12-18"
    std::string level; // the level's name, e.g. "Mestre"
};

// The file's text for `game`. The result in the header comes from replaying the game: both sides'
// discs once it is over, "em andamento" before.
std::string GameFileText(const GameRecord& game, const GameFileInfo& info);
// The same for a game as read or as it stands: its transcript, or, for a game set up from a board
// (`fromBoard`), the board line of its start and the moves made since (GameLineText); the result
// from `gameOver` and `board`.
std::string GameFileText(const GameText& game, const GameFileInfo& info);

struct GameFileRead {
    GameText game;     // the game, or what is wrong with the file
    GameFileInfo info; // what the header said; empty where it said nothing
    bool hasHeader = false;
};

// Reads a game file. The header says which side moved first; without one (a file another program
// wrote) `firstToMove` is taken. A file with our header and no moves is the start of a game.
// Everything ReadGameText reads reads here too, so a pasted text that may be a whole file (copied
// from an editor, header and all) is best read this way.
GameFileRead ReadGameFile(const std::string& bytes, int firstToMove);
