#pragma once
// Dates written as text through ICU: the short or long date style of a locale, or a date
// pattern ("d MMMM yyyy"), with the names of months and days in the locale's language.

#include <string>
#include <string_view>

namespace text {

enum class DateStyle { Short, Long, Pattern, None };

struct CalendarDate {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
};

// The date in the style, or in the pattern when the style is Pattern. None, or a Pattern
// style with an empty pattern, gives an empty text. An empty locale is the user's own.
std::string formatDate(const CalendarDate& date, DateStyle style, std::string_view pattern = {},
                       std::string_view locale = {});

}  // namespace text
