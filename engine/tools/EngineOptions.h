// The options of the engine program, vorela-engine, and its help text.
#pragma once

#include "Player.h"
#include "SolveLine.h"

#include <string>
#include <vector>

namespace engine {

struct EngineOptions {
    PlayerSettings player;
    bool solve = false;      // solve positions from standard input instead of speaking GTP
    SolveLimits solveLimits; // each line's, from --nodes and --time
    bool help = false;
};

// The longest --time accepted, in seconds.
constexpr double kMaxPaceSeconds = 3600;
// The most --threads accepted.
constexpr int kMaxThreads = 256;

// Reads the options that follow the program's name; false, with what is wrong, for a bad one.
bool ParseEngineOptions(const std::vector<std::string>& args, EngineOptions& options,
                        std::string& error);

// What --help prints.
extern const char kEngineUsage[];

} // namespace engine
