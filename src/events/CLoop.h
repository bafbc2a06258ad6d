#pragma once
// One named fast loop of the running frame, kept in the run's fast-loop list; its number is its
// position in that list. Expressions read its index by name or by number.

#include <cstdint>
#include <string>
#include <utility>

class CLoop {
  public:
    // flags bit 0: a stop was asked for.
    static constexpr int16_t FLFLAG_STOP = 0x0001;

    CLoop() = default;
    explicit CLoop(std::string loopName) : name(std::move(loopName)) {}

    // "Loop['name':index]".
    std::string description() const;

    int16_t flags = 0;
    std::string name;   // compared without regard to case
    int32_t index = 0;  // keeps its last value after the loop ends
};
