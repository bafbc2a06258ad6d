#pragma once
// Loading written event programs in tests: a small object-info directory (handles 1 and 2 are
// actives, 3 a counter, 4 an extension of type 32) and the load through the check.

#include <map>
#include <optional>
#include <string>

#include "EventWriter.h"
#include "base/CFile.h"
#include "events/CEventProgram.h"

inline CLOList::OITypeOf testDirectory() {
    return [](int16_t handle) -> std::optional<int16_t> {
        static const std::map<int16_t, int16_t> types{{1, 2}, {2, 2}, {3, 7}, {4, 32}};
        auto it = types.find(handle);
        if (it == types.end()) return std::nullopt;
        return it->second;
    };
}

inline bool loadProgram(CEventProgram& program, const Bytes& chunk,
                        std::string* problemOut = nullptr, bool unicode = false) {
    CFile file = CFile::initWithNSData(chunk);
    file.setUnicode(unicode);
    std::string problem;
    bool ok = program.load(file, testDirectory(), problem);
    if (problemOut) *problemOut = problem;
    return ok;
}

// A header whose qualifier -100 exists.
inline EventHeaderRecord headerWithQualifier() {
    EventHeaderRecord h;
    h.qualifiers = {{-100, 2}};
    return h;
}
