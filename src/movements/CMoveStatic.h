#pragma once
// The movement of an object that does not move by itself: it animates, and its collisions are
// tested after its creation and after each change of its position from outside. Also the
// holder's fallback for a missing definition, a type without a movement class and a movement
// module.

#include "movements/CMove.h"

class CMoveStatic final : public CMove {
  public:
    CMoveStatic() : CMove(Kind::Static) {}
    void initMovement(CObject* ho, const CMoveDef* def) override;
    void move() override;
    // At rest until a position change asks for its collisions to be tested.
    bool isAtRest() const override;
    void setXPosition(int32_t x) override;
    void setYPosition(int32_t y) override;
};
