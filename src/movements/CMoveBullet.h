#pragma once
// The movement of a shot: it waits, hidden and out of collisions, while its shooter plays its
// shooting animation, then flies straight at its speed (or follows its physics body) and is
// destroyed 64 pixels outside the play area. The shooter is kept by number and creation id,
// so that another object made at its slot is never taken for it.

#include <memory>

#include "movements/CMove.h"

class CRunMBase;
class CPhysicsBody;

class CMoveBullet final : public CMove {
  public:
    CMoveBullet();
    ~CMoveBullet() override;
    void initMovement(CObject* ho, const CMoveDef* def) override;
    void kill() override;
    void move() override;
    void setXPosition(int32_t x) override { moveToX(x, true); }
    void setYPosition(int32_t y) override { moveToY(y, true); }
    // The shot takes the speed the shoot action gave as its limits and waits for the shooter.
    void init2(CObject* shooter);
    // Shown, in collisions again, and flying.
    void startBullet();
    // The shooter the shot waits for, or null.
    CObject* shooter() const;

    bool MBul_Wait = false;
    int16_t MBul_ShooterNumber = -1;
    uint16_t MBul_ShooterId = 0;
    std::unique_ptr<CRunMBase> MBul_MBase;
    CPhysicsBody* MBul_Body = nullptr;  // the engine's

  private:
    void showShot(bool show);
};
