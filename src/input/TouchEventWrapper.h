#pragma once
// A set of touches received from the platform in one phase, kept by the run view until the
// next tick replays it to the application.

#include <cstdint>
#include <utility>
#include <vector>

// One touch as the platform reports it: a stable identity for the touch's whole life, its
// position in window pixels and its tap count.
struct PlatformTouch {
    int64_t id = 0;
    double x = 0;
    double y = 0;
    int tapCount = 1;
};

class TouchEventWrapper {
  public:
    explicit TouchEventWrapper(std::vector<PlatformTouch> touches) : touches(std::move(touches)) {}

    std::vector<PlatformTouch> touches;
};
