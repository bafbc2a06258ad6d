// Dates written through ICU: patterns with the names of months in the locale's language, the
// short and long styles, and no text where there is no style or pattern.
#include <gtest/gtest.h>

#include "base/DateText.h"

namespace {

TEST(DateText, PatternsStylesAndLocales) {
    using text::DateStyle;
    const text::CalendarDate day{2027, 1, 5};
    struct Case {
        DateStyle style;
        const char* pattern;
        const char* locale;
        const char* text;
    } cases[] = {
        {DateStyle::Pattern, "dd/MM/yy", "en_US", "05/01/27"},
        {DateStyle::Pattern, "d MMMM yyyy", "en_US", "5 January 2027"},
        {DateStyle::Pattern, "MMMM d, yyyy", "en_US", "January 5, 2027"},
        {DateStyle::Pattern, "dd-MMM-yy", "en_US", "05-Jan-27"},
        {DateStyle::Pattern, "d MMMM yyyy", "fr", "5 janvier 2027"},
        {DateStyle::Pattern, "EEEE", "en_US", "Tuesday"},
        {DateStyle::Short, "", "en_US", "1/5/27"},
        {DateStyle::Long, "", "en_US", "January 5, 2027"},
        {DateStyle::Pattern, "", "en_US", ""},
        {DateStyle::None, "dd", "en_US", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::formatDate(day, c.style, c.pattern, c.locale), c.text)
            << c.pattern << " in " << c.locale;
}

}  // namespace
