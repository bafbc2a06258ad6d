#pragma once
// One condition of a run that the event program tests in a single pass over the instances of an
// object info (CEventConditionRuns.cpp): a property of each instance, read from the object
// info's column store or from the object's position, against an operand that reads no object.

#include <cstdint>

struct ColumnTest {
    enum class Kind : uint8_t { ValueInt, ValueDouble, Flag, X, Y };
    Kind kind = Kind::ValueInt;
    int16_t code = 0;   // the comparison code, 0 to 5 (not read by Flag)
    bool on = true;     // Flag: the state an instance is kept for
    int32_t index = 0;  // ValueInt, ValueDouble: the value index, at least 0
    int32_t n = 0;      // ValueInt, X, Y: the operand; Flag: the flag number
    double x = 0;       // ValueDouble: the operand
};
