/*
 * Turns a calendar date into UTF-8 text: it picks the locale, builds an ICU formatter from a fixed
 * style or the caller's pattern, converts the date to a moment and formats that. A failure in ICU
 * gives an empty text, just as a request for no text does.
 */
#include "base/DateText.h"

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <memory>

#include "base/Log.h"

namespace text {

std::string formatDate(const CalendarDate& date, DateStyle style, std::string_view pattern,
                       std::string_view locale) {
    if (style == DateStyle::None || (style == DateStyle::Pattern && pattern.empty())) return {};
    // The view need not end in a null, which ICU's constructor needs, hence the string copy.
    const icu::Locale where =
        locale.empty() ? icu::Locale::getDefault() : icu::Locale(std::string(locale).c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateFormat> format;
    if (style == DateStyle::Pattern) {
        const icu::UnicodeString p = icu::UnicodeString::fromUTF8(
            icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size())));
        format = std::make_unique<icu::SimpleDateFormat>(p, where, status);
    } else {
        // This factory takes no status and answers null on failure, so the check below tests both.
        format.reset(icu::DateFormat::createDateInstance(
            style == DateStyle::Long ? icu::DateFormat::kLong : icu::DateFormat::kShort, where));
    }
    if (!format || U_FAILURE(status)) {
        LOG_ERROR("Date text: no date formatter (%s)", u_errorName(status));
        return {};
    }
    // The date is Gregorian in the user's zone, as is the formatter's; noon of the day is that
    // day whatever the zone's rules.
    icu::GregorianCalendar calendar(status);
    // A new calendar holds the current time; clearing also drops its milliseconds, which set()
    // leaves alone.
    calendar.clear();
    // ICU months count from 0, so March (3) is passed as 2. The calendar is lenient: 30 February
    // 2023 becomes 2 March.
    calendar.set(date.year, date.month - 1, date.day, 12, 0, 0);
    const UDate moment = calendar.getTime(status);
    if (U_FAILURE(status)) return {};
    icu::UnicodeString out;
    format->format(moment, out);
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

}  // namespace text
