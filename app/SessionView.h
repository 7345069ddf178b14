// What a game session tells the window showing it. The session calls these in the order the
// player meets them: a box shows the board as the calls before it left it.
#pragma once

#include <string>

// Something the readers hear after a change, worked out only if one listens (AnnouncementText).
struct Announcement {
    // NotPlayed: a reader's action on the square was dropped (a box opened, or the engine began to
    // think, before the window came to it). SetUp: a game set up from a text; TryAgain: back to a
    // mistake of the review; BackToReviewed: the reviewed game back at its end, after a try.
    enum class Kind {
        None,
        ComputerMoved,
        TakenBack,
        Replayed,
        Hint,
        NotPlayed,
        SetUp,
        TryAgain,
        BackToReviewed
    };
    Kind kind = Kind::None;
    int col = 0; // the square played, hinted or not played
    int row = 0;
    int moveNumber = 0; // TryAgain: the move tried again
};

class SessionView {
public:
    // The board or the labels changed: they are drawn again.
    virtual void Repaint() = 0;
    // The readers hear the squares that changed, then `announcement`; with `focus`, the cursor's
    // square becomes their focus.
    virtual void Tell(const Announcement& announcement, bool focus) = 0;
    // A box with an OK button; the session's turn is in progress until it closes.
    virtual void ShowBox(const char* text, const char* caption) = 0;
    // What may be done now (GameSession::Can*) may have changed.
    virtual void CommandsChanged() = 0;
    // The engine started or stopped thinking for the session: the board takes no input meanwhile.
    virtual void BusyChanged(bool busy) = 0;

protected:
    ~SessionView() = default;
};
