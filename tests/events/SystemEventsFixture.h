#pragma once
// Writing system conditions and actions for the system routine tests: the parameter shapes the
// routines tell apart, and short builders of records and groups.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "EventWriter.h"
#include "events/EventRecords.h"

namespace sysfix {

using E = ExpressionWriter;

constexpr int16_t SYSTEM = -1;
constexpr size_t SYSTEM_ENTRY = SYSTEM - objtype::FIRST;
// Parameter codes the system routines tell apart.
constexpr int16_t NUMBER16 = 50;         // a 16-bit number in the data
constexpr int16_t GLOBAL_FROM_ONE = 52;  // a global number as an expression counted from 1
constexpr int16_t ACTION_GLOBAL_FROM_ONE = 59;
constexpr int16_t TIME_EXPRESSION = 22;
constexpr int16_t PLATFORM_CODE = 67;
constexpr int16_t BLOCK_REFERENCE = 40;  // its 32-bit word is patched after loading
constexpr uint8_t NOT = tagEVT::EVFLAG2_NOT;

inline ParamRecord number16(int16_t n) {
    return shortParam(NUMBER16, n);
}
inline ParamRecord expr(const E& e, int16_t comparison = 0, int16_t code = 22) {
    return expressionParam(e, code, comparison);
}
inline ParamRecord blockReference() {
    return {BLOCK_REFERENCE, Bytes(4, 0)};
}
inline EventRecord cnd(int16_t number, std::vector<ParamRecord> params = {}, uint8_t flags2 = 0) {
    EventRecord r = condition(SYSTEM, number, std::move(params));
    r.flags2 = flags2;
    return r;
}
inline EventRecord act(int16_t number, std::vector<ParamRecord> params = {}) {
    return action(SYSTEM, number, std::move(params));
}
inline GroupRecord group(std::vector<EventRecord> conditions, std::vector<EventRecord> actions = {},
                         uint16_t flags = 0) {
    GroupRecord g;
    g.flags = flags;
    g.conditions = std::move(conditions);
    g.actions = std::move(actions);
    return g;
}

}  // namespace sysfix
