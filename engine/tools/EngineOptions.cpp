// The engine program's options.
#include "EngineOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine {

const char kEngineUsage[] =
    R"(usage: vorela-engine [OPTIONS]

Vorela's Reversi engine. Without --solve it speaks GTP version 2 on standard input and output
(commands: list_commands); moves are a column a-h and a row 1-8, a1 top left; black moves first.

  --level LEVEL       facil, medio, dificil (the game's own levels) or mestre (default)
  --strategy NAME     posicional (default) or mobilidade, for facil, medio and dificil
  --time SECONDS      Mestre's time a move (default 1); with a GTP clock, the most a move takes
  --depth N           Mestre searches N plies at most
  --nodes N           Mestre stops after about N positions
                      (--depth or --nodes without --time: the same moves every run, no time
                      limit unless the GTP clock sets one)
  --threads N         threads of Mestre's search, and of --solve (default: the machine's cores;
                      1 with --depth or --nodes, so that the moves and the answers repeat)
  --solve             read positions from standard input, one a line: 64 squares a1..h1, a2..h2,
                      ..., h8 (X black, O white, - or . empty), a space, the side to move (X or O);
                      answer each with "<best move> <exact score> <nodes> <seconds>", the score
                      for the side to move ("pass" where it has no move), or with
                      "error: line N: ..." for a malformed line; blank lines are skipped;
                      --nodes and --time limit each line (default 60 seconds), which then may
                      answer "unsolved <nodes> <seconds>"
  --help              this text

Exit status: 0; 1 after --solve if any line was malformed or unsolved; 2 for a bad option.
)";

namespace {

bool ParseCount(const std::string& text, std::uint64_t most, std::uint64_t& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0 && value >= 1 && value <= most;
}

} // namespace

bool ParseEngineOptions(const std::vector<std::string>& args, EngineOptions& options,
                        std::string& error) {
    bool strategyGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        const std::size_t equals = name.find('=');
        if (name.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            hasValue = true;
        }
        const bool takesValue = name == "--level" || name == "--strategy" || name == "--time" ||
                                name == "--depth" || name == "--nodes" || name == "--threads";
        if (takesValue && !hasValue) {
            if (i + 1 == args.size()) {
                error = name + " needs a value";
                return false;
            }
            value = args[++i];
        } else if (!takesValue && hasValue) {
            error = name + " takes no value";
            return false;
        }

        PlayerSettings& player = options.player;
        if (name == "--level") {
            if (!ParseLevel(value, player.level)) {
                error = "--level: '" + value + "' is not facil, medio, dificil or mestre";
                return false;
            }
        } else if (name == "--strategy") {
            if (!ParseStrategy(value, player.strategy)) {
                error = "--strategy: '" + value + "' is not posicional or mobilidade";
                return false;
            }
            strategyGiven = true;
        } else if (name == "--time") {
            char* end = nullptr;
            const double seconds = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !(seconds > 0 && seconds <= kMaxPaceSeconds)) {
                error = "--time: '" + value + "' is not a number of seconds above 0 and up to " +
                        std::to_string(static_cast<int>(kMaxPaceSeconds));
                return false;
            }
            player.pace = seconds;
            player.paceGiven = true;
        } else if (name == "--depth") {
            std::uint64_t depth = 0;
            if (!ParseCount(value, 60, depth)) {
                error = "--depth: '" + value + "' is not a number of plies from 1 to 60";
                return false;
            }
            player.depth = static_cast<int>(depth);
        } else if (name == "--nodes") {
            if (!ParseCount(value, 1000000000000000ULL, player.nodes)) {
                error = "--nodes: '" + value + "' is not a number from 1 to 10^15";
                return false;
            }
        } else if (name == "--threads") {
            std::uint64_t threads = 0;
            if (!ParseCount(value, kMaxThreads, threads)) {
                error = "--threads: '" + value + "' is not a number from 1 to " +
                        std::to_string(kMaxThreads);
                return false;
            }
            player.threads = static_cast<int>(threads);
        } else if (name == "--solve") {
            options.solve = true;
        } else if (name == "--help" || name == "-h") {
            options.help = true;
        } else {
            error = "unknown option '" + name + "'";
            return false;
        }
    }
    options.solveLimits.nodes = options.player.nodes;
    // As in play: the machine's cores, unless a node budget should stop every run at the same
    // place.
    options.solveLimits.threads = SearchThreads(options.player);
    if (options.player.paceGiven)
        options.solveLimits.seconds = options.player.pace;
    if (strategyGiven && options.player.level == Level::Mestre) {
        error = "--strategy is for the levels facil, medio and dificil";
        return false;
    }
    return true;
}

} // namespace engine
