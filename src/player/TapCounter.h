#pragma once
// Counts taps the way a phone reports them on each touch: a touch that begins soon after the
// previous touch ended, near where that one began, continues its count; any other starts at 1.

#include <cstdint>

class TapCounter {
  public:
    // Seconds from the previous touch's end, and points from where it began.
    static constexpr double maxInterval = 0.35;
    static constexpr double maxDistance = 24.0;

    // The tap count of a touch beginning at (x, y) at the given time (seconds).
    int began(int64_t id, double x, double y, double seconds);
    void ended(int64_t id, double seconds);
    // A cancelled touch is no tap: the next one starts a new count.
    void cancelled(int64_t id);

  private:
    bool hasLast = false;
    bool lastEnded = false;
    int64_t lastId = 0;
    double lastX = 0, lastY = 0;
    double lastEndTime = 0;
    int lastCount = 0;
};
