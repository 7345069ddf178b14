// The GTP session: the protocol's framing, its commands, and the game record they play on.
#include "Gtp.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace engine {
namespace {

const char kSyntaxPlay[] = "syntax error: play <black|white> <move|pass>";
const char kSyntaxGenMove[] = "syntax error: genmove <black|white>";

// The line as GTP reads it: control characters other than tab gone, a comment from '#' on gone,
// tabs as spaces; then split at the spaces.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (const char ch : line) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '#')
            break;
        if (c == ' ' || c == '\t') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else if (c >= 32 && c != 127) {
            word += ch;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

bool IsNumber(const std::string& word) {
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool ParseColor(const std::string& word, bool& black) {
    const std::string color = Lower(word);
    if (color == "black" || color == "b")
        black = true;
    else if (color == "white" || color == "w")
        black = false;
    else
        return false;
    return true;
}

const char* ColorName(bool black) {
    return black ? "black" : "white";
}

// Seconds on a clock: a finite number, not negative.
bool ParseSeconds(const std::string& word, double& seconds) {
    if (word.empty() || !(std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '.'))
        return false;
    char* end = nullptr;
    seconds = std::strtod(word.c_str(), &end);
    return *end == '\0' && std::isfinite(seconds);
}

// A whole number, of moves or squares, small enough for any game.
bool ParseCount(const std::string& word, int& count) {
    const std::size_t digits = word.find_first_not_of('0');
    if (!IsNumber(word) || (digits != std::string::npos && word.size() - digits > 6))
        return false;
    count = std::atoi(word.c_str());
    return true;
}

// Black's final disc difference as GTP writes it: "B+n", "W+n" or "0".
std::string ScoreText(int blackMargin) {
    if (blackMargin == 0)
        return "0";
    return (blackMargin > 0 ? "B+" : "W+") + std::to_string(std::abs(blackMargin));
}

} // namespace

const GtpSession::Command GtpSession::kCommands[] = {
    {"protocol_version", &GtpSession::ProtocolVersion},
    {"name", &GtpSession::Name},
    {"version", &GtpSession::Version},
    {"known_command", &GtpSession::KnownCommand},
    {"list_commands", &GtpSession::ListCommands},
    {"quit", &GtpSession::Quit},
    {"boardsize", &GtpSession::BoardSize},
    {"clear_board", &GtpSession::ClearBoard},
    {"play", &GtpSession::Play},
    {"genmove", &GtpSession::GenMove},
    {"undo", &GtpSession::Undo},
    {"showboard", &GtpSession::ShowBoard},
    {"final_score", &GtpSession::FinalScoreCommand},
    {"time_settings", &GtpSession::TimeSettings},
    {"time_left", &GtpSession::TimeLeft},
    {"vorela-level", &GtpSession::VorelaLevel},
};

GtpSession::GtpSession(const PlayerSettings& settings)
    : m_player(settings), m_position(StartPosition()) {}

std::string GtpSession::Execute(const std::string& line) {
    std::vector<std::string> words = Words(line);
    if (words.empty())
        return "";
    std::string id;
    if (IsNumber(words.front())) {
        id = words.front();
        words.erase(words.begin());
    }
    Reply reply{false, "syntax error: a command is missing after the id"};
    if (!words.empty()) {
        reply = {false, "unknown command"};
        const Arguments args(words.begin() + 1, words.end());
        for (const Command& command : kCommands)
            if (words.front() == command.name)
                reply = (this->*command.handler)(args);
    }
    std::string answer = (reply.success ? "=" : "?") + id;
    if (!reply.text.empty())
        answer += (reply.text.front() == '\n' ? "" : " ") + reply.text;
    return answer + "\n\n";
}

GtpSession::Reply GtpSession::ProtocolVersion(const Arguments&) {
    return {true, "2"};
}

GtpSession::Reply GtpSession::Name(const Arguments&) {
    return {true, "Vorela"};
}

GtpSession::Reply GtpSession::Version(const Arguments&) {
    return {true, VORELA_VERSION};
}

GtpSession::Reply GtpSession::KnownCommand(const Arguments& args) {
    if (args.size() != 1)
        return {false, "syntax error: known_command <command>"};
    const bool known = std::any_of(std::begin(kCommands), std::end(kCommands),
                                   [&](const Command& c) { return args[0] == c.name; });
    return {true, known ? "true" : "false"};
}

GtpSession::Reply GtpSession::ListCommands(const Arguments&) {
    std::string names;
    for (const Command& command : kCommands)
        names += (names.empty() ? "" : "\n") + std::string(command.name);
    return {true, names};
}

GtpSession::Reply GtpSession::Quit(const Arguments&) {
    m_quit = true;
    return {true, ""};
}

GtpSession::Reply GtpSession::BoardSize(const Arguments& args) {
    int size = 0;
    if (args.size() != 1 || !ParseCount(args[0], size))
        return {false, "syntax error: boardsize <size>"};
    if (size != 8)
        return {false, "unacceptable size"};
    return ClearBoard({});
}

GtpSession::Reply GtpSession::ClearBoard(const Arguments& args) {
    if (!args.empty())
        return {false, "syntax error: clear_board takes no arguments"};
    m_position = StartPosition();
    m_blackToMove = true;
    m_history.clear();
    m_clocks[0] = m_clocks[1] = m_startClock;
    m_player.NewGame();
    return {true, ""};
}

bool GtpSession::TakeTurn(bool black, bool& passInserted, std::string& error) const {
    passInserted = black != m_blackToMove;
    if (passInserted && LegalMoves(m_position)) {
        error = std::string("not ") + ColorName(black) + "'s turn: " + ColorName(m_blackToMove) +
                " is to move";
        return false;
    }
    return true;
}

void GtpSession::Record(int move, bool inserted) {
    m_history.push_back(Ply{m_position, m_blackToMove, inserted});
    m_position = move == kPassMove ? PassMove(m_position) : PlayMove(m_position, move);
    m_blackToMove = !m_blackToMove;
}

GtpSession::Reply GtpSession::Play(const Arguments& args) {
    bool black = true;
    if (args.size() != 2 || !ParseColor(args[0], black))
        return {false, kSyntaxPlay};
    const int move = ParseMove(args[1]);
    if (move == kNoSquare)
        return {false, "syntax error: '" + args[1] + "' is not a move (a1 to h8, or pass)"};
    bool passInserted = false;
    std::string error;
    if (!TakeTurn(black, passInserted, error))
        return {false, error};
    const Position mover = passInserted ? PassMove(m_position) : m_position;
    const Bitboard legal = LegalMoves(mover);
    if (move == kPassMove ? legal != 0 : (legal & SquareBit(move)) == 0)
        return {false, "illegal move"};
    if (passInserted)
        Record(kPassMove, true);
    Record(move, false);
    return {true, ""};
}

GtpSession::Reply GtpSession::GenMove(const Arguments& args) {
    bool black = true;
    if (args.size() != 1 || !ParseColor(args[0], black))
        return {false, kSyntaxGenMove};
    bool passInserted = false;
    std::string error;
    if (!TakeTurn(black, passInserted, error))
        return {false, error};
    if (passInserted)
        Record(kPassMove, true);
    PlayerClock& clock = m_clocks[black ? 0 : 1];
    const auto start = std::chrono::steady_clock::now();
    int move = m_player.ChooseMove(m_position, clock);
    clock.Spend(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // A finished game: the side named passes, as GTP has it.
    if (move == kNoSquare)
        move = kPassMove;
    Record(move, false);
    return {true, SquareName(move)};
}

GtpSession::Reply GtpSession::Undo(const Arguments& args) {
    if (!args.empty())
        return {false, "syntax error: undo takes no arguments"};
    if (m_history.empty())
        return {false, "cannot undo"};
    // The last move goes, and with it the pass put in for the other side before it.
    do {
        m_position = m_history.back().before;
        m_blackToMove = m_history.back().blackBefore;
        m_history.pop_back();
    } while (!m_history.empty() && m_history.back().inserted);
    return {true, ""};
}

GtpSession::Reply GtpSession::ShowBoard(const Arguments& args) {
    if (!args.empty())
        return {false, "syntax error: showboard takes no arguments"};
    const std::string board = BoardText(m_position, m_blackToMove);
    const Bitboard legal = LegalMoves(m_position);
    std::ostringstream text;
    text << "\n   a b c d e f g h\n";
    for (int row = 0; row < 8; ++row) {
        text << ' ' << row + 1;
        for (int column = 0; column < 8; ++column) {
            const int square = SquareOf(column, row);
            const char c = board[square];
            text << ' ' << (c != '-' ? c : (legal & SquareBit(square)) ? '*' : '.');
        }
        text << ' ' << row + 1 << '\n';
    }
    text << "   a b c d e f g h\n";
    const int black = PopCount(m_blackToMove ? m_position.player : m_position.opponent);
    const int white = PopCount(m_blackToMove ? m_position.opponent : m_position.player);
    text << "X black " << black << ", O white " << white << "; ";
    if (IsGameOver(m_position))
        text << "game over";
    else
        text << ColorName(m_blackToMove) << " (" << (m_blackToMove ? 'X' : 'O') << ") to move"
             << (legal ? ", * its moves" : ", must pass");
    return {true, text.str()};
}

GtpSession::Reply GtpSession::FinalScoreCommand(const Arguments& args) {
    if (!args.empty())
        return {false, "syntax error: final_score takes no arguments"};
    const int sign = m_blackToMove ? 1 : -1;
    // Before the end, the discs as they stand: the empty squares have no owner yet.
    const int margin =
        IsGameOver(m_position) ? FinalScore(m_position) : m_position.DiscDifference();
    return {true, ScoreText(sign * margin)};
}

GtpSession::Reply GtpSession::TimeSettings(const Arguments& args) {
    double mainTime = 0, byoYomiTime = 0;
    int stones = 0;
    if (args.size() != 3 || !ParseSeconds(args[0], mainTime) ||
        !ParseSeconds(args[1], byoYomiTime) || !ParseCount(args[2], stones))
        return {false, "syntax error: time_settings <main time> <byo-yomi time> <byo-yomi stones>"};
    m_startClock = PlayerClock::FromSettings(mainTime, byoYomiTime, stones);
    m_clocks[0] = m_clocks[1] = m_startClock;
    return {true, ""};
}

GtpSession::Reply GtpSession::TimeLeft(const Arguments& args) {
    bool black = true;
    double seconds = 0;
    int stones = 0;
    if (args.size() != 3 || !ParseColor(args[0], black) || !ParseSeconds(args[1], seconds) ||
        !ParseCount(args[2], stones))
        return {false, "syntax error: time_left <black|white> <time> <stones>"};
    m_clocks[black ? 0 : 1].Report(seconds, stones);
    return {true, ""};
}

GtpSession::Reply GtpSession::VorelaLevel(const Arguments& args) {
    const PlayerSettings& now = m_player.Settings();
    if (args.empty())
        return {true, now.level == Level::Mestre
                          ? std::string(LevelName(now.level))
                          : std::string(LevelName(now.level)) + " " + StrategyName(now.strategy)};
    Level level = Level::Mestre;
    LevelStrategy strategy = LevelStrategy::Positional;
    if (args.size() > 2 || !ParseLevel(args[0], level) ||
        (args.size() == 2 && !ParseStrategy(args[1], strategy)))
        return {false, "syntax error: vorela-level <facil|medio|dificil|mestre> "
                       "[posicional|mobilidade]"};
    if (level == Level::Mestre && args.size() == 2)
        return {false, "syntax error: the strategy is for facil, medio and dificil"};
    m_player.SetLevel(level, strategy);
    return {true, ""};
}

} // namespace engine
