#pragma once
// The ball movement: straight on at a constant speed, optionally slowing down; a bounce backs
// the ball out, probes the four corners around it and reads the new direction from a table of
// blocked corners and old direction, with optional randomness and a turn off a straight line
// after a number of bounces so that it never bounces back and forth for ever.

#include <array>
#include <cstdint>

#include "base/PartPool.h"
#include "movements/CMove.h"

class CRun;

class CMoveBall final : public CMove, public PooledPart<CMoveBall> {
  public:
    CMoveBall() : CMove(Kind::Ball) {}
    // Blocked-corner bits of the bounce table's rows.
    static constexpr int32_t CORNER_TOPLEFT = 1, CORNER_TOPRIGHT = 2, CORNER_BOTTOMRIGHT = 4,
                             CORNER_BOTTOMLEFT = 8;

    void initMovement(CObject* ho, const CMoveDef* def) override;
    void move() override;
    // The step itself, inline where movements/CMoveStep.h is included (the holder's step);
    // rom, ho, rc and rh are the holder whose step runs it, its object, the object's common part
    // and its run.
    // True when the step was quiet: it called nothing that may raise events or change the
    // movement, and set the flags it leaves itself.
    [[gnu::always_inline]] inline bool stepInline(CRMvt& rom, CObject& ho, CRCom& rc, CRun& rh);
    void stop() override;
    void start() override;
    void bounce() override;
    void reverse() override;
    void setSpeed(int32_t speed) override;
    void setMaxSpeed(int32_t speed) override;
    void setXPosition(int32_t x) override;
    void setYPosition(int32_t y) override;

    // True when the object could stand one full slice ahead in direction dir.
    bool mvb_Test(int32_t dir);
    // The new direction, before masking, for the blocked corners (0 to 15) and old direction.
    static int32_t bounceDirection(int32_t corners, int32_t dir);
    // The heading mask of a number-of-directions code (0: 8 directions, 1: 16, 2: 32).
    static int32_t bounceMask(int32_t angles);
    // The straight-line protection's turn of a number-of-directions code, before its sign.
    static int32_t securityTurn(int32_t angles);

    // The definition's settings (16-bit in the file) and the small fields sit in the movement
    // base's tail padding: the movement fits in 64 bytes.
    int8_t MB_MaskBounce = ~3;
    bool MB_Blocked = false;  // the last bounce found no free direction
    int16_t MB_Angles = 0;
    int16_t MB_Bounce = 0;    // randomness, 0 to 100
    int16_t MB_Securite = 0;  // straight bounces allowed before a turn; 12: never turned
    int32_t MB_SecuCpt = 0;
    int32_t MB_Speed = 0;  // speed x 256
    int32_t MB_LastBounce = -1;

  private:
    // The flags of a step's start (see stepInline).
    [[gnu::always_inline]] static inline void startStep(CRMvt& rom, CRun& rh, bool moved);
    // stepInline past the animation's step; Started: the step's start flags are set. marked:
    // the object is marked changed. rcSpeed and dir: the common part's speed and direction.
    template <bool Started>
    [[gnu::always_inline]] inline bool moveAndCollide(CRMvt& rom, CObject& ho, CRCom& rc, CRun& rh,
                                                      bool marked, int32_t rcSpeed, int32_t dir);
    // Slows the ball by its deceleration, to 0 at least.
    void decelerate();
    // The direction of a bounce from the corners around the ball; false when none is free.
    void chooseBounceDirection();
    void randomOrStraightLineTurn();
};
