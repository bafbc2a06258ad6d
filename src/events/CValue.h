#pragma once
// The one tagged value of the event engine: an integer, a double or a string, with the
// arithmetic, logic and comparison rules between them. Every operation works in place on the
// receiver (the left operand); integer arithmetic wraps as 32-bit two's complement. A value is
// 16 bytes (a type and one of an integer, a double or the text kept apart), so that arrays of
// values pack four to a cache line.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/IntMath.h"

class CValue {
  public:
    static constexpr int16_t TYPE_INT = 0;
    static constexpr int16_t TYPE_DOUBLE = 1;
    static constexpr int16_t TYPE_STRING = 2;

    CValue() = default;
    explicit CValue(int32_t n) : intValue(n) {}
    explicit CValue(double x) : type(TYPE_DOUBLE), doubleValue(x) {}
    explicit CValue(std::string_view text)
        : type(TYPE_STRING), stringValue(new std::string(text)) {}
    explicit CValue(const char* text) : CValue(std::string_view(text)) {}
    CValue(const CValue& other);
    // The moved-from value keeps its type; a string one is left empty.
    CValue(CValue&& other) noexcept;
    CValue& operator=(const CValue& other);
    CValue& operator=(CValue&& other) noexcept;
    ~CValue() { dropText(); }

    int16_t getType() const { return type; }
    // A double truncated toward zero (clamped to the 32-bit range, NaN 0); a string 0.
    int32_t getInt() const { return type == TYPE_INT ? intValue : otherToInt(); }
    // The integer member read whatever the type: the value when getType() is TYPE_INT, anything
    // otherwise. For loops that test the type on the side and test again any value that is not
    // an integer.
    int32_t intBits() const { return intValue; }
    // A string 0.0.
    double getDouble() const;
    // The empty string for numbers (no number formatting here).
    const std::string& getString() const {
        return type == TYPE_STRING && stringValue ? *stringValue : emptyString();
    }
    std::string description() const;

    void forceInt(int32_t n) {
        dropText();
        type = TYPE_INT;
        intValue = n;
    }
    // forceInt with `image`, an integer value: the whole value is copied from it in one store
    // (for a change of many values to one integer).
    void forceIntLike(const CValue& image) {
        dropText();
        std::memcpy(static_cast<void*>(this), static_cast<const void*>(&image), sizeof(CValue));
    }
    // The bytes of an integer value as plain words: a change of many values to one integer
    // that captures them keeps them in registers over its loop (a captured value would be read
    // again after each store, which might reach it).
    struct IntImage {
        std::array<uint64_t, 2> words{};
    };
    // The image of n, its padding bytes 0.
    static IntImage intImage(int32_t n) {
        CValue value;
        std::memset(static_cast<void*>(&value), 0, sizeof(CValue));
        value.intValue = n;
        IntImage image;
        std::memcpy(image.words.data(), static_cast<const void*>(&value), sizeof(CValue));
        return image;
    }
    // forceIntLike with an image made by intImage.
    void forceIntLike(IntImage image) {
        dropText();
        std::memcpy(static_cast<void*>(this), image.words.data(), sizeof(CValue));
    }
    void forceDouble(double x) {
        dropText();
        type = TYPE_DOUBLE;
        doubleValue = x;
    }
    void forceString(std::string_view text);
    void forceValue(const CValue& value);
    // Keeps its own type and takes the other's value converted to it.
    void setValue(const CValue& value);
    // Drops the text; the type is left as it is.
    void releaseString() { dropText(); }
    void convertToDouble();
    void convertToInt();

    void add(const CValue& value);
    void sub(const CValue& value);
    void mul(const CValue& value);
    void div(const CValue& value);
    void mod(const CValue& value);
    void pow(const CValue& value);
    // Inline, so that a change of each of many values makes no call.
    void addInt(int32_t n) {
        if (type == TYPE_INT)
            intValue = intmath::wrapAdd(intValue, n);
        else if (type == TYPE_DOUBLE)
            doubleValue += n;
    }
    void subInt(int32_t n) {
        if (type == TYPE_INT)
            intValue = intmath::wrapSub(intValue, n);
        else if (type == TYPE_DOUBLE)
            doubleValue -= n;
    }
    void addDouble(double x);
    void subDouble(double x);
    void negate();
    void andLog(const CValue& value);
    void orLog(const CValue& value);
    void xorLog(const CValue& value);

    // lower is "lower or equal" and greater "greater or equal"; the Than forms are strict.
    // A string against a number is different and neither lower nor greater.
    bool equal(const CValue& value) const;
    bool notEqual(const CValue& value) const;
    bool lower(const CValue& value) const;
    bool lowerThan(const CValue& value) const;
    bool greater(const CValue& value) const;
    bool greaterThan(const CValue& value) const;
    bool equalInt(int32_t n) const;
    bool notEqualInt(int32_t n) const;
    bool lowerInt(int32_t n) const;
    bool lowerThanInt(int32_t n) const;
    bool greaterInt(int32_t n) const;
    bool greaterThanInt(int32_t n) const;
    bool equalDouble(double x) const;
    bool notEqualDouble(double x) const;
    bool lowerDouble(double x) const;
    bool lowerThanDouble(double x) const;
    bool greaterDouble(double x) const;
    bool greaterThanDouble(double x) const;

    // How the receiver stands against another value.
    enum class Order { Less, Equal, Greater, Unordered, Mismatch };
    Order compare(const CValue& value) const;

  private:
    static const std::string& emptyString();
    // Frees the text of a string value, which then reads as empty; nothing for a number. The
    // freeing is out of line, so that a number's changes inline to their stores.
    void dropText() noexcept {
        if (type == TYPE_STRING) freeText();
    }
    void freeText() noexcept;
    // Takes the other's type and value, leaving a string one empty; no text is held here.
    void takeFrom(CValue& other) noexcept;
    int32_t otherToInt() const;
    Order compareInt(int32_t n) const;
    Order compareDouble(double x) const;
    // Applies a bitwise operation after the logic rules (doubles truncated, strings ignored).
    template <class Op>
    void logic(const CValue& value, Op op);

    int16_t type = TYPE_INT;
    // The member the type names; a string value owns its text (null reads as empty).
    union {
        int32_t intValue = 0;
        double doubleValue;
        std::string* stringValue;
    };
};

static_assert(sizeof(CValue) == 16, "a value packs four to a cache line");

// The binary operators of expressions by their routine number (a token's code >> 17): 1 add,
// 2 subtract, 3 multiply, 4 divide, 5 modulo, 6 power, 7 and, 8 or, 9 exclusive or.
using CValueOperator = void (CValue::*)(const CValue&);
inline constexpr std::array<CValueOperator, 10> valueOperators{
    nullptr,      &CValue::add, &CValue::sub,    &CValue::mul,   &CValue::div,
    &CValue::mod, &CValue::pow, &CValue::andLog, &CValue::orLog, &CValue::xorLog};
