#!/usr/bin/env bash
# Installs what is missing and runs every test, in three lanes side by side:
#   native:  1. the native unit tests: the rules, the search and the window handlers over the
#               headless back end;
#            2. the formatting check of the C++ sources;
#            3. the Visual Studio build's settings, as CMake generates them for clang-cl
#               (scripts/check-msvc.sh);
#            4. the same native tests built with ASan + UBSan, a short fuzzer run
#               (scripts/test-sanitize.sh);
#   window:  5. the cross-built Vorela.exe in a real window under Wine in Xvfb
#               (scripts/test-windows.sh);
#   release: 6. the release files (installer, zip, checksums) as a player uses them, under Wine in
#               Xvfb, and the same files from a checkout with CRLF line ends
#               (scripts/test-package.sh).
# Each lane stops at its first failing stage, and the others start no stage after it; the command
# fails if any stage failed. The tests under Wine mostly wait on their windows, and the builds of
# the native lane fill the cores meanwhile, at a lower priority, so that the programs under test
# get the processor when they need it. Each stage prints its wall time as it ends, and a table of
# them all closes the run (scripts/stage-times.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc)"
source scripts/stage-times.sh

# What the later stages need is installed, and the Debian 13 root made (on a new machine: a few
# minutes, mostly downloads), in the background while the native stages run: the Wine lanes'
# packages first and the root beside them, then the native lane's later ones. A stage that needs
# a package still missing waits for it (scripts/install-deps.sh takes one install at a time), and
# the window stage waits for the root (scripts/debian13.sh takes one maker at a time).
vorela_stage "packages" scripts/install-deps.sh native
installs_log="$(mktemp "${TMPDIR:-/tmp}/vorela-installs.XXXXXX")"
vorela_stage "later packages and the Debian 13 root (background)" \
    scripts/install-deps.sh debian13 cross wine e2e locales package -- format msvc sanitize \
    >"$installs_log" 2>&1 &
installs=$!
installs_done() {
    local status=0
    wait "$installs" || status=$?
    cat "$installs_log"
    rm -f "$installs_log"
    return "$status"
}
# Never cut short: an install stopped half-way would leave the machine's packages broken.
vorela_at_exit 'wait "$installs" 2>/dev/null || true; rm -f "$installs_log"'

native() {
    cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/native -j "$jobs"
    ctest --test-dir build/native --output-on-failure -j "$jobs"
}

native_lane() {
    renice -n 10 -p "$BASHPID" >/dev/null
    vorela_stage "native build and unit tests" native
    vorela_stage "formatting" bash scripts/check-format.sh
    vorela_stage "MSVC build settings" bash scripts/check-msvc.sh
    vorela_stage "sanitizers and fuzzers" bash scripts/test-sanitize.sh
}
window_lane() {
    vorela_stage "tests in a real window" bash scripts/test-windows.sh
}
release_lane() {
    vorela_stage "release files" bash scripts/test-package.sh
}

lanes=0
vorela_lanes "lanes" native_lane window_lane release_lane || lanes=$?
installs_done
exit "$lanes"
