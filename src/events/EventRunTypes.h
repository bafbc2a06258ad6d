#pragma once
// Records the event runner keeps in the run header while a frame runs: named timer events, the
// fast-loop table made by assembly, and the selections saved for child events.

#include <cstdint>
#include <string>
#include <vector>

class CObjInfo;

// A named timer event made by the timer actions; fired by the event program when the game clock
// reaches its time.
struct tagTimerEvent {
    int32_t kind = 0;       // 0 fires once, 1 repeats
    std::string name;       // compared by the on-timer-event condition
    int32_t firstTime = 0;  // game-clock time (ms) of the first firing
    int32_t interval = 0;   // repeating: ms between firings
    int32_t nextTime = 0;   // repeating: time of the next firing, 0 until the first
    int32_t remaining = 0;  // repeating: firings left, 0 without end
    int32_t index = 0;      // repeating: number of the firing, from 0
    bool done = false;      // to be removed
};

// One fast-loop name met in an on-loop condition with a constant name: the groups whose first
// condition is that on-loop condition, as (group offset, OR flag) entries.
struct CPosOnLoop {
    std::vector<int32_t> list;  // pairs (group offset, OR flag), then -1
    std::string name;
    uint8_t orFlag = 0;          // 1 when one of the groups holds an OR separator
    int32_t indexFastLoop = -1;  // index of the loop in the run's fast-loop list
};

// The objects selected in one object info when a run-child-events action ran.
struct saveSelection {
    CObjInfo* oil = nullptr;       // not owned
    std::vector<int16_t> objects;  // object numbers, in selection order
};
using ChildSelectionLevel = std::vector<saveSelection>;
