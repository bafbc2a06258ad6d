#pragma once
// The state of global objects kept by the application between frames: one record per global
// object info (its name and type as the key) holding one saved state per instance, newest
// first. Counters keep their value and limits, strings their text and paragraph, other objects
// with alterable values their values, strings and flags.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "events/CValue.h"

struct CSaveGlobalCounter {
    CValue pValue;
    int32_t rsMini = 0, rsMaxi = 0;
    double rsMiniDouble = 0, rsMaxiDouble = 0;
};

struct CSaveGlobalText {
    std::string pString;
    int32_t rsMini = 0;  // the paragraph shown, -1 for the free string
};

struct CSaveGlobalValues {
    std::vector<CValue> pValues;
    std::vector<std::string> pStrings;
    int32_t flags = 0;
};

using CSaveGlobalObject = std::variant<CSaveGlobalCounter, CSaveGlobalText, CSaveGlobalValues>;

struct CSaveGlobal {
    std::string name;  // "<object-info name>::<type>"
    std::vector<CSaveGlobalObject> objects;
};

// The application's records, looked up by exact key.
struct CSaveGlobalStore {
    CSaveGlobal* find(std::string_view key) {
        for (CSaveGlobal& record : records)
            if (record.name == key) return &record;
        return nullptr;
    }
    std::vector<CSaveGlobal> records;
};
