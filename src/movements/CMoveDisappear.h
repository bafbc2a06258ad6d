#pragma once
// The movement of an object whose destruction shows its disappearing animation: the object is
// destroyed when that animation has played.

#include "movements/CMove.h"

class CMoveDisappear final : public CMove {
  public:
    CMoveDisappear() : CMove(Kind::Disappear) {}
    void initMovement(CObject* ho, const CMoveDef* def) override { hoPtr = ho; }
    void move() override;
    void setXPosition(int32_t x) override { moveToX(x, false); }
    void setYPosition(int32_t y) override { moveToY(y, false); }
};
