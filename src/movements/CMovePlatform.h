#pragma once
// The side-view platform movement: the joystick walks the object left and right, it falls
// under gravity, jumps on its control, climbs ladders, crouches, steps up small steps, settles
// on the ground it walks on and rides an object it stands on.

#include <cstdint>
#include <vector>

#include "movements/CMove.h"

class CMovePlatform final : public CMove {
  public:
    CMovePlatform() : CMove(Kind::Platform) {}
    // States.
    static constexpr int32_t MPTYPE_WALK = 0, MPTYPE_CLIMB = 1, MPTYPE_JUMP = 2, MPTYPE_FALL = 3,
                             MPTYPE_CROUCH = 4, MPTYPE_UNCROUCH = 5;
    // What check_Ladder answers where there is no ladder.
    static constexpr int32_t NO_LADDER = INT32_MIN;

    void initMovement(CObject* ho, const CMoveDef* def) override;
    void move() override;
    void stop() override;
    void bounce() override { stop(); }
    void setXPosition(int32_t x) override;
    void setYPosition(int32_t y) override;
    void setSpeed(int32_t speed) override;
    void setMaxSpeed(int32_t speed) override;
    void setGravity(int32_t gravity) override { MP_Gravity = gravity; }
    int32_t getGravity() override { return MP_Gravity; }
    void setDir(int32_t dir) override;

    void mpStopIt();
    // The backdrop test of the collision handling for this movement: raises the backdrop
    // collision event when the object touches an obstacle, or a platform with its feet (not
    // while rising in a jump, nor with a ladder under the feet). True when raised.
    bool mpHandle_Background();
    void calcMBFoot();
    // The top of the ladder of that layer containing (x, y), or NO_LADDER.
    int32_t check_Ladder(int32_t layer, int32_t x, int32_t y) const;
    // The speed rule of one axis, x 256: held toward negative or positive, accelerating to max,
    // slowing down by dec when neither is held; the opposite direction turns the speed round.
    static int32_t axisSpeed(int32_t v, bool negative, bool positive, int32_t acc, int32_t dec,
                             int32_t max);
    // The moving direction of a pair of 256-scaled speeds.
    static int32_t movingDir(int32_t vx, int32_t vy);

    int32_t MP_Type = MPTYPE_WALK;
    int32_t MP_XSpeed = 0;  // x 256; negative: left
    int32_t MP_Gravity = 0;
    int32_t MP_Jump = 0;
    int32_t MP_YSpeed = 0;           // x 256; negative: up
    int32_t MP_XMB = 0, MP_YMB = 0;  // foot point from the hot spot: the bottom edge
    int32_t MP_HTFOOT = 0;           // 3/8 of the image height
    int32_t MP_JumpControl = 0;      // 0 none, 1 up with left or right, 2 fire 1, 3 fire 2
    int32_t MP_JumpStopped = 0;      // 1 while a jump that hit something cuts the controls
    // The ridden object as its fixed value (creation id and number), looked up each step so
    // that a new object at the same slot is never taken for it; 0 for none.
    int32_t MP_ObjectUnder = 0;
    int32_t MP_XObjectUnder = 0, MP_YObjectUnder = 0;
    bool MP_NoJump = false;

  private:
    // The ladder at the foot point moved dy pixels down.
    bool ladderAtFoot(int32_t dy) const;
    bool jumpAsked(int32_t joy) const;
    // The state rules after the move; false when the step ends there.
    bool afterMove(int32_t joy);
    void ride();
    // The objects of the collision list the object would overlap at (x, y).
    std::vector<CObject*> objectsAt(int32_t x, int32_t y);
    // Tries to lift the object onto a step; true when it was placed.
    bool stepUp(int32_t x, int32_t y);
    bool approachTo(int32_t x, int32_t y, int32_t toX, int32_t toY, int16_t foot);
    void fallback();
    void pushBackInside();
};
