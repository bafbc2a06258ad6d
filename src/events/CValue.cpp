/*
 * Implements a value that is an integer, a double or an owned text, with the type field telling
 * which member holds the content. The force functions replace type and content together, while
 * setValue converts the new content to the type already held. Arithmetic changes the receiver in
 * place and promotes it to double where needed. Comparisons first reduce two values to an Order,
 * and small predicates then turn that Order into the answer of each operator.
 */
#include "events/CValue.h"

#include <cmath>
#include <cstdio>

#include "base/IntMath.h"
#include "base/TextCase.h"

using intmath::doubleToInt;

// The static lives until the program ends, so a reference to it can be kept.
const std::string& CValue::emptyString() {
    static const std::string empty;
    return empty;
}

CValue::CValue(const CValue& other) {
    forceValue(other);
}

CValue::CValue(CValue&& other) noexcept {
    takeFrom(other);
}

CValue& CValue::operator=(const CValue& other) {
    forceValue(other);
    return *this;
}

// The type is left as it is, so a string value may have a null text afterwards.
void CValue::freeText() noexcept {
    delete stringValue;
    stringValue = nullptr;
}

CValue& CValue::operator=(CValue&& other) noexcept {
    // Without this test a self-move would drop the text before taking it.
    if (&other == this) return *this;
    dropText();
    takeFrom(other);
    return *this;
}

// Releases nothing, so the receiver must hold no text on entry. A string source keeps its type but
// is left with a null text, which stops two values from deleting the same string.
void CValue::takeFrom(CValue& other) noexcept {
    type = other.type;
    if (type == TYPE_STRING) {
        stringValue = other.stringValue;
        other.stringValue = nullptr;
    } else if (type == TYPE_DOUBLE) {
        doubleValue = other.doubleValue;
    } else {
        intValue = other.intValue;
    }
}

// Handles what is not an integer: a double is converted and anything else gives 0, even an
// integer, so the caller must deal with that type itself.
int32_t CValue::otherToInt() const {
    if (type == TYPE_DOUBLE) return doubleToInt(doubleValue);
    return 0;
}

// Text is not parsed: the string "12" gives 0.0.
double CValue::getDouble() const {
    if (type == TYPE_INT) return intValue;
    if (type == TYPE_DOUBLE) return doubleValue;
    return 0.0;
}

// Doubles are narrowed to float before printing, so 16777217.0 shows as 16777216.000000. Text is
// joined outside the buffer because its length has no limit here.
std::string CValue::description() const {
    char buffer[512];
    if (type == TYPE_INT)
        std::snprintf(buffer, sizeof buffer, "CValue int: '%i'", intValue);
    else if (type == TYPE_DOUBLE)
        std::snprintf(buffer, sizeof buffer, "CValue double: '%f'",
                      static_cast<double>(static_cast<float>(doubleValue)));
    else
        return "CValue string: '" + getString() + "'";
    return buffer;
}

void CValue::forceString(std::string_view newText) {
    // The text already held is reused (the new one may be a view of it).
    if (type == TYPE_STRING && stringValue) {
        stringValue->assign(newText);
        return;
    }
    // The type changes last, so if the allocation throws, the value keeps its former type and
    // content.
    stringValue = new std::string(newText);
    type = TYPE_STRING;
}

void CValue::forceValue(const CValue& value) {
    if (&value == this) return;
    if (value.type == TYPE_STRING)
        forceString(value.getString());
    else if (value.type == TYPE_DOUBLE)
        forceDouble(value.doubleValue);
    else
        forceInt(value.intValue);
}

// The receiver's type wins: the integer 7 put into a double becomes 7.0, and a text put into a
// double becomes 0.0.
void CValue::setValue(const CValue& value) {
    if (type == TYPE_STRING)
        forceString(value.getString());
    else if (type == TYPE_DOUBLE)
        forceDouble(value.getDouble());
    else
        forceInt(value.getInt());
}

// Strings are left alone, so callers that go on to use doubleValue must rule them out first.
void CValue::convertToDouble() {
    if (type == TYPE_INT) forceDouble(intValue);
}

void CValue::convertToInt() {
    if (type == TYPE_DOUBLE) forceInt(doubleToInt(doubleValue));
}

// The four operations below share the promotion: integer with integer stays integer, any
// double makes the receiver a double, and a string on either side leaves it unchanged.

void CValue::add(const CValue& value) {
    if (type == TYPE_STRING) {
        if (value.type != TYPE_STRING) return;  // a number adds no text
        // The text can be null in a string value that was moved from; it then counts as empty.
        if (stringValue)
            *stringValue += value.getString();
        else
            stringValue = new std::string(value.getString());
        return;
    }
    if (value.type == TYPE_STRING) return;
    if (type == TYPE_INT && value.type == TYPE_INT) {
        // Plain int addition would be undefined on overflow, hence the helper.
        intValue = intmath::wrapAdd(intValue, value.intValue);
        return;
    }
    // Reached when at least one side is a double: integer 2 plus 0.5 turns the receiver into the
    // double 2.5.
    forceDouble(getDouble() + value.getDouble());
}

void CValue::sub(const CValue& value) {
    if (type == TYPE_STRING || value.type == TYPE_STRING) return;
    if (type == TYPE_INT && value.type == TYPE_INT) {
        intValue = intmath::wrapSub(intValue, value.intValue);
        return;
    }
    forceDouble(getDouble() - value.getDouble());
}

void CValue::mul(const CValue& value) {
    if (type == TYPE_STRING || value.type == TYPE_STRING) return;
    if (type == TYPE_INT && value.type == TYPE_INT) {
        intValue = intmath::wrapMul(intValue, value.intValue);
        return;
    }
    forceDouble(getDouble() * value.getDouble());
}

// A zero divisor gives zero of the result type.
void CValue::div(const CValue& value) {
    if (type == TYPE_STRING || value.type == TYPE_STRING) return;
    if (type == TYPE_INT && value.type == TYPE_INT) {
        intValue = intmath::truncDiv(intValue, value.intValue);
        return;
    }
    const double divisor = value.getDouble();
    // The test also catches -0.0, so 1.0 divided by either zero gives 0.0 and not an infinity.
    forceDouble(divisor == 0.0 ? 0.0 : getDouble() / divisor);
}

void CValue::mod(const CValue& value) {
    if (type == TYPE_STRING || value.type == TYPE_STRING) return;
    if (type == TYPE_INT && value.type == TYPE_INT) {
        intValue = intmath::truncMod(intValue, value.intValue);
        return;
    }
    const double divisor = value.getDouble();
    // fmod keeps the sign of the dividend: -7.5 by 2 gives -1.5. By zero it would give a NaN,
    // hence the test.
    forceDouble(divisor == 0.0 ? 0.0 : std::fmod(getDouble(), divisor));
}

// Has no integer or string case: 2 to the power 3 becomes the double 8.0, and a string counts as
// 0.0 and is replaced by the numeric result.
void CValue::pow(const CValue& value) {
    forceDouble(std::pow(getDouble(), value.getDouble()));
}

void CValue::addDouble(double x) {
    if (type == TYPE_STRING) return;
    // After this the receiver is a double in both remaining cases, so doubleValue can be changed
    // directly.
    convertToDouble();
    doubleValue += x;
}

void CValue::subDouble(double x) {
    if (type == TYPE_STRING) return;
    convertToDouble();
    doubleValue -= x;
}

// The lowest int32_t has no positive counterpart, so integers go through wrapNeg. Strings stay
// unchanged.
void CValue::negate() {
    if (type == TYPE_INT)
        intValue = intmath::wrapNeg(intValue);
    else if (type == TYPE_DOUBLE)
        doubleValue = -doubleValue;
}

// Runs a bitwise operation on both sides as unsigned 32-bit integers: 6 and 3 give 2 with and, 7
// with or, 5 with xor.
template <class Op>
void CValue::logic(const CValue& value, Op op) {
    if (type == TYPE_STRING) return;
    // Done before the operand is looked at, so a double receiver becomes an integer even when a
    // string operand then stops the operation.
    convertToInt();
    if (value.type == TYPE_STRING) return;
    intValue = static_cast<int32_t>(
        op(static_cast<uint32_t>(intValue), static_cast<uint32_t>(value.getInt())));
}

void CValue::andLog(const CValue& value) {
    logic(value, [](uint32_t a, uint32_t b) { return a & b; });
}

void CValue::orLog(const CValue& value) {
    logic(value, [](uint32_t a, uint32_t b) { return a | b; });
}

void CValue::xorLog(const CValue& value) {
    logic(value, [](uint32_t a, uint32_t b) { return a ^ b; });
}

namespace {

// A NaN fails the three tests, even against itself, and so reaches the last return.
template <class T>
CValue::Order orderOf(T a, T b) {
    if (a < b) return CValue::Order::Less;
    if (a > b) return CValue::Order::Greater;
    if (a == b) return CValue::Order::Equal;
    return CValue::Order::Unordered;  // a NaN
}

}  // namespace

CValue::Order CValue::compareInt(int32_t n) const {
    if (type == TYPE_INT) return orderOf(intValue, n);
    // The integer is widened and the double is not cut, so 2.5 against 2 is Greater, not Equal.
    if (type == TYPE_DOUBLE) return orderOf(doubleValue, static_cast<double>(n));
    return Order::Mismatch;
}

CValue::Order CValue::compareDouble(double x) const {
    if (type == TYPE_STRING) return Order::Mismatch;
    return orderOf(getDouble(), x);
}

// Order describes the receiver relative to the argument, so 3 compared with 5 is Less. A string
// and a number are never converted to meet each other: 5 against "5" is a Mismatch.
CValue::Order CValue::compare(const CValue& value) const {
    if (type == TYPE_STRING || value.type == TYPE_STRING) {
        if (type != value.type) return Order::Mismatch;
        // Only the sign of the text comparison matters, so it is ordered against 0.
        return orderOf(text::compareCanonical(getString(), value.getString()), 0);
    }
    if (value.type == TYPE_INT) return compareInt(value.intValue);
    return compareDouble(value.doubleValue);
}

namespace {

// Mismatch and Unordered satisfy none of these five predicates, so the ordering operators built on
// them answer false for such pairs.
bool isEqual(CValue::Order o) {
    return o == CValue::Order::Equal;
}
bool isLess(CValue::Order o) {
    return o == CValue::Order::Less;
}
bool isGreater(CValue::Order o) {
    return o == CValue::Order::Greater;
}
bool isAtMost(CValue::Order o) {
    return o == CValue::Order::Less || o == CValue::Order::Equal;
}
bool isAtLeast(CValue::Order o) {
    return o == CValue::Order::Greater || o == CValue::Order::Equal;
}

}  // namespace

bool CValue::equal(const CValue& v) const {
    return isEqual(compare(v));
}
// Negating isEqual makes this true for a Mismatch or a NaN as well: 5 differs from "5".
bool CValue::notEqual(const CValue& v) const {
    return !isEqual(compare(v));
}
// Despite the name this includes equality: 5 against 5 is true here and false in lowerThan. The
// same split holds for greater and greaterThan, and for the Int and Double forms below.
bool CValue::lower(const CValue& v) const {
    return isAtMost(compare(v));
}
bool CValue::lowerThan(const CValue& v) const {
    return isLess(compare(v));
}
bool CValue::greater(const CValue& v) const {
    return isAtLeast(compare(v));
}
bool CValue::greaterThan(const CValue& v) const {
    return isGreater(compare(v));
}
bool CValue::equalInt(int32_t n) const {
    return isEqual(compareInt(n));
}
// Also true when the value is a string, whatever its text.
bool CValue::notEqualInt(int32_t n) const {
    return !isEqual(compareInt(n));
}
bool CValue::lowerInt(int32_t n) const {
    return isAtMost(compareInt(n));
}
bool CValue::lowerThanInt(int32_t n) const {
    return isLess(compareInt(n));
}
bool CValue::greaterInt(int32_t n) const {
    return isAtLeast(compareInt(n));
}
bool CValue::greaterThanInt(int32_t n) const {
    return isGreater(compareInt(n));
}
bool CValue::equalDouble(double x) const {
    return isEqual(compareDouble(x));
}
// Also true when either side is a NaN, so a NaN differs from itself.
bool CValue::notEqualDouble(double x) const {
    return !isEqual(compareDouble(x));
}
bool CValue::lowerDouble(double x) const {
    return isAtMost(compareDouble(x));
}
bool CValue::lowerThanDouble(double x) const {
    return isLess(compareDouble(x));
}
bool CValue::greaterDouble(double x) const {
    return isAtLeast(compareDouble(x));
}
bool CValue::greaterThanDouble(double x) const {
    return isGreater(compareDouble(x));
}
