#pragma once
// The race-car movement: left and right turn the car step by step, up accelerates, down brakes
// and, when allowed, reverses; a bounce slides it back while it slows down.

#include <cstdint>

#include "movements/CMove.h"

class CMoveRace final : public CMove {
  public:
    CMoveRace() : CMove(Kind::Race) {}
    void initMovement(CObject* ho, const CMoveDef* def) override;
    void move() override;
    void stop() override;
    void start() override;
    void bounce() override;
    void setSpeed(int32_t speed) override;
    void setMaxSpeed(int32_t speed) override;
    void setRotSpeed(int32_t speed) override;
    void setXPosition(int32_t x) override;
    void setYPosition(int32_t y) override;
    void setDir(int32_t dir) override;

    // The heading mask of a number-of-directions code (0: 4 directions ... 3: 32).
    static int32_t rotMask(int32_t angles);

    int32_t MR_Bounce = 0;  // non-zero while bouncing (1 driving forwards, 2 backwards)
    int32_t MR_BounceMu = 0;
    int32_t MR_Speed = 0;     // speed x 256
    int32_t MR_RotSpeed = 0;  // added to the rotation counter per tick while turning
    int32_t MR_RotCpt = 0;    // one heading step every 100
    int32_t MR_RotPos = 0;    // heading 0 to 31 before masking
    int32_t MR_RotMask = ~0;
    int32_t MR_OkReverse = 0;
    int32_t MR_OldJoy = 0;  // direction bits of the previous tick
    int32_t MR_LastBounce = -1;

  private:
    void bounceLoop();
};
