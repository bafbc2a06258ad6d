// The clock extension's class: creation, the per-frame event check, the chronometer and the
// countdown, conditions, actions and expressions. Drawing is in CRunzqclockDisplay.cpp.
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

CRunzqclock::Moment plus(CRunzqclock::Moment m, double seconds) {
    return m + std::chrono::duration_cast<CRunzqclock::Moment::duration>(Seconds(seconds));
}
double secondsBetween(CRunzqclock::Moment from, CRunzqclock::Moment to) {
    return Seconds(to - from).count();
}
// The integer part of a double, 0 for what no int32 holds (a NaN or a far moment).
int32_t wholePart(double x) {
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
    if (!localtime_r(&t, &local)) return d;
    d.year = int64_t{local.tm_year} + 1900;
    d.month = local.tm_mon + 1;
    d.day = local.tm_mday;
    d.hour = local.tm_hour;
    d.minute = local.tm_min;
    d.second = local.tm_sec;
    d.weekday = local.tm_wday + 1;
    return d;
}

CRunzqclock::Split CRunzqclock::splitInterval(double g) {
    Split s;
    s.hours = wholePart(g * 0.0002777777777777778);
    if (s.hours > 11) s.hours -= 12;
    const double rest = g - s.hours * 3600.0;
    s.minutes = wholePart(rest * 0.016666666666666666);
    s.seconds = wholePart(rest - s.minutes * 60.0);
    return s;
}

void CRunzqclock::readCreationData(CFile& file) {
    const int16_t width = file.readAShort();
    const int16_t height = file.readAShort();
    if (ho) {
        ho->setWidth(width);
        ho->setHeight(height);
    }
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
    countdownStart = h * 3600.0 + m * 60.0 + s;
    sMinWidth = file.readAShort();
    sMinHeight = file.readAShort();
}

bool CRunzqclock::createRunObject(CFile* file, const CCreateObjectInfo&, int) {
    if (ho) ho->hoImgXSpot = ho->hoImgYSpot = 0;
    if (file) readCreationData(*file);
    if (sFont) hFont = CFont::createFromFontInfo(*sFont);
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
    recordDate(currentDate());
    tmpString.clear();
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
    if (!source) return;
    timeSource = std::move(source);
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
    sEventCount = rh ? rh->rh4EventCount : 0;
    ho->pushEvent(number, ho->getEventParam());
}

int CRunzqclock::handleRunObject() {
    int result = sDisplay ? REFLAG_DISPLAY : 0;
    sDisplay = false;
    const ClockDate d = currentDate();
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
    recordDate(d);
    return result;
}

double CRunzqclock::chronoTimeInterval() const {
    if (!startTimer) return 0;
    return secondsBetween(*startTimer, stopTimer ? *stopTimer : now());
}

double CRunzqclock::currentCountdown() {
    if (!stopTimer) return countdownStart;
    const double left = secondsBetween(now(), *stopTimer);
    if (left >= 0) return left;
    stopTimer.reset();
    countdownStart = 0;
    return 0;
}

void CRunzqclock::stopCountdown() {
    countdownStart = currentCountdown();
    stopTimer.reset();
}

void CRunzqclock::updateFont() {
    tmpString.clear();
    tmpSecond = tmpMinute = tmpHour = tmpDay = tmpMonth = tmpYear = -1;
    updateAnalog = true;
    hFont = sFont ? CFont::createFromFontInfo(*sFont) : nullptr;
}

void CRunzqclock::setRunObjectFont(CFontInfo* font, const CRect*) {
    if (font)
        sFont = *font;
    else
        sFont.reset();
    updateFont();
}

void CRunzqclock::setRunObjectTextColor(int colour) {
    crFont = colour;
    updateFont();
}

// Conditions.

bool CRunzqclock::condition(int number, CCndExtension& cnd) {
    switch (number) {
        case 0:
            return cnd.compareTime(rh, 0, wholePart(chronoTimeInterval() * 1000));
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            // Raised by the clock, or polled in the event pass of one of its events.
            return (ho && (ho->hoFlags & CObject::HOF_TRUEEVENT)) ||
                   (rh && rh->rh4EventCount == sEventCount);
        case 7:
            return cnd.compareTime(rh, 0, wholePart(currentCountdown() * 1000));
        case 8:
            return sVisible;
        default:
            return false;
    }
}

// Actions.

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
    if (!visible) sDisplay = true;
    redraw();
    if (ho && ho->ros) {
        if (visible)
            ho->ros->obShow();
        else
            ho->ros->obHide();
    }
}

void CRunzqclock::action(int number, CActExtension& act) {
    // The ranges of actions 0 to 7: hundredths, seconds, minutes, hours, weekday, day, month
    // and year.
    static constexpr std::array<std::array<int32_t, 2>, 8> kRanges{
        {{0, 99}, {0, 59}, {0, 59}, {0, 23}, {0, 6}, {1, 31}, {1, 12}, {1980, 2099}}};
    if (number >= 0 && number < 8) {
        const int32_t v = act.getParamExpression(rh, 0);
        const auto& range = kRanges[static_cast<size_t>(number)];
        if (v >= range[0] && v <= range[1]) changeTime();
        return;
    }
    switch (number) {
        case 8:
            startTimer.reset();
            stopTimer.reset();
            break;
        case 9:
            startTimer = startTimer ? plus(now(), -chronoTimeInterval()) : now();
            stopTimer.reset();
            break;
        case 10:
            if (!stopTimer) stopTimer = now();
            break;
        case 11:
            show(true);
            break;
        case 12:
            show(false);
            break;
        case 13: {
            const auto p = static_cast<uint32_t>(act.getParamPosition(rh, 0));
            if (ho)
                ho->setPosition(static_cast<int32_t>(p & 0xFFFF),
                                static_cast<int32_t>((p >> 16) & 0xFFFF));
            redraw();
            break;
        }
        case 14: {
            const int32_t ms = act.getParamTime(rh, 0);
            stopCountdown();
            countdownStart = ms * 0.001;
            redraw();
            break;
        }
        case 15:
            if (!stopTimer) stopTimer = plus(now(), countdownStart);
            break;
        case 16:
            stopCountdown();
            break;
        case 17:
        case 18: {
            const int32_t v = act.getParamExpression(rh, 0);
            if (ho) number == 17 ? ho->setX(v) : ho->setY(v);
            redraw();
            break;
        }
        case 19:
        case 20: {
            const int32_t v = act.getParamExpression(rh, 0);
            updateAnalog = sDisplay = true;
            if (ho) number == 19 ? ho->setWidth(v) : ho->setHeight(v);
            redraw();
            break;
        }
        default:
            break;
    }
}

// Expressions.

CValue* CRunzqclock::expression(int number) {
    if (!rh) return nullptr;
    const auto value = [this](double v) { return &rh->getTempValue(wholePart(v)); };
    const bool analog = sType == TYPE_ANALOG;
    const auto hand = [&](float v) { return value(analog ? v : 0); };
    switch (number) {
        case 0: {
            const double t = Seconds(now().time_since_epoch()).count();
            return value(99 - wholePart((std::ceil(t) - t) * 100));
        }
        case 1:
            return value(static_cast<double>(currentDate().second));
        case 2:
            return value(static_cast<double>(currentDate().minute));
        case 3:
            return value(static_cast<double>(currentDate().hour));
        case 4:
            return value(static_cast<double>(currentDate().weekday - 1));
        case 5:
            return value(static_cast<double>(currentDate().day));
        case 6:
            return value(static_cast<double>(currentDate().month));
        case 7: {
            // The time as set by actions 0 to 7: now moved on by the time since the last.
            const Moment n = now();
            const Moment current = startTimer ? n + (n - *startTimer) : n;
            return value(static_cast<double>(splitDate(current).year));
        }
        case 8:
            return value(chronoTimeInterval() * 100);
        case 9:
            return hand(vCenter.x);
        case 10:
            return hand(vCenter.y);
        case 11:
            return hand(vHour.x);
        case 12:
            return hand(vHour.y);
        case 13:
            return hand(vMinute.x);
        case 14:
            return hand(vMinute.y);
        case 15:
            return hand(vSecond.x);
        case 16:
            return hand(vSecond.y);
        case 17:
            return value(currentCountdown() * 100);
        case 18:
            return value(ho ? ho->getX() : 0);
        case 19:
            return value(ho ? ho->getY() : 0);
        case 20:
            return value(ho ? ho->getWidth() : 0);
        case 21:
            return value(ho ? ho->getHeight() : 0);
        default:
            return value(0);
    }
}
