// The fuzz target over what a player pastes or opens: any bytes, read as a pasted text and as a
// game file, with either side as black. A text is a game or says what is wrong in words, and a game
// goes out again (its copy, its file) and comes back the same.
#include "GameFile.h"
#include "Transcript.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool condition, const char* what, const std::string& text) {
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_game_text: %s\ntext (%zu bytes): %s\n", what, text.size(),
                 text.c_str());
    std::abort();
}

bool SameEnd(const GameText& a, const GameText& b) {
    return std::memcmp(a.board, b.board, sizeof a.board) == 0 && a.sideToMove == b.sideToMove &&
           a.gameOver == b.gameOver;
}

// The same game: where it began, its moves and its end. A game before its first move goes out as
// its board alone, and comes back as a game from that board.
bool SameGame(const GameText& a, const GameText& b) {
    return (a.fromBoard == b.fromBoard || a.game.moves.empty()) &&
           std::memcmp(a.start, b.start, sizeof a.start) == 0 && a.startSide == b.startSide &&
           a.game.moves == b.game.moves && SameEnd(a, b);
}

// What the player is shown of a text that is no game, and that a game comes back the same.
void CheckRead(const GameText& read, const std::string& text, int first) {
    if (!read.ok()) {
        Check(!ProblemText(read).empty(), "refused without words", text);
        Check(read.place >= 0 && read.place <= static_cast<int>(text.size()) + 1,
              "a place outside the text", text);
        Check(read.game.moves.empty(), "moves kept from a refused text", text);
        return;
    }
    Check(read.game.firstToMove == first, "another side as black", text);
    Check(read.game.moves.size() <= 60, "more moves than a game has", text);
    // The copy the window makes of it: where it began, its moves and the board line of its end.
    const std::string copy = GameLineText(read, true);
    const GameText again = ReadGameText(copy, first);
    Check(again.ok(), "its copy is refused", text + "\ncopy: " + copy);
    Check(SameGame(again, read), "its copy reads back otherwise", text + "\ncopy: " + copy);
    if (!read.fromBoard) {
        GameText replayed;
        Check(ReplayGame(read.game, replayed) && SameEnd(replayed, read),
              "its moves replay otherwise", text);
    }
    // Its file, read with the other side as the guess: the header decides.
    const GameFileRead file = ReadGameFile(GameFileText(read, {"2026-12-18", "Mestre"}), 3 - first);
    Check(file.hasHeader && file.game.ok() && SameGame(file.game, read) &&
              file.game.game.firstToMove == first,
          "its file reads back otherwise", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int first : {kPlayer, kCpu}) {
        CheckRead(ReadGameText(text, first), text, first);
        const GameFileRead file = ReadGameFile(text, first);
        if (!file.hasHeader)
            CheckRead(file.game, text, first);
        else if (file.game.ok())
            CheckRead(file.game, text, file.game.game.firstToMove);
        else
            Check(!ProblemText(file.game).empty(), "a file refused without words", text);
    }
    return 0;
}
