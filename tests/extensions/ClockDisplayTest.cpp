// A drawn clock read back headless: the hands of an analogue face at a fixed time, and an
// object with no area that draws nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "ClockWriter.h"
#include "ExtensionScreen.h"
#include "extensions/clock/CRunzqclock.h"
#include "graphics/CRenderer.h"

using namespace extfix;

namespace {

constexpr int32_t kSkyBGR = (200 << 16) | (40 << 8) | 20;  // red 20, green 40, blue 200

struct ClockScreen : public ExtensionScreen {
    // A 64 by 64 frame with one clock at (0, 0), started at 3:00:00 and drawn once.
    void start(const ClockRecord& r) {
        startExtension("zqclock", clockData(r), CObject::OEFLAG_SPRITES | CObject::OEFLAG_SPRITE,
                       kSkyBGR);
        if (HasFatalFailure()) return;
        clock = dynamic_cast<CRunzqclock*>(host->runObject());
        ASSERT_NE(clock, nullptr);
        std::tm t{};
        t.tm_year = 126;
        t.tm_mon = 2;
        t.tm_mday = 1;
        t.tm_hour = 3;
        t.tm_isdst = -1;
        const auto at = std::chrono::system_clock::from_time_t(std::mktime(&t));
        clock->setTimeSource([at] { return at; });
        h->tick();
    }
    // Red, green and blue at a point of the window.
    std::array<int, 3> colour(int x, int y) {
        const auto p = renderer->readPixels(x, y, 1, 1);
        if (p.size() != 4) return {-1, -1, -1};
        return {p[0], p[1], p[2]};
    }

    CRunzqclock* clock = nullptr;
};

// At 3:00 the hour hand points right from the centre (32, 32), 0.6 × 31 pixels long.
TEST_F(ClockScreen, HourHandIsDrawnTowardsThreeOClock) {
    ClockRecord r;
    r.hoursHand = 1;
    r.hoursRGB[0] = 255;  // red
    start(r);
    EXPECT_EQ(colour(42, 32), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(colour(22, 32), (std::array<int, 3>{20, 40, 200}));  // no hand to the left
    EXPECT_EQ(colour(32, 22), (std::array<int, 3>{20, 40, 200}));
    EXPECT_NEAR(clock->vHour.x, 32 + 0.6f * 31, 1e-3);
    EXPECT_NEAR(clock->vHour.y, 32, 1e-3);
}

TEST_F(ClockScreen, AClockWithNoAreaDrawsNothing) {
    ClockRecord r;
    r.width = 0;
    r.hoursHand = r.minutesHand = r.secondsHand = r.hourLines = 1;
    r.hoursRGB[0] = 255;
    r.markerType = 0;
    start(r);
    EXPECT_EQ(clock->textSurface, nullptr);
    for (const auto& [x, y] : {std::pair{0, 32}, {1, 32}, {0, 31}, {32, 32}})
        EXPECT_EQ(colour(x, y), (std::array<int, 3>{20, 40, 200})) << x << ", " << y;
}

}  // namespace
