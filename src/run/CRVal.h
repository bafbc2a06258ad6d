#pragma once
// An object's alterable values, strings and 32 flags, started from its definition.

#include <cstdint>
#include <string>
#include <vector>

#include "events/CValue.h"

class CObject;
class CObjectCommon;
struct CCreateObjectInfo;

class CRVal {
  public:
    static constexpr int32_t MIN_VALUES = 26;
    static constexpr int32_t MIN_STRINGS = 10;

    // At least 26 values and 10 strings; the definition's starting values, flags and strings.
    void initWithHO(CObject* ho, const CObjectCommon* oc, const CCreateObjectInfo& cob);
    // The value at index; an integer 0 (not kept) past the end.
    const CValue& getValue(int32_t index) const;
    // The string at index; the empty string past the end.
    const std::string& getString(int32_t index) const;
    // The caller keeps index within rvNumberOfStrings.
    void setString(int32_t index, const std::string& text);
    void kill(bool fast) {}

    int32_t rvValueFlags = 0;
    std::vector<CValue> rvValues;
    std::vector<std::string> rvStrings;
    int32_t rvNumberOfValues = 0;
    int32_t rvNumberOfStrings = 0;
};
