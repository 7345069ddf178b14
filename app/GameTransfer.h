// Games in and out of the window: the game copied to the clipboard as its transcript and its board
// line, a transcript or a board pasted from it, a game saved to a file and opened from one (the
// system's file dialogs, GameFile's format). What is pasted or opened is outside input: it is read
// within a size, as text, and a game is set up only from a text that holds one; anything else gets
// a box that says what is wrong, and the game is left as it was.
#pragma once

#include "Afx.h"
#include "CFileDialog.h"
#include "GameSession.h"

#include <string>

class GameTransfer {
public:
    GameTransfer(CWnd& owner, GameSession& game);

    // The game to the clipboard as GameLineText writes it, the board of where it stands after its
    // moves.
    void Copy();
    // A paste needs text on the clipboard and no turn in progress: the item is greyed otherwise,
    // and its key does nothing.
    bool CanPaste() const;
    void Paste();
    void Save();
    void Open();

    // The level's name, as a file's header gives it.
    static std::string LevelName(const GameSession& game);

    // What happened to a file being read.
    enum class FileRead { Done, CannotOpen, TooLong, CannotRead };
    // Reads the file at `path` whole, if it is a file on a disk of at most `maxBytes`.
    static FileRead ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& text);
    // Writes `text` to `path` through a new file beside it that then takes its place, so that a
    // write that fails half-way leaves what was there before. False if it could not.
    static bool WriteWholeFile(const std::string& path, const std::string& text);

private:
    // Shows a file dialog, the game held as a box holds it while it is open; true if a file was
    // chosen. A dialog the system could not show is said in a box.
    bool ChooseFile(CFileDialog& dialog);
    // Sets up a game read from a pasted text or a file; else a box with what is wrong.
    void SetUpFrom(const std::string& text, const char* failure);
    void Warn(const std::string& text);
    // The readers hear that a copy or a save is done.
    void Tell(const char* text);

    CWnd& m_owner;
    GameSession& m_game;
};
