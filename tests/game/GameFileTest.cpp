// Game files: the header line and the transcript, round trips for both starting sides, files that
// other programs wrote, and a header in which no reader finds a move.
#include "GameFile.h"
#include "Position.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

GameRecord GameOf(const char* transcript, int firstToMove) {
    const GameText read = ReadGameText(transcript, firstToMove);
    EXPECT_TRUE(read.ok()) << transcript << ": " << ProblemText(read);
    return read.game;
}

TEST(GameFile, WritesAHeaderCommentAndTheTranscript) {
    const GameFileInfo info{"2026-12-18", "Mestre"};
    EXPECT_EQ(GameFileText(GameOf("c4c3c2b4a5f4g4c5d6", kPlayer), info),
              "# Vorela: partida em 2026-12-18; nível Mestre; começou o jogador; resultado: "
              "jogador 13, computador 0\r\nc4c3c2b4a5f4g4c5d6\r\n");
    EXPECT_EQ(GameFileText(GameOf("f5d6c3d3c4", kCpu), {"2026-12-18", "Fácil"}),
              "# Vorela: partida em 2026-12-18; nível Fácil; começou o computador; resultado: em "
              "andamento\r\nf5d6c3d3c4\r\n");
}

struct RoundTrip {
    const char* name;
    const char* transcript;
};

const RoundTrip kRoundTrips[] = {
    {"a finished game", "c4c3c2b4a5f4g4c5d6"},
    {"a game with a pass", "c4c3c2b2e6c1a1a3c5b4"},
    {"a game under way", "f5d6c3d3c4"},
    {"a game before its first move", ""},
};

TEST(GameFile, ComesBackAsItWasSavedForEitherStartingSide) {
    for (const RoundTrip& c : kRoundTrips)
        for (int first : {kPlayer, kCpu}) {
            GameRecord game;
            game.firstToMove = first;
            if (*c.transcript)
                game = GameOf(c.transcript, first);
            const GameFileInfo info{"2026-12-18", "Difícil"};
            // The file is read with the other side as the guess: the header decides.
            const GameFileRead read = ReadGameFile(GameFileText(game, info), 3 - first);
            ASSERT_TRUE(read.game.ok()) << c.name << ": " << ProblemText(read.game);
            EXPECT_TRUE(read.hasHeader) << c.name;
            EXPECT_EQ(read.info.date, info.date) << c.name;
            EXPECT_EQ(read.info.level, info.level) << c.name;
            EXPECT_EQ(read.game.game.firstToMove, first) << c.name;
            EXPECT_EQ(read.game.game.moves, game.moves) << c.name << ", first " << first;
            GameText end;
            ASSERT_TRUE(ReplayGame(game, end)) << c.name;
            EXPECT_EQ(PositionString(read.game.board), PositionString(end.board)) << c.name;
            EXPECT_EQ(read.game.sideToMove, end.sideToMove) << c.name;
        }
}

TEST(GameFile, ReadsFilesOtherProgramsWrote) {
    const char* const files[] = {
        "f5d6c3d3c4",
        "f5d6c3d3c4\n",
        ("\xEF\xBB\xBF"
         "f5d6c3d3c4\r\n"),
        "# a comment of some other program: c4 d3\n  # and another\nf5 d6 c3\nd3 c4\n",
        "1. f5 d6\n2. c3 d3\n3. c4\n",
        "---------------------------OX------XO--------------------------- X", // a board
    };
    for (const char* text : files) {
        const GameFileRead read = ReadGameFile(text, kPlayer);
        ASSERT_TRUE(read.game.ok()) << text << ": " << ProblemText(read.game);
        EXPECT_FALSE(read.hasHeader) << text;
        if (!read.game.fromBoard) {
            EXPECT_EQ(TranscriptOf(read.game.game), "f5d6c3d3c4") << text;
        }
        EXPECT_EQ(read.game.game.firstToMove, kPlayer) << text;
    }
}

TEST(GameFile, AFaultyFileSaysWhereInTheFile) {
    const GameFileRead bad =
        ReadGameFile("# Vorela: partida em 2026-12-18; nível Médio; começou o jogador; "
                     "resultado: em andamento\r\nf5 z6\r\n",
                     kPlayer);
    EXPECT_EQ(bad.game.problem, GameTextProblem::NotASquare);
    EXPECT_EQ(bad.game.written, "z");
    EXPECT_EQ(bad.game.place, 94); // the header's 88 characters, CR LF, "f5 ", then "z"

    const GameFileRead empty = ReadGameFile("# only a comment\n", kPlayer);
    EXPECT_EQ(empty.game.problem, GameTextProblem::Empty);

    const GameFileRead huge = ReadGameFile(std::string(kMaxGameFileBytes + 1, ' '), kPlayer);
    EXPECT_EQ(huge.game.problem, GameTextProblem::TooLong);
    // A file may be longer than a pasted text: comments of other programs.
    const GameFileRead commented =
        ReadGameFile("#" + std::string(kMaxGameTextBytes, 'x') + "\nf5\n", kPlayer);
    EXPECT_TRUE(commented.game.ok()) << ProblemText(commented.game);
}

// The bytes of `text` (ASCII and Latin-1 letters here) in UTF-16 with its byte order mark.
std::string Utf16(const std::string& utf8, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned point = static_cast<unsigned char>(utf8[i]);
        if (point >= 0xC0) // two bytes of UTF-8
            point = ((point & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
        const char high = static_cast<char>(point >> 8);
        const char low = static_cast<char>(point & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

TEST(GameFile, ReadsNotepadsUnicodeEitherWay) {
    const GameRecord game = GameOf("f5d6c3d3c4", kCpu);
    const std::string file = GameFileText(game, {"2026-12-18", "Médio"});
    for (bool big : {false, true}) {
        const GameFileRead read = ReadGameFile(Utf16(file, big), kPlayer);
        ASSERT_TRUE(read.game.ok()) << ProblemText(read.game);
        EXPECT_EQ(read.info.level, "Médio");
        EXPECT_EQ(read.game.game.moves, game.moves);
    }
    // A lone surrogate, or a byte left over, is a character the reader names.
    const GameFileRead lone = ReadGameFile(std::string("\xFF\xFE"
                                                       "f\x00"
                                                       "5\x00\x00\xD8",
                                                       8),
                                           kPlayer);
    EXPECT_EQ(lone.game.problem, GameTextProblem::NotASquare);
    EXPECT_EQ(lone.game.written, "\xEF\xBF\xBD");
    const GameFileRead odd = ReadGameFile(std::string("\xFE\xFF\x00"
                                                      "f\x00"
                                                      "5\x00",
                                                      7),
                                          kPlayer);
    EXPECT_EQ(odd.game.problem, GameTextProblem::NotASquare);
    EXPECT_EQ(odd.game.place, 3);
}

TEST(GameFile, AGameFromABoardIsSavedAsItsBoard) {
    for (int first : {kPlayer, kCpu}) {
        GameText board = ReadGameText(
            "---------------------------OX------XO--------------------------- O", first);
        ASSERT_TRUE(board.ok()) << ProblemText(board);
        const std::string file = GameFileText(board, {"2026-12-18", "Fácil"});
        EXPECT_EQ(file.substr(file.find('\n') + 1),
                  "---------------------------OX------XO--------------------------- O\r\n");
        const GameFileRead read = ReadGameFile(file, 3 - first);
        ASSERT_TRUE(read.game.ok()) << ProblemText(read.game);
        EXPECT_TRUE(read.game.fromBoard);
        EXPECT_EQ(read.game.game.firstToMove, first);
        EXPECT_EQ(PositionString(read.game.board), PositionString(board.board));
        EXPECT_EQ(read.game.sideToMove, board.sideToMove);

        // Played on from the board, it is saved as its board and then the moves made from it.
        const GameText played = ReadGameText(
            "---------------------------OX------XO--------------------------- X\r\nf5d6c3", first);
        ASSERT_TRUE(played.ok()) << ProblemText(played);
        const std::string saved = GameFileText(played, {"2026-12-18", "Fácil"});
        EXPECT_EQ(saved.substr(saved.find('\n') + 1),
                  "---------------------------OX------XO--------------------------- X\r\n"
                  "f5d6c3\r\n");
        const GameFileRead again = ReadGameFile(saved, 3 - first);
        ASSERT_TRUE(again.game.ok()) << ProblemText(again.game);
        EXPECT_TRUE(again.game.fromBoard);
        EXPECT_EQ(again.game.game.moves, played.game.moves);
        EXPECT_EQ(PositionString(again.game.start), PositionString(board.board));
        EXPECT_EQ(PositionString(again.game.board), PositionString(played.board));
    }
}

// Whether `line` holds a letter a-h followed, past anything but letters and digits, by a digit
// 1-8: what a reader that picks squares out of any text would take for a move.
bool NamesASquare(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char letter = static_cast<char>(line[i] | 0x20);
        if (letter < 'a' || letter > 'h')
            continue;
        std::size_t j = i + 1;
        while (j < line.size() && !std::isalnum(static_cast<unsigned char>(line[j])) &&
               static_cast<unsigned char>(line[j]) < 0x80)
            ++j;
        if (j < line.size() && line[j] >= '1' && line[j] <= '8')
            return true;
    }
    return false;
}

TEST(GameFile, TheHeaderNamesNoSquare) {
    ASSERT_TRUE(NamesASquare("nível: a 1")); // the check itself sees one
    for (const char* level : {"Fácil", "Médio", "Difícil", "Mestre"})
        for (int first : {kPlayer, kCpu})
            for (const char* transcript : {"c4c3c2b4a5f4g4c5d6", "f5d6c3d3c4", ""}) {
                GameRecord game{first, {}};
                if (*transcript)
                    game = GameOf(transcript, first);
                const std::string text = GameFileText(game, {"2026-12-18", level});
                const std::string header = text.substr(0, text.find('\n'));
                EXPECT_FALSE(NamesASquare(header)) << header;
            }
}

} // namespace
