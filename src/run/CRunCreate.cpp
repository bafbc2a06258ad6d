// Creation and destruction of the frame's objects, the instance lists of the object infos and
// the quick-display list.

#include <algorithm>
#include <bit>

#include "app/CLOList.h"
#include "app/COI.h"
#include "app/COIList.h"
#include "app/CObjectCommon.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "base/Log.h"
#include "events/CEventProgram.h"
#include "events/EventRecords.h"
#include "graphics/CSprite.h"
#include "movements/CMoveBullet.h"
#include "run/CCounter.h"
#include "run/CCreateObjectInfo.h"
#include "run/CObjInfo.h"
#include "run/CQuestion.h"
#include "run/CRun.h"
#include "run/CScore.h"
#include "run/CText.h"
#include "run/CVRK.h"

namespace {
// Event -33 of an object type: its last instance is destroyed.
constexpr uint32_t EVENT_NOMORE_OBJECT = 0xFFDF0000;

// Tests bits, not equality: the head of an instance list keeps 0x8000 | oilIndex in hoNumPrev, so
// a link can mark the end of the list and still carry an index.
bool isNone(int16_t link) {
    return (link & CObjInfo::NONE) != 0;
}

}  // namespace

// Gives null for a kind not listed here; createObject answers -1 when its factory gives it null.
std::unique_ptr<CObject> CRun::makeBuiltInObject(int16_t type) {
    // The other kinds come with their own classes.
    switch (type) {
        case objtype::ACTIVE:
            return std::make_unique<CActive>();
        case objtype::TEXT:
            return std::make_unique<CText>();
        case objtype::QUESTION:
            return std::make_unique<CQuestion>();
        case objtype::SCORE:
            return std::make_unique<CScore>();
        case objtype::LIVES:
            return std::make_unique<CLives>();
        case objtype::COUNTER:
            return std::make_unique<CCounter>();
        case objtype::SUBAPP:
            return std::make_unique<CVRK>();
        default:
            return nullptr;
    }
}

// A number of 0 or more asks for exactly that slot, a negative one for the first free slot. The
// answer is -1 when there is none. The hint is only read here; createObject moves it once the slot
// is filled.
int CRun::findCreationSlot(int32_t numCreation) const {
    if (numCreation >= 0) {
        if (numCreation >= rhMaxObjects) return -1;
        // A slot that is taken is refused: storing there would lose the object that holds it.
        return rhObjectList[static_cast<size_t>(numCreation)] ? -1 : numCreation;
    }
    // Every slot below the hint is taken: the search starts there.
    for (int32_t n = rhFreeSlotHint; n < rhMaxObjects; ++n)
        if (!rhObjectList[static_cast<size_t>(n)]) return n;
    return -1;
}

// Resolves the values left to the level object before the creation. With hlo -1, no frame or an
// unknown handle there is no level object, and the position and layer asked from it become 0.
int CRun::f_CreateObject(int16_t hlo, int16_t oiHandle, int32_t x, int32_t y, int32_t dir,
                         uint16_t flags, int32_t layer, int32_t numCreation) {
    const CLO* lo = (hlo != -1 && rhFrame) ? rhFrame->LOList->getLOFromHandle(hlo) : nullptr;
    if (x == POSITION_FROM_LEVEL) x = lo ? lo->loX : 0;
    if (y == POSITION_FROM_LEVEL) y = lo ? lo->loY : 0;
    if (layer == -1) layer = lo ? lo->loLayer : 0;
    return createObject(hlo, oiHandle, x, y, dir, flags, layer, numCreation);
}

// Passes -1 twice: for the direction, and for the slot number, so that the first free slot is
// taken.
void CRun::createFromLevelObject(const CLO& lo, uint16_t flags) {
    createObject(lo.loHandle, lo.loOiHandle, lo.loX, lo.loY, -1, flags, lo.loLayer, -1);
}

// Answers the slot of the new object, or -1. Every refusal comes before the object is stored, so a
// failed creation leaves the slots, the counts and the instance lists as they were.
int CRun::createObject(int16_t hlo, int16_t oiHandle, int32_t x, int32_t y, int32_t dir,
                       uint16_t flags, int32_t layer, int32_t numCreation) {
    CCreateObjectInfo cob;
    COI* oi = rhApp->OIList ? rhApp->OIList->getOIFromHandle(oiHandle) : nullptr;
    auto* oc = oi ? dynamic_cast<CObjectCommon*>(oi->oiOC.get()) : nullptr;
    CObjInfo* oil = getOIListFromHandle(oiHandle);
    if (rhNObjects >= rhMaxObjects || !oc || !oil) return -1;
    std::unique_ptr<CObject> created = makeObject ? makeObject(oi->oiType) : nullptr;
    if (!created) return -1;
    const int32_t slot = findCreationSlot(numCreation);
    if (slot < 0) {
        if (numCreation >= 0) LOG_DEBUG("object slot %d cannot be used", numCreation);
        return -1;
    }
    // The reference stays valid after the move below: only the owning pointer goes into the slot,
    // the object keeps its address.
    CObject& ho = *created;
    rhObjectList[static_cast<size_t>(slot)] = std::move(created);
    objectRectChanged(slot);
    ++rhNObjects;
    // The hint advances only when its own slot was filled. With the hint at 5 and an object asked
    // for slot 9, slot 5 is still free and the hint must stay there, or later searches would miss
    // it.
    if (slot == rhFreeSlotHint) rhFreeSlotHint = slot + 1;

    ho.hoIdentifier = oc->ocIdentifier;
    ho.hoOEFlags = oc->ocOEFlags;
    ho.hoNumber = static_cast<int16_t>(slot);
    // The count goes from 65535 to 1 and leaves out 0, because f_KillObject writes 0 as the
    // creation id of an object it has torn down.
    rh2CreationCount = rh2CreationCount == 0xFFFF ? 1 : static_cast<uint16_t>(rh2CreationCount + 1);
    ho.hoCreationId = rh2CreationCount;
    ho.hoOi = oiHandle;
    ho.hoHFII = hlo;
    ho.hoType = oi->oiType;
    // Needs hoOi, hoNumber and hoHFII, set above, and fills hoOiList and hoLimitFlags. The sleep
    // rule below reads those limit flags, so it can't come earlier.
    oi_Insert(&ho);
    ho.hoAdRunHeader = this;
    ho.hoCallRoutine = true;
    if (!oil->oilRealQualifiers.empty() && rhEvtProg) rhEvtProg->insertInQualifiers(oil);
    // Unless the object manages its sleep by OEFLAG_MANUALSLEEP, NEVERSLEEP is decided afresh
    // here: it is set for objects with overlap or play area limits, and for backdrop limits only
    // in a frame with LEF_TOTALCOLMASK.
    if (!(ho.hoOEFlags & CObject::OEFLAG_MANUALSLEEP)) {
        ho.hoOEFlags &= ~CObject::OEFLAG_NEVERSLEEP;
        const bool colMask = (ho.hoLimitFlags & CObjInfo::LIMIT_BACKDROP) && rhFrame &&
                             (rhFrame->leFlags & CRunFrame::LEF_TOTALCOLMASK);
        if (colMask || (ho.hoLimitFlags & (CObjInfo::LIMIT_OVERLAP | CObjInfo::LIMIT_PLAYAREA)))
            ho.hoOEFlags |= CObject::OEFLAG_NEVERSLEEP;
    }
    ho.hoCommon = oc;

    cob.cobLayer = layer;
    ho.hoLayer = layer;
    ho.setPosition(x, y);
    // Incremented before it is read, so the new object gets a number one above the layer's highest
    // so far.
    if (CLayer* l = getLayer(layer)) cob.cobZOrder = ++l->nZOrderMax;
    cob.cobFlags = flags;
    if (!(oc->ocFlags2 & CObjectCommon::OCFLAGS2_VISIBLEATSTART))
        cob.cobFlags |= CCreateObjectInfo::COF_HIDDEN;
    cob.cobDir = dir;

    // The parts must exist before initObject, which gets the same creation record; init2 of the
    // sprite part then comes after the object's own initialisation.
    makeParts(ho, oc, cob);
    ho.initObject(oc, cob);
    if (ho.ros) ho.ros->init2();
    rhLastCreatedObjectFixedValue = ho.fixedValue();
    return slot;
}

// The parts the definition asks for, in their order: common, movement, animations, sprite,
// values.
void CRun::makeParts(CObject& ho, CObjectCommon* oc, CCreateObjectInfo& cob) {
    if (ho.hoOEFlags & CObject::OEFLAG_COMMON) {
        ho.roc = std::make_unique<CRCom>();
        ho.roc->init();
        // The marks are tied to the slot number, so hoNumber has to be set before the parts are
        // made.
        ho.roc->rcChanged.attach(&rhObjectMarks, ho.hoNumber);
    }
    if (ho.hoOEFlags & CObject::OEFLAG_MOVEMENTS) {
        ho.rom = std::make_unique<CRMvt>();
        ho.rom->init();
        // A shot gets its movement from the shoot action.
        if (!(cob.cobFlags & CCreateObjectInfo::COF_NOMOVEMENT))
            ho.rom->initMovement(0, &ho, oc, &cob, -1);
    }
    // An object that asks for animations but has no common part gets no animation part: roa stays
    // null, and users of it have to test for that.
    if ((ho.hoOEFlags & CObject::OEFLAG_ANIMATIONS) && ho.roc) {
        ho.roa = std::make_unique<CRAni>();
        ho.roa->initWithHO(&ho);
        ho.roa->initRAni();
    }
    if (ho.hoOEFlags & CObject::OEFLAG_SPRITE) {
        ho.ros = std::make_unique<CRSpr>();
        ho.ros->initWithHO(&ho, oc, cob);
    }
    if (ho.hoOEFlags & CObject::OEFLAG_VALUES) {
        ho.rov = std::make_unique<CRVal>();
        ho.rov->initWithHO(&ho, oc, cob);
        // The object info's dense array of values parts is made again with this one.
        if (ho.hoOiList) ++ho.hoOiList->oilInstanceChanges;
    }
}

// Puts the object at the head of its info's list, newest first. With oilIndex 3, object 7 entering
// an empty list gets 0x8003 as previous link and NONE as next. Object 9 then takes over 0x8003,
// points on to 7, and 7 points back to 9.
void CRun::oi_Insert(CObject* ho) {
    CObjInfo* oil = getOIListFromHandle(ho->hoOi);
    if (!oil) return;
    CObject* head = isNone(oil->oilObject) ? nullptr : getObject(oil->oilObject);
    if (!head) {
        ho->hoNumPrev = static_cast<int16_t>(0x8000 | oil->oilIndex);
        ho->hoNumNext = CObjInfo::NONE;
    } else {
        ho->hoNumPrev = head->hoNumPrev;
        head->hoNumPrev = ho->hoNumber;
        ho->hoNumNext = head->hoNumber;
    }
    oil->oilObject = ho->hoNumber;
    ++oil->oilInstanceChanges;
    // The rank grows with each insertion, so a newer instance has a higher one, in step with the
    // list's order. oi_Delete sets it back to 0.
    rhObjectGrid.setListRank(ho->hoNumber, ++rhListInsertCount);
    ho->hoOiList = oil;
    ho->hoLimitFlags = oil->oilLimitFlags;
    // The level object handle is completed in either direction: an object without one takes the
    // info's, and an info without one keeps the first it is given.
    if (ho->hoHFII == -1)
        ho->hoHFII = oil->oilHFII;
    else if (oil->oilHFII == -1)
        oil->oilHFII = ho->hoHFII;
    ++oil->oilNObjects;
}

// Unlinks the object in three cases: alone, at the head, or further down. Its own links and
// hoOiList are left as they were; only the neighbours and the info change.
void CRun::oi_Delete(CObject* ho) {
    CObjInfo* oil = ho->hoOiList;
    if (!oil) return;
    rhObjectGrid.setListRank(ho->hoNumber, 0);
    --oil->oilNObjects;
    ++oil->oilInstanceChanges;
    if (isNone(ho->hoNumPrev)) {
        if (isNone(ho->hoNumNext)) {
            oil->oilObject = CObjInfo::NONE;
            return;
        }
        CObject* next = getObject(ho->hoNumNext);
        if (!next) return;
        // The new head inherits the 0x8000 | oilIndex link, which keeps the start of the list
        // marked.
        next->hoNumPrev = ho->hoNumPrev;
        oil->oilObject = next->hoNumber;
        return;
    }
    CObject* prev = getObject(ho->hoNumPrev);
    if (!prev) return;
    prev->hoNumNext = ho->hoNumNext;
    if (isNone(ho->hoNumNext)) return;
    CObject* next = getObject(ho->hoNumNext);
    if (next) next->hoNumPrev = ho->hoNumPrev;
}

// Tears the object down and empties its slot. An empty slot is ignored, so a number may be killed
// twice without harm to the counts.
void CRun::f_KillObject(int32_t number, bool fast) {
    CObject* ho = getObject(number);
    if (!ho) return;
    // Creation ids begin at 1, so 0 means already torn down: a fast kill then only takes the
    // object out of its slot. A kill that is not fast runs the teardown whatever the id.
    if (!fast || ho->hoCreationId != 0) {
        // Comes first, while the shooter is whole, because waiting shots are found by comparing
        // their shooter with this object.
        killShootPtr(ho);
        if (ho->rov) ho->rov->kill(fast);
        if (ho->ros) ho->ros->kill(true);
        if (ho->roc) ho->roc->kill(fast);
        ho->kill(fast);
        oi_Delete(ho);
        ho->hoCreationId = 0;
        ho->hoCallRoutine = false;
    }
    // The object leaves the list now; its memory goes at the next fixed point of the tick (or
    // the frame's end), so a caller further up the stack (its own handle, an event routine, a
    // touch handled between ticks) never holds a freed object. Its sprite is deleted at once,
    // so the sprite manager never keeps it either.
    rhKilledObjects.push_back(std::move(rhObjectList[static_cast<size_t>(number)]));
    objectRectChanged(number);
    --rhNObjects;
    // Keeps the rule that no slot below the hint is free: with the hint at 12, freeing slot 4
    // brings it back to 4, while freeing slot 20 leaves it.
    rhFreeSlotHint = std::min(rhFreeSlotHint, number);
}

void CRun::releaseKilledObjects() {
    rhKilledObjects.clear();
}

// Only marks the slot; the object lives until destroy_List. Slot 70 is bit 6 of word 2.
void CRun::destroy_Add(int32_t number) {
    if (number < 0 || number >= rhMaxObjects) return;
    rhDestroyList[static_cast<size_t>(number / 32)] |= 1u << (number & 31);
    ++rhDestroyPos;
}

void CRun::destroy_List() {
    for (size_t word = 0; rhDestroyPos != 0 && word < rhDestroyList.size(); ++word) {
        // The word is copied and cleared before its objects are served, so a bit set by an event
        // during the loop is not wiped out afterwards.
        uint32_t bits = rhDestroyList[word];
        if (bits == 0) continue;
        rhDestroyList[word] = 0;
        for (int bit = 0; bit < 32; ++bit) {
            if (!(bits & (1u << bit))) continue;
            const int32_t number = static_cast<int32_t>(word) * 32 + bit;
            if (CObject* ho = getObject(number)) {
                // Has to be tested before the kill, which lowers oilNObjects. The event is raised
                // while the object is still in its slot.
                if (ho->hoOiList && ho->hoOiList->oilNObjects == 1) raiseLastInstanceGone(*ho);
                f_KillObject(number, false);
            }
            if (rhDestroyPos > 0) --rhDestroyPos;
        }
    }
    // Objects queued while the list was served (by the events it raised) wait for the next
    // tick; a slot queued twice counted twice but is one bit.
    rhDestroyPos = 0;
    // Recounted from the bits. Slot 40 queued twice counts 2; serving its single bit leaves 1, and
    // the recount brings that to 0.
    for (uint32_t bits : rhDestroyList)
        rhDestroyPos = static_cast<int16_t>(rhDestroyPos + std::popcount(bits));
    releaseKilledObjects();
}

// The type fills the low half of the event code: type 2 gives 0xFFDF0002. The cast to 16 bits
// keeps a negative type from overwriting the high half.
void CRun::raiseLastInstanceGone(CObject& ho) {
    const int32_t code =
        static_cast<int32_t>(EVENT_NOMORE_OBJECT | static_cast<uint16_t>(ho.hoType));
    raiseEvent(&ho, code, 0);
    if (rhEvtProg && ho.hoOiList) rhEvtProg->removeFromQualifiers(ho.hoOiList);
}

// The shots still waiting for a destroyed shooter fly at once.
void CRun::killShootPtr(CObject* ho) {
    // The flag spares objects that are not marked as shooters a walk over the whole object list.
    if (!(ho->hoFlags & CObject::HOF_SHOOTER)) return;
    for (const auto& object : rhObjectList) {
        if (!object || !object->roc || !object->rom ||
            object->roc->rcMovementType != CRMvt::MVTYPE_BULLET)
            continue;
        auto* shot = dynamic_cast<CMoveBullet*>(object->rom->rmMovement.get());
        if (shot && shot->MBul_Wait && shot->shooter() == ho) shot->startBullet();
    }
}

// Appends at the tail. draw_QuickDisplay walks from the head, so an object added later is drawn
// over the earlier ones.
void CRun::add_QuickDisplay(CObject* ho) {
    ho->hoNextQuickDisplay = QUICKDISPLAY_NONE;
    ho->hoPreviousQuickDisplay = rh4LastQuickDisplay;
    if (isNone(rh4FirstQuickDisplay))
        rh4FirstQuickDisplay = ho->hoNumber;
    else if (CObject* last = getObject(rh4LastQuickDisplay))
        last->hoNextQuickDisplay = ho->hoNumber;
    rh4LastQuickDisplay = ho->hoNumber;
}

void CRun::remove_QuickDisplay(CObject* ho) {
    // The first object has no previous link, so it is recognised by its number. After a removal
    // both links are NONE, which makes a second removal do nothing.
    const bool inList = rh4FirstQuickDisplay == ho->hoNumber || !isNone(ho->hoPreviousQuickDisplay);
    if (!inList) return;
    CObject* prev = getObject(ho->hoPreviousQuickDisplay);
    CObject* next = getObject(ho->hoNextQuickDisplay);
    if (prev)
        prev->hoNextQuickDisplay = ho->hoNextQuickDisplay;
    else
        rh4FirstQuickDisplay = ho->hoNextQuickDisplay;
    if (next)
        next->hoPreviousQuickDisplay = ho->hoPreviousQuickDisplay;
    else
        rh4LastQuickDisplay = ho->hoPreviousQuickDisplay;
    ho->hoNextQuickDisplay = ho->hoPreviousQuickDisplay = QUICKDISPLAY_NONE;
}

// Objects without a sprite part are always drawn; the others only when neither hidden nor asleep.
// The walk ends at a link whose object is gone.
void CRun::draw_QuickDisplay(CRenderer* renderer) {
    for (int16_t n = rh4FirstQuickDisplay; !isNone(n);) {
        CObject* ho = getObject(n);
        if (!ho) break;
        if (!ho->ros || !(ho->ros->rsFlags & (CRSpr::RSFLAG_HIDDEN | CRSpr::RSFLAG_SLEEPING)))
            ho->draw(renderer);
        n = ho->hoNextQuickDisplay;
    }
}

// Either starts a disappearance that keeps the object alive for now, or queues it for destruction
// at once. An object still fading in takes the second way.
void CRun::init_Disappear(CObject* ho) {
    ho->wake();  // its disappearing plays in its handling
    if (!(ho->hoFlags & CObject::HOF_FADEIN)) {
        // The fade is tried first, and the disappearing animation is considered only when no fade
        // was made. Below, a fade delays the end through HOF_FADEOUT, not through this result.
        const bool fading = ho->ros && ho->ros->createFadeSprite(true);
        const bool animated = !fading && (ho->hoOEFlags & CObject::OEFLAG_ANIMATIONS) && ho->roa &&
                              ho->roa->anim_Exist(CRAni::ANIM_DISAPPEAR);
        if (animated || (ho->hoFlags & CObject::HOF_FADEOUT)) {
            // The disappearing movement or the fade ends the object later.
            if (ho->roc && ho->roc->rcSprite) ho->roc->rcSprite->setSpriteColFlag(0);
            if (ho->rom) {
                // The old movement is ended before the disappearing one takes its place, and the
                // speed is zeroed so that none is carried over.
                ho->rom->kill(false);
                ho->rom->initSimple(ho, CRMvt::MVTYPE_DISAPPEAR, 0);
                if (ho->roc) ho->roc->rcSpeed = 0;
            }
            if (animated) {
                ho->roa->animation_Force(CRAni::ANIM_DISAPPEAR);
                ho->roa->animation_OneLoop();
            }
            return;
        }
    }
    // Stops the object's handling for the time it waits in the destroy list.
    ho->hoCallRoutine = false;
    destroy_Add(ho->hoNumber);
}

// Does nothing for objects without a sprite part. Like objectShow, it resets rsFlash along with
// the visible flag.
void CRun::objectHide(CObject* ho) {
    if (!ho->ros) return;
    ho->ros->obHide();
    ho->ros->rsFlags &= ~CRSpr::RSFLAG_VISIBLE;
    ho->ros->rsFlash = 0;
}

void CRun::objectShow(CObject* ho) {
    if (!ho->ros) return;
    ho->ros->obShow();
    ho->ros->rsFlags |= CRSpr::RSFLAG_VISIBLE;
    ho->ros->rsFlash = 0;
}
