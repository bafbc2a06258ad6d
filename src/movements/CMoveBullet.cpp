// The shot movement.

#include "movements/CMoveBullet.h"

#include "graphics/CSprite.h"
#include "movements/CPhysics.h"
#include "movements/CRAni.h"
#include "run/CRun.h"

namespace {
// How far outside the play area a shot lives.
constexpr int32_t MARGIN = 64;
constexpr int32_t SPRITE_COLLIDES = 32;
constexpr int32_t TYPE_SHOT_BODY = 9;
constexpr float PHYSICS_SCALE = 0.2f;
}  // namespace

CMoveBullet::CMoveBullet() : CMove(Kind::Bullet) {}
// Defined here, where CRunMBase is a complete type, as the owning pointer needs it to delete the
// object.
CMoveBullet::~CMoveBullet() = default;

// Switches visibility and sprite collisions together, so a shot waiting to be fired is neither
// seen nor hit through its sprite.
void CMoveBullet::showShot(bool show) {
    CObject& ho = *hoPtr;
    if (ho.roc && ho.roc->rcSprite) ho.roc->rcSprite->setSpriteColFlag(show ? SPRITE_COLLIDES : 0);
    if (!ho.ros) return;
    if (show) {
        ho.ros->rsFlags |= CRSpr::RSFLAG_VISIBLE;
        ho.ros->obShow();
    } else {
        ho.ros->rsFlags &= ~CRSpr::RSFLAG_VISIBLE;
        ho.ros->obHide();
    }
}

// Leaves the shot hidden and waiting with speed 0; move() launches it later. The definition is not
// used.
void CMoveBullet::initMovement(CObject* ho, const CMoveDef*) {
    hoPtr = ho;
    showShot(false);
    MBul_Wait = true;
    MBul_Body = nullptr;
    MBul_MBase.reset();
    ho->hoCalculX = ho->hoCalculY = 0;
    if (ho->roc) {
        ho->roc->rcSpeed = 0;
        ho->roc->rcCheckCollides = ho->roc->rcChanged = true;
    }
}

// Call it after rcSpeed has its final value, since the speed limits are copied from it. The
// shooter is kept as number and creation id, not as a pointer, because it may vanish before the
// launch.
void CMoveBullet::init2(CObject* shooter) {
    CObject& ho = *hoPtr;
    if (ho.roc) ho.roc->rcMaxSpeed = ho.roc->rcMinSpeed = ho.roc->rcSpeed;
    MBul_ShooterNumber = shooter ? shooter->hoNumber : -1;
    MBul_ShooterId = shooter ? shooter->hoCreationId : 0;
}

CObject* CMoveBullet::shooter() const {
    CObject* s = hoPtr->hoAdRunHeader->getObject(MBul_ShooterNumber);
    // The id check rejects a different object that has since taken the same number; an id of 0
    // means no shooter.
    return s && s->hoCreationId == MBul_ShooterId && MBul_ShooterId != 0 ? s : nullptr;
}

void CMoveBullet::startBullet() {
    CObject& ho = *hoPtr;
    CRun& rh = *ho.hoAdRunHeader;
    showShot(true);
    // A shot of a physics object becomes a body of the shooter's engine.
    CObject* from = shooter();
    CRunMBase* base = from ? rh.GetMBase(from) : nullptr;
    if (base && base->m_engine && ho.roc) {
        // The base is made first because the body is created with a pointer to it. If no body
        // results it is dropped, and move() then steps the shot the ordinary way.
        MBul_MBase = std::make_unique<CRunMBase>(base->m_engine, &ho, TYPE_SHOT_BODY);
        MBul_Body = base->m_engine->createBulletBody(
            MBul_MBase.get(), &ho, TYPE_SHOT_BODY, base->m_currentAngle,
            ho.roc->rcSpeed * PHYSICS_SCALE, PHYSICS_SCALE);
        MBul_MBase->m_body = MBul_Body;
        if (!MBul_Body) MBul_MBase.reset();
    }
    MBul_Wait = false;
    MBul_ShooterNumber = -1;
    MBul_ShooterId = 0;
}

void CMoveBullet::move() {
    CObject& ho = *hoPtr;
    CRun& rh = *ho.hoAdRunHeader;
    if (MBul_Wait) {
        CObject* from = shooter();
        // The shot waits for the shooter's firing animation to end; if the shooter is gone, it
        // launches at once.
        if (from && playsAnimation(*from, CRAni::ANIM_SHOOT)) return;
        startBullet();
    }
    animate();
    if (MBul_Body && MBul_MBase && MBul_MBase->m_engine) {
        float angle = 0;
        // The engine writes the position straight into hoX and hoY.
        MBul_MBase->m_engine->getBodyPosition(MBul_Body, ho.hoX, ho.hoY, angle);
        if (ho.roc) {
            ho.roc->rcAngle = angle;
            ho.roc->rcDir = 0;
            ho.roc->rcChanged = true;
        }
    } else if (ho.roc) {
        newMake_Move(ho.roc->rcSpeed, ho.roc->rcDir);
        // The step may have replaced the movement, so nothing further is done here.
        if (rh.gMoveChanged) return;
    }
    // In a level 640 wide, a shot at x 704 still lives and one at 705 is removed.
    if (ho.hoX < -MARGIN || ho.hoX > rh.rhLevelSx + MARGIN || ho.hoY < -MARGIN ||
        ho.hoY > rh.rhLevelSy + MARGIN) {
        ho.hoCallRoutine = false;
        rh.destroy_Add(ho.hoNumber);
    }
    if (ho.roc && ho.roc->rcCheckCollides) {
        // Cleared before the call, so a check requested while collisions are handled is kept for
        // the next step.
        ho.roc->rcCheckCollides = false;
        rh.newHandle_Collisions(&ho);
    }
}

void CMoveBullet::kill() {
    // The body goes before the base it was created with.
    if (MBul_Body && MBul_MBase && MBul_MBase->m_engine)
        MBul_MBase->m_engine->destroyBody(MBul_Body);
    MBul_Body = nullptr;
    MBul_MBase.reset();
}
