/*
 * Formats a price with ICU's currency style for the locale and returns it as UTF-8, falling back
 * to two plain decimals without a currency sign.
 */
#include "base/PriceText.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <memory>

namespace text {

std::string formatPrice(double price, std::string_view locale) {
    // The view may lack a terminating NUL, which icu::Locale needs, so it is copied into a string
    // first.
    const icu::Locale where =
        locale.empty() ? icu::Locale::getDefault() : icu::Locale(std::string(locale).c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createCurrencyInstance(where, status));
    if (U_SUCCESS(status) && format) {
        icu::UnicodeString out;
        format->format(price, out);
        std::string utf8;
        out.toUTF8String(utf8);
        return utf8;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", price);
    return buffer;
}

}  // namespace text
