// The benchmark's positions as a text file: each position 8 rows in the tests' notation ('B'
// computer, 'R' human, '.' empty), after a '#' line that says where it comes from.
#pragma once

#include "GameState.h"
#include "Position.h"

#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

struct CorpusPosition {
    std::string note; // the '#' line before the rows, without the '#'
    Board board;
};

inline std::vector<CorpusPosition> ReadCorpus(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot open corpus " + path);
    std::vector<CorpusPosition> corpus;
    std::vector<std::string> rows;
    std::string note;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        if (line[0] == '#') {
            const std::size_t start = line.find_first_not_of("# ");
            note = start == std::string::npos ? "" : line.substr(start);
            continue;
        }
        rows.push_back(line);
        if (rows.size() < 8)
            continue;
        PositionText text;
        for (int r = 0; r < 8; ++r)
            text[r] = rows[r].c_str();
        corpus.push_back({note, {}});
        LoadPosition(corpus.back().board, text);
        rows.clear();
        note.clear();
    }
    if (!rows.empty())
        throw std::runtime_error("corpus " + path + " ends inside a position");
    return corpus;
}

inline void WriteCorpusPosition(std::ostream& out, const CorpusPosition& position) {
    out << "# " << position.note << "\n" << PositionString(position.board) << "\n";
}
