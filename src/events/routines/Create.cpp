// Routine tables of the create object (type -5): the create actions and expressions, and the
// position reader. One condition table serves both forms; its conditions are in
// CreateConditions.cpp.
#include "events/routines/Create.h"

#include <algorithm>
#include <array>

#include "app/CLayer.h"
#include "app/COI.h"
#include "app/COIList.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "base/Saturating.h"
#include "base/TextCase.h"
#include "events/CEventProgram.h"
#include "events/Routines.h"
#include "events/routines/ConditionTools.h"
#include "events/routines/CreateRoutines.h"
#include "events/routines/TableBuilder.h"
#include "graphics/CImageBank.h"
#include "run/CRun.h"

namespace {

using cndtools::paramAt;

using tables::atConditions;
using tables::atNumbers;
using tables::atRange;
using tables::filled;

// Position flags of a position block.
constexpr uint16_t POS_POLAR = 0x1;
constexpr uint16_t POS_ACTION_POINT = 0x2;
constexpr uint16_t POS_PARENT_DIRECTION = 0x4;
constexpr uint16_t POS_NO_DIRECTION = 0x8;
// The request of the create actions: a direction, without the kill-zone test.
constexpr uint32_t REQUEST_CREATE = 0x11;

// 256 times the cosine and minus the sine of each of the 32 directions (y grows downward).
constexpr std::array<int32_t, 32> COSINES{
    256,  251,  236,  212,  181,  142,  97,  49,  0, -49, -97, -142, -181, -212, -236, -251,
    -256, -251, -236, -212, -181, -142, -97, -49, 0, 49,  97,  142,  181,  212,  236,  251};
int32_t cosineOf(int32_t dir) {
    return COSINES[static_cast<size_t>(dir & 31)];
}
int32_t sineOf(int32_t dir) {
    return -COSINES[static_cast<size_t>((dir - 8) & 31)];
}
// A distance along a direction, truncated toward zero.
int32_t deltaX(int32_t distance, int32_t dir) {
    return static_cast<int32_t>(int64_t{distance} * cosineOf(dir) / 256);
}
int32_t deltaY(int32_t distance, int32_t dir) {
    return static_cast<int32_t>(int64_t{distance} * sineOf(dir) / 256);
}

template <class T>
T field(const uint8_t* block, int offset) {
    return evbytes::get<T>(block + offset);
}

int32_t layerCount(const CRun* rh) {
    return rh->rhFrame ? static_cast<int32_t>(rh->rhFrame->layers.size()) : 0;
}

bool readAbsolute(CRun* rh, const uint8_t* block, uint32_t request, PositionResult& out) {
    const auto flags = field<uint16_t>(block, position::OFF_FLAGS);
    if (request != 0)
        out.dir = (flags & POS_NO_DIRECTION)
                      ? -1
                      : rh->get_Direction(field<int32_t>(block, position::OFF_DIRECTIONS));
    out.x = field<int16_t>(block, position::OFF_X);
    out.y = field<int16_t>(block, position::OFF_Y);
    // A negative layer (which only a level object's creation may give) takes the level
    // object's layer.
    const int16_t layer = field<int16_t>(block, position::OFF_LAYER);
    out.layer = layer < 0 ? -1 : std::min<int32_t>(layer, layerCount(rh) - 1);
    out.repeat = false;
    return true;
}

bool readRelative(CRun* rh, const uint8_t* block, uint32_t request, PositionResult& out) {
    CEventProgram& ev = *rh->rhEvtProg;
    ev.rh2EnablePick = false;
    CObject* parent = ev.get_CurrentObjects(field<int16_t>(block, position::OFF_PARENT_LIST));
    out.repeat = ev.repeatFlag;
    if (!parent) return false;
    const auto flags = field<uint16_t>(block, position::OFF_FLAGS);
    out.x = parent->getX();
    out.y = parent->getY();
    out.layer = parent->hoLayer;
    if (flags & POS_ACTION_POINT) addActionPoint(rh, *parent, out.x, out.y);
    if (flags & POS_POLAR) {
        const int32_t d = (CRun::getDir(parent) + field<uint16_t>(block, position::OFF_ANGLE)) & 31;
        const int32_t distance = field<int16_t>(block, position::OFF_DISTANCE);
        out.x = saturating::add(out.x, deltaX(distance, d));
        out.y = saturating::add(out.y, deltaY(distance, d));
    } else {
        // The parent may stand at the 32-bit limits: the place stops there.
        out.x = saturating::add(out.x, field<int16_t>(block, position::OFF_X));
        out.y = saturating::add(out.y, field<int16_t>(block, position::OFF_Y));
    }
    if (request & position::WITH_DIRECTION) {
        if (flags & POS_NO_DIRECTION)
            out.dir = -1;
        else if (flags & POS_PARENT_DIRECTION)
            out.dir = CRun::getDir(parent);
        else
            out.dir = rh->get_Direction(field<int32_t>(block, position::OFF_DIRECTIONS));
    }
    return true;
}

// What every create action does with the new object: later actions of the group act on it, and
// it is hidden at once when it was put on a hidden layer. No physics object or movement exists
// in this system, so there is nothing to register with a physics world.
void afterCreation(CRun* rh, CObject* ho, int32_t layer) {
    rh->rhEvtProg->evt_AddCurrentObject(ho);
    if (layer == -1 || !(ho->hoOEFlags & CObject::OEFLAG_SPRITE) || !ho->ros) return;
    const CLayer* l = rh->getLayer(layer);
    if (l && !l->isVisibleToObjects()) ho->ros->obHide();
}

// Creates the object of the creation parameter at its position; relative to a parent list, once
// per parent instance (the action asks for another pass while instances are left).
void actCrtCreate(tagEVT act, CRun* rh) {
    const eventParam p = paramAt(act, 0);
    if (p.evpSize() - eventParam::HEADER_SIZE < position::CREATE_DATA_SIZE) return;
    PositionResult pos;
    if (!readPositionParam(rh, p.data(), REQUEST_CREATE, pos)) return;
    if (pos.repeat) {
        act.setEvtFlags(act.evtFlags() | tagEVT::ACTFLAGS_REPEAT);
        rh->rhEvtProg->rh2ActionLoop = true;
    } else {
        act.setEvtFlags(act.evtFlags() & ~tagEVT::ACTFLAGS_REPEAT);
    }
    const int number = rh->f_CreateObject(p.dataShort(position::OFF_LEVEL_OBJECT),
                                          p.dataShort(position::OFF_CREATE_OI), pos.x, pos.y,
                                          pos.dir, 0, pos.layer, -1);
    if (number < 0) return;
    afterCreation(rh, rh->getObject(number), pos.layer);
}

// The first object info of the frame (in the frame's object-info order) that is not a backdrop
// and whose name is the given one ignoring case; -1 when none.
int16_t handleByName(CRun* rh, const std::string& name) {
    COIList* ois = rh->rhApp->OIList.get();
    if (!ois) return -1;
    for (COI* oi = ois->getFirstOI(); oi; oi = ois->getNextOI())
        if (oi->oiType >= 2 && text::compareCaseInsensitive(oi->oiName, name) == 0)
            return oi->oiHandle;
    return -1;
}

void createByName(CRun* rh, const std::string& name, const PositionResult& pos) {
    const int16_t handle = handleByName(rh, name);
    if (handle < 0) return;
    const int number = rh->f_CreateObject(-1, handle, pos.x, pos.y, pos.dir, 0, pos.layer, -1);
    if (number >= 0) afterCreation(rh, rh->getObject(number), pos.layer);
}

void actCrtCreateByName(tagEVT act, CRun* rh) {
    const std::string name = rh->evaluator().get_EventExpressionString(paramAt(act, 0));
    PositionResult pos;
    if (!readPositionAt(act, 1, rh, REQUEST_CREATE, pos)) return;
    if (pos.repeat) {
        act.setEvtFlags(act.evtFlags() | tagEVT::ACTFLAGS_REPEAT);
        rh->rhEvtProg->rh2ActionLoop = true;
    }
    createByName(rh, name, pos);
}

// A layer number counted from 1 as a layer index: 0 (and below) is no layer (-1, the first
// layer without the hidden-layer test), a number past the last layer is the last layer.
int32_t layerFromNumber(CRun* rh, int32_t number) {
    return std::clamp(number, 0, std::max(layerCount(rh), 1)) - 1;
}

// Creates the object of the object parameter at (x, y) on a layer given by its number.
void actCrtCreateLayer(tagEVT act, CRun* rh) {
    const int16_t handle = paramAt(act, 0, 4).dataShort(2);
    if (handle < 0) return;
    CExpressionEvaluator& ev = rh->evaluator();
    PositionResult pos;
    pos.x = ev.get_EventExpressionInt(paramAt(act, 1));
    pos.y = ev.get_EventExpressionInt(paramAt(act, 2));
    pos.layer = layerFromNumber(rh, ev.get_EventExpressionInt(paramAt(act, 3)));
    const int number = rh->f_CreateObject(-1, handle, pos.x, pos.y, -1, 0, pos.layer, -1);
    if (number >= 0) afterCreation(rh, rh->getObject(number), pos.layer);
}

void actCrtCreateByNameLayer(tagEVT act, CRun* rh) {
    CExpressionEvaluator& ev = rh->evaluator();
    const std::string name = ev.get_EventExpressionString(paramAt(act, 0));
    PositionResult pos;
    pos.x = ev.get_EventExpressionInt(paramAt(act, 1));
    pos.y = ev.get_EventExpressionInt(paramAt(act, 2));
    pos.layer = layerFromNumber(rh, ev.get_EventExpressionInt(paramAt(act, 3)));
    createByName(rh, name, pos);
}

void expCrtObjectCount(CExpressionEvaluator& ev) {
    ev.result().forceInt(ev.rhPtr ? ev.rhPtr->rhNObjects : 0);
}

void expCrtLastFixedValue(CExpressionEvaluator& ev) {
    ev.result().forceInt(ev.rhPtr ? ev.rhPtr->rhLastCreatedObjectFixedValue : 0);
}

// The objects of every type crossed by the segment between the points of the four integer
// expressions are picked; true when there is one.
bool cndCrtPickLineOfSight(tagEVT cnd, CRun* rh, CObject*) {
    CExpressionEvaluator& ev = rh->evaluator();
    const int32_t x1 = ev.get_EventExpressionInt(paramAt(cnd, 0));
    const int32_t y1 = ev.get_EventExpressionInt(paramAt(cnd, 1));
    const int32_t x2 = ev.get_EventExpressionInt(paramAt(cnd, 2));
    const int32_t y2 = ev.get_EventExpressionInt(paramAt(cnd, 3));
    return rh->rhEvtProg->select_LineOfSight(x1, y1, x2, y2) > 0;
}

constexpr auto eventConditions = [] {
    auto t = filled<CndRoutine, 23>(notBuiltYet);
    atConditions<CndRoutine>(t, -1, {-1}, cndCrtNoneInZoneActive);
    atConditions<CndRoutine>(t, -1, {-2}, cndCrtCountInZoneActive);
    atConditions<CndRoutine>(t, -1, {-3}, cndCrtActiveCount);
    atConditions<CndRoutine>(t, -1, {-4}, cndCrtPickRandomInZoneActive);
    atConditions<CndRoutine>(t, -1, {-5}, cndCrtPickRandomActive);
    atConditions<CndRoutine>(t, -1, {-6}, cndCrtPickInZoneActive);
    atConditions<CndRoutine>(t, -1, {-7, -19}, cndCrtPickByFixedValue);
    atConditions<CndRoutine>(t, -1, {-8}, cndCrtActiveCompareValue);
    atConditions<CndRoutine>(t, -1, {-9, -10}, cndAlwaysFalse);
    atConditions<CndRoutine>(t, -1, {-11}, cndCrtActiveFlagOn);
    atConditions<CndRoutine>(t, -1, {-12}, cndCrtActiveFlagOff);
    atConditions<CndRoutine>(t, -1, {-13}, cndCrtNoneInZoneAny);
    atConditions<CndRoutine>(t, -1, {-14}, cndCrtCountInZoneAny);
    atConditions<CndRoutine>(t, -1, {-15}, cndCrtObjectCount);
    atConditions<CndRoutine>(t, -1, {-16}, cndCrtPickRandomInZoneAny);
    atConditions<CndRoutine>(t, -1, {-17}, cndCrtPickRandomAny);
    atConditions<CndRoutine>(t, -1, {-18}, cndCrtPickInZoneAny);
    atConditions<CndRoutine>(t, -1, {-20}, cndCrtAnyCompareValue);
    atConditions<CndRoutine>(t, -1, {-21}, cndCrtAnyFlagOn);
    atConditions<CndRoutine>(t, -1, {-22}, cndCrtAnyFlagOff);
    atConditions<CndRoutine>(t, -1, {-23}, cndCrtPickLineOfSight);
    return t;
}();

constexpr auto conditions = eventConditions;

constexpr auto actions = [] {
    auto t = filled<ActRoutine, 4>(notBuiltYet);
    atNumbers<ActRoutine>(t, 0, {0}, actCrtCreate);
    atNumbers<ActRoutine>(t, 0, {1}, actCrtCreateByName);
    atNumbers<ActRoutine>(t, 0, {2}, actCrtCreateLayer);
    atNumbers<ActRoutine>(t, 0, {3}, actCrtCreateByNameLayer);
    return t;
}();

constexpr auto expressions = [] {
    auto t = filled<ExpRoutine, 2>(notBuiltYet);
    atNumbers<ExpRoutine>(t, 0, {0}, expCrtObjectCount);
    atNumbers<ExpRoutine>(t, 0, {1}, expCrtLastFixedValue);
    return t;
}();

}  // namespace

bool readPositionParam(CRun* rh, const uint8_t* block, uint32_t request, PositionResult& out) {
    out.layer = -1;
    if (field<int16_t>(block, position::OFF_PARENT) == -1)
        return readAbsolute(rh, block, request, out);
    return readRelative(rh, block, request, out);
}

void addActionPoint(CRun* rh, const CObject& ho, int32_t& x, int32_t& y) {
    if (!(ho.hoOEFlags & CObject::OEFLAG_ANIMATIONS) || !ho.roc || ho.roc->rcImage < 0) return;
    if (!rh || !rh->rhApp || !rh->rhApp->imageBank) return;
    const CRCom& c = *ho.roc;
    const ImageInfo info =
        rh->rhApp->imageBank->getImageInfoEx(c.rcImage, c.rcAngle, c.rcScaleX, c.rcScaleY);
    if (!info.isFound) return;
    x = saturating::add(x, info.xAP - info.xSpot);
    y = saturating::add(y, info.yAP - info.ySpot);
}

bool readPositionAt(tagEVT record, int n, CRun* rh, uint32_t request, PositionResult& out) {
    const std::optional<eventParam> p = findParam(record, n, POSITION_SIZE);
    out.layer = -1;
    return p && readPositionParam(rh, p->data(), request, out);
}

constinit const RoutineFamily createRoutines{eventConditions, conditions, actions, expressions};
