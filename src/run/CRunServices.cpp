// Small services of the run header for the event routines, the evaluator and the objects:
// fast loops, temporary values, the random generator, directions, player objects, the frame
// rate, the pointer position, the sub-application slots, extension conditions raised at once
// and the physics lookups.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

#include "app/CRunApp.h"
#include "base/Saturating.h"
#include "base/TextCase.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/CLoop.h"
#include "events/EventRecords.h"
#include "movements/CMove.h"
#include "run/CRun.h"
#include "run/CScore.h"

namespace {
// Event -5 of the players type: a player has no lives left.
constexpr int32_t EVENT_NOMORELIVES = static_cast<int32_t>(0xFFFBFFF9);

}  // namespace

CLoop* CRun::addFastLoop(std::string_view name, int32_t* index) {
    for (size_t i = 0; i < rh4FastLoops.size(); ++i) {
        if (text::compareCaseInsensitive(rh4FastLoops[i]->name, name) != 0) continue;
        if (index) *index = static_cast<int32_t>(i);
        return rh4FastLoops[i].get();
    }
    rh4FastLoops.push_back(std::make_unique<CLoop>(std::string(name)));
    if (index) *index = static_cast<int32_t>(rh4FastLoops.size() - 1);
    return rh4FastLoops.back().get();
}

CValue& CRun::getTempValue(int32_t n) {
    return rhEvaluator->getTempValue(n);
}
CValue& CRun::getTempDouble(double x) {
    return rhEvaluator->getTempDouble(x);
}
CValue& CRun::getTempString(std::string_view text) {
    return rhEvaluator->getTempString(text);
}
CValue& CRun::getTempCValue(const CValue& value) {
    return rhEvaluator->getTempCValue(value);
}
void CRun::ensureTempValueSpace() {
    rhEvaluator->ensureTempValueSpace();
}
void CRun::cleanTempValues() {
    rhEvaluator->cleanTempValues();
}

uint16_t CRun::random(uint16_t n) {
    rh3Graine = static_cast<uint16_t>(static_cast<uint32_t>(rh3Graine) * 31415u + 1u);
    return static_cast<uint16_t>((static_cast<uint32_t>(n) * rh3Graine) >> 16);
}

int32_t CRun::get_Direction(int32_t mask) {
    const auto bits = static_cast<uint32_t>(mask);
    if (bits == 0 || bits == 0xFFFFFFFF) return random(32);
    const int count = std::popcount(bits);
    int skip = count == 1 ? 0 : random(static_cast<uint16_t>(count));
    for (int32_t d = 0; d < 32; ++d) {
        if (!(bits & (1u << d))) continue;
        if (skip-- == 0) return d;
    }
    return 0;
}

int32_t CRun::get_DirFromPente(int32_t dx, int32_t dy) {
    if (dx == 0) return dy >= 0 ? 24 : 8;
    if (dy == 0) return dx > 0 ? 0 : 16;
    // In 64 bits: a 32-bit product would wrap for |dx| beyond 2^24 and give a wrong direction.
    const uint64_t ax = static_cast<uint64_t>(std::abs(static_cast<int64_t>(dx)));
    const uint64_t ay = static_cast<uint64_t>(std::abs(static_cast<int64_t>(dy)));
    const uint64_t slope = (ax * 256u) / ay;
    int32_t d = 24;
    for (const CMove::SlopeDir& s : CMove::slopeDirs)
        if (static_cast<uint64_t>(s.threshold) <= slope) {
            d = s.direction;
            break;
        }
    if (dy < 0) d = (32 - d) & 31;
    if (dx < 0) d = (16 - d) & 31;
    return d;
}

int32_t CRun::getDir(const CObject* object) {
    return object && object->roc ? object->roc->rcDir : 0;
}

void CRun::update_PlayerObjects(int32_t player, int16_t type, int32_t value) {
    // The score or lives objects of the player take the number; every object of the type is
    // refreshed.
    for (auto& oil : rhOiList) {
        if (oil->oilType != type) continue;
        for (CObject* ho = getObject(oil->oilObject); ho; ho = getObject(ho->hoNumNext)) {
            if (auto* shown = dynamic_cast<CPlayerCounter*>(ho))
                shown->setPlayerNumber(player, value);
            if (ho->roc) ho->roc->rcChanged = true;
            ho->modif();
        }
    }
}

void CRun::actPla_FinishLives(int32_t player, int32_t lives) {
    if (player < 0 || player >= 4) return;
    auto& all = rhApp->getLives();
    const int old = all[static_cast<size_t>(player)];
    if (old == lives) return;
    if (lives == 0) queueEvent(0, EVENT_NOMORELIVES, 0, nullptr, static_cast<int16_t>(player));
    all[static_cast<size_t>(player)] = lives;
    update_PlayerObjects(player, objtype::LIVES, lives);
}

int32_t CRun::getFrameRate() const {
    int32_t sum = 0;
    for (int32_t ms : rh4FrameRateArray) sum += ms;
    return sum == 0 ? 0 : 10000 / sum;
}

void CRun::getMouseCoords() {
    rh2MouseX = rhApp->mouseX;
    rh2MouseY = rhApp->mouseY;
}

void CRun::addSubApp(CObject* subApp) {
    for (CObject*& slot : subApps) {
        if (slot) continue;
        slot = subApp;
        ++nSubApps;
        return;
    }
}

void CRun::removeSubApp(CObject* subApp) {
    for (CObject*& slot : subApps) {
        if (slot != subApp || !slot) continue;
        slot = nullptr;
        --nSubApps;
        return;
    }
}

void CRun::raiseGlobalEvent(int32_t code, int32_t param) {
    if (!rhEvtProg) return;
    rhEvtProg->rhCurParam[0] = param;
    rhEvtProg->handle_GlobalEvents(code);
}

bool CRun::raiseEvent(CObject* object, int32_t code, int32_t param) {
    if (!rhEvtProg) return false;
    rhEvtProg->rhCurParam[0] = param;
    return rhEvtProg->handle_Event(object, code);
}

void CRun::queueEvent(int32_t kind, int32_t code, int32_t param, CObject* object, int16_t oi) {
    if (rhEvtProg) rhEvtProg->push_Event(kind, code, param, object, oi);
}

void CRun::callEventExtension(CObject* object, int32_t n, int32_t param) {
    if (!object || isPaused() || !rhEvtProg) return;
    const int32_t saved = rhEvtProg->rhCurParam[0];
    rhEvtProg->rhCurParam[0] = param;
    const uint32_t number = static_cast<uint32_t>(81 + n) << 16;
    const auto code = static_cast<int32_t>(static_cast<uint32_t>(object->hoType & 0xFFFF) - number);
    rhEvtProg->handle_Event(object, code);
    rhEvtProg->rhCurParam[0] = saved;
}

void* CRun::GetBase() {
    // No physics base object can be created, so the search of a frame always finds none.
    rh4Box2DSearched = true;
    return rh4Box2DBase;
}

void CRun::CreateBodies() {
    // Without a base record there are no bodies to create.
    GetBase();
}

CRunMBase* CRun::GetMBase(CObject*) {
    return nullptr;
}

CRunMvtPhysics* CRun::GetPhysicMovement(CObject*) {
    return nullptr;
}

namespace {

// Header flags of the objects that the pointer finds through their box: none of these.
constexpr uint16_t NOT_BY_BOX =
    CObject::HOF_REALSPRITE | CObject::HOF_NOCOLLISION | CObject::HOF_DESTROYED;

bool boxHolds(const CObject& ho, int32_t x, int32_t y) {
    const int64_t left = int64_t{ho.hoX} - ho.hoImgXSpot;
    const int64_t top = int64_t{ho.hoY} - ho.hoImgYSpot;
    return left <= x && x < left + ho.hoImgWidth && top <= y && y < top + ho.hoImgHeight;
}

}  // namespace

CPoint CRun::pointerInFrame() const {
    return {saturating::toInt32(int64_t{rh2MouseX} + rhWindowX),
            saturating::toInt32(int64_t{rh2MouseY} + rhWindowY)};
}

// Whether the pointer finds an object: its own sprite holds the point, or it has no sprite and
// its box does. A destroyed object is never found. Objects and sprites lie in frame
// coordinates, the pointer in window coordinates: the scroll position is added to it.
bool CRun::isUnderPointer(const CObject& ho) const {
    if (ho.hoFlags & CObject::HOF_DESTROYED) return false;
    const CPoint at = pointerInFrame();
    if (spriteGen && ho.roc && ho.roc->rcSprite &&
        spriteGen->spriteCol_TestPointOne(ho.roc->rcSprite, -1, at.x, at.y, 0))
        return true;
    return !(ho.hoFlags & NOT_BY_BOX) && boxHolds(ho, at.x, at.y);
}

bool CRun::anythingUnderPointer() const {
    const CPoint at = pointerInFrame();
    if (spriteGen) {
        for (CSprite* s = spriteGen->spriteCol_TestPoint(nullptr, -1, at.x, at.y, 0); s;
             s = spriteGen->spriteCol_TestPoint(s, -1, at.x, at.y, 0))
            if (s->sprExtraInfo && !(s->sprExtraInfo->hoFlags & CObject::HOF_DESTROYED))
                return true;
    }
    for (const auto& ho : rhObjectList)
        if (ho && !(ho->hoFlags & NOT_BY_BOX) && boxHolds(*ho, at.x, at.y)) return true;
    return false;
}

// Tests each selected object on its own rather than collecting everything under the point, so
// the polled conditions that call this every tick allocate nothing.
bool CRun::getMouseOnObjectsEDX(int16_t oiList, bool negate) {
    CEventProgram& ev = *rhEvtProg;
    int32_t found = 0;
    for (CObject* ho = ev.evt_FirstObject(oiList); ho; ho = ev.evt_NextObject())
        if (isUnderPointer(*ho)) ++found;
    if (negate) return found == 0;
    if (found == 0 && !anythingUnderPointer()) return false;
    for (CObject* ho = ev.evt_FirstObject(oiList); ho; ho = ev.evt_NextObject())
        if (!isUnderPointer(*ho)) ev.evt_DeleteCurrentObject();
    return found > 0;
}
