#pragma once
// The banks' side of the per-frame marking: every image or font handle that a frame's
// definitions hold passes through enumerate(), which marks it for the coming load and answers
// the handle to store in its place, or -1 to keep the caller's own.

#include <cstdint>

class IEnum {
  public:
    virtual ~IEnum() = default;
    virtual int16_t enumerate(int16_t handle) = 0;
};
