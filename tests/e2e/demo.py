"""A scripted game of Vorela in a virtual X server, for machines without a display: starts the
program under Wine in Xvfb, plays the red discs to the end of the game, answers every box, and
saves screenshots along the way.

Usage: demo.py EXE PROBE PREFIX OUTPUT_FOLDER
"""

import os
import sys
import time

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamewindow import Session, WindowError  # noqa: E402

DIRECTIONS = [(dc, dr) for dc in (-1, 0, 1) for dr in (-1, 0, 1) if dc or dr]


def closes_a_line(board, col, row):
    """Whether a red disc on the empty square (col, row) closes a line of blue discs: how the
    demo chooses its moves, the way a person looks for one."""
    for dc, dr in DIRECTIONS:
        c, r, seen = col + dc, row + dr, 0
        while 0 <= c < 8 and 0 <= r < 8 and board[r * 8 + c] == "B":
            c, r, seen = c + dc, r + dr, seen + 1
        if seen and 0 <= c < 8 and 0 <= r < 8 and board[r * 8 + c] == "R":
            return True
    return False


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    exe, probe, prefix, out = sys.argv[1:]
    deadline = time.monotonic() + 600
    shots = []
    with Session(exe, probe, prefix, out) as session:
        game = session.start_game()
        shots.append(game.shot("demo-01-start"))
        moves, over, shown = 0, False, set()
        while not over and time.monotonic() < deadline:
            board = game.board()
            legal = [i for i in range(64) if board[i] == "." and closes_a_line(board, i % 8, i // 8)]
            if not legal:
                raise WindowError("no move for red on the screen, and no end of the game")
            # Prefer corners and edges, then the first square found.
            i = min(legal, key=lambda i: (i % 8 not in (0, 7)) + (i // 8 not in (0, 7)))
            moves += 1
            print("move %d: red plays column %d, row %d" % (moves, i % 8, i // 8))
            game.click_square(i % 8, i // 8)
            last = None
            settle = time.monotonic() + 120
            while time.monotonic() < settle:
                boxes = [b for b in game.probe().boxes if b[0] != last]
                if boxes:
                    box = boxes[0]
                    print("  box \"%s\": %s" % (box[1], box[2]))
                    if box[2] not in shown:  # each kind of box once
                        shown.add(box[2])
                        shots.append(game.shot("demo-%02d-box" % (len(shots) + 1)))
                    over = over or box[2] == "Fim do Jogo!"
                    game.answer_box(box)
                    last = box[0]
                elif game.board() != board and game.no_box_for(0.7):
                    break
            if moves in (4, 12):
                shots.append(game.shot("demo-%02d-move-%d" % (len(shots) + 1, moves)))
        shots.append(game.shot("demo-%02d-end" % (len(shots) + 1)))
        p = game.probe()
        print("final score: %s; %s" % (p.player_label, p.cpu_label))
        game.key("Escape")
        status = game.wait_exit()
        print("the program ended with status %d" % status)
    print("screenshots:")
    for path in shots:
        print("  " + path)
    return 0 if over else 1


if __name__ == "__main__":
    sys.exit(main())
