/*
 * Checks the tap count TapCounter returns when a touch begins, which depends on when, where and
 * how the touches before it ended.
 */
#include <gtest/gtest.h>

#include "player/TapCounter.h"

namespace {

TEST(TapCounter, QuickTapsAtOnePlaceCountUpAndAnythingElseStartsAgain) {
    struct Tap {
        const char* name;
        double x, y, begin, end;
        bool cancel;
        int count;
    };
    // One timeline: each tap begins at `begin` and ends (or is cancelled) at `end`.
    const Tap taps[] = {
        {"first", 10, 10, 0.00, 0.05, false, 1},
        {"soon after, close by", 15, 12, 0.20, 0.25, false, 2},
        {"third", 10, 10, 0.40, 0.45, false, 3},
        {"too late", 10, 10, 0.85, 0.90, false, 1},
        {"too far", 60, 10, 1.00, 1.05, false, 1},
        {"after it, cancelled", 60, 10, 1.10, 1.15, true, 2},
        {"after a cancelled one", 60, 10, 1.20, 1.25, false, 1},
    };
    // One counter serves all the rows, so each count depends on the rows above it. "Too late"
    // begins 0.40 after the third tap ended, while the gaps of 0.15 before it still counted.
    TapCounter counter;
    int64_t id = 0;
    for (const Tap& t : taps) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(counter.began(++id, t.x, t.y, t.begin), t.count);
        if (t.cancel)
            counter.cancelled(id);
        else
            counter.ended(id, t.end);
    }
}

TEST(TapCounter, TouchThatBeginsWhileAnotherIsDownIsAFirstTap) {
    TapCounter counter;
    EXPECT_EQ(counter.began(1, 10, 10, 0.0), 1);
    counter.ended(1, 0.1);
    EXPECT_EQ(counter.began(2, 10, 10, 0.2), 2);
    EXPECT_EQ(counter.began(3, 10, 10, 0.3), 1);  // touch 2 is still down
    counter.ended(2, 0.35);                       // not the last touch: changes nothing
    // Touch 2 ended only 0.05 earlier at this very place, yet the count is 1, because touch 3 came
    // last and is still down.
    EXPECT_EQ(counter.began(4, 10, 10, 0.4), 1);
}

}  // namespace
