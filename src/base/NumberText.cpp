/*
 * Turns numbers into text and back under the C locale, so a decimal comma set by the process
 * changes nothing. formatDigits takes off the sign and picks a style by its decimals argument:
 * split serves fixed decimals, and significant serves significant digits, calling split itself
 * when the value fits. Integers come from saturating conversions, so huge values end at a limit.
 * stringToValue first scans how far the number reaches, then converts that stretch and chooses
 * integer or double.
 */
#include "base/NumberText.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "base/Saturating.h"

namespace numtext {

namespace {

// The C locale, made once; formatting and parsing switch to it for the call.
locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// snprintf in the C locale. The largest text written here is a double in plain form with 22
// decimals: 309 digits, the point and the decimals.
__attribute__((format(printf, 1, 2))) std::string format(const char* pattern, ...) {
    char buffer[400];
    // uselocale changes the calling thread only; the previous locale has to be put back before
    // returning.
    const locale_t previous = uselocale(cLocale());
    va_list args;
    va_start(args, pattern);
    const int n = std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    uselocale(previous);
    if (n < 0) return {};
    // vsnprintf returns the full length even when it cut the text, hence the cap at 399
    // characters.
    return std::string(buffer, std::min(static_cast<size_t>(n), sizeof buffer - 1));
}

double pow10(int32_t n) {
    return std::pow(10.0, static_cast<double>(n));
}

std::string formatInt64(int64_t n) {
    return format("%lld", static_cast<long long>(n));
}

// n written with exactly `width` digits, leading zeros first.
std::string padded(int64_t n, int32_t width) {
    return format("%0*lld", width, static_cast<long long>(n));
}

// The integer part and `decimals` rounded decimals of a non-negative value; a rounding that
// reaches the next unit carries into the integer part.
struct Split {
    int64_t whole;
    int64_t fraction;
};
Split split(double a, int32_t decimals) {
    Split s{saturating::toInt64(a), 0};
    const double unit = pow10(decimals);
    // With at most 18 decimals the unit fits in 64 bits. split(1.999, 2) has whole 1 and fraction
    // round(99.9) = 100, which reaches the unit and carries to 2 and 0.
    s.fraction = saturating::roundToInt64((a - static_cast<double>(s.whole)) * unit);
    if (static_cast<double>(s.fraction) >= unit) {
        // A value beyond 64 bits has its whole part at the limit already; its huge remainder also
        // lands here, and the limit stays.
        if (s.whole < INT64_MAX) ++s.whole;
        s.fraction = 0;
    }
    return s;
}

// Significant digits (decimals -1) of a finite non-negative value.
std::string significant(double a, int32_t b) {
    double m = 0;
    int32_t f = 0;
    if (a < 0.1) {
        // Mantissa and exponent of the exponent form.
        const std::string text = format("%.22e", a);
        const size_t e = text.find('e');
        m = strtod_l(text.substr(0, e).c_str(), nullptr, cLocale());
        if (e != std::string::npos)
            f = static_cast<int32_t>(strtol(text.c_str() + e + 1, nullptr, 10));
    } else {
        m = strtod_l(format("%.22f", a).c_str(), nullptr, cLocale());
    }
    double g = m;
    int32_t i = 0;
    // Scales 1234.7 to 0.12347 with i = 4; a value of at most 1 keeps i = 0.
    while (g > 1) {
        g *= 0.1;
        ++i;
    }
    const int32_t h = i > 0 ? f + i - 1 : f;  // the decimal exponent of the leading digit
    const int32_t l = i > 0 ? 1 : 0;
    std::string out;
    if (b >= i + f && a >= 1) {
        // Exactly as many digits as the integer part has: 1234.7 with b = 4 gives "1235".
        if (b == i + f) return formatInt64(saturating::roundToInt64(g * pow10(b)));
        const int32_t k = b - h - l;
        Split s{saturating::toInt64(a), 0};
        if (b - h >= 1) s = split(a, k);
        out = formatInt64(s.whole);
        // A zero fraction is dropped with its point, others keep their zeros: with b = 6, 1234.7
        // gives "1234.70" but 1234 gives "1234".
        if (s.fraction >= 1) out.append(".").append(padded(s.fraction, k));
        return out;
    }
    if (b >= 0) {
        // Rounds to b digits, then places the point: 1234.7 with b = 3 gives round(123.47) = 123,
        // then 1.23, and the exponent "e+003" is added at the end.
        const double o = static_cast<double>(saturating::roundToInt64(g * pow10(b))) * pow10(l - b);
        if (o != std::floor(o)) {
            out = format("%.*f", std::max(b - l, 1), o);
        } else if (o > 0) {
            out = formatInt64(saturating::toInt64(o));
        } else if (h == 0) {
            return "0";
        }
    }
    if (h != 0) out += format("e%c%03d", h < 0 ? '-' : '+', h < 0 ? -h : h);
    return out;
}

}  // namespace

std::string formatGeneral(double v) {
    return format("%g", v);
}

std::string formatInt(int32_t n) {
    return format("%i", n);
}

std::string formatDigits(double v, int32_t digits, int32_t decimals) {
    if (!std::isfinite(v)) return formatGeneral(v);
    std::string out = v < 0 ? "-" : "";
    const double a = std::fabs(v);
    const int32_t c = std::min(decimals, MAX_DIGITS);
    if (c == 0) return out + formatInt64(saturating::toInt64(a));
    if (c >= 1) {
        const Split s = split(a, c);
        return out + formatInt64(s.whole) + "." + padded(s.fraction, c);
    }
    if (c <= -2) return out + formatInt64(saturating::roundToInt64(a * pow10(c)));
    return out + significant(a, std::clamp(digits, -1, MAX_DIGITS));
}

ParsedNumber stringToValue(std::string_view text) {
    ParsedNumber result;
    if (text.empty()) return result;
    // The skip stops at the last character, so t is never empty; a text of spaces alone leaves one
    // space and reads as 0.
    size_t start = 0;
    while (start + 1 < text.size() && text[start] == ' ') ++start;
    const std::string_view t = text.substr(start);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isExponentLetter = [](char c) {
        return c == 'e' || c == 'E' || c == 'd' || c == 'D';
    };
    if (t[0] != '-' && !isDigit(t[0])) return result;
    if (t[0] == '0' && t.size() >= 3 && (t[1] == 'b' || t[1] == 'B')) {
        uint32_t v = 0;
        for (size_t i = 2; i < t.size() && (t[i] == '0' || t[i] == '1'); ++i)
            v = (v << 1) | static_cast<uint32_t>(t[i] - '0');
        result.intValue = static_cast<int32_t>(v);
        return result;
    }
    if (t[0] == '0' && t.size() >= 3 && (t[1] == 'x' || t[1] == 'X')) {
        uint32_t v = 0;
        for (size_t i = 2; i < t.size(); ++i) {
            const char c = t[i];
            uint32_t digit = 0;
            if (isDigit(c))
                digit = static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<uint32_t>(c - 'A' + 10);
            else
                break;
            v = v * 16 + digit;
        }
        result.intValue = static_cast<int32_t>(v);
        return result;
    }
    bool fractional = false, exponent = false;
    size_t end = t[0] == '-' ? 1 : 0;
    for (; end < t.size(); ++end) {
        const char c = t[end];
        if (isDigit(c)) continue;
        if (c == '.') {
            fractional = true;
            continue;
        }
        // Either letter makes the result a double, but strtod_l reads only 'e' and 'E' as an
        // exponent: "1e5" gives 100000 and "1d5" gives 1.
        if (isExponentLetter(c)) {
            if (exponent) break;
            exponent = fractional = true;
            continue;
        }
        // A sign continues the number only right after an exponent letter: "1e-5" is one number,
        // while "1-5" reads as 1.
        if ((c == '+' || c == '-') && end > 0 && isExponentLetter(t[end - 1])) continue;
        break;
    }
    // The character that ended the scan goes with it; the conversion stops where the number does.
    const std::string number(t.substr(0, std::min(end + 1, t.size())));
    const double v = strtod_l(number.c_str(), nullptr, cLocale());
    // The lowest 32-bit integer is outside this range, so "-2147483648" becomes a double, as does
    // "1.0" because of its point.
    if (!fractional && v == std::floor(v) && v >= -2147483647.0 && v <= 2147483647.0) {
        result.intValue = static_cast<int32_t>(v);
        return result;
    }
    result.isDouble = true;
    result.doubleValue = v;
    return result;
}

}  // namespace numtext
