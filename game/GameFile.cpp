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

} // namespace

std::string GameFileText(const GameRecord& game, const GameFileInfo& info) {
    std::string result = "em andamento";
    GameText end;
    if (ReplayGame(game, end) && end.gameOver) {
        GameState counter;
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 8; ++r)
                counter.m_board[c][r] = end.board[c][r];
        const GameState::DiscCount discs = counter.CountedDiscs();
        result =
            "jogador " + std::to_string(discs.player) + ", computador " + std::to_string(discs.cpu);
    }
    return kHeaderStart + OneLine(info.date) + kLevelField + OneLine(info.level) +
           (game.firstToMove == kCpu ? kFirstCpu : kFirstPlayer) + kResultField + result + "\r\n" +
           TranscriptOf(game) + "\r\n";
}

GameFileRead ReadGameFile(const std::string& text, int firstToMove) {
    GameFileRead read;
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
