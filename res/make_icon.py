#!/usr/bin/env python3
"""Draws the program icon, the centre of the board with two red and two blue discs, and writes
res/Vorela.ico: two images, 32 x 32 and 16 x 16, 16 colours (4 bits a pixel) each.

Usage: python3 res/make_icon.py [OUTPUT]   (default: Vorela.ico beside this script)
The output is byte-for-byte the same on every run, so the committed icon can be checked
against it."""

import os
import struct
import sys

# The standard 16-colour palette, as (red, green, blue); a pixel is an index into it.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, RED, BLUE, WHITE = 0, 9, 12, 15


def draw(size):
    """The picture as rows of palette indices (top row first): the four centre squares of the
    board in the starting position, black where column plus row is even as on the game's
    board, blue discs on the diagonal from the upper left and red ones on the other, each
    disc outlined in black like those the game paints."""
    cell = size // 2
    radius = cell * 0.4 if size >= 32 else cell * 0.47
    pixels = [[BLACK] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            col, row = x // cell, y // cell
            square = BLACK if (col + row) % 2 == 0 else WHITE
            disc = BLUE if col == row else RED
            cx, cy = (col + 0.5) * cell, (row + 0.5) * cell
            distance = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
            if distance <= radius - 1.0:
                pixels[y][x] = disc
            elif distance <= radius:
                pixels[y][x] = BLACK
            else:
                pixels[y][x] = square
    return pixels


def icon_image(pixels):
    """One image of an icon file: BITMAPINFOHEADER, palette, 4-bit colour rows and the 1-bit
    transparency mask, both bottom row first with rows padded to four bytes."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    colour_rows = b""
    mask_rows = b""
    for row in reversed(pixels):
        line = bytes((row[i] << 4) | row[i + 1] for i in range(0, size, 2))
        colour_rows += line + b"\0" * (-len(line) % 4)
        mask_rows += b"\0" * (size // 8) + b"\0" * (-(size // 8) % 4)  # every pixel opaque
    return header + palette + colour_rows + mask_rows


def icon_file(images):
    """The icon file: directory header, one entry per image, then the images."""
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = len(data) + 16 * len(images)
    blobs = []
    for pixels in images:
        blob = icon_image(pixels)
        size = len(pixels)
        data += struct.pack("<BBBBHHII", size % 256, size % 256, 16, 0, 1, 4, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    return data + b"".join(blobs)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "Vorela.ico")
    with open(output, "wb") as f:
        f.write(icon_file([draw(32), draw(16)]))


if __name__ == "__main__":
    main()
