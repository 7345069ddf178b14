// Game files: the header line and the transcript, written and read back.
#include "GameFile.h"

namespace {

const char kHeaderStart[] = "# Vorela: partida em ";
const char kLevelField[] = "; nível ";
const char kFirstCpu[] = "; começou o computador";
const char kFirstPlayer[] = "; começou o jogador";
const char kResultField[] = "; resultado: ";

// A field as it may stand in the header line: no line break, no control character.
std::string OneLine(const std::string& text) {
    std::string line = text;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return line;
}

// The text between `field` and the next ';' (or the end of the line) in `line`; empty without it.
std::string FieldOf(const std::string& line, const std::string& field) {
    const std::size_t start = line.find(field);
    if (start == std::string::npos)
        return "";
    const std::size_t from = start + field.size();
    const std::size_t end = line.find(';', from);
    return line.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

void AppendUtf8(std::string& out, unsigned point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// The UTF-8 of a text in UTF-16 after its byte order mark (`bigEndian` as the mark says). A unit
// left over, or a surrogate without its pair, becomes U+FFFD, which the reader then names.
std::string Utf8FromUtf16(const std::string& bytes, bool bigEndian) {
    std::string out;
    const auto unit = [&](std::size_t i) {
        const unsigned first = static_cast<unsigned char>(bytes[i]);
        const unsigned second = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    };
    std::size_t i = 2;
    for (; i + 1 < bytes.size(); i += 2) {
        const unsigned u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const unsigned low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);
    }
    if (i < bytes.size())
        AppendUtf8(out, 0xFFFD);
    return out;
}

std::string Header(int firstToMove, const GameFileInfo& info, const std::string& result) {
    return kHeaderStart + OneLine(info.date) + kLevelField + OneLine(info.level) +
           (firstToMove == kCpu ? kFirstCpu : kFirstPlayer) + kResultField + result + "\r\n";
}

} // namespace

std::string GameFileText(const GameText& game, const GameFileInfo& info) {
    std::string result = "em andamento";
    if (game.gameOver) {
        GameState counter;
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 8; ++r)
                counter.m_board[c][r] = game.board[c][r];
        const GameState::DiscCount discs = counter.CountedDiscs();
        result =
            "jogador " + std::to_string(discs.player) + ", computador " + std::to_string(discs.cpu);
    }
    // A game before its first move is an empty line of moves.
    const std::string line = GameLineText(game, false);
    return Header(game.game.firstToMove, info, result) + (line.empty() ? "\r\n" : line);
}

std::string GameFileText(const GameRecord& game, const GameFileInfo& info) {
    GameText end;
    if (!ReplayGame(game, end)) {
        // No game of the rules: its moves as they are, without a result.
        end = GameText();
        end.game = game;
    }
    return GameFileText(end, info);
}

GameFileRead ReadGameFile(const std::string& bytes, int firstToMove) {
    GameFileRead read;
    // Notepad's "Unicode" is UTF-16 with its byte order mark.
    const bool little = bytes.compare(0, 2, "\xFF\xFE") == 0;
    const bool big = bytes.compare(0, 2, "\xFE\xFF") == 0;
    const std::string text = little || big ? Utf8FromUtf16(bytes, big) : bytes;
    // Our header, if the file has one: the first line that begins with it.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, sizeof kHeaderStart - 1, kHeaderStart) == 0) {
            read.hasHeader = true;
            read.info.date = FieldOf(line, kHeaderStart);
            read.info.level = FieldOf(line, kLevelField);
            if (line.find(kFirstCpu) != std::string::npos)
                firstToMove = kCpu;
            else if (line.find(kFirstPlayer) != std::string::npos)
                firstToMove = kPlayer;
            break;
        }
        start = end + 1;
    }
    read.game = ReadGameText(text, firstToMove, true);
    if (read.game.problem == GameTextProblem::Empty && read.hasHeader) {
        // A game saved before its first move.
        GameRecord start;
        start.firstToMove = firstToMove;
        ReplayGame(start, read.game);
    }
    return read;
}
