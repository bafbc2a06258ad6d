// The common actions that place and turn an object and that shoot projectiles: set position, x
// and y, look at, set direction, shuffle, shoot and shoot toward. Each call acts on the current
// object of the action loop; a part the object lacks makes the action skip what needs it.
#include "app/CLayer.h"
#include "events/CEventProgram.h"
#include "events/EventRecords.h"
#include "events/routines/CommonRoutines.h"
#include "events/routines/ConditionTools.h"
#include "events/routines/Create.h"
#include "movements/CMoveBullet.h"
#include "movements/CRAni.h"
#include "run/CCreateObjectInfo.h"
#include "run/CObject.h"
#include "run/CRun.h"

using cndtools::paramAt;

namespace {

// The shoot parameter: a position block, then the level object and the object info of the
// projectile, and its speed.
constexpr int OFF_SHOT_SPEED = 30;
constexpr int SHOOT_SIZE = 32;
// Position requests: with its direction, or without one for a relative position.
constexpr uint32_t REQUEST_SHOOT = 0x11, REQUEST_SHOOT_TOWARD = 0x10, REQUEST_POINT = 0;

CObject* actionObject(tagEVT act, CRun* rh) {
    return rh->rhEvtProg->get_ActionObjects(act);
}

// The direction parameter: one drawn from a mask (code 29) or an integer expression.
int32_t directionParam(tagEVT act, int n, CRun* rh) {
    const eventParam p = paramAt(act, n);
    if (p.evpCode() == paramcode::DIRECTIONS)
        return rh->get_Direction(paramAt(act, n, 4).dataInt(0));
    return rh->evaluator().get_EventExpressionInt(p);
}

// The object turns to a new direction (0 to 31); its movement follows and an active shows the
// animation of that direction at once. The same direction changes nothing.
void changeDirection(CObject& ho, int32_t dir) {
    dir &= 31;
    if (!ho.roc || dir == CRun::getDir(&ho)) return;
    ho.roc->rcDir = dir;
    ho.roc->rcChanged = true;
    if (ho.rom && ho.rom->rmMovement) ho.rom->rmMovement->setDir(dir);
    if (ho.hoType == objtype::ACTIVE && ho.roa) ho.roa->animIn(false);
}

// The shoot parameter n of the action, when it is one and long enough for the speed.
std::optional<eventParam> shootParam(tagEVT act, int n) {
    const std::optional<eventParam> p = findParam(act, n, SHOOT_SIZE);
    if (!p || (p->evpCode() != paramcode::SHOOT && p->evpCode() != paramcode::SHOOT_OTHER))
        return std::nullopt;
    return p;
}

bool isLayerShown(CRun* rh, int32_t layer) {
    const CLayer* l = rh->getLayer(layer);
    return !l || l->isVisibleToObjects();
}

}  // namespace

void shootObject(CRun* rh, CObject& shooter, eventParam shoot, int32_t x, int32_t y, int32_t dir) {
    // A position without a direction launches along the shooter's.
    if (dir < 0) dir = CRun::getDir(&shooter);
    const uint16_t flags = CCreateObjectInfo::COF_NOMOVEMENT | CCreateObjectInfo::COF_HIDDEN;
    const int number = rh->f_CreateObject(shoot.dataShort(position::OFF_LEVEL_OBJECT),
                                          shoot.dataShort(position::OFF_CREATE_OI), x, y, dir,
                                          flags, shooter.hoLayer, -1);
    CObject* shot = number < 0 ? nullptr : rh->getObject(number);
    if (!shot) return;
    if (shot->roc) {
        shot->roc->rcDir = dir & 31;
        if (shot->rom) shot->rom->initSimple(shot, CRMvt::MVTYPE_BULLET, 0);
        shot->roc->rcSpeed = shoot.dataShort(OFF_SHOT_SPEED);
    }
    shooter.hoFlags |= CObject::HOF_SHOOTER;
    if (shot->rom)
        if (auto* bullet = dynamic_cast<CMoveBullet*>(shot->rom->rmMovement.get()))
            bullet->init2(&shooter);
    if ((shot->hoOEFlags & CObject::OEFLAG_SPRITE) && shot->ros &&
        !isLayerShown(rh, shooter.hoLayer))
        shot->ros->obHide();
    rh->rhEvtProg->evt_AddCurrentObject(shot);
    if ((shooter.hoOEFlags & CObject::OEFLAG_ANIMATIONS) && shooter.roa &&
        shooter.roa->anim_Exist(CRAni::ANIM_SHOOT)) {
        shooter.roa->animation_Force(CRAni::ANIM_SHOOT);
        shooter.roa->animation_OneLoop();
    }
}

void actObjSetPosition(tagEVT act, CRun* rh) {
    CObject* ho = actionObject(act, rh);
    if (!ho) return;
    PositionResult pos;
    if (!readPositionAt(act, 0, rh, position::WITH_DIRECTION, pos)) return;
    ho->setPosition(pos.x, pos.y);
    if (pos.dir != -1) changeDirection(*ho, pos.dir);
}

void actObjSetX(tagEVT act, CRun* rh) {
    if (CObject* ho = actionObject(act, rh))
        ho->setX(rh->evaluator().get_EventExpressionInt(paramAt(act, 0)));
}

void actObjSetY(tagEVT act, CRun* rh) {
    if (CObject* ho = actionObject(act, rh))
        ho->setY(rh->evaluator().get_EventExpressionInt(paramAt(act, 0)));
}

// Turns the object toward the position. No physics movement exists in this system, so the
// direction is always the one of the vector to the target.
void actObjLookAt(tagEVT act, CRun* rh) {
    CObject* ho = actionObject(act, rh);
    if (!ho || !ho->roc) return;
    PositionResult target;
    if (!readPositionAt(act, 0, rh, REQUEST_POINT, target)) return;
    const int32_t dir = CRun::get_DirFromPente(target.x - ho->getX(), target.y - ho->getY()) & 31;
    if (dir == CRun::getDir(ho)) return;
    ho->roc->rcDir = dir;
    ho->roc->rcChanged = true;
    if (ho->rom && ho->rom->rmMovement) ho->rom->rmMovement->setDir(dir);
}

void actObjSetDirection(tagEVT act, CRun* rh) {
    if (CObject* ho = actionObject(act, rh)) changeDirection(*ho, directionParam(act, 0, rh));
}

void actObjShuffle(tagEVT act, CRun* rh) {
    if (CObject* ho = actionObject(act, rh))
        rh->rhEvtProg->rh2ShuffleBuffer.addInt(ho->fixedValue());
}

void actObjShoot(tagEVT act, CRun* rh) {
    CObject* ho = actionObject(act, rh);
    const std::optional<eventParam> shoot = shootParam(act, 0);
    if (!ho || !shoot) return;
    PositionResult from;
    if (!readPositionParam(rh, shoot->data(), REQUEST_SHOOT, from)) return;
    shootObject(rh, *ho, *shoot, from.x, from.y, from.dir);
}

void actObjShootToward(tagEVT act, CRun* rh) {
    CObject* ho = actionObject(act, rh);
    const std::optional<eventParam> shoot = shootParam(act, 0);
    if (!ho || !shoot) return;
    PositionResult from, target;
    if (!readPositionParam(rh, shoot->data(), REQUEST_SHOOT_TOWARD, from)) return;
    if (!readPositionAt(act, 1, rh, REQUEST_POINT, target)) return;
    shootObject(rh, *ho, *shoot, from.x, from.y,
                CRun::get_DirFromPente(target.x - from.x, target.y - from.y));
}
