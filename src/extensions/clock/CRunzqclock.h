#pragma once
// The clock extension: the time of day, a chronometer or a countdown shown as an analogue face
// or as digital text, or the date shown as a calendar text; raises events when a new second,
// minute, hour, day, month or year begins. The chronometer and the countdown are kept as
// moments of the wall clock, so they run in real time whatever the frame rate.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "extensions/CRunExtension.h"
#include "graphics/CFontInfo.h"
#include "graphics/RenderTypes.h"

class CFont;
class CTextSurface;

// The date and time of a moment split in the user's local time.
struct ClockDate {
    int64_t year = 0, month = 0, day = 0;  // month 1-12, day 1-31
    int64_t hour = 0, minute = 0, second = 0;
    int64_t weekday = 1;  // 1 Sunday .. 7 Saturday
};

class CRunzqclock : public CRunExtension {
  public:
    using Moment = std::chrono::system_clock::time_point;
    using TimeSource = std::function<Moment()>;

    static constexpr int CONDITIONS = 9;
    static constexpr int16_t TYPE_ANALOG = 0, TYPE_DIGITAL = 1, TYPE_NONE = 2, TYPE_CALENDAR = 3;
    static constexpr int16_t MODE_TIME = 0, MODE_CHRONO = 1, MODE_COUNTDOWN = 2;
    static constexpr int16_t MARKERS_NONE = 2;

    // An interval in seconds split for display: hours reduced by 12 once, so from 12 hours on
    // the minutes pass 59.
    struct Split {
        int32_t hours = 0, minutes = 0, seconds = 0;
    };

    static std::unique_ptr<CRunExtension> make();
    CRunzqclock();
    ~CRunzqclock() override;

    int getNumberOfConditions() override { return CONDITIONS; }
    bool createRunObject(CFile* file, const CCreateObjectInfo& cob, int version) override;
    int handleRunObject() override;
    void displayRunObject(CRenderer* renderer) override;
    void destroyRunObject(bool fast) override;
    bool condition(int number, CCndExtension& cnd) override;
    void action(int number, CActExtension& act) override;
    CValue* expression(int number) override;
    CFontInfo* getRunObjectFont() override { return sFont ? &*sFont : nullptr; }
    // The font is copied: the caller keeps its own.
    void setRunObjectFont(CFontInfo* font, const CRect* rect) override;
    int getRunObjectTextColor() override { return crFont; }
    void setRunObjectTextColor(int colour) override;

    // The wall clock (the device's by default); the last seen date is taken again from it.
    void setTimeSource(TimeSource source);
    Moment now() const { return timeSource(); }
    static ClockDate splitDate(Moment moment);
    ClockDate currentDate() const { return splitDate(now()); }
    static Split splitInterval(double seconds);

    double chronoTimeInterval() const;
    // The countdown's remaining seconds; a countdown read after its end stops at 0.
    double currentCountdown();
    void stopCountdown();
    void updateFont();
    // The digital text of the date for the digital type and clock mode; empty outside them.
    std::string digitalText(const ClockDate& date);
    // The calendar text of a date for the calendar type and format.
    std::string calendarText(const ClockDate& date) const;
    // The hour hand's angle in degrees, clockwise from 3 o'clock.
    static float hourHandAngle(int32_t hours, int32_t minutes);
    // Helpers of the actions.
    void redraw();
    // Actions 0 to 7: a value in range restarts the chronometer from the present.
    void changeTime();
    void show(bool visible);

    // Creation data.
    int16_t sType = TYPE_ANALOG, sClockMode = MODE_TIME, sClockBorder = 0;
    int16_t sAnalogClockLines = 0, sAnalogClockMarkerType = 0;
    std::optional<CFontInfo> sFont;
    int32_t crFont = 0;  // 0x00BBGGRR
    int16_t sAnalogClockSeconds = 0, sAnalogClockMinutes = 0, sAnalogClockHours = 0;
    int32_t crAnalogClockSeconds = 0, crAnalogClockMinutes = 0, crAnalogClockHours = 0;
    int16_t sDigitalClockType = 0, sCalendarType = 0, sCalendarFormat = 0;
    int16_t sMinWidth = 0, sMinHeight = 0;

    bool sVisible = true;
    std::optional<Moment> startTimer;
    // The chronometer's stop moment, and the countdown's end while the countdown runs.
    std::optional<Moment> stopTimer;
    double countdownStart = 0;  // seconds
    bool sDisplay = true;
    // The event pass in which the clock last raised an event; none before the first.
    int32_t sEventCount = -1;
    int64_t prevSecond = 0, prevMinute = 0, prevHour = 0, prevDay = 0, prevMonth = 0, prevYear = 0;
    Vec2f vCenter, vLocalCenter, vHour, vMinute, vSecond;
    bool updateAnalog = true;
    std::string tmpString;
    int64_t tmpSecond = -1, tmpMinute = -1, tmpHour = -1, tmpDay = 0, tmpMonth = 0, tmpYear = 0;

    std::unique_ptr<CFont> hFont;
    // Null when the object was made with no area: nothing of text is then drawn.
    std::unique_ptr<CTextSurface> textSurface;

  private:
    void readCreationData(CFile& file);
    void recordDate(const ClockDate& date);
    void raiseEvent(int number);
    void drawText(CRenderer& renderer, const std::string& text, const CRect& r);
    void runDisplayAnalogTime(CRenderer& renderer, Split time, const CRect& face,
                              const CRect& bounds);
    void drawNumerals(float radius);

    TimeSource timeSource;
};
