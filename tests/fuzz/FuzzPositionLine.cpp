// The fuzz target over the position lines of vorela-engine --solve: whatever the line, the parser
// either says what is wrong or gives a position whose text reads back the same; every position is
// solved and searched under a small node budget (whatever its number of moves), the solve answered
// in the program's format and the search with a legal move.
#include "Position.h"
#include "Search.h"
#include "SolveLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A few milliseconds of work for any position, without a clock: the same run every time.
const engine::SolveLimits kBudget{5000, 0};

void Check(bool condition, const char* what, const std::string& line) {
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_position_line: %s\nline: %s\n", what, line.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    engine::ParsedPosition parsed;
    std::string error;
    if (!engine::ParsePositionLine(line, parsed, error)) {
        Check(!error.empty(), "refused without a reason", line);
        std::string answer;
        Check(!engine::SolveLine(line, 1, kBudget, answer) && answer == "error: line 1: " + error,
              "--solve answers a refused line otherwise", line);
        return 0;
    }
    const engine::Position& p = parsed.position;
    Check((p.player & p.opponent) == 0, "a square holds two discs", line);
    const std::string text =
        engine::BoardText(p, parsed.blackToMove) + (parsed.blackToMove ? " X" : " O");
    engine::ParsedPosition again;
    Check(engine::ParsePositionLine(text, again, error) && again.position == p &&
              again.blackToMove == parsed.blackToMove,
          "the position's text does not read back the same", line);
    std::string answer;
    const bool solved = engine::SolveLine(line, 1, kBudget, answer);
    Check(solved || answer.rfind("unsolved ", 0) == 0, "a position that parses is refused", line);
    Check(answer.find(' ') != std::string::npos, "an answer without its score or nodes", line);
    if (engine::LegalMoves(p)) {
        engine::Searcher searcher(1);
        engine::SearchLimits limits;
        limits.nodes = kBudget.nodes;
        const int move = searcher.Think(p, limits).move;
        Check(move >= 0 && move < 64 && (engine::LegalMoves(p) & engine::SquareBit(move)),
              "the search answers no legal move", line);
    }
    return 0;
}
