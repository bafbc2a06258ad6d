// The clock extension's drawing: digital and calendar texts in the object's text surface, and
// the analogue face's hands and hour lines as lines, its numerals kept in the surface.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "base/DateText.h"
#include "extensions/CExtension.h"
#include "extensions/clock/CRunzqclock.h"
#include "graphics/CFont.h"
#include "graphics/CRenderer.h"
#include "graphics/CTextSurface.h"
#include "platform/FontRasterizer.h"

namespace {

constexpr int16_t kCentredText = 5;  // centred horizontally and vertically

// The calendar's fixed date patterns, by format number.
constexpr std::array<const char*, 7> kDatePatterns{
    "dd/MM/yy", "d MMMM yyyy", "d MMMM, yyyy", "MMMM d, yyyy", "dd-MMM-yy", "MMMM, yy", "MMM-yy"};

constexpr std::array<std::array<const char*, 12>, 2> kMarkers{{
    {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"},
    {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"},
}};

// 0x00BBGGRR to 0x00RRGGBB and back.
int32_t swapRedBlue(int32_t c) {
    // The same swap works in both directions: 0x00112233 becomes 0x00332211 and back. The top byte
    // is dropped.
    return (c & 0xFF00) | ((c >> 16) & 0xFF) | ((c & 0xFF) << 16);
}

// Noon and midnight both give 0, and 23 gives 11.
int32_t twelveHour(int64_t hour) {
    return static_cast<int32_t>(hour > 11 ? hour - 12 : hour);
}

}  // namespace

float CRunzqclock::hourHandAngle(int32_t hours, int32_t minutes) {
    // 0.4 degree per minute, not 0.5: the hand reaches the next hour with a jump.
    return static_cast<float>(minutes) * 0.40000004f + static_cast<float>(hours) * 30.0f - 90.0f;
}

// Types 0 and 1 count 12 hours, 2 and 3 count 24; 1 and 3 add the seconds. 15:04:05 reads 03:04,
// 03:04:05, 15:04 and 15:04:05 for types 0 to 3.
std::string CRunzqclock::digitalText(const ClockDate& d) {
    if (sDigitalClockType < 0 || sDigitalClockType > 3) return {};
    Split shown;
    if (sClockMode == MODE_TIME) {
        shown = {sDigitalClockType < 2 ? twelveHour(d.hour) : static_cast<int32_t>(d.hour),
                 static_cast<int32_t>(d.minute), static_cast<int32_t>(d.second)};
    } else {
        shown =
            splitInterval(sClockMode == MODE_COUNTDOWN ? currentCountdown() : chronoTimeInterval());
    }
    const bool withSeconds = sDigitalClockType == 1 || sDigitalClockType == 3;
    // The last text is reused while the parts it shows are the same. The type is not part of the
    // comparison, so code that changes sDigitalClockType must also empty tmpString, as updateFont
    // does.
    if (!tmpString.empty() && shown.hours == tmpHour && shown.minutes == tmpMinute &&
        (!withSeconds || shown.seconds == tmpSecond))
        return tmpString;
    tmpHour = shown.hours;
    tmpMinute = shown.minutes;
    tmpSecond = shown.seconds;
    // Ample for three int32 values with their signs and separators. %02d is a minimum width, so
    // 750 minutes are written in full.
    char buffer[64];
    if (withSeconds)
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", shown.hours, shown.minutes,
                      shown.seconds);
    else
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", shown.hours, shown.minutes);
    tmpString = buffer;
    return tmpString;
}

// Keeps no cache of its own; displayRunObject stores the result in tmpString and asks again when
// the date differs.
std::string CRunzqclock::calendarText(const ClockDate& d) const {
    const text::CalendarDate date{static_cast<int>(d.year), static_cast<int>(d.month),
                                  static_cast<int>(d.day)};
    switch (sCalendarType) {
        case 0:
            return text::formatDate(date, text::DateStyle::Short);
        case 1:
            return text::formatDate(date, text::DateStyle::Long);
        case 2:
            // A format number outside the table has no pattern, hence no text.
            if (sCalendarFormat < 0 || sCalendarFormat >= static_cast<int>(kDatePatterns.size()))
                return {};
            return text::formatDate(date, text::DateStyle::Pattern,
                                    kDatePatterns[static_cast<size_t>(sCalendarFormat)]);
        default:
            return {};
    }
}

void CRunzqclock::drawText(CRenderer& renderer, const std::string& text, const CRect& r) {
    if (!sFont || !hFont || !textSurface) return;
    // The colour is stored with blue high and is swapped for the text surface.
    textSurface->setText(text, kCentredText, swapRedBlue(crFont), hFont.get());
    textSurface->draw(renderer, r.left, r.top, 0, 0);
}

// Picks the drawing by type; TYPE_NONE matches no branch and draws nothing. In the countdown mode,
// drawing reads the countdown and so can end it.
void CRunzqclock::displayRunObject(CRenderer* renderer) {
    if (!renderer || !sVisible || !ho) return;
    const CRect r = CRect::fromXYWH(ho->hoX, ho->hoY, ho->hoImgWidth, ho->hoImgHeight);
    // An object with no area shows nothing (its face would have a negative radius).
    if (r.width() <= 0 || r.height() <= 0) return;
    const ClockDate d = currentDate();
    if (sType == TYPE_CALENDAR) {
        if (d.day != tmpDay || d.month != tmpMonth || d.year != tmpYear) {
            tmpDay = d.day;
            tmpMonth = d.month;
            tmpYear = d.year;
            tmpString = calendarText(d);
        }
        drawText(*renderer, tmpString, r);
    } else if (sType == TYPE_DIGITAL) {
        if (sDigitalClockType >= 0 && sDigitalClockType <= 3)
            drawText(*renderer, digitalText(d), r);
    } else if (sType == TYPE_ANALOG) {
        Split time;
        if (sClockMode == MODE_TIME)
            time = {twelveHour(d.hour), static_cast<int32_t>(d.minute),
                    static_cast<int32_t>(d.second)};
        else
            time = splitInterval(sClockMode == MODE_COUNTDOWN ? currentCountdown()
                                                              : chronoTimeInterval());
        // Numerals need room around the face, so it shrinks by half the minimum size on each side:
        // a width of 100 with sMinWidth 20 leaves 80. The full rectangle is passed along as well,
        // for the centre and the surface.
        CRect face = r;
        if (sAnalogClockMarkerType != MARKERS_NONE) {
            face.left += sMinWidth / 2;
            face.right -= sMinWidth / 2;
            face.top += sMinHeight / 2;
            face.bottom -= sMinHeight / 2;
        }
        runDisplayAnalogTime(*renderer, time, face, r);
    }
}

// The hands are drawn as lines on every call, while the numerals stay in the surface until
// updateAnalog is set. The surface is cleared at the start and refilled near the end under that
// same flag, so the flag may only be reset after both tests.
void CRunzqclock::runDisplayAnalogTime(CRenderer& renderer, Split t, const CRect& face,
                                       const CRect& bounds) {
    const bool markers = sAnalogClockMarkerType != MARKERS_NONE;
    // Without numerals the surface is never shown, so it is not cleared either.
    if (updateAnalog && markers && textSurface) textSurface->manualClear(swapRedBlue(crFont));
    // The centre is kept twice: relative to the surface for the numerals, and in the object's
    // drawing position for the lines.
    vLocalCenter = {static_cast<float>(bounds.width()) * 0.5f,
                    static_cast<float>(bounds.height()) * 0.5f};
    vCenter = Vec2f(static_cast<float>(bounds.left), static_cast<float>(bounds.top)) + vLocalCenter;
    // Half the shorter side in whole pixels, less one: a face of 80 by 100 gives 39.
    const float radius = static_cast<float>(std::min(face.width(), face.height()) / 2 - 1);
    const auto at = [](Vec2f centre, float degrees, float length) {
        // y grows downward, so a growing angle turns clockwise and -90 degrees points to 12
        // o'clock.
        const float a = degreesToRadians(degrees);
        return Vec2f(centre.x + length * std::cos(a), centre.y + length * std::sin(a));
    };
    const auto line = [&](int32_t colour, Vec2f from, Vec2f to, float thickness) {
        // The colour goes to the renderer as stored, without the swap made for the text surface.
        renderer.renderLine(colour, from.x, from.y, to.x, to.y, thickness);
    };
    if (sAnalogClockHours) {
        vHour = at(vCenter, hourHandAngle(t.hours, t.minutes), 0.6f * radius);
        line(crAnalogClockHours, vCenter, vHour, 2);
    }
    if (sAnalogClockMinutes) {
        // 6 degrees a minute: 0 minutes point up at -90, 15 point right at 0.
        vMinute = at(vCenter, static_cast<float>(t.minutes) * 6.0f - 90.0f, 0.95f * radius);
        line(crAnalogClockMinutes, vCenter, vMinute, 2);
    }
    if (sAnalogClockSeconds) {
        vSecond = at(vCenter, static_cast<float>(t.seconds) * 6.0f - 90.0f, 0.95f * radius);
        line(crAnalogClockSeconds, vCenter, vSecond, 1);
    }
    if (sAnalogClockLines) {
        for (int i = 1; i <= 12; ++i) {
            // The twelve lines go round the full circle, so it does not matter that they start
            // half a turn from where the hands count.
            const float angle = static_cast<float>(i) * 30.0f + 90.0f;
            line(crFont, at(vCenter, angle, 0.85f * radius), at(vCenter, angle, 0.95f * radius), 2);
        }
    }
    if (updateAnalog && markers) {
        // Reset even when there is no font or surface, so numerals are next tried when updateFont
        // or a change of size sets it again.
        updateAnalog = false;
        if (sFont && hFont && textSurface) drawNumerals(radius);
    }
    // Drawn last, so the numerals lie over the hands and hour lines.
    if (markers && textSurface) textSurface->draw(renderer, bounds.left, bounds.top, 0, 0);
}

// The caller must have checked hFont and textSurface, cleared the surface and set vLocalCenter,
// since all places here are relative to the surface.
void CRunzqclock::drawNumerals(float radius) {
    const platform::Font* font = hFont->createFont();
    // Marker type 1 takes the Roman row; the other types that reach this take the Arabic one.
    const size_t set = sAnalogClockMarkerType == 1 ? 1 : 0;
    const int32_t colour = swapRedBlue(crFont);
    for (int k = 1; k <= 12; ++k) {
        const char* text = kMarkers[set][static_cast<size_t>(k - 1)];
        // Without a rasterised font the box falls back to 2 by 0 pixels instead of measuring.
        const int tw = font ? font->measure(text) + 2 : 2;
        const int th = font ? font->lineHeight() : 0;
        const float theta = degreesToRadians(static_cast<float>(k) * 30.0f - 90.0f);
        const float px = vLocalCenter.x + 1.02f * radius * std::cos(theta);
        const float py = vLocalCenter.y + 1.02f * radius * std::sin(theta);
        // Each numeral lies just outside the radius, on the side away from the centre.
        const float c = std::cos(theta + static_cast<float>(M_PI));
        const float s = std::sin(theta + static_cast<float>(M_PI));
        // The factors slide the box from 0 to its full size. At 12, c is 0 and s is 1, so the box
        // is centred across and ends at the point, standing above it. At 3, c is -1 and s is 0, so
        // it begins at the point and is centred in height.
        const auto left = static_cast<int32_t>(std::trunc(px) - (0.5f * c + 0.5f) * tw);
        const auto top = static_cast<int32_t>(std::trunc(py) - (0.5f * s + 0.5f) * th);
        textSurface->manualDrawText(text, 0, CRect(left, top, left + tw, top + th), colour,
                                    hFont.get());
    }
    // One upload after the last numeral serves all twelve, before the caller draws the surface.
    textSurface->manualUploadTexture();
}
