#pragma once
// The eight-direction movement: goes where the joystick points, among the allowed directions,
// accelerating while a direction is held and slowing down when released; a bounce slides it
// back while it slows down.

#include <cstdint>

#include "movements/CMove.h"

class CMoveGeneric final : public CMove {
  public:
    CMoveGeneric() : CMove(Kind::Generic) {}
    void initMovement(CObject* ho, const CMoveDef* def) override;
    void move() override;
    void bounce() override;
    void stop() override;
    void start() override;
    void setSpeed(int32_t speed) override;
    void setMaxSpeed(int32_t speed) override;
    void setXPosition(int32_t x) override;
    void setYPosition(int32_t y) override;
    void set8Dirs(int32_t mask) override;

    int32_t MG_Bounce = 0;       // bounces since the object last came to rest; 0: not bouncing
    int32_t MG_OkDirs = 0;       // bit d: direction d allowed
    int32_t MG_BounceMu = 0;     // the definition's bounce factor, kept
    int32_t MG_Speed = 0;        // speed x 256
    int32_t MG_LastBounce = -1;  // loop count of the last counted bounce

  private:
    // The backward slide of a bounce, until the speed is used up or a step runs through.
    void bounceLoop();
};
