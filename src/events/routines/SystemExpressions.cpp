// The system object's expressions: random numbers, mathematics in degrees, colours, text
// functions, number formatting and parsing, global values and strings, fast-loop indexes,
// distance and angle, clamping, the clipboard and the platform name. Arguments are read left to
// right with the evaluator's readers, the separator stepped over before each further one; the
// closing token is left current.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "app/CRunApp.h"
#include "base/IntMath.h"
#include "base/NumberText.h"
#include "base/Saturating.h"
#include "base/TextCase.h"
#include "base/TextEncoding.h"
#include "events/CExpressionEvaluator.h"
#include "events/CLoop.h"
#include "events/routines/SystemRoutines.h"
#include "run/CRun.h"

namespace {

constexpr double TO_RADIANS = 0.017453292519943295;
constexpr double TO_DEGREES = 57.29577951308232;

// The first argument, and each further one after its separator.
CExpressionEvaluator& first(CExpressionEvaluator& ev) {
    ev.nextToken();
    return ev;
}
CExpressionEvaluator& then(CExpressionEvaluator& ev) {
    ev.nextToken();
    return ev;
}

std::string utf8Of(std::u16string_view units) {
    return text::fromUtf16({reinterpret_cast<const uint16_t*>(units.data()), units.size()});
}

// A text argument and its UTF-16 units (positions and lengths count them).
std::u16string unitsArgument(CExpressionEvaluator& ev) {
    return text::toUtf16(ev.get_ExpressionStringNoCopy());
}

double doubleArgument(CExpressionEvaluator& ev) {
    return first(ev).get_ExpressionDouble();
}

CRunApp* application(const CExpressionEvaluator& ev) {
    return ev.rhPtr ? ev.rhPtr->rhApp : nullptr;
}

// Global value and string numbers: counted from 1 in an argument, from 0 in the token's data.
int32_t fromOne(int32_t n) {
    return n >= 1 ? n - 1 : -1;
}

int32_t tokenNumber(const CExpressionEvaluator& ev) {
    return static_cast<uint16_t>(ev.rh4ExpToken.expShort(10));
}

void globalValue(CExpressionEvaluator& ev, int32_t index) {
    if (CRunApp* app = application(ev))
        ev.result().forceValue(app->getGlobalValueAt(index));
    else
        ev.result().forceInt(0);
}

void globalString(CExpressionEvaluator& ev, int32_t index) {
    CRunApp* app = application(ev);
    ev.result().forceString(app ? app->getGlobalStringAt(index) : std::string());
}

int32_t position(size_t found) {
    return found == std::u16string::npos ? -1 : saturating::toInt32(static_cast<int64_t>(found));
}

// The first argument decides the type: a double gives the double form; otherwise the second
// argument does. The double forms ignore a NaN operand.
template <bool Max>
void minMax(CExpressionEvaluator& ev) {
    const CValue& a = first(ev).get_ExpressionAny();
    const CValue& b = then(ev).get_ExpressionAnyNoCopy();
    if (a.getType() == CValue::TYPE_DOUBLE || b.getType() == CValue::TYPE_DOUBLE) {
        const double x = a.getDouble(), y = b.getDouble();
        ev.result().forceDouble(Max ? std::fmax(x, y) : std::fmin(x, y));
        return;
    }
    const int32_t x = a.getInt(), y = b.getInt();
    ev.result().forceInt(Max ? std::max(x, y) : std::min(x, y));
}

template <int Shift>
void colourPart(CExpressionEvaluator& ev) {
    ev.result().forceInt((first(ev).get_ExpressionInt() >> Shift) & 0xFF);
}

int32_t loopIndex(CRun* rh, int32_t number) {
    if (!rh || number < 0 || static_cast<size_t>(number) >= rh->rh4FastLoops.size()) return 0;
    return rh->rh4FastLoops[static_cast<size_t>(number)]->index;
}

}  // namespace

void expSysRandom(CExpressionEvaluator& ev) {
    const int32_t n = first(ev).get_ExpressionInt();
    ev.result().forceInt(ev.rhPtr ? ev.rhPtr->random(static_cast<uint16_t>(n)) : 0);
}

// a + a random number below b - a + 1, the range size taken modulo 65536 as every argument of
// the run's generator.
void expSysRandomRange(CExpressionEvaluator& ev) {
    const int32_t a = first(ev).get_ExpressionInt();
    const int32_t b = then(ev).get_ExpressionInt();
    const auto size = static_cast<uint16_t>(int64_t{b} - a + 1);
    const uint16_t r = ev.rhPtr ? ev.rhPtr->random(size) : 0;
    ev.result().forceInt(saturating::toInt32(int64_t{a} + r));
}

void expSysGlobalValueN(CExpressionEvaluator& ev) {
    globalValue(ev, fromOne(first(ev).get_ExpressionInt()));
}
void expSysGlobalValue(CExpressionEvaluator& ev) {
    globalValue(ev, tokenNumber(ev));
}
void expSysGlobalStringN(CExpressionEvaluator& ev) {
    globalString(ev, fromOne(first(ev).get_ExpressionInt()));
}
void expSysGlobalString(CExpressionEvaluator& ev) {
    globalString(ev, tokenNumber(ev));
}

void expSysStr(CExpressionEvaluator& ev) {
    const CValue& v = first(ev).get_ExpressionAnyNoCopy();
    const std::string text = v.getType() == CValue::TYPE_DOUBLE
                                 ? numtext::formatGeneral(v.getDouble())
                                 : numtext::formatInt(v.getInt());
    ev.result().forceString(text);
}

void expSysVal(CExpressionEvaluator& ev) {
    const numtext::ParsedNumber n = numtext::stringToValue(first(ev).get_ExpressionStringNoCopy());
    if (n.isDouble)
        ev.result().forceDouble(n.doubleValue);
    else
        ev.result().forceInt(n.intValue);
}

void expSysEmptyString(CExpressionEvaluator& ev) {
    ev.result().forceString("");
}
void expSysZero(CExpressionEvaluator& ev) {
    ev.result().forceInt(0);
}
void expSysNewLine(CExpressionEvaluator& ev) {
    ev.result().forceString("\r\n");
}
void expSysPlatformName(CExpressionEvaluator& ev) {
    ev.result().forceString("iOS");
}
void expSysClipboard(CExpressionEvaluator& ev) {
    CRunApp* app = application(ev);
    ev.result().forceString(app ? app->getClipboard() : std::string());
}

void expSysHex(CExpressionEvaluator& ev) {
    const int32_t n = first(ev).get_ExpressionInt();
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(int64_t{n}));
    ev.result().forceString(text);
}

void expSysBin(CExpressionEvaluator& ev) {
    const int32_t n = first(ev).get_ExpressionInt();
    std::string digits;
    for (auto v = static_cast<uint32_t>(n > 0 ? n : 0); v != 0; v >>= 1)
        digits.insert(digits.begin(), static_cast<char>('0' + (v & 1)));
    ev.result().forceString("0b" + digits);
}

void expSysLeft(CExpressionEvaluator& ev) {
    const std::u16string units = unitsArgument(first(ev));
    const int32_t n = then(ev).get_ExpressionInt();
    const size_t count = n < 1 ? 0 : std::min(units.size(), static_cast<size_t>(n));
    ev.result().forceString(utf8Of(std::u16string_view(units).substr(0, count)));
}

void expSysRight(CExpressionEvaluator& ev) {
    const std::u16string units = unitsArgument(first(ev));
    const int32_t n = then(ev).get_ExpressionInt();
    const size_t count = n < 1 ? 0 : std::min(units.size(), static_cast<size_t>(n));
    ev.result().forceString(utf8Of(std::u16string_view(units).substr(units.size() - count)));
}

// From position start (negative counts as 0), count units, cut at the text's end.
void expSysMid(CExpressionEvaluator& ev) {
    const std::u16string units = unitsArgument(first(ev));
    const int64_t start = std::max(then(ev).get_ExpressionInt(), 0);
    const int64_t count = then(ev).get_ExpressionInt();
    const auto length = static_cast<int64_t>(units.size());
    const int64_t taken = start + count > length ? length - start : count;
    if (taken < 1) {
        ev.result().forceString("");
        return;
    }
    ev.result().forceString(utf8Of(
        std::u16string_view(units).substr(static_cast<size_t>(start), static_cast<size_t>(taken))));
}

void expSysLen(CExpressionEvaluator& ev) {
    const size_t n = text::utf16Length(first(ev).get_ExpressionStringNoCopy());
    ev.result().forceInt(saturating::toInt32(static_cast<int64_t>(n)));
}

void expSysLower(CExpressionEvaluator& ev) {
    ev.result().forceString(text::lowerCase(first(ev).get_ExpressionStringNoCopy()));
}
void expSysUpper(CExpressionEvaluator& ev) {
    ev.result().forceString(text::upperCase(first(ev).get_ExpressionStringNoCopy()));
}

// The first occurrence at or after start (a negative start, taken unsigned, finds nothing); an
// empty search text is never found.
void expSysFind(CExpressionEvaluator& ev) {
    const std::u16string units = unitsArgument(first(ev));
    const std::u16string search = unitsArgument(then(ev));
    const auto start = static_cast<uint32_t>(then(ev).get_ExpressionInt());
    if (start >= units.size() || search.empty()) {
        ev.result().forceInt(-1);
        return;
    }
    ev.result().forceInt(position(units.find(search, start)));
}

// The last occurrence that starts at or before the limit (a negative limit counts as very large;
// overlapping occurrences count).
void expSysReverseFind(CExpressionEvaluator& ev) {
    const std::u16string units = unitsArgument(first(ev));
    const std::u16string search = unitsArgument(then(ev));
    const auto limit =
        std::min<uint64_t>(static_cast<uint32_t>(then(ev).get_ExpressionInt()), units.size());
    if (search.empty()) {
        ev.result().forceInt(-1);
        return;
    }
    const size_t last = units.rfind(search, static_cast<size_t>(limit));
    ev.result().forceInt(position(last));
}

// Every occurrence replaced, searching literally and with case; an empty search text replaces
// nothing.
void expSysReplaceString(CExpressionEvaluator& ev) {
    std::string text = first(ev).get_ExpressionString();
    const std::string search = then(ev).get_ExpressionString();
    const std::string& replacement = then(ev).get_ExpressionStringNoCopy();
    if (!search.empty()) {
        for (size_t at = text.find(search); at != std::string::npos;
             at = text.find(search, at + replacement.size()))
            text.replace(at, search.size(), replacement);
    }
    ev.result().forceString(text);
}

void expSysInt(CExpressionEvaluator& ev) {
    ev.result().forceInt(intmath::doubleToInt(first(ev).get_ExpressionDouble()));
}

// Halves toward positive infinity: 2.5 gives 3, -2.5 gives -2.
void expSysRound(CExpressionEvaluator& ev) {
    const double x = first(ev).get_ExpressionDouble();
    const int64_t n = saturating::toInt64(x);
    const double f = std::isfinite(x) ? x - std::trunc(x) : 0.0;
    const int64_t r = f >= 0.5 ? n + 1 : (f < -0.5 ? n - 1 : n);
    ev.result().forceInt(saturating::toInt32(r));
}

void expSysNot(CExpressionEvaluator& ev) {
    ev.result().forceInt(~first(ev).get_ExpressionInt());
}

void expSysClamp(CExpressionEvaluator& ev) {
    const CValue& v = first(ev).get_ExpressionAny();
    const CValue& lo = then(ev).get_ExpressionAny();
    const CValue& hi = then(ev).get_ExpressionAnyNoCopy();
    const auto isDouble = [](const CValue& x) { return x.getType() == CValue::TYPE_DOUBLE; };
    if (isDouble(v) || isDouble(lo) || isDouble(hi)) {
        ev.result().forceDouble(
            std::fmin(std::fmax(v.getDouble(), lo.getDouble()), hi.getDouble()));
        return;
    }
    ev.result().forceInt(std::min(std::max(v.getInt(), lo.getInt()), hi.getInt()));
}

void expSysRgb(CExpressionEvaluator& ev) {
    const int32_t r = first(ev).get_ExpressionInt();
    const int32_t g = then(ev).get_ExpressionInt();
    const int32_t b = then(ev).get_ExpressionInt();
    ev.result().forceInt((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16);
}
void expSysFloatToString(CExpressionEvaluator& ev) {
    const double v = first(ev).get_ExpressionDouble();
    const int32_t digits = then(ev).get_ExpressionInt();
    const int32_t decimals = then(ev).get_ExpressionInt();
    ev.result().forceString(numtext::formatDigits(v, digits, decimals));
}

void expSysAtan2(CExpressionEvaluator& ev) {
    const double y = first(ev).get_ExpressionDouble();
    const double x = then(ev).get_ExpressionDouble();
    ev.result().forceDouble(std::atan2(y, x) * TO_DEGREES);
}

// The squares are summed as doubles: the differences of 32-bit coordinates need 33 bits.
void expSysDistance(CExpressionEvaluator& ev) {
    const int32_t x1 = first(ev).get_ExpressionInt();
    const int32_t y1 = then(ev).get_ExpressionInt();
    const int32_t x2 = then(ev).get_ExpressionInt();
    const int32_t y2 = then(ev).get_ExpressionInt();
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    ev.result().forceInt(intmath::doubleToInt(std::sqrt(dx * dx + dy * dy)));
}

// In single precision, the vertical axis pointing down: (0, -1) gives 90.
void expSysAngle(CExpressionEvaluator& ev) {
    const int32_t x = first(ev).get_ExpressionInt();
    const int32_t y = then(ev).get_ExpressionInt();
    const float degrees = std::atan2(-static_cast<float>(y), static_cast<float>(x)) * 57.295776f;
    const auto a = static_cast<int32_t>(degrees);
    ev.result().forceInt(a < 0 ? a + 360 : a);
}

// A constant name is looked up once: the loop's number is kept by the function token's address
// in the run's side table, and later evaluations step over the name without a search.
void expSysLoopIndex(CExpressionEvaluator& ev) {
    const uint8_t* function = ev.rh4ExpToken.ptr;
    CRun* rh = ev.rhPtr;
    ev.nextToken();
    if (rh) {
        const auto cached = rh->rh4LoopNumbers.find(function);
        if (cached != rh->rh4LoopNumbers.end()) {
            ev.nextToken();
            ev.result().forceInt(loopIndex(rh, cached->second));
            return;
        }
    }
    const tagEXP name = ev.rh4ExpToken;
    const bool constant =
        name.expCode() == expcode::STRING_CONST && !expcode::isOperator(name.next().expCode());
    const std::string& text = ev.get_ExpressionStringNoCopy();
    const int32_t number = rh ? findFastLoop(rh, text) : -1;
    if (number >= 0 && constant) rh->rh4LoopNumbers.emplace(function, number);
    ev.result().forceInt(loopIndex(rh, number));
}

// The loop number is the data of the argument token.
void expSysLoopIndexById(CExpressionEvaluator& ev) {
    ev.nextToken();
    const bool holdsNumber = ev.rh4ExpToken.expSize() >= tagEXP::HEADER_SIZE + 4;
    const int32_t number = holdsNumber ? ev.rh4ExpToken.expLong() : -1;
    ev.nextToken();
    ev.result().forceInt(loopIndex(ev.rhPtr, number));
}

// One double argument, a double result; angles in degrees. The sine of exactly 180 and the
// cosine of exactly 90 and 270 are exactly 0.
void expSysSin(CExpressionEvaluator& ev) {
    const double a = doubleArgument(ev);
    ev.result().forceDouble(a == 180 ? 0.0 : std::sin(a * TO_RADIANS));
}
void expSysCos(CExpressionEvaluator& ev) {
    const double a = doubleArgument(ev);
    ev.result().forceDouble(a == 90 || a == 270 ? 0.0 : std::cos(a * TO_RADIANS));
}
void expSysTan(CExpressionEvaluator& ev) {
    ev.result().forceDouble(std::tan(doubleArgument(ev) * TO_RADIANS));
}
void expSysAcos(CExpressionEvaluator& ev) {
    ev.result().forceDouble(std::acos(doubleArgument(ev)) * TO_DEGREES);
}
void expSysAsin(CExpressionEvaluator& ev) {
    ev.result().forceDouble(std::asin(doubleArgument(ev)) * TO_DEGREES);
}
void expSysAtan(CExpressionEvaluator& ev) {
    ev.result().forceDouble(std::atan(doubleArgument(ev)) * TO_DEGREES);
}
void expSysSqr(CExpressionEvaluator& ev) {
    ev.result().forceDouble(std::sqrt(doubleArgument(ev)));
}
void expSysLog(CExpressionEvaluator& ev) {
    ev.result().forceDouble(std::log10(doubleArgument(ev)));
}
void expSysLn(CExpressionEvaluator& ev) {
    ev.result().forceDouble(std::log(doubleArgument(ev)));
}
void expSysExp(CExpressionEvaluator& ev) {
    ev.result().forceDouble(std::exp(doubleArgument(ev)));
}
void expSysAbs(CExpressionEvaluator& ev) {
    ev.result().forceDouble(std::fabs(doubleArgument(ev)));
}
void expSysCeil(CExpressionEvaluator& ev) {
    ev.result().forceDouble(std::ceil(doubleArgument(ev)));
}
void expSysFloor(CExpressionEvaluator& ev) {
    ev.result().forceDouble(std::floor(doubleArgument(ev)));
}

void expSysMin(CExpressionEvaluator& ev) {
    minMax<false>(ev);
}
void expSysMax(CExpressionEvaluator& ev) {
    minMax<true>(ev);
}
void expSysGetRed(CExpressionEvaluator& ev) {
    colourPart<0>(ev);
}
void expSysGetGreen(CExpressionEvaluator& ev) {
    colourPart<8>(ev);
}
void expSysGetBlue(CExpressionEvaluator& ev) {
    colourPart<16>(ev);
}
