// A match player that is another engine program, spoken to over its standard input and output in
// GTP (as vorela-engine speaks it): an engine of an earlier commit, say. It is told the opening
// and every move of the game, and asked for its own with genmove.
#pragma once

#include "Players.h"

#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

class GtpPlayer : public Player {
public:
    // Starts `command` (run by /bin/sh); fails with std::runtime_error if it cannot.
    explicit GtpPlayer(const std::string& command);
    // Says quit and waits for the program.
    ~GtpPlayer() override;
    GtpPlayer(const GtpPlayer&) = delete;
    GtpPlayer& operator=(const GtpPlayer&) = delete;

    void GameStarts(const std::string& openingMoves) override;
    void MovePlayed(int square) override;
    int ChooseMove(const engine::Position& p) override;

private:
    // Sends one command and returns the answer's text after "= "; a "?" answer, or a program
    // that has gone, fails with std::runtime_error.
    std::string Ask(const std::string& command);

    std::string m_command;
    pid_t m_pid = -1;
    std::FILE* m_to = nullptr;
    std::FILE* m_from = nullptr;
    engine::Position m_position; // the game as the program knows it, once the unsent are sent
    bool m_blackToMove = true;
    std::vector<int> m_unsent;    // moves of the game the program has not been told yet
    bool m_ownMoveToCome = false; // its genmove's answer, which the match reports next
};

} // namespace bench
