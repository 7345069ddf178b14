"""Runs WindowDriver.exe against the game in a real window: starts Xvfb, a Wine session in the
test prefix and the game (as the window tests do), then the driver in the same session, whose
output is passed through. At the end the game must still be running.

    python3 soak_window.py soak GAMES SEED       whole games with every check (the long run)
    python3 soak_window.py latency CLICKS SEED   the click-latency benchmark

Environment: VORELA_EXE, VORELA_PROBE (WindowProbe.exe), VORELA_DRIVER (WindowDriver.exe),
VORELA_E2E_PREFIX (a prefix made by scripts/wine-env.sh in "desktop" mode), VORELA_E2E_SHOTS.
Exit status: the driver's (0 every check held, 1 a difference, 2 no game window), or 1 when the
game ended during the run.
"""

import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamewindow import Session  # noqa: E402


def main(argv):
    if len(argv) != 4 or argv[1] not in ("soak", "latency"):
        print(__doc__, file=sys.stderr)
        return 2
    names = ["VORELA_EXE", "VORELA_PROBE", "VORELA_DRIVER", "VORELA_E2E_PREFIX"]
    for name in names:
        if not os.environ.get(name):
            print("%s is not set" % name, file=sys.stderr)
            return 2
    exe, probe, driver, prefix = (os.environ[n] for n in names)
    shots = os.environ.get("VORELA_E2E_SHOTS", tempfile.gettempdir())
    with Session(exe, probe, prefix, shots) as session:
        if argv[1] == "latency":
            # At Mestre the engine thinks far longer than the driver looks at the window, on
            # every core as it does against the clock.
            session.env["VORELA_MESTRE_NODES"] = "4000000000"
            session.env["VORELA_MESTRE_THREADS"] = os.environ.get(
                "VORELA_MESTRE_THREADS", str(len(os.sched_getaffinity(0))))
        game = session.start_game()
        status = subprocess.run(["wine", driver] + argv[1:], env=session.env,
                                stdin=subprocess.DEVNULL, check=False).returncode
        if game.process.poll() is not None:
            print("the game ended during the run, status %s" % game.process.returncode)
            return 1
        if status != 0:
            print("screenshot: %s" % game.shot("window-soak-failure"))
        return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
