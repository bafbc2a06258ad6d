// The multi-touch extension's conditions, actions and expressions, and its object tests.
#include <array>
#include <cmath>
#include <limits>

#include "app/CRunApp.h"
#include "base/Log.h"
#include "events/CEventProgram.h"
#include "events/CValue.h"
#include "events/EventObjects.h"
#include "events/EventRecords.h"
#include "extensions/CExtParams.h"
#include "extensions/CExtension.h"
#include "extensions/multitouch/CRunMultipleTouch.h"
#include "graphics/CSpriteGen.h"
#include "run/CRCom.h"
#include "run/CRun.h"

namespace {

using MT = CRunMultipleTouch;
using Cnd = bool (*)(MT&, CCndExtension&);
using Act = void (*)(MT&, CActExtension&);
using Exp = CValue* (*)(MT&);

// Sprite point test over every layer, sprites without the collision flag included.
constexpr int TEST_ANY_SPRITE = 4;

// The event program's walk state, put back when a condition's own walk over another object
// list is done, so that the walk of the condition's own objects goes on.
class WalkState {
  public:
    // The walk fields are copied on construction and written back by the destructor, so the guard
    // must be declared before the walk starts and live until its result is known. The pointers are
    // borrowed, and the event program must outlive the guard.
    explicit WalkState(CEventProgram& p)
        : p(p),
          prev(p.rh2EventPrev),
          pos(p.rh2EventPos),
          posOiList(p.rh2EventPosOiList),
          qualPos(p.rh2EventQualPos),
          qualPosNum(p.rh2EventQualPosNum),
          prevOiList(p.rh2EventPrevOiList),
          selected(p.evtNSelectedObjects) {}
    ~WalkState() {
        p.rh2EventPrev = prev;
        p.rh2EventPos = pos;
        p.rh2EventPosOiList = posOiList;
        p.rh2EventQualPos = qualPos;
        p.rh2EventQualPosNum = qualPosNum;
        p.rh2EventPrevOiList = prevOiList;
        p.evtNSelectedObjects = selected;
    }
    WalkState(const WalkState&) = delete;
    WalkState& operator=(const WalkState&) = delete;

  private:
    CEventProgram& p;
    CObject* prev;
    CObject* pos;
    int32_t posOiList;
    CQualToOiList* qualPos;
    int32_t qualPosNum;
    CObjInfo* prevOiList;
    int32_t selected;
};

int32_t wrap(int64_t v) {
    // Coordinate sums are made in 64 bits and cut back to the low 32, so an excess wraps around
    // instead of overflowing: 2147483648 becomes -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}
bool validTouch(int32_t n) {
    return n >= 0 && n < MT::SLOTS;
}
// True when the condition runs as the event this object raises, or in the game step of the
// stored stamp.
bool stampRule(MT& m, int32_t stamp) {
    // The flag lets a condition pass when its own event triggers it. Otherwise it is being polled,
    // and the stamp must equal the present count. The host is dereferenced unchecked here because
    // condition() has already refused a null one.
    return (m.ho->hoFlags & CObject::HOF_TRUEEVENT) || stamp == m.stamp();
}
int32_t intParam(MT& m, const CExtParamReader& r, int n) {
    return r.getParamExpression(m.rh, n);
}
bool touchCondition(MT& m, CCndExtension& r, bool ended) {
    const int32_t n = intParam(m, r, 0);
    // A negative number stands for any touch and skips the slot test. For 0 to 9 the slot's
    // countdown must still be running, because the stamp is shared by all slots and cannot tell
    // which touch began or ended.
    if (n >= MT::SLOTS) return false;
    if (n >= 0) {
        const TouchSlot& s = m.touches[static_cast<size_t>(n)];
        if ((ended ? s.tEnd : s.tNew) == 0) return false;
    }
    return stampRule(m, ended ? m.endTouchCount : m.newTouchCount);
}
// The object list and object-info handle of an object parameter; none when it is too short.
std::optional<std::pair<int16_t, int16_t>> objectParam(const CCndExtension& r, int n) {
    const std::optional<eventParam> p = r.param(n);
    // Two 16-bit values are read, so at least four bytes must follow the parameter's header.
    if (!p || p->evpSize() < eventParam::HEADER_SIZE + 4) return std::nullopt;
    return std::make_pair(p->dataShort(0), p->dataShort(2));
}

bool cndNewTouchObject(MT& m, CCndExtension& r) {
    const auto object = objectParam(r, 0);
    if (!object) return false;
    // As a raised event, the object is the one callObjectConditions left in OiUnder and hoUnder
    // just before raising. A handle of 0 or more must equal OiUnder; a negative one skips that
    // test and leaves the decision to the walk over the object list.
    if (m.ho->hoFlags & CObject::HOF_TRUEEVENT) {
        if (object->second != m.OiUnder && object->second >= 0) return false;
        return m.selectObjectByFixedValue(object->first, m.hoUnder);
    }
    // When polled there is no current object, so the newest touch is tested against the list,
    // provided it began in this game step.
    return m.newTouchCount == m.stamp() && m.isActiveRoutine(m.lastNewTouch, object->first);
}

// The index is the condition number, so the order must follow the Event enumeration. An entry left
// out would shift those after it and leave a null pointer at the end.
constexpr std::array<Cnd, MT::CONDITIONS> conditions{
    [](MT& m, CCndExtension& r) { return touchCondition(m, r, false); },
    [](MT& m, CCndExtension& r) { return touchCondition(m, r, true); },
    [](MT& m, CCndExtension&) { return stampRule(m, m.newTouchCount); },
    [](MT& m, CCndExtension&) { return stampRule(m, m.endTouchCount); },
    [](MT& m, CCndExtension& r) {
        const int32_t n = intParam(m, r, 0);
        // A negative number accepts a move by any touch. Otherwise it must name the touch of the
        // latest event, since a single move stamp serves all slots.
        if (n >= 0 && n != m.lastTouch) return false;
        return stampRule(m, m.movedTouchCount);
    },
    [](MT& m, CCndExtension& r) {
        const int32_t n = intParam(m, r, 0);
        // This looks at the slot as it is now, without a stamp, so it holds for as long as the
        // touch lasts. Numbers outside 0 to 9 give false.
        return validTouch(n) && m.touches[static_cast<size_t>(n)].touche.has_value();
    },
    cndNewTouchObject,
    [](MT& m, CCndExtension& r) {
        const int32_t n = intParam(m, r, 0);
        const auto object = objectParam(r, 1);
        // Only the object list of the parameter is used here; isActiveRoutine also rejects a bad
        // touch number or a free slot.
        return object && m.isActiveRoutine(n, object->first);
    },
    [](MT& m, CCndExtension&) { return stampRule(m, m.newPitchCount); },
    [](MT& m, CCndExtension&) { return m.pitch1 >= 0 && m.pitch2 >= 0; },
    [](MT& m, CCndExtension&) { return stampRule(m, m.newGestureCount); },
};

void setOrigin(MT& m, CActExtension& r, bool vertical) {
    const int32_t n = intParam(m, r, 0);
    const int32_t v = intParam(m, r, 1);
    if (!validTouch(n)) return;
    // The given value is a frame position, while the slot keeps view positions, so the window
    // scroll is taken off: 500 with the window at 200 is stored as 300. Angle, distance and delta
    // are then measured from the new origin.
    TouchSlot& s = m.touches[static_cast<size_t>(n)];
    (vertical ? s.startY : s.startX) =
        wrap(int64_t{v} - (vertical ? m.rh->rhWindowY : m.rh->rhWindowX));
}
void setZone(MT& m, int32_t x, int32_t y, int32_t width, int32_t height) {
    // The zone is the host's own rectangle, so this moves the host, and isInZone follows at once.
    // Points already recorded keep their offsets from the earlier corner.
    m.ho->hoX = x;
    m.ho->hoY = y;
    m.ho->hoImgWidth = width;
    m.ho->hoImgHeight = height;
}
int16_t zoneWord(const uint8_t* zone, int i) {
    // The bytes are joined low byte first and read as signed: 0x2C, 0x01 gives 300 and 0xFF, 0xFF
    // gives -1.
    return static_cast<int16_t>(zone[2 * i] | (zone[2 * i + 1] << 8));
}

// The index is the action number, so an entry must not be moved or inserted in the middle.
constexpr std::array<Act, 9> actions{
    [](MT& m, CActExtension& r) { setOrigin(m, r, false); },
    [](MT& m, CActExtension& r) { setOrigin(m, r, true); },
    [](MT& m, CActExtension& r) {
        // The parameter is evaluated but its value is not used; the number of strokes matched
        // comes from depth.
        intParam(m, r, 0);
        if (m.flags & 1) m.recognize(m.depth, std::nullopt);
    },
    [](MT& m, CActExtension& r) {
        const int32_t on = intParam(m, r, 0);
        // Recognition is switched by any nonzero first value. The second is the number of strokes
        // to keep, which setRecognition clamps to 1 through 10.
        m.setRecognition(on != 0, intParam(m, r, 1));
    },
    [](MT& m, CActExtension& r) {
        const uint8_t* zone = r.getParamZone(m.rh, 0);
        if (!zone) return;
        // The zone holds left, top, right and bottom, and setZone wants a size: 10, 20, 110, 220
        // becomes a corner at (10,20) with width 100 and height 200.
        const int32_t left = zoneWord(zone, 0), top = zoneWord(zone, 1);
        setZone(m, left, top, zoneWord(zone, 2) - left, zoneWord(zone, 3) - top);
    },
    [](MT& m, CActExtension& r) {
        setZone(m, intParam(m, r, 0), intParam(m, r, 1), intParam(m, r, 2), intParam(m, r, 3));
    },
    [](MT& m, CActExtension& r) { m.loadTemplates(r.getParamFilename(m.rh, 0)); },
    [](MT& m, CActExtension& r) {
        const std::string name = r.getParamExpString(m.rh, 0);
        intParam(m, r, 1);
        // The name limits the match to that template, where the plain recognition action tries
        // every one.
        if (m.flags & 1) m.recognize(m.depth, name);
    },
    [](MT& m, CActExtension&) { m.clearGestures(); },
};

CValue* intValue(MT& m, int32_t v) {
    return &m.rh->getTempValue(v);
}
// The touch number argument; the slot when it names one.
const TouchSlot* slotArg(MT& m) {
    const int32_t n = m.ho->getExpParam().getInt();
    // Null means the number is outside 0 to 9, which callers answer with -1. A free slot is still
    // returned, so values of a finished touch can be read until another takes its slot.
    return validTouch(n) ? &m.touches[static_cast<size_t>(n)] : nullptr;
}
int32_t angleOf(double x1, double y1, double x2, double y2) {
    // Screen y grows downward, so the y difference is reversed to make angles run counterclockwise
    // from the right. From (0,0) to (0,-10), straight up, gives 90; straight down gives -90, which
    // becomes 270. Two equal points give 0.
    double a = std::atan2(y1 - y2, x2 - x1) * 57.29577951308232;
    if (a < 0) a += 360;
    return static_cast<int32_t>(a);
}
int32_t parentWindow(const CRunApp* app, bool vertical) {
    if (!app || !app->parentApp) return 0;
    const CRun* parent = app->parentApp->getRun();
    return parent ? (vertical ? parent->rhWindowY : parent->rhWindowX) : 0;
}
CValue* position(MT& m, bool vertical) {
    const TouchSlot* s = slotArg(m);
    if (!s) return intValue(m, -1);
    const CRunApp* app = m.ho->getApplication();
    // Adding the window scroll turns a view position into a frame position: x 50 with the window
    // at 200 gives 250 when there is no parent application and no offset.
    const int64_t v =
        int64_t{vertical ? s->y : s->x} + (vertical ? m.rh->rhWindowY : m.rh->rhWindowX) -
        (app ? (vertical ? app->parentY : app->parentX) : 0) - parentWindow(app, vertical);
    return intValue(m, wrap(v));
}
CValue* origin(MT& m, bool vertical) {
    const TouchSlot* s = slotArg(m);
    if (!s) return intValue(m, -1);
    const CRunApp* app = m.ho->getApplication();
    // The scroll that setOrigin took off is added back, so with no parent offset and an unmoved
    // window an origin set to 500 reads as 500.
    const int64_t v = int64_t{vertical ? s->startY : s->startX} +
                      (vertical ? m.rh->rhWindowY : m.rh->rhWindowX) +
                      (app ? (vertical ? app->parentY : app->parentX) : 0);
    return intValue(m, wrap(v));
}
CValue* delta(MT& m, bool vertical) {
    const TouchSlot* s = slotArg(m);
    if (!s) return intValue(m, -1);
    // Both ends are view positions, so no scroll or parent offset is needed. The result is signed:
    // a drag from 80 to 30 gives -50.
    return intValue(m,
                    wrap(vertical ? int64_t{s->dragY} - s->startY : int64_t{s->dragX} - s->startX));
}
bool pinch(const MT& m) {
    return m.pitch1 >= 0 && m.pitch2 >= 0;
}

// The index is the expression number, so the order is fixed. Entries that call slotArg take a
// touch number as their argument.
constexpr std::array<Exp, 17> expressions{
    [](MT& m) {
        int32_t count = 0;
        // A slot counts while it holds a touch. One that has just ended is already free, even
        // though its end countdown is still running.
        for (const TouchSlot& s : m.touches) count += s.touche ? 1 : 0;
        return intValue(m, count);
    },
    [](MT& m) { return intValue(m, m.lastTouch); },
    [](MT& m) { return position(m, false); },
    [](MT& m) { return position(m, true); },
    [](MT& m) { return intValue(m, m.lastNewTouch); },
    [](MT& m) { return intValue(m, m.lastEndTouch); },
    [](MT& m) { return origin(m, false); },
    [](MT& m) { return origin(m, true); },
    [](MT& m) { return delta(m, false); },
    [](MT& m) { return delta(m, true); },
    [](MT& m) {
        const TouchSlot* s = slotArg(m);
        return intValue(m, s ? angleOf(s->startX, s->startY, s->dragX, s->dragY) : -1);
    },
    [](MT& m) {
        const TouchSlot* s = slotArg(m);
        if (!s) return intValue(m, -1);
        const double dx = static_cast<double>(s->dragX) - s->startX;
        const double dy = static_cast<double>(s->dragY) - s->startY;
        const double d = std::sqrt(dx * dx + dy * dy);
        // The length can exceed 32 bits when the ends are far apart, and casting such a double is
        // undefined, so it stops at the largest integer. A drag by (30,40) gives 50.
        return intValue(m, d < std::numeric_limits<int32_t>::max()
                               ? static_cast<int32_t>(d)
                               : std::numeric_limits<int32_t>::max());
    },
    [](MT& m) { return intValue(m, m.getDistance()); },
    [](MT& m) {
        if (!pinch(m)) return intValue(m, -1);
        const TouchSlot& a = m.touches[static_cast<size_t>(m.pitch1)];
        const TouchSlot& b = m.touches[static_cast<size_t>(m.pitch2)];
        // The angle runs from pitch1 to pitch2, so it depends on which finger holds which role:
        // swapping them turns the result by 180 degrees.
        return intValue(m, angleOf(a.x, a.y, b.x, b.y));
    },
    [](MT& m) {
        // A base distance of 0, from two fingers on the same pixel, would divide by zero and gives
        // -1 instead. Otherwise the result is a percentage of the starting distance: 200 at the
        // start and 300 now gives 150.
        if (!pinch(m) || m.pitchDistance <= 0) return intValue(m, -1);
        const double percent = m.getDistance() * 100.0 / m.pitchDistance;
        return intValue(m, percent < std::numeric_limits<int32_t>::max()
                               ? static_cast<int32_t>(percent)
                               : std::numeric_limits<int32_t>::max());
    },
    [](MT& m) { return &m.rh->getTempString(m.gestureName); },
    [](MT& m) { return intValue(m, static_cast<int32_t>(m.gesturePercent * 100)); },
};

}  // namespace

bool CRunMultipleTouch::condition(int number, CCndExtension& cnd) {
    // The functions in the tables use ho and rh without checking, so this test, repeated in action
    // and expression, has to come before any table call.
    if (!ho || !rh) return false;
    if (number < 0 || number >= CONDITIONS) {
        LOG_INFO(" cnd %d", number);
        return false;
    }
    return conditions[static_cast<size_t>(number)](*this, cnd);
}

void CRunMultipleTouch::action(int number, CActExtension& act) {
    if (!ho || !rh || number < 0 || static_cast<size_t>(number) >= actions.size()) return;
    actions[static_cast<size_t>(number)](*this, act);
}

CValue* CRunMultipleTouch::expression(int number) {
    // The bound is the table's own size, so entries may be added at the end without changing this
    // check. Callers must be ready for null on an unknown number.
    if (!ho || !rh || number < 0 || static_cast<size_t>(number) >= expressions.size())
        return nullptr;
    return expressions[static_cast<size_t>(number)](*this);
}

bool CRunMultipleTouch::isObjectUnder(CObject* object, int x, int y) const {
    if (!object || (object->hoFlags & CObject::HOF_DESTROYED)) return false;
    if (object->hoType == objtype::ACTIVE) {
        // An active object is tested through its sprite rather than its rectangle; without a
        // sprite it cannot be touched.
        CSprite* sprite = object->roc ? object->roc->rcSprite : nullptr;
        return sprite && rh && rh->spriteGen &&
               rh->spriteGen->spriteCol_TestPointOne(sprite, -1, x, y, TEST_ANY_SPRITE);
    }
    // The object's position marks its hot spot, so the spot is taken off to find the corner. With
    // hoX 100, a spot of 10 and a width of 50, x from 90 to 139 is inside.
    const int64_t left = int64_t{object->hoX} - object->hoImgXSpot;
    const int64_t top = int64_t{object->hoY} - object->hoImgYSpot;
    return left <= x && x < left + object->hoImgWidth && top <= y && y < top + object->hoImgHeight;
}

void CRunMultipleTouch::callObjectConditions(int x, int y) {
    if (!rh) return;
    // Held by number and creation id: an event raised for one object may destroy the others.
    std::vector<std::pair<int32_t, uint16_t>> under;
    // The objects hit are gathered first and the events raised in a second pass, so a handler that
    // creates or destroys objects does not disturb this loop over the list.
    for (const auto& object : rh->rhObjectList)
        if (object && isObjectUnder(object.get(), x, y))
            under.emplace_back(object->hoNumber, object->hoCreationId);
    for (const auto& [number, creationId] : under) {
        CObject* object = rh->getObject(number);
        // An object number can come to belong to a newer object, so the creation id must match as
        // well.
        if (!object || object->hoCreationId != creationId ||
            (object->hoFlags & CObject::HOF_DESTROYED))
            continue;
        // Both fields must be set before raising, because cndNewTouchObject reads them to find the
        // object the event is about.
        OiUnder = object->hoOi;
        hoUnder = object->fixedValue();
        raise(CND_NEWTOUCHOBJECT);
    }
}

bool CRunMultipleTouch::isActiveRoutine(int touch, int16_t oiList) {
    if (!validTouch(touch) || !rh || !rh->rhEvtProg) return false;
    const TouchSlot& s = touches[static_cast<size_t>(touch)];
    // A finished touch is over nothing, although its slot still has a position.
    if (!s.touche) return false;
    // The guard is destroyed after the return value has been computed, so the walk state is put
    // back once filterWalk is done.
    WalkState saved(*rh->rhEvtProg);
    return rh->rhEvtProg->filterWalk(oiList,
                                     [&](CObject& ho) { return isObjectUnder(&ho, s.x, s.y); });
}

bool CRunMultipleTouch::selectObjectByFixedValue(int16_t oiList, int32_t fixedValue) {
    if (!rh || !rh->rhEvtProg) return false;
    WalkState saved(*rh->rhEvtProg);
    // The list walk accepts the object whose fixed value was stored in hoUnder, which separates it
    // from others in the same list.
    return rh->rhEvtProg->filterWalk(oiList,
                                     [&](CObject& ho) { return ho.fixedValue() == fixedValue; });
}
