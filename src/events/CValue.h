#pragma once
// The one tagged value of the player: an integer, a double or a string. This holds its
// construction, reading and setting; arithmetic and comparisons belong with the evaluator.

#include <cstdint>
#include <string>
#include <string_view>

class CValue {
  public:
    static constexpr int16_t TYPE_INT = 0;
    static constexpr int16_t TYPE_DOUBLE = 1;
    static constexpr int16_t TYPE_STRING = 2;

    CValue() = default;
    explicit CValue(int32_t n) : intValue(n) {}
    explicit CValue(double x) : type(TYPE_DOUBLE), doubleValue(x) {}
    explicit CValue(std::string_view s) : type(TYPE_STRING), stringValue(s) {}

    int16_t getType() const { return type; }
    // A double is truncated toward zero and held to the 32-bit range (NaN gives 0); a string 0.
    int32_t getInt() const;
    double getDouble() const;
    // The text of a string; empty for a number.
    const std::string& getString() const { return stringValue; }

    void forceInt(int32_t n);
    void forceDouble(double x);
    void forceString(std::string_view s);
    // Becomes a copy of the other value, type included.
    void forceValue(const CValue& other) { *this = other; }

  private:
    int16_t type = TYPE_INT;
    int32_t intValue = 0;
    double doubleValue = 0.0;
    std::string stringValue;
};
