#pragma once
// An object's alterable values, strings and 32 flags, started from its definition.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "events/CValue.h"

class CObject;
class CObjectCommon;
struct CCreateObjectInfo;

// The alterable values of an object, indexed as a vector: the first INLINE_COUNT live inside
// the container (one allocation with the values part, the first value beside the count), any
// beyond them in a vector. Slots past the size are kept as integer 0.
class CAltValues {
  public:
    static constexpr size_t INLINE_COUNT = 26;

    size_t size() const { return count; }
    CValue& operator[](size_t i) { return i < INLINE_COUNT ? first[i] : more[i - INLINE_COUNT]; }
    const CValue& operator[](size_t i) const {
        return i < INLINE_COUNT ? first[i] : more[i - INLINE_COUNT];
    }
    // Keeps the values below n; new ones are integer 0.
    void resize(size_t n);
    // n copies of a value.
    void assign(size_t n, const CValue& value);

  private:
    size_t count = 0;
    std::array<CValue, INLINE_COUNT> first;
    std::vector<CValue> more;
};

// On a line of its own, so that the count and the first values are one cache line.
class alignas(64) CRVal {
  public:
    static constexpr int32_t MIN_VALUES = 26;
    // The integer 0 read past the end of the values.
    static const CValue& zeroValue();
    static constexpr int32_t MIN_STRINGS = 10;

    // At least 26 values and 10 strings; the definition's starting values, flags and strings.
    void initWithHO(CObject* ho, const CObjectCommon* oc, const CCreateObjectInfo& cob);
    // The value at index; an integer 0 (not kept) past the end.
    const CValue& getValue(int32_t index) const {
        if (index < 0 || index >= static_cast<int32_t>(rvValues.size())) return zeroValue();
        return rvValues[static_cast<size_t>(index)];
    }
    // The string at index; the empty string past the end.
    const std::string& getString(int32_t index) const;
    // The caller keeps index within rvNumberOfStrings.
    void setString(int32_t index, const std::string& text);
    void kill(bool fast) {}

    // First, so that the first values share a line with the count.
    CAltValues rvValues;
    int32_t rvValueFlags = 0;
    std::vector<std::string> rvStrings;
    int32_t rvNumberOfValues = 0;
    int32_t rvNumberOfStrings = 0;
};
