// The clock extension over a wall clock the test moves: the split of intervals, the digital
// and calendar texts, the chronometer and the countdown, the creation data, and in a running
// frame the events of a new second to a new year.
#include <gtest/gtest.h>

#include <ctime>

#include "ClockWriter.h"
#include "ExtensionFixture.h"
#include "extensions/CExtParams.h"
#include "extensions/clock/CRunzqclock.h"
#include "run/CCreateObjectInfo.h"

using namespace extfix;

namespace {

using Moment = CRunzqclock::Moment;
constexpr int16_t OI_CLOCK = OI_LAYER;  // the extension at handle 1
constexpr int16_t CLOCK_TYPE = LAYER_TYPE;

// The moment of a local date and time, in whatever zone the tests run.
Moment local(int y, int mo, int d, int h, int mi, int s) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

Moment::duration seconds(double s) {
    return std::chrono::duration_cast<Moment::duration>(std::chrono::duration<double>(s));
}

// A clock with no frame around it, reading a wall clock the test moves.
struct LoneClock {
    LoneClock() {
        clock.setTimeSource([this] { return now; });
    }
    void after(double s) { now += seconds(s); }
    // An action that reads no parameter.
    void act(int n) {
        CActExtension none;
        clock.action(n, none);
    }
    Moment now = local(2026, 3, 1, 10, 0, 0);
    CRunzqclock clock;
};

TEST(ClockTime, IntervalsSplitWithTheHoursReducedOnce) {
    struct Case {
        double interval;
        int32_t h, m, s;
    } cases[] = {
        {0, 0, 0, 0},
        {59.99, 0, 0, 59},
        {3 * 3600 + 59 * 60, 3, 59, 0},
        {11 * 3600 + 59 * 60 + 59, 11, 59, 59},
        {13 * 3600 + 5, 1, 720, 5},  // past 12 hours the minutes take the rest
    };
    for (const auto& c : cases) {
        const auto split = CRunzqclock::splitInterval(c.interval);
        EXPECT_EQ(split.hours, c.h) << c.interval;
        EXPECT_EQ(split.minutes, c.m) << c.interval;
        EXPECT_EQ(split.seconds, c.s) << c.interval;
    }
}

TEST(ClockTime, HourHandMovesFourTenthsOfADegreePerMinuteThenJumps) {
    EXPECT_NEAR(CRunzqclock::hourHandAngle(3, 59), 23.6f, 1e-4);
    EXPECT_NEAR(CRunzqclock::hourHandAngle(4, 0), 30.0f, 1e-4);
    EXPECT_NEAR(CRunzqclock::hourHandAngle(0, 0), -90.0f, 1e-4);
}

TEST(ClockTime, DigitalTextsByTypeAndMode) {
    struct Case {
        int16_t digitalType, mode;
        Moment at;
        double interval;  // chronometer run time or countdown remaining
        const char* text;
    } cases[] = {
        {0, CRunzqclock::MODE_TIME, local(2026, 3, 1, 12, 30, 15), 0, "00:30"},
        {1, CRunzqclock::MODE_TIME, local(2026, 3, 1, 23, 5, 9), 0, "11:05:09"},
        {2, CRunzqclock::MODE_TIME, local(2026, 3, 1, 23, 5, 9), 0, "23:05"},
        {3, CRunzqclock::MODE_TIME, local(2026, 3, 1, 0, 0, 7), 0, "00:00:07"},
        {3, CRunzqclock::MODE_CHRONO, {}, 13 * 3600 + 5, "01:720:05"},
        {0, CRunzqclock::MODE_COUNTDOWN, {}, 90.5, "00:01"},
        {1, CRunzqclock::MODE_COUNTDOWN, {}, 90.5, "00:01:30"},
        {4, CRunzqclock::MODE_TIME, local(2026, 3, 1, 1, 2, 3), 0, ""},
    };
    for (const auto& c : cases) {
        LoneClock lone;
        CRunzqclock& clock = lone.clock;
        clock.sDigitalClockType = c.digitalType;
        clock.sClockMode = c.mode;
        if (c.mode == CRunzqclock::MODE_TIME) lone.now = c.at;
        if (c.mode == CRunzqclock::MODE_CHRONO) {
            lone.act(9);
            lone.after(c.interval);
        }
        if (c.mode == CRunzqclock::MODE_COUNTDOWN) clock.countdownStart = c.interval;
        EXPECT_EQ(clock.digitalText(clock.currentDate()), c.text)
            << "type " << c.digitalType << " mode " << c.mode;
    }
}

TEST(ClockTime, CalendarTextsByTypeAndFormat) {
    struct Case {
        int16_t type, format;
        bool empty;
        const char* text;  // checked when given
    } cases[] = {
        {2, 0, false, "05/01/27"}, {2, 6, false, nullptr},
        {2, 7, true, nullptr},  // no pattern outside the table
        {2, -1, true, nullptr},    {0, 0, false, nullptr},
        {1, 0, false, nullptr},    {3, 0, true, nullptr},  // neither a style nor a pattern
    };
    for (const auto& c : cases) {
        LoneClock lone;
        lone.now = local(2027, 1, 5, 9, 0, 0);
        lone.clock.sCalendarType = c.type;
        lone.clock.sCalendarFormat = c.format;
        const std::string text = lone.clock.calendarText(lone.clock.currentDate());
        EXPECT_EQ(text.empty(), c.empty) << c.type << "/" << c.format << ": " << text;
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST(ClockChronometer, StartsStopsAndResumesWhereItStood) {
    LoneClock c;
    EXPECT_EQ(c.clock.chronoTimeInterval(), 0);
    c.act(9);  // start
    c.after(5);
    c.act(9);  // running: no change
    EXPECT_DOUBLE_EQ(c.clock.chronoTimeInterval(), 5);
    c.act(10);  // stop
    c.after(3);
    c.act(10);  // the first stop moment stays
    EXPECT_DOUBLE_EQ(c.clock.chronoTimeInterval(), 5);
    c.act(9);  // resume
    c.after(2);
    EXPECT_DOUBLE_EQ(c.clock.chronoTimeInterval(), 7);
    // A stop moment is a countdown's end to a later countdown read, which clears it.
    c.act(10);
    c.after(1);
    EXPECT_EQ(c.clock.currentCountdown(), 0);
    EXPECT_FALSE(c.clock.stopTimer.has_value());
    EXPECT_DOUBLE_EQ(c.clock.chronoTimeInterval(), 8);
    c.act(8);  // reset
    EXPECT_EQ(c.clock.chronoTimeInterval(), 0);
}

TEST(ClockCountdown, StopsAtZeroWhenReadAfterItsEnd) {
    LoneClock c;
    c.clock.countdownStart = 2;
    c.act(15);  // start
    c.after(0.5);
    EXPECT_DOUBLE_EQ(c.clock.currentCountdown(), 1.5);
    c.act(16);  // stop: the remaining time is kept
    c.after(10);
    EXPECT_DOUBLE_EQ(c.clock.currentCountdown(), 1.5);
    c.act(15);
    c.after(3);
    EXPECT_EQ(c.clock.currentCountdown(), 0);
    EXPECT_EQ(c.clock.countdownStart, 0);
    EXPECT_FALSE(c.clock.stopTimer.has_value());
    c.act(15);  // a countdown of no time
    ASSERT_TRUE(c.clock.stopTimer.has_value());
    EXPECT_EQ(*c.clock.stopTimer, c.now);
}

TEST(ClockCreation, ReadsBothStringWidthsAndMendsTheSmallDefaultFont) {
    struct Case {
        bool unicode;
        int32_t height;
        const char* face;
        int32_t wantHeight, wantWeight;
    } cases[] = {
        {false, 8, "Helvetica", 13, 700},
        {true, 8, "Helvetica", 13, 700},
        {false, 8, "sYsTeM", 8, 400},
        {true, 12, "Arial", 12, 400},
    };
    for (const auto& c : cases) {
        ClockRecord r;
        r.fontHeight = c.height;
        r.faceName = c.face;
        r.textRGB[0] = 0x11;
        r.hoursRGB[2] = 0x33;
        r.digitalType = 3;
        r.calendarFormat = 5;
        r.countdown[0] = 1, r.countdown[1] = 2, r.countdown[2] = 3;
        r.marginWidth = 7, r.marginHeight = 9;
        CFile file = CFile::initWithNSData(clockData(r, c.unicode));
        file.setUnicode(c.unicode);
        CRunzqclock clock;
        EXPECT_TRUE(clock.createRunObject(&file, CCreateObjectInfo{}, 0));
        const std::string where = std::string(c.face) + (c.unicode ? " (16-bit)" : " (8-bit)");
        ASSERT_NE(clock.getRunObjectFont(), nullptr) << where;
        EXPECT_EQ(clock.getRunObjectFont()->lfHeight, c.wantHeight) << where;
        EXPECT_EQ(clock.getRunObjectFont()->lfWeight, c.wantWeight) << where;
        EXPECT_EQ(clock.getRunObjectFont()->lfFaceName, c.face) << where;
        EXPECT_EQ(clock.crFont, 0x11) << where;
        EXPECT_EQ(clock.crAnalogClockHours, 0x330000) << where;
        EXPECT_EQ(clock.sDigitalClockType, 3) << where;
        EXPECT_EQ(clock.sCalendarFormat, 5) << where;
        EXPECT_DOUBLE_EQ(clock.countdownStart, 3723) << where;
        EXPECT_EQ(clock.sMinWidth, 7) << where;
        EXPECT_EQ(clock.sMinHeight, 9) << where;
        EXPECT_FALSE(file.hasError()) << where;
    }
}

// The clock keeps a copy: the caller's font may go at once.
TEST(ClockCreation, AGivenFontIsCopied) {
    CRunzqclock clock;
    auto font = std::make_unique<CFontInfo>();
    font->lfHeight = 21;
    font->lfFaceName = "Serif";
    clock.setRunObjectFont(font.get(), nullptr);
    EXPECT_NE(clock.getRunObjectFont(), font.get());
    font.reset();
    ASSERT_NE(clock.getRunObjectFont(), nullptr);
    EXPECT_EQ(clock.getRunObjectFont()->lfHeight, 21);
    EXPECT_EQ(clock.getRunObjectFont()->lfFaceName, "Serif");
    EXPECT_EQ(clock.tmpHour, -1);
    EXPECT_TRUE(clock.updateAnalog);
}

// The run's font and colour routines reach the clock through its host: before a font is set
// the run answers the default font.
TEST(ClockCreation, HostPassesFontAndColour) {
    auto owned = std::make_unique<CRunzqclock>();
    CRunzqclock* clock = owned.get();
    CExtension host(std::move(owned));
    EXPECT_EQ(CRun::getObjectFont(&host).lfFaceName, CFontInfo{}.lfFaceName);
    CRun::setObjectTextColor(&host, 0x123456);
    EXPECT_EQ(clock->crFont, 0x123456);
    EXPECT_EQ(CRun::getObjectTextColor(&host), 0x123456);
    CFontInfo font;
    font.lfHeight = 21;
    font.lfFaceName = "Serif";
    CRun::setObjectFont(&host, font, CRect());
    ASSERT_NE(clock->getRunObjectFont(), nullptr);
    EXPECT_EQ(clock->getRunObjectFont()->lfHeight, 21);
    EXPECT_EQ(CRun::getObjectFont(&host).lfFaceName, "Serif");
    EXPECT_EQ(CRun::getObjectFont(&host).lfHeight, 21);
}

// A frame with one clock at (100, 60), 64 by 64, the wall clock moved by the test. The clock's
// events are seen through its own actions: events 1 and 4 set its x, 2 and 5 its y, 3 and 6
// its width to the event's number.
struct ClockGame {
    explicit ClockGame(const ClockRecord& r, std::vector<GroupRecord> events = recorders()) {
        FrameLayout f;
        f.events = std::move(events);
        f.objects = {{20, OI_CLOCK, 100, 60, 0, 0, 0}};
        h = std::make_unique<RunHarness>(applicationBytes(
            {f}, directoryWith({extensionInfo(OI_CLOCK, CLOCK_TYPE, "Clock", 0, clockData(r))})));
        ok = installExtensions(h->app, builtInExtensions(),
                               {listed(0, "x"), listed(1, "zqclock")}) &&
             h->loaded && h->start();
        if (!ok) return;
        for (CExtension* host : hosts(*h, OI_CLOCK)) {
            ho = host;
            clock = dynamic_cast<CRunzqclock*>(host->runObject());
        }
        ok = clock != nullptr;
        if (ok) clock->setTimeSource([this] { return now; });
    }
    static std::vector<GroupRecord> recorders() {
        std::vector<GroupRecord> groups;
        for (int16_t n = 1; n <= 6; ++n)
            groups.push_back(
                eventGroup({extCondition(CLOCK_TYPE, n, OI_CLOCK)},
                           {extAction(CLOCK_TYPE, static_cast<int16_t>(17 + (n - 1) % 3), OI_CLOCK,
                                      {number(n)})}));
        return groups;
    }
    void tickAt(Moment at) {
        now = at;
        h->tick();
    }
    Moment now = local(2026, 12, 31, 23, 59, 59);
    std::unique_ptr<RunHarness> h;
    CExtension* ho = nullptr;
    CRunzqclock* clock = nullptr;
    bool ok = false;
};

TEST(ClockEvents, RaisedByTheChangeOfEachUnitInOneTick) {
    struct Case {
        int16_t type;
        Moment to;
        int32_t x, y, width;
    } cases[] = {
        // New Year's midnight: every unit changes.
        {CRunzqclock::TYPE_CALENDAR, local(2027, 1, 1, 0, 0, 0), 4, 5, 6},
        {CRunzqclock::TYPE_ANALOG, local(2027, 1, 1, 0, 0, 0), 1, 2, 3},
        {CRunzqclock::TYPE_NONE, local(2027, 1, 1, 0, 0, 0), 1, 2, 3},
        // Only the second (and for the calendar nothing).
        {CRunzqclock::TYPE_DIGITAL, local(2026, 12, 31, 23, 59, 58), 1, 60, 64},
        {CRunzqclock::TYPE_CALENDAR, local(2026, 12, 31, 23, 59, 58), 100, 60, 64},
        // A new day of the same month.
        {CRunzqclock::TYPE_CALENDAR, local(2026, 12, 30, 23, 59, 59), 4, 60, 64},
        // A type that shows nothing of these raises nothing.
        {7, local(2027, 1, 1, 0, 0, 0), 100, 60, 64},
    };
    for (const auto& c : cases) {
        ClockRecord r;
        r.type = c.type;
        ClockGame g(r);
        ASSERT_TRUE(g.ok);
        g.tickAt(g.now);  // nothing changed
        EXPECT_EQ(g.ho->getX(), 100);
        g.tickAt(c.to);
        EXPECT_EQ(g.ho->getX(), c.x) << "type " << c.type;
        EXPECT_EQ(g.ho->getY(), c.y) << "type " << c.type;
        EXPECT_EQ(g.ho->getWidth(), c.width) << "type " << c.type;
    }
}

// A polled new-hour condition holds in the event pass of a new-second event, also once the
// pass counter no longer fits 16 bits; never before the clock raised anything, nor a pass later.
TEST(ClockEvents, PolledConditionsHoldInThePassOfAnyOfTheClocksEvents) {
    ClockRecord r;
    ClockGame g(r, {eventGroup({alwaysCondition(extCondition(CLOCK_TYPE, 3, OI_CLOCK))},
                               {extAction(CLOCK_TYPE, 19, OI_CLOCK, {number(33)})})});
    ASSERT_TRUE(g.ok);
    g.tickAt(g.now);
    EXPECT_EQ(g.ho->getWidth(), 64);
    g.h->run().rh4EventCount = 40000;
    g.tickAt(g.now + seconds(1));
    EXPECT_EQ(g.ho->getWidth(), 33);
    g.ho->setWidth(64);
    g.tickAt(g.now + seconds(0.5));
    EXPECT_EQ(g.ho->getWidth(), 64);
}

}  // namespace
