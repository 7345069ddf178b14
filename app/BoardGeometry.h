// Where the board lies in the game window's client area, in pixels: the margin above and left of
// it, the side of a square and how far a disc stands inside its square.
//
// The window is laid out in dialog units, which follow the dialog font and the display's scale;
// the board is drawn in pixels. So that the two always agree, the board takes its size from the
// dialog's own base units: one uniform scale against the base units of the template's font at
// 96 DPI (8-point MS Sans Serif, 6 by 13 pixels), the smaller of the horizontal and the vertical
// one, so the board keeps its proportions and fits where the window leaves room for it (above the
// first score label). At the reference the board is what it has always been: a 10-pixel margin,
// 30-pixel squares and discs 5 pixels inside them. The keyboard's cursor is two rectangles in its
// square: a bright one 1 pixel inside the square's edge, and one of the square's own colour 4
// pixels inside it, just outside the disc, so a band of the bright colour edged in black shows
// between the square's edge and the disc. The last move's mark is a small square 11 pixels inside
// its square, in the middle of the disc.
//
// A point maps to the square drawn under it by truncating division, the exact inverse of the
// drawing: every pixel of square (c, r) gives (c, r), and the margin left of and above the board
// belongs to the first column and row.
#pragma once

struct BoardGeometry {
    // The dialog's base units at the reference, and the board at that scale.
    static constexpr int kReferenceBaseX = 6;
    static constexpr int kReferenceBaseY = 13;
    static constexpr int kReferenceMargin = 10;
    static constexpr int kReferenceSquare = 30;
    static constexpr int kReferenceDiscInset = 5;
    static constexpr int kReferenceCursorInset = 1;
    static constexpr int kReferenceCursorInnerInset = kReferenceDiscInset - 1;
    static constexpr int kReferenceLastMoveInset = 11;

    int margin = kReferenceMargin;
    int square = kReferenceSquare;
    int discInset = kReferenceDiscInset;
    int cursorInset = kReferenceCursorInset;
    int cursorInnerInset = kReferenceCursorInnerInset;
    int lastMoveInset = kReferenceLastMoveInset;

    // The board for a dialog whose base units are `baseX` by `baseY` pixels (what MapDialogRect
    // makes of 4 by 8 dialog units). Units that are not positive give the reference board.
    static constexpr BoardGeometry FromBaseUnits(int baseX, int baseY) {
        if (baseX <= 0 || baseY <= 0)
            return BoardGeometry{};
        // The scale as a fraction: the smaller of baseX / 6 and baseY / 13. Each length is rounded
        // down, so the scaled board never grows past its scaled room.
        const bool byWidth = baseX * kReferenceBaseY <= baseY * kReferenceBaseX;
        const int num = byWidth ? baseX : baseY;
        const int den = byWidth ? kReferenceBaseX : kReferenceBaseY;
        return BoardGeometry{
            kReferenceMargin * num / den,           kReferenceSquare * num / den,
            kReferenceDiscInset * num / den,        kReferenceCursorInset * num / den,
            kReferenceCursorInnerInset * num / den, kReferenceLastMoveInset * num / den};
    }

    // The left edge of column `index`, or the top edge of row `index`; Edge(8) is the first pixel
    // past the board.
    constexpr int Edge(int index) const { return margin + square * index; }

    // The column of x, or the row of y. Truncating division: from -square + 1 up to the board's
    // first edge it is 0; past the board it is 8 or more; further left or above, negative.
    constexpr int SquareAt(int pixel) const { return (pixel - margin) / square; }
};
