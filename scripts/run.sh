#!/usr/bin/env bash
# Installs what is missing, cross-builds Vorela.exe and starts it under Wine, in the project's own
# Wine prefix (.wine-prefix/). Without a usable X display it says so and plays a short demo game
# in a virtual X server instead, writing screenshots (scripts/demo.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh cross wine

echo "== cross-building Vorela.exe"
cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build build/windows -j "$(nproc)"
exe="$root/build/windows/app/Vorela.exe"

source scripts/wine-env.sh
if ! vorela_display_usable; then
    echo "run: no usable X display (DISPLAY is '${DISPLAY:-}'), so the game cannot open its window here."
    echo "run: playing a demo game in a virtual X server instead."
    exec bash scripts/demo.sh "$exe"
fi

# Each window of the game becomes a window of the desktop, framed by its window manager; the fonts
# are Wine's own, as in a player's prefix.
vorela_wine_prefix "$root/.wine-prefix" window wine
echo "== starting Vorela (close the window, or press Escape, to end it)"
set +e
wine "$exe"
status=$?
set -e
echo "Vorela ended with status $status"
exit "$status"
