// The engine program's parts that need no process: its options and its --solve lines.
#include "EngineOptions.h"
#include "Search.h"
#include "SolveLine.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace engine;

// clang-format off
// Six empty squares, black to move: h2 alone holds the draw.
const char kSixEmpties[] =
    "XXXXXXXO" "OOOXXXO-" "OOXOXO--" "OXOXOOO-" "OXOOXOOO" "OXOXOXO-" "OOOOOOOO" "OOOOOOO-" " X";
// Black has no move; white plays on and black still ends 10 ahead.
const char kBlackPasses[] =
    "-XXXXXXX" "--XOXX-X" "XXXXXXXX" "XXOXOXOX" "XOXOXOXX" "XXOXOXXX" "XXOOXXXO" "OOOXXXXX" " X";
// Finished with empty squares: white has no disc left, and the empties go to black.
const char kWhiteWipedOut[] =
    "XXXXXXXX" "XXXXXXXX" "XXXXXXXX" "XXX--XXX" "XXXXXXXX" "XXXXXXXX" "XXXXXXXX" "XXXXXXXX" " O";
// clang-format on

TEST(SolveLine, AnswersMoveScoreNodesAndSeconds) {
    struct Case {
        const char* name;
        std::string line;
        const char* moveAndScore;
    };
    const Case cases[] = {
        {"a best move", kSixEmpties, "h2 0"},
        {"the same with dots, lower case and blanks around",
         "  " + std::regex_replace(std::string(kSixEmpties), std::regex("-"), ".") + "\t ", "h2 0"},
        {"the side to move passes", kBlackPasses, "pass 10"},
        {"a finished game, scored for the side to move", kWhiteWipedOut, "pass -64"},
    };
    const std::regex answerFormat(R"(([a-h][1-8]|pass) -?\d+ \d+ \d+\.\d{3})");
    for (const Case& c : cases) {
        std::string answer;
        EXPECT_TRUE(SolveLine(c.line, 4, SolveLimits{}, answer)) << c.name << ": " << answer;
        EXPECT_TRUE(std::regex_match(answer, answerFormat)) << c.name << ": " << answer;
        EXPECT_EQ(answer.substr(0, std::string(c.moveAndScore).size() + 1),
                  std::string(c.moveAndScore) + " ")
            << c.name;
    }
}

// A line is solved within its limits: from the start of the game no solve would ever end.
TEST(SolveLine, StopsAtItsLimitsUnsolved) {
    const std::string start = "---------------------------OX------XO--------------------------- X";
    const std::regex unsolvedFormat(R"(unsolved \d+ \d+\.\d{3})");
    for (const SolveLimits limits : {SolveLimits{100000, 0}, SolveLimits{0, 0.05}}) {
        std::string answer;
        EXPECT_FALSE(SolveLine(start, 1, limits, answer)) << answer;
        EXPECT_TRUE(std::regex_match(answer, unsolvedFormat)) << answer;
    }
    EXPECT_GT(SolveLimits{}.seconds, 0); // the default has a limit too
}

TEST(SolveLine, NamesTheLineAndWhatIsWrongWithIt) {
    const std::string board(kSixEmpties, 64);
    struct Case {
        const char* name;
        std::string line;
        const char* error;
    };
    const Case cases[] = {
        {"a square short", board.substr(1) + " X",
         "error: line 3: the board has 63 squares, not 64"},
        {"a square over", board + "- X", "error: line 3: the board has more than 64 squares"},
        {"a bad square", "Z" + board.substr(1) + " X",
         "error: line 3: bad character 'Z' at square a1 (X black, O white, - or . empty)"},
        {"no side to move", board,
         "error: line 3: the side to move is missing (X or O after "
         "the board)"},
        {"a bad side to move", board + " Y", "error: line 3: bad side to move 'Y' (X or O)"},
        {"text after the side", board + " X 12",
         "error: line 3: unexpected text after the "
         "side to move"},
    };
    for (const Case& c : cases) {
        std::string answer;
        EXPECT_FALSE(SolveLine(c.line, 3, SolveLimits{}, answer)) << c.name;
        EXPECT_EQ(answer, c.error) << c.name;
    }
}

TEST(EngineOptions, ReadsEachOptionAndRefusesBadOnes) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* error; // nullptr: accepted
    };
    const Case cases[] = {
        {"none", {}, nullptr},
        {"every option",
         {"--level", "dificil", "--strategy", "mobilidade", "--time", "0.5", "--depth", "8",
          "--nodes", "100000", "--threads", "2", "--solve"},
         nullptr},
        {"values after '='", {"--level=fácil", "--depth=3"}, nullptr},
        {"unknown option", {"--fast"}, "unknown option '--fast'"},
        {"a value missing", {"--depth"}, "--depth needs a value"},
        {"a value to a flag", {"--solve=yes"}, "--solve takes no value"},
        {"a bad level",
         {"--level", "expert"},
         "--level: 'expert' is not facil, medio, dificil or mestre"},
        {"a bad strategy",
         {"--level", "facil", "--strategy", "greedy"},
         "--strategy: 'greedy' is not posicional or mobilidade"},
        {"a strategy for mestre",
         {"--strategy", "mobilidade"},
         "--strategy is for the levels facil, medio and dificil"},
        {"no time",
         {"--time", "0"},
         "--time: '0' is not a number of seconds above 0 and up to 3600"},
        {"time as text",
         {"--time", "1s"},
         "--time: '1s' is not a number of seconds above 0 and up to 3600"},
        {"depth 0", {"--depth", "0"}, "--depth: '0' is not a number of plies from 1 to 60"},
        {"negative nodes", {"--nodes", "-5"}, "--nodes: '-5' is not a number from 1 to 10^15"},
        {"no threads", {"--threads", "0"}, "--threads: '0' is not a number from 1 to 256"},
        {"too many threads", {"--threads=257"}, "--threads: '257' is not a number from 1 to 256"},
    };
    for (const Case& c : cases) {
        EngineOptions options;
        std::string error;
        EXPECT_EQ(ParseEngineOptions(c.args, options, error), c.error == nullptr) << c.name;
        EXPECT_EQ(error, c.error ? c.error : "") << c.name;
    }

    EngineOptions options;
    std::string error;
    ASSERT_TRUE(ParseEngineOptions({"--level", "Difícil", "--strategy", "mobilidade", "--time",
                                    "0.5", "--depth", "8", "--nodes", "100000"},
                                   options, error));
    EXPECT_EQ(options.player.level, Level::Dificil);
    EXPECT_EQ(options.player.strategy, LevelStrategy::Mobility);
    EXPECT_DOUBLE_EQ(options.player.pace, 0.5);
    EXPECT_TRUE(options.player.paceGiven);
    EXPECT_EQ(options.player.depth, 8);
    EXPECT_EQ(options.player.nodes, 100000u);
    EXPECT_EQ(options.player.threads, 0); // not asked for: SearchThreads decides
    EXPECT_FALSE(options.solve);
    ASSERT_TRUE(ParseEngineOptions({"--threads", "3"}, options, error));
    EXPECT_EQ(options.player.threads, 3);

    // With --solve, --nodes and --time limit each line; the threads are those of play: one
    // under a node budget, whose answers then repeat.
    EngineOptions solving;
    ASSERT_TRUE(
        ParseEngineOptions({"--solve", "--nodes", "5000", "--time", "2.5"}, solving, error));
    EXPECT_EQ(solving.solveLimits.nodes, 5000u);
    EXPECT_DOUBLE_EQ(solving.solveLimits.seconds, 2.5);
    EXPECT_EQ(solving.solveLimits.threads, 1);
    EngineOptions byDefault;
    ASSERT_TRUE(ParseEngineOptions({"--solve"}, byDefault, error));
    EXPECT_EQ(byDefault.solveLimits.nodes, 0u);
    EXPECT_DOUBLE_EQ(byDefault.solveLimits.seconds, kDefaultSolveSeconds);
    EXPECT_EQ(byDefault.solveLimits.threads, MachineThreads());
    EngineOptions threaded;
    ASSERT_TRUE(
        ParseEngineOptions({"--solve", "--nodes", "5000", "--threads", "2"}, threaded, error));
    EXPECT_EQ(threaded.solveLimits.threads, 2);
}

// Mestre searches on every core unless its play must repeat: a depth or node limit gives one
// thread, unless more are asked for.
TEST(EngineOptions, ThreadsAreTheMachinesCoresUnlessTheLimitsAreFixed) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int threads;
    };
    const Case cases[] = {
        {"a time budget", {}, MachineThreads()},
        {"a pace asked for", {"--time", "0.5"}, MachineThreads()},
        {"a depth", {"--depth", "8"}, 1},
        {"a node budget", {"--nodes", "100000"}, 1},
        {"a node budget and two threads", {"--nodes", "100000", "--threads", "2"}, 2},
        {"three threads", {"--threads", "3"}, 3},
    };
    for (const Case& c : cases) {
        EngineOptions options;
        std::string error;
        ASSERT_TRUE(ParseEngineOptions(c.args, options, error)) << c.name << ": " << error;
        EXPECT_EQ(SearchThreads(options.player), c.threads) << c.name;
    }
    EXPECT_GE(MachineThreads(), 1);
}

} // namespace
