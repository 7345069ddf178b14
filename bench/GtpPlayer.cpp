// The GTP player: a child process with two pipes.
#include "GtpPlayer.h"

#include <csignal>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {
namespace {

const char* Colour(bool black) {
    return black ? "black" : "white";
}

} // namespace

GtpPlayer::GtpPlayer(const std::string& command) : m_command(command) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0)
        throw std::runtime_error("gtp: no pipe for '" + command + "'");
    if (pipe(fromChild) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        throw std::runtime_error("gtp: no pipe for '" + command + "'");
    }
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error("gtp: cannot start '" + command + "'");
    if (m_pid == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        close(toChild[0]);
        close(toChild[1]);
        close(fromChild[0]);
        close(fromChild[1]);
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    m_to = fdopen(toChild[1], "w");
    m_from = fdopen(fromChild[0], "r");
    // A program that dies must not take the match with it: writes to it then fail instead.
    std::signal(SIGPIPE, SIG_IGN);
}

GtpPlayer::~GtpPlayer() {
    if (m_to) {
        std::fputs("quit\n", m_to);
        std::fclose(m_to);
    }
    if (m_from)
        std::fclose(m_from);
    if (m_pid > 0)
        waitpid(m_pid, nullptr, 0);
}

std::string GtpPlayer::Ask(const std::string& command) {
    if (std::fprintf(m_to, "%s\n", command.c_str()) < 0 || std::fflush(m_to) != 0)
        throw std::runtime_error("gtp: '" + m_command + "' no longer reads its commands");
    // The answer is "=" or "?" and its text, then lines to the first empty one. Anything else
    // is not GTP: the player gives up at once rather than wait for the empty line.
    std::string answer, line;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, m_from)) {
        line += buffer;
        if (line.back() != '\n')
            continue;
        line.pop_back();
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (answer.empty() && line.empty())
            continue;
        if (line.empty())
            break;
        if (answer.empty() && line[0] != '=' && line[0] != '?')
            break;
        answer += line;
        line.clear();
    }
    if (answer.empty() || answer[0] != '=')
        throw std::runtime_error("gtp: '" + m_command + "' answered '" +
                                 (answer.empty() ? line : answer) + "' to '" + command + "'");
    const std::size_t text = answer.find_first_not_of(' ', 1);
    return text == std::string::npos ? "" : answer.substr(text);
}

void GtpPlayer::GameStarts(const std::string& openingMoves) {
    Ask("clear_board");
    m_position = engine::StartPosition();
    m_blackToMove = true;
    m_unsent.clear();
    m_ownMoveToCome = false;
    for (std::size_t i = 0; i + 1 < openingMoves.size(); i += 2)
        m_unsent.push_back(engine::ParseMove(openingMoves.substr(i, 2)));
}

void GtpPlayer::MovePlayed(int square) {
    if (m_ownMoveToCome)
        m_ownMoveToCome = false;
    else
        m_unsent.push_back(square);
}

int GtpPlayer::ChooseMove(const engine::Position& p) {
    for (const int square : m_unsent) {
        // A pass goes unsaid: the program puts it in when the same side moves again.
        if (square != engine::kPassMove) {
            Ask(std::string("play ") + Colour(m_blackToMove) + " " + engine::SquareName(square));
            m_position = engine::PlayMove(m_position, square);
        } else {
            m_position = engine::PassMove(m_position);
        }
        m_blackToMove = !m_blackToMove;
    }
    m_unsent.clear();
    if (m_position != p)
        throw std::runtime_error("gtp: the game told to '" + m_command + "' is not the one played");
    const std::string answer = Ask(std::string("genmove ") + Colour(m_blackToMove));
    const int square = engine::ParseMove(answer);
    if (square < 0 || square > 63)
        throw std::runtime_error("gtp: '" + m_command + "' answered genmove with '" + answer + "'");
    // The program has played it already: the match's report of it is not sent again.
    m_position = engine::PlayMove(m_position, square);
    m_blackToMove = !m_blackToMove;
    m_ownMoveToCome = true;
    return square;
}

} // namespace bench
