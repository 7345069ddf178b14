// Runs the fuzz target without the fuzzer, for the test command and for reproducing a crash:
//
//   fuzz_events_replay PATH...              every file named, and every file in every folder named
//   fuzz_events_replay --make-seeds FOLDER  writes the seed corpus: seeded random streams
//
// A failed check aborts with the soak's report of the inputs that led to it.
#include "ByteStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace {

bool RunFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return true;
}

// Seeds of a few lengths, no longer than the fuzzer's inputs (scripts/fuzz.sh: -max_len=1024);
// the longer ones play games to their end.
int MakeSeeds(const fs::path& folder) {
    fs::create_directories(folder);
    const std::size_t lengths[] = {64, 256, 512, 1024, 1024, 1024};
    for (std::size_t i = 0; i < std::size(lengths); ++i) {
        ByteStream stream(i + 1);
        std::string bytes(lengths[i], '\0');
        for (char& b : bytes)
            b = static_cast<char>(stream.Byte());
        std::ofstream(folder / ("seed-" + std::to_string(i + 1)), std::ios::binary) << bytes;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--make-seeds") == 0)
        return MakeSeeds(argv[2]);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH... | --make-seeds FOLDER\n", argv[0]);
        return 2;
    }
    int runs = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path path = argv[i];
        std::vector<fs::path> files;
        if (fs::is_directory(path)) {
            for (const auto& entry : fs::directory_iterator(path))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(path);
        }
        for (const fs::path& file : files) {
            if (!RunFile(file))
                return 1;
            ++runs;
        }
    }
    std::printf("%d inputs, no failure\n", runs);
    return runs > 0 ? 0 : 1;
}
