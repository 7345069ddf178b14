// Mestre's time per move from the clock, and the clock's bookkeeping of the time spent.
#include "MoveTime.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace engine;

PlayerClock InPeriod(double timeLeft, int stonesLeft) {
    PlayerClock clock = PlayerClock::FromSettings(0, 30, 10);
    clock.timeLeft = timeLeft;
    clock.stonesLeft = stonesLeft;
    return clock;
}

PlayerClock MainTimeLeft(double timeLeft, double byoYomiTime, int byoYomiStones) {
    PlayerClock clock = PlayerClock::FromSettings(600, byoYomiTime, byoYomiStones);
    clock.timeLeft = timeLeft;
    return clock;
}

TEST(MoveTime, SharesTheClockOverTheMovesLeftWithinThePace) {
    struct Case {
        const char* name;
        PlayerClock clock;
        int empties;
        double pace;
        double budget;
    };
    const Case cases[] = {
        {"no clock", PlayerClock{}, 60, 1.0, 1.0},
        {"no clock, a pace asked for", PlayerClock{}, 60, 0.25, 0.25},
        {"GTP's no time limits", PlayerClock::FromSettings(0, 5, 0), 30, 1.0, 1.0},
        {"ample main time, held to the pace", PlayerClock::FromSettings(600, 0, 0), 60, 1.0, 1.0},
        {"main time over half the empties", PlayerClock::FromSettings(10, 0, 0), 40, 1.0, 0.4},
        {"an odd count of empties rounds up", PlayerClock::FromSettings(5.5, 0, 0), 9, 1.0, 0.94},
        {"the last move of the main time", PlayerClock::FromSettings(1, 0, 0), 1, 1.0, 0.85},
        {"a byo-yomi period over its stones", InPeriod(5, 5), 40, 1.0, 0.85},
        {"main time nearly gone, a period to follow", MainTimeLeft(0.2, 10, 5), 50, 1.0, 1.0},
        {"no time at all", PlayerClock::FromSettings(0, 0, 0), 20, 1.0, kMinimumMoveSeconds},
    };
    for (const Case& c : cases) {
        const MoveTime time = PlanMoveTime(c.clock, c.empties, c.pace);
        EXPECT_NEAR(time.budget, c.budget, 1e-9) << c.name;
    }
}

TEST(MoveTime, ClockCountsTheTimeSpentIntoByoYomi) {
    struct Case {
        const char* name;
        PlayerClock clock;
        double spent;
        double timeLeft;
        int stonesLeft;
    };
    const Case cases[] = {
        {"main time", PlayerClock::FromSettings(10, 0, 0), 3, 7, 0},
        {"main time overrun, no periods", PlayerClock::FromSettings(1, 0, 0), 2, 0, 0},
        {"main time runs out into the first period", MainTimeLeft(2, 10, 5), 3, 9, 4},
        {"a move inside a period", InPeriod(20, 4), 5, 15, 3},
        {"a period's last stone starts the next", InPeriod(1, 1), 0.5, 30, 10},
        {"no limits", PlayerClock{}, 5, 0, 0},
    };
    for (const Case& c : cases) {
        PlayerClock clock = c.clock;
        clock.Spend(c.spent);
        EXPECT_NEAR(clock.timeLeft, c.timeLeft, 1e-9) << c.name;
        EXPECT_EQ(clock.stonesLeft, c.stonesLeft) << c.name;
    }
}

// time_left reports a clock; it does not set one up. Reported to a clock without limits (GTP's "no
// time limits", or no time_settings at all), the time must not start to count.
TEST(MoveTime, ReportedTimeKeepsAClockWithoutLimitsUnlimited) {
    struct Case {
        const char* name;
        PlayerClock clock;
        bool limited;
    };
    const Case cases[] = {
        {"no time settings", PlayerClock{}, false},
        {"GTP's no time limits", PlayerClock::FromSettings(0, 5, 0), false},
        {"main time", PlayerClock::FromSettings(600, 0, 0), true},
    };
    for (const Case& c : cases) {
        PlayerClock clock = c.clock;
        clock.Report(0.5, 0);
        EXPECT_EQ(clock.limited, c.limited) << c.name;
        EXPECT_NEAR(PlanMoveTime(clock, 40).budget, c.limited ? kMinimumMoveSeconds : 1.0, 1e-9)
            << c.name;
        clock.Report(20, 4);
        EXPECT_EQ(clock.stonesLeft, 4) << c.name;
        EXPECT_NEAR(clock.timeLeft, 20, 1e-9) << c.name;
    }
}

// Within a move: another iteration while some of the budget is left; the solve when its estimate
// fits a share of what is left.
TEST(MoveTime, IteratesAndSolvesAsTheBudgetLeftAllows) {
    EXPECT_TRUE(StartNextIteration(0.1, 1.0));
    EXPECT_TRUE(StartNextIteration(0.99, 1.0)); // may not finish: the deadline ends it
    EXPECT_FALSE(StartNextIteration(1.0, 1.0));
    EXPECT_TRUE(StartNextIteration(0.4, 0.5));
    EXPECT_FALSE(StartNextIteration(0.6, 0.5));

    const double unlimited = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(SolveFits(20, {unlimited, unlimited}));
    EXPECT_TRUE(SolveFits(12, {unlimited, 0.1}));
    EXPECT_FALSE(SolveFits(24, {unlimited, 1.0}));
    EXPECT_FALSE(
        SolveFits(20, {EstimatedSolveNodes(20), unlimited})); // the whole of it is too tight
    EXPECT_TRUE(SolveFits(20, {2 * EstimatedSolveNodes(20), unlimited}));
    EXPECT_FALSE(SolveFits(16, {0, unlimited})); // a spent budget, no wrap-around
    EXPECT_LT(EstimatedSolveNodes(16), EstimatedSolveNodes(17));
}

} // namespace
