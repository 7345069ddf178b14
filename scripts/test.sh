#!/usr/bin/env bash
# Installs what is missing and runs every test, in stages, stopping at the first that fails:
#   1. the native unit tests: the rules, the search and the window handlers over the headless
#      back end;
#   2. the formatting check of the C++ sources;
#   3. the Visual Studio build's settings, as CMake generates them for clang-cl
#      (scripts/check-msvc.sh);
#   4. the same native tests built with ASan + UBSan, a short fuzzer run (scripts/test-sanitize.sh);
#   5. the cross-built Vorela.exe in a real window under Wine in Xvfb (scripts/test-windows.sh);
#   6. the release files (installer, zip, checksums) as a player uses them, under Wine in Xvfb, and
#      the same files from a checkout with CRLF line ends (scripts/test-package.sh).
# Each stage prints its wall time as it ends, and a table of them all closes the run
# (scripts/stage-times.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc)"
source scripts/stage-times.sh

native() {
    scripts/install-deps.sh native
    cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/native -j "$jobs"
    ctest --test-dir build/native --output-on-failure -j "$jobs"
}

vorela_stage "native build and unit tests" native
vorela_stage "formatting" bash scripts/check-format.sh
vorela_stage "MSVC build settings" bash scripts/check-msvc.sh
vorela_stage "sanitizers and fuzzers" bash scripts/test-sanitize.sh
vorela_stage "tests in a real window" bash scripts/test-windows.sh
vorela_stage "release files" bash scripts/test-package.sh
