// The clock extension's class: creation, the per-frame event check, the chronometer and the
// countdown, and the routine tables. Drawing is in CRunzqclockDisplay.cpp.
#include "extensions/clock/CRunzqclock.h"

#include <time.h>

#include <array>
#include <cmath>

#include "base/CFile.h"
#include "base/Log.h"
#include "base/TextCase.h"
#include "extensions/CExtParams.h"
#include "extensions/CExtension.h"
#include "graphics/CFont.h"
#include "graphics/CTextSurface.h"
#include "run/CRSpr.h"
#include "run/CRun.h"

namespace {
using Seconds = std::chrono::duration<double>;

// The offset may be negative: resuming the chronometer moves the present back by the time already
// run.
CRunzqclock::Moment plus(CRunzqclock::Moment m, double seconds) {
    return m + std::chrono::duration_cast<CRunzqclock::Moment::duration>(Seconds(seconds));
}
// Signed: the result is negative when to lies before from, which is how currentCountdown notices
// that the end has passed.
double secondsBetween(CRunzqclock::Moment from, CRunzqclock::Moment to) {
    return Seconds(to - from).count();
}
// The integer part of a double, 0 for what no int32 holds (a NaN or a far moment).
int32_t wholePart(double x) {
    // Written as a negated comparison so that a NaN, for which every comparison is false, also
    // gives 0. Other values are cut toward zero, 1.9 to 1 and -1.9 to -1.
    if (!(std::fabs(x) < 2147483647.0)) return 0;
    return static_cast<int32_t>(x);
}
}  // namespace

std::unique_ptr<CRunExtension> CRunzqclock::make() {
    return std::make_unique<CRunzqclock>();
}

CRunzqclock::CRunzqclock() : timeSource([] { return std::chrono::system_clock::now(); }) {}
CRunzqclock::~CRunzqclock() = default;

ClockDate CRunzqclock::splitDate(Moment moment) {
    const time_t t = std::chrono::system_clock::to_time_t(moment);
    struct tm local {};
    ClockDate d;
    // If the conversion fails, the default date goes back: year, month and day 0, weekday 1.
    if (!localtime_r(&t, &local)) return d;
    // struct tm counts years from 1900, months from 0 and weekdays from 0 for Sunday, hence the
    // added constants.
    d.year = int64_t{local.tm_year} + 1900;
    d.month = local.tm_mon + 1;
    d.day = local.tm_mday;
    d.hour = local.tm_hour;
    d.minute = local.tm_min;
    d.second = local.tm_sec;
    d.weekday = local.tm_wday + 1;
    return d;
}

// The factors are 1/3600 and 1/60. 3725 seconds give 1 hour, 2 minutes, 5 seconds. 45030 seconds
// give 12 hours, reduced to 0; the rest is then still 45030, so the split is 0 hours, 750 minutes,
// 30 seconds.
CRunzqclock::Split CRunzqclock::splitInterval(double g) {
    Split s;
    s.hours = wholePart(g * 0.0002777777777777778);
    if (s.hours > 11) s.hours -= 12;
    const double rest = g - s.hours * 3600.0;
    s.minutes = wholePart(rest * 0.016666666666666666);
    s.seconds = wholePart(rest - s.minutes * 60.0);
    return s;
}

// The reads follow the stored layout one after another, so a field added, dropped or moved here
// shifts all that come after it.
void CRunzqclock::readCreationData(CFile& file) {
    const int16_t width = file.readAShort();
    const int16_t height = file.readAShort();
    if (ho) {
        ho->setWidth(width);
        ho->setHeight(height);
    }
    // The two skipped blocks of 40 characters take 80 bytes each in a Unicode file and 40
    // otherwise; the 64-byte skip is the same in both.
    const int chars = file.isUnicode() ? 2 : 1;
    file.skipBytes(64);
    sType = file.readAShort();
    sClockMode = file.readAShort();
    sClockBorder = file.readAShort();
    sAnalogClockLines = file.readAShort();
    sAnalogClockMarkerType = file.readAShort();
    CFontInfo font = readLogFont(file);
    // The platform's small default font is drawn as 13-pixel bold, unless it names the system
    // font itself.
    if (font.lfHeight == 8 && text::upperCase(font.lfFaceName) != "SYSTEM") {
        font.lfHeight = 13;
        font.lfWeight = 700;
    }
    sFont = font;
    crFont = file.readAColor();
    file.skipBytes(40 * chars);
    sAnalogClockSeconds = file.readAShort();
    crAnalogClockSeconds = file.readAColor();
    sAnalogClockMinutes = file.readAShort();
    crAnalogClockMinutes = file.readAColor();
    sAnalogClockHours = file.readAShort();
    crAnalogClockHours = file.readAColor();
    sDigitalClockType = file.readAShort();
    sCalendarType = file.readAShort();
    sCalendarFormat = file.readAShort();
    file.skipBytes(40 * chars);
    const int32_t h = file.readAShort();
    const int32_t m = file.readAShort();
    const int32_t s = file.readAShort();
    // Stored as hours, minutes and seconds but kept in seconds: 1, 2, 3 become 3723.
    countdownStart = h * 3600.0 + m * 60.0 + s;
    sMinWidth = file.readAShort();
    sMinHeight = file.readAShort();
}

// The creation data comes first because the font is made from what it reads, and it sets the
// object's size before the surface is made. With no file the members keep the values they have.
bool CRunzqclock::createRunObject(CFile* file, const CCreateObjectInfo&, int) {
    if (ho) ho->hoImgXSpot = ho->hoImgYSpot = 0;
    if (file) readCreationData(*file);
    if (sFont) hFont = CFont::createFromFontInfo(*sFont);
    // Without a host object or its sprite data the clock counts as visible.
    sVisible = !ho || !ho->ros || (ho->ros->rsFlags & CRSpr::RSFLAG_VISIBLE);
    startTimer.reset();
    stopTimer.reset();
    sDisplay = updateAnalog = true;
    // An object with no area has no surface to draw its text in, and one larger than any screen
    // (the size comes from the file) gets none either rather than gigabytes of pixels.
    constexpr int kMaxSurfaceSide = 4096;
    if (ho && ho->hoImgWidth > 0 && ho->hoImgHeight > 0) {
        if (ho->hoImgWidth <= kMaxSurfaceSide && ho->hoImgHeight <= kMaxSurfaceSide)
            textSurface = std::make_unique<CTextSurface>(ho->hoImgWidth, ho->hoImgHeight);
        else
            LOG_ERROR("Clock object of %dx%d pixels is too large to draw", ho->hoImgWidth,
                      ho->hoImgHeight);
    }
    // Taking the present date as already seen keeps the first handleRunObject from raising events
    // for a change that only comes from the clock's creation.
    recordDate(currentDate());
    tmpString.clear();
    // Values that no time of day or date has, so the first drawing builds its text instead of
    // reusing an old one.
    tmpSecond = tmpMinute = tmpHour = -1;
    tmpDay = tmpMonth = tmpYear = 0;
    return true;
}

void CRunzqclock::destroyRunObject(bool) {
    textSurface.reset();
    tmpString.clear();
    hFont.reset();
    sFont.reset();
    startTimer.reset();
    stopTimer.reset();
}

void CRunzqclock::setTimeSource(TimeSource source) {
    // An empty function is refused because now() calls the source unchecked, and calling an empty
    // std::function throws.
    if (!source) return;
    timeSource = std::move(source);
    // The new source may be far from the old one; recording its date at once keeps the jump from
    // counting as a new second or day.
    recordDate(currentDate());
}

void CRunzqclock::recordDate(const ClockDate& d) {
    prevSecond = d.second;
    prevMinute = d.minute;
    prevHour = d.hour;
    prevDay = d.day;
    prevMonth = d.month;
    prevYear = d.year;
}

void CRunzqclock::raiseEvent(int number) {
    if (!ho) return;
    // Noted before the push so that raised() already answers true for conditions tested in this
    // same event pass.
    sEventCount = rh ? rh->rh4EventCount : 0;
    ho->pushEvent(number, ho->getEventParam());
}

// Compares the present date with the one recorded a frame earlier. Going from 10:59:59 to 11:00:00
// raises events 1, 2 and 3 in that order; a calendar going from 31 December to 1 January raises 4,
// 5 and 6. sDisplay is a one-time request for a redraw, used up here.
int CRunzqclock::handleRunObject() {
    int result = sDisplay ? REFLAG_DISPLAY : 0;
    sDisplay = false;
    const ClockDate d = currentDate();
    // The range takes in the analogue, digital and undrawn types, so a clock that shows nothing
    // still raises the time events. They follow the wall clock in the chronometer and countdown
    // modes too.
    if (sType >= TYPE_ANALOG && sType <= TYPE_NONE) {
        if (d.second != prevSecond) {
            raiseEvent(1);
            if (d.minute != prevMinute) {
                raiseEvent(2);
                if (d.hour != prevHour) raiseEvent(3);
            }
            result = REFLAG_DISPLAY;
        }
    } else if (sType == TYPE_CALENDAR) {
        if (d.day != prevDay) {
            raiseEvent(4);
            if (d.month != prevMonth) {
                raiseEvent(5);
                if (d.year != prevYear) raiseEvent(6);
            }
            result = REFLAG_DISPLAY;
        }
    }
    // Must come after the comparisons; recorded earlier, the date would equal itself and no event
    // would be raised.
    recordDate(d);
    return result;
}

// 0 before the first start, a fixed span once stopped, otherwise the time from the start to now.
double CRunzqclock::chronoTimeInterval() const {
    if (!startTimer) return 0;
    return secondsBetween(*startTimer, stopTimer ? *stopTimer : now());
}

// While no end is set, countdownStart itself is the time left. Reading can change the state: past
// the end, both the end and the stored time are cleared, so later reads also give 0.
double CRunzqclock::currentCountdown() {
    if (!stopTimer) return countdownStart;
    const double left = secondsBetween(now(), *stopTimer);
    if (left >= 0) return left;
    stopTimer.reset();
    countdownStart = 0;
    return 0;
}

void CRunzqclock::stopCountdown() {
    // The remaining time has to be taken before stopTimer is cleared, since it is worked out from
    // it. A countdown of 60 seconds stopped after 20 keeps 40, and action 15 goes on from there.
    countdownStart = currentCountdown();
    stopTimer.reset();
}

// Drops everything drawn or worded with the old font. Emptying tmpString makes digitalText format
// again; the calendar compares only the date, so it needs the -1 values to refill the emptied
// text. updateAnalog has the numerals redrawn.
void CRunzqclock::updateFont() {
    tmpString.clear();
    tmpSecond = tmpMinute = tmpHour = tmpDay = tmpMonth = tmpYear = -1;
    updateAnalog = true;
    hFont = sFont ? CFont::createFromFontInfo(*sFont) : nullptr;
}

// A null font leaves the clock without one, and its texts and numerals are then not drawn.
void CRunzqclock::setRunObjectFont(CFontInfo* font, const CRect*) {
    if (font)
        sFont = *font;
    else
        sFont.reset();
    updateFont();
}

void CRunzqclock::setRunObjectTextColor(int colour) {
    crFont = colour;
    // A change of colour alone also goes through here because the numerals are kept in the surface
    // in the old colour.
    updateFont();
}

// Helpers of the actions.

void CRunzqclock::redraw() {
    if (ho) ho->redraw();
}

void CRunzqclock::changeTime() {
    startTimer = now();
    redraw();
}

void CRunzqclock::show(bool visible) {
    if (sVisible == visible) return;
    sVisible = visible;
    // Asks the next handleRunObject to report a redraw even though the clock no longer draws
    // itself.
    if (!visible) sDisplay = true;
    redraw();
    if (ho && ho->ros) {
        if (visible)
            ho->ros->obShow();
        else
            ho->ros->obHide();
    }
}

// ---- Routine tables ----

namespace {

using Clock = CRunzqclock;
using Cnd = bool (*)(Clock&, CCndExtension&);
using Act = void (*)(Clock&, CActExtension&);
using Exp = CValue* (*)(Clock&);

// Raised by the clock, or polled in the event pass of one of its events.
bool raised(Clock& c, CCndExtension&) {
    // One test serves conditions 1 to 6, the numbers that raiseEvent is called with.
    return (c.ho && (c.ho->hoFlags & CObject::HOF_TRUEEVENT)) ||
           (c.rh && c.rh->rh4EventCount == c.sEventCount);
}

// The index is the condition number, so the order is fixed. The array's size is CONDITIONS: a
// missing entry would be a null pointer that condition() would call.
constexpr std::array<Cnd, Clock::CONDITIONS> kConditions{
    [](Clock& c, CCndExtension& cnd) {
        // Compared in milliseconds, 1.5 seconds as 1500. wholePart gives 0 once these pass the
        // int32 range, after about 24.8 days.
        return cnd.compareTime(c.rh, 0, wholePart(c.chronoTimeInterval() * 1000));
    },
    raised,
    raised,
    raised,
    raised,
    raised,
    raised,
    [](Clock& c, CCndExtension& cnd) {
        // This read can itself end a countdown whose time is up.
        return cnd.compareTime(c.rh, 0, wholePart(c.currentCountdown() * 1000));
    },
    [](Clock& c, CCndExtension&) { return c.sVisible; },
};

int32_t integer(Clock& c, CActExtension& act) {
    return act.getParamExpression(c.rh, 0);
}
// Actions 0 to 7, one part of the time: hundredths, seconds, minutes, hours, weekday, day,
// month and year, each with its range.
template <int32_t Low, int32_t High>
void setTimePart(Clock& c, CActExtension& act) {
    const int32_t v = integer(c, act);
    if (v >= Low && v <= High) c.changeTime();
}
template <bool Visible>
void show(Clock& c, CActExtension&) {
    c.show(Visible);
}
template <void (CObject::*Set)(int32_t)>
void setCoordinate(Clock& c, CActExtension& act) {
    const int32_t v = integer(c, act);
    if (c.ho) (c.ho->*Set)(v);
    c.redraw();
}
template <void (CObject::*Set)(int32_t)>
void setSize(Clock& c, CActExtension& act) {
    const int32_t v = integer(c, act);
    // The places of the numerals depend on the object's size, so they are drawn again.
    c.updateAnalog = c.sDisplay = true;
    if (c.ho) (c.ho->*Set)(v);
    c.redraw();
}

// The index is the action number: 0 to 7 parts of the time, 8 to 10 reset, start and stop of the
// chronometer, 11 and 12 show and hide, 13 position, 14 to 16 set, start and stop of the
// countdown, 17 to 20 coordinates and size.
constexpr std::array<Act, 21> kActions{
    setTimePart<0, 99>,
    setTimePart<0, 59>,
    setTimePart<0, 59>,
    setTimePart<0, 23>,
    setTimePart<0, 6>,
    setTimePart<1, 31>,
    setTimePart<1, 12>,
    setTimePart<1980, 2099>,
    [](Clock& c, CActExtension&) {
        c.startTimer.reset();
        c.stopTimer.reset();
    },
    [](Clock& c, CActExtension&) {
        // The start is moved so that a pause does not count: stopped at 10 seconds and resumed 30
        // seconds later, it becomes now minus 10. The interval must be read before stopTimer is
        // cleared, or the pause would be included.
        c.startTimer = c.startTimer ? plus(c.now(), -c.chronoTimeInterval()) : c.now();
        c.stopTimer.reset();
    },
    [](Clock& c, CActExtension&) {
        // A second stop keeps the first stop moment.
        if (!c.stopTimer) c.stopTimer = c.now();
    },
    show<true>,
    show<false>,
    [](Clock& c, CActExtension& act) {
        // The position is packed with x in the low 16 bits and y in the high 16: 0x00640032 is x
        // 50, y 100.
        const auto p = static_cast<uint32_t>(act.getParamPosition(c.rh, 0));
        if (c.ho)
            c.ho->setPosition(static_cast<int32_t>(p & 0xFFFF),
                              static_cast<int32_t>((p >> 16) & 0xFFFF));
        c.redraw();
    },
    [](Clock& c, CActExtension& act) {
        const int32_t ms = act.getParamTime(c.rh, 0);
        // Stops first, because stopCountdown writes the old remaining time into countdownStart;
        // the next line then replaces it, 90000 ms giving 90 seconds.
        c.stopCountdown();
        c.countdownStart = ms * 0.001;
        c.redraw();
    },
    [](Clock& c, CActExtension&) {
        // The end moment is fixed here, so starting a countdown that is already running changes
        // nothing.
        if (!c.stopTimer) c.stopTimer = plus(c.now(), c.countdownStart);
    },
    [](Clock& c, CActExtension&) { c.stopCountdown(); },
    setCoordinate<&CObject::setX>,
    setCoordinate<&CObject::setY>,
    setSize<&CObject::setWidth>,
    setSize<&CObject::setHeight>,
};

// Uses rh unchecked; expression() has returned before this when there is no run.
CValue* value(Clock& c, double v) {
    return &c.rh->getTempValue(wholePart(v));
}
// A part of the present date.
template <int64_t ClockDate::*Part, int64_t Offset = 0>
CValue* datePart(Clock& c) {
    // The offset turns the weekday 1 to 7 into 0 to 6.
    return value(c, static_cast<double>(c.currentDate().*Part - Offset));
}
// A coordinate of the analogue face's centre or hands; 0 for another type.
template <Vec2f Clock::*Point, float Vec2f::*Axis>
CValue* facePoint(Clock& c) {
    // These points are set while the face is drawn, so they are those of the last drawing, and a
    // hand that is switched off does not move its point.
    return value(c, c.sType == Clock::TYPE_ANALOG ? c.*Point.*Axis : 0);
}
template <int32_t (CObject::*Get)() const>
CValue* hostValue(Clock& c) {
    return value(c, c.ho ? (c.ho->*Get)() : 0);
}

// The index is the expression number, so entries cannot be reordered.
constexpr std::array<Exp, 22> kExpressions{
    [](Clock& c) {
        const double t = Seconds(c.now().time_since_epoch()).count();
        // Hundredths of the present second, counted back from the next whole one: at 10.25 the
        // distance is 0.75, and 99 - 75 gives 24.
        return value(c, 99 - wholePart((std::ceil(t) - t) * 100));
    },
    datePart<&ClockDate::second>,
    datePart<&ClockDate::minute>,
    datePart<&ClockDate::hour>,
    datePart<&ClockDate::weekday, 1>,
    datePart<&ClockDate::day>,
    datePart<&ClockDate::month>,
    [](Clock& c) {
        // The time as set by actions 0 to 7: now moved on by the time since the last.
        const Clock::Moment n = c.now();
        const Clock::Moment current = c.startTimer ? n + (n - *c.startTimer) : n;
        return value(c, static_cast<double>(Clock::splitDate(current).year));
    },
    [](Clock& c) { return value(c, c.chronoTimeInterval() * 100); },
    facePoint<&Clock::vCenter, &Vec2f::x>,
    facePoint<&Clock::vCenter, &Vec2f::y>,
    facePoint<&Clock::vHour, &Vec2f::x>,
    facePoint<&Clock::vHour, &Vec2f::y>,
    facePoint<&Clock::vMinute, &Vec2f::x>,
    facePoint<&Clock::vMinute, &Vec2f::y>,
    facePoint<&Clock::vSecond, &Vec2f::x>,
    facePoint<&Clock::vSecond, &Vec2f::y>,
    [](Clock& c) { return value(c, c.currentCountdown() * 100); },
    hostValue<&CObject::getX>,
    hostValue<&CObject::getY>,
    hostValue<&CObject::getWidth>,
    hostValue<&CObject::getHeight>,
};

}  // namespace

bool CRunzqclock::condition(int number, CCndExtension& cnd) {
    if (number < 0 || static_cast<size_t>(number) >= kConditions.size()) return false;
    return kConditions[static_cast<size_t>(number)](*this, cnd);
}

void CRunzqclock::action(int number, CActExtension& act) {
    if (number >= 0 && static_cast<size_t>(number) < kActions.size())
        kActions[static_cast<size_t>(number)](*this, act);
}

CValue* CRunzqclock::expression(int number) {
    if (!rh) return nullptr;
    // An unknown number gives the value 0, while a missing run gives null because there is nowhere
    // to take a value from.
    if (number < 0 || static_cast<size_t>(number) >= kExpressions.size()) return value(*this, 0);
    return kExpressions[static_cast<size_t>(number)](*this);
}
