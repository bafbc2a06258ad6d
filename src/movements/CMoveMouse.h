#pragma once
// The movement that follows the mouse (the first touch) inside a box fixed when it starts, with
// a speed and direction from how far the object jumps, for the animation.

#include "movements/CMove.h"

class CMoveMouse final : public CMove {
  public:
    CMoveMouse() : CMove(Kind::Mouse) {}
    void initMovement(CObject* ho, const CMoveDef* def) override;
    void move() override;
    void stop() override;
    void start() override;
    void setXPosition(int32_t x) override;
    void setYPosition(int32_t y) override;
    // The direction of a jump of (dx, dy), not both 0.
    static int32_t directionOf(int32_t dx, int32_t dy);

    int32_t MM_DXMouse = 0, MM_DYMouse = 0;  // left and top limits, level coordinates
    int32_t MM_FXMouse = 0, MM_FYMouse = 0;  // right and bottom limits
    int32_t MM_Stopped = 0;                  // ticks since the object last moved
    int32_t MM_OldSpeed = 0;                 // the last speed, shown for ten ticks after
};
