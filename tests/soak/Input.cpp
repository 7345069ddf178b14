// How bytes become input for the window soak.
#include "Input.h"

#include "resource.h"

#include <cstdio>
#include <iterator>

namespace {

// Shares in ten thousand. A game is interrupted by a new game or by the dialog's end about once
// in 180 inputs, by when some 100 clicks have gone to legal squares: most games are played out.
// About a quarter of the time the level is Mestre, whose engine answers a move only when the loop
// takes its answer (TakePosted): the inputs in between come while it thinks. A reader's action
// waits in the same queue.
struct Share {
    InputKind kind;
    int share;
};
constexpr Share kShares[] = {
    {InputKind::LegalClick, 4650},
    {InputKind::SquareClick, 1000},
    {InputKind::PointClick, 500},
    {InputKind::EdgeClick, 300},
    {InputKind::Repaint, 500},
    {InputKind::Idle, 400},
    {InputKind::Level, 300},
    {InputKind::Strategy, 300},
    {InputKind::NewGame, 40},
    {InputKind::Credits, 50},
    {InputKind::About, 50},
    {InputKind::StrayCommand, 100},
    {InputKind::StraySysCommand, 45},
    {InputKind::Enter, 5},
    {InputKind::Escape, 5},
    {InputKind::CloseBox, 5},
    {InputKind::Mestre, 100},
    {InputKind::Hint, 80},
    {InputKind::TakeBack, 150},
    {InputKind::Replay, 400},
    {InputKind::TakePosted, 650},
    {InputKind::ReaderInvoke, 150},
    {InputKind::Review, 40},
    {InputKind::Copy, 40},
    {InputKind::Paste, 60},
    {InputKind::Save, 20},
    {InputKind::Open, 30},
    {InputKind::LastMove, 30},
};

// What a pasted text is made of: squares, move numbers, board lines' characters, separators, and
// a few that are no game.
constexpr char kTextAlphabet[] = "abcdefghABCDEFGH12345678 .,-XxOo#\n\xC3\xA7";

constexpr int TotalShares() {
    int total = 0;
    for (const Share& s : kShares)
        total += s.share;
    return total;
}
static_assert(TotalShares() == 10000, "shares add up to 10000");

// x or y: beyond the 16-bit range's ends, around the margin (0 to 9 is column or row 0, and so is
// -19 to -1 by the truncating division), the board's far edge (250), the labels (251 to 264) and
// the client area's end (258 by 284).
constexpr int kEdges[] = {-32768, -32767, -30000, -41, -40,  -20,   -19,   -1,   0,
                          1,      9,      10,     11,  39,   40,    249,   250,  251,
                          258,    264,    284,    285, 1000, 30000, 32766, 32767};

} // namespace

int EdgeCount() {
    return static_cast<int>(std::size(kEdges));
}

int EdgeCoordinate(int index) {
    const int n = EdgeCount();
    return kEdges[((index % n) + n) % n];
}

Input DecodeInput(ByteStream& bytes) {
    Input input;
    int pick = bytes.Below(TotalShares());
    for (const Share& s : kShares) {
        if (pick < s.share) {
            input.kind = s.kind;
            break;
        }
        pick -= s.share;
    }
    input.idleAfter = bytes.Byte() >= 32; // one input in eight is followed by another at once

    switch (input.kind) {
    case InputKind::LegalClick:
    case InputKind::SquareClick:
        input.a = bytes.Byte();
        input.b = bytes.Byte();
        input.c = bytes.Byte();
        if (input.kind == InputKind::SquareClick)
            input.a %= 64;
        break;
    case InputKind::PointClick:
        input.a = bytes.Int16();
        input.b = bytes.Int16();
        break;
    case InputKind::EdgeClick:
        input.a = bytes.Byte();
        input.b = bytes.Byte();
        break;
    case InputKind::Level:
        input.a = bytes.Byte() % 3;
        break;
    case InputKind::Strategy:
    case InputKind::NewGame:
    case InputKind::Hint:
    case InputKind::TakeBack:
    case InputKind::Replay:
        input.a = bytes.Byte() % 2;
        break;
    case InputKind::StrayCommand:
        input.a = static_cast<int>(bytes.Uint16());
        input.b = bytes.Byte() % 3; // menu, accelerator, or a control's notification
        // An id of the menu would be that command ("&Sair" ends the process; a death test of
        // the window tests covers it), so those are moved off the menu's range.
        if (input.a >= ID_JOGADOR && input.a <= ID_ULTIMA_JOGADA)
            input.a ^= 0x0100;
        break;
    case InputKind::StraySysCommand:
        input.a = static_cast<int>(bytes.Uint16());
        break;
    case InputKind::ReaderInvoke:
        input.a = bytes.Byte() % 64;
        break;
    case InputKind::Review:
        input.a = bytes.Byte() % 2;
        input.b = bytes.Byte() % 4;
        input.c = bytes.Byte() % 4;
        break;
    case InputKind::Copy:
    case InputKind::LastMove:
        input.a = bytes.Byte() % 2;
        break;
    case InputKind::Paste:
        input.a = bytes.Byte() % 2;
        input.b = bytes.Byte() % 4;
        input.c = static_cast<int>(bytes.Uint16());
        break;
    case InputKind::Save:
        input.a = bytes.Byte() % 2;
        input.b = bytes.Byte() % 2;
        break;
    case InputKind::Open:
        input.a = bytes.Byte() % 2;
        input.b = bytes.Byte() % 3;
        break;
    default:
        break;
    }
    return input;
}

std::string Describe(const Input& input) {
    static const char* const kNames[] = {
        "LegalClick",      "SquareClick", "PointClick", "EdgeClick",    "Repaint", "Idle",
        "Level",           "Strategy",    "NewGame",    "Credits",      "About",   "StrayCommand",
        "StraySysCommand", "Enter",       "Escape",     "CloseBox",     "Mestre",  "Hint",
        "TakeBack",        "Replay",      "TakePosted", "ReaderInvoke", "Review",  "Copy",
        "Paste",           "Save",        "Open",       "LastMove"};
    char text[96];
    std::snprintf(text, sizeof text, "%s(%d, %d, %d)%s", kNames[static_cast<int>(input.kind)],
                  input.a, input.b, input.c, input.idleAfter ? "" : " no idle");
    if (input.kind == InputKind::Paste && input.b == 1)
        return text + std::string(" \"") + PastedText(input.c) + "\"";
    return text;
}

std::string PastedText(int seed) {
    ByteStream stream(static_cast<std::uint64_t>(seed) + 1);
    std::string text;
    for (int length = stream.Byte() % 24; length > 0; --length)
        text += kTextAlphabet[stream.Below(static_cast<int>(sizeof kTextAlphabet - 1))];
    return text;
}
