// vorela-engine: the engine on the command line, speaking GTP or solving positions.
#include "EngineOptions.h"
#include "Gtp.h"
#include "SolveLine.h"

#include <iostream>
#include <string>

namespace {

int Solve(const engine::SolveLimits& limits) {
    bool allGood = true;
    std::string line;
    for (int number = 1; std::getline(std::cin, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        std::string answer;
        allGood = engine::SolveLine(line, number, limits, answer) && allGood;
        std::cout << answer << std::endl;
    }
    return allGood ? 0 : 1;
}

int SpeakGtp(const engine::PlayerSettings& settings) {
    engine::GtpSession session(settings);
    std::string line;
    while (!session.QuitRequested() && std::getline(std::cin, line))
        std::cout << session.Execute(line) << std::flush;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    engine::EngineOptions options;
    std::string error;
    if (!engine::ParseEngineOptions({argv + 1, argv + argc}, options, error)) {
        std::cerr << "vorela-engine: " << error << "\n(vorela-engine --help lists the options)\n";
        return 2;
    }
    if (options.help) {
        std::cout << engine::kEngineUsage;
        return 0;
    }
    return options.solve ? Solve(options.solveLimits) : SpeakGtp(options.player);
}
