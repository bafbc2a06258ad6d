// The host of a movement module.

#include "movements/CMoveExtension.h"

#include "app/CRunApp.h"
#include "base/CFile.h"
#include "movements/CMoveDef.h"
#include "run/CRun.h"

// A module that does not override this reports the direction stored in the object, or 0 while it
// has no object.
int32_t CRunMvtExtension::getDir() {
    return ho && ho->roc ? ho->roc->rcDir : 0;
}

// A null module is replaced by the base class, whose operations do nothing, so the forwarding
// methods need no null test.
CMoveExtension::CMoveExtension(std::unique_ptr<CRunMvtExtension> module)
    : movement(module ? std::move(module) : std::make_unique<CRunMvtExtension>()) {}

void CMoveExtension::initMovement(CObject* ho, const CMoveDef* def) {
    hoPtr = ho;
    // The object and run are set before initialize(), which may already use them.
    movement->ho = ho;
    movement->rh = ho->hoAdRunHeader;
    // A null definition or one of another type skips initialize(). The reader is local, so a
    // module has to take what it needs from it during that call.
    if (const auto* ext = dynamic_cast<const CMoveDefExtension*>(def)) {
        CFile data = CFile::initWithNSDataNoRelease(ext->data);
        if (ho->hoAdRunHeader && ho->hoAdRunHeader->rhApp)
            data.setUnicode(ho->hoAdRunHeader->rhApp->bUnicode);
        movement->initialize(data);
    }
    if (ho->roc) ho->roc->rcCheckCollides = ho->roc->rcChanged = true;
}

// The counts are equal as long as no newer collision pass has been numbered than the one recorded
// for this movement. Without an object or a run the answer is false.
bool CMoveExtension::ownCollision() const {
    return hoPtr && hoPtr->hoAdRunHeader &&
           rmCollisionCount == hoPtr->hoAdRunHeader->rh3CollisionCount;
}

// The setters call this whatever the module did with the value, so a module need not flag the
// change itself.
void CMoveExtension::markChanged() {
    if (hoPtr && hoPtr->roc) hoPtr->roc->rcChanged = hoPtr->roc->rcCheckCollides = true;
}

void CMoveExtension::kill() {
    movement->kill();
}
void CMoveExtension::move() {
    // Unlike markChanged(), this leaves rcCheckCollides alone.
    if (movement->move() && hoPtr->roc) hoPtr->roc->rcChanged = true;
}
void CMoveExtension::stop() {
    movement->stop(ownCollision());
}
void CMoveExtension::bounce() {
    movement->bounce(ownCollision());
}
void CMoveExtension::start() {
    movement->start();
}
void CMoveExtension::reverse() {
    movement->reverse();
}
void CMoveExtension::setXPosition(int32_t x) {
    movement->setXPosition(x);
    markChanged();
}
void CMoveExtension::setYPosition(int32_t y) {
    movement->setYPosition(y);
    markChanged();
}
void CMoveExtension::setDir(int32_t dir) {
    movement->setDir(dir);
    markChanged();
}
void CMoveExtension::setSpeed(int32_t speed) {
    movement->setSpeed(speed);
}
void CMoveExtension::setMaxSpeed(int32_t speed) {
    movement->setMaxSpeed(speed);
}
void CMoveExtension::setAcc(int32_t acc) {
    // The base class gets the value too, though getAcc() answers with the module's.
    CMove::setAcc(acc);
    movement->setAcc(acc);
}
void CMoveExtension::setDec(int32_t dec) {
    CMove::setDec(dec);
    movement->setDec(dec);
}
void CMoveExtension::setRotSpeed(int32_t speed) {
    movement->setRotSpeed(speed);
}
void CMoveExtension::set8Dirs(int32_t dirs) {
    movement->set8Dirs(dirs);
}
void CMoveExtension::setGravity(int32_t gravity) {
    movement->setGravity(gravity);
}

double CMoveExtension::callMovement(int32_t code, double param) {
    // The parameter is stored first because the module reads it during actionEntry(). callParam2
    // keeps its value from an earlier call.
    callParam1 = param;
    return movement->actionEntry(code);
}

double CMoveExtension::callMovement2(int32_t code, double param1, double param2) {
    callParam1 = param1;
    callParam2 = param2;
    return movement->actionEntry(code);
}
