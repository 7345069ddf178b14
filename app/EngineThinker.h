// The engine as a game session uses it: it thinks about a position somewhere else (a thread of its
// own in the program, a script in the tests) and its answer comes back later, through the window's
// queue, as GameSession::EngineAnswer with the ticket the request was given.
#pragma once

#include "GameState.h"

#include <cstdint>

class EngineThinker {
public:
    enum class Purpose { Move, Hint };
    // Starts thinking about `board` for the side that moves there: the computer (Move) or the
    // player (Hint). The answer is a square 0..63 (8 * column + row), or anything else if the
    // engine has none.
    virtual void Start(std::uint64_t ticket, Purpose purpose, const Board& board) = 0;
    // Stops the thinking, if any, and waits until it has stopped: no answer comes after it but
    // ones already on their way, which the session drops by their ticket.
    virtual void Cancel() = 0;
    // Hands an answer back through the queue again, to be taken after what is being done now.
    virtual void Requeue(std::uint64_t ticket, int square) = 0;
    // Forgets what the searches learned: the hints' too (a new game) or the moves' alone.
    virtual void Forget(bool hints) = 0;

protected:
    ~EngineThinker() = default;
};
