// Events the frame tick and the touch routing raise without an object doing so: the
// start-of-frame and timer lists, named timer events, events queued during the tick, and
// clicks. Queued events and clicked objects are kept by object number and creation id, so an
// object destroyed in between is never reached.

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "base/Log.h"
#include "events/CEventProgram.h"
#include "graphics/CSprite.h"
#include "graphics/CSpriteGen.h"
#include "run/CObjInfo.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {
// Firings of one repeating timer event that a tick catches up with at most.
constexpr int MAX_TIMER_CATCH_UP = 100;

// A game-clock time in milliseconds, held within the 32-bit range.
int32_t clampedTime(double ms) {
    if (ms >= INT32_MAX) return INT32_MAX;
    if (ms <= INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(ms);
}
constexpr int32_t EVENT_START_OF_FRAME = eventCode(objtype::STORYBOARD, -1);
constexpr int32_t EVENT_TIMER_GREATER = eventCode(objtype::TIMER, -1);
constexpr int32_t EVENT_TIMER_LOWER = eventCode(objtype::TIMER, -2);
constexpr int32_t EVENT_TIMER_REACHED = eventCode(objtype::TIMER, -3);
constexpr int32_t EVENT_ON_TIMER_EVENT = eventCode(objtype::TIMER, -6);
constexpr int32_t EVENT_CLICK = eventCode(objtype::KEYBOARD, -5);
constexpr int32_t EVENT_CLICK_IN_ZONE = eventCode(objtype::KEYBOARD, -6);
constexpr int32_t EVENT_CLICK_ON_OBJECT = eventCode(objtype::KEYBOARD, -7);
constexpr int16_t CLICK_DOUBLE = 0x100;
constexpr int32_t KIND_GLOBAL = 0, KIND_OBJECT = 1;

// Calls fn on every action of every group of a list, each group once.
template <class Fn>
void forEachActionOfList(CEventProgram& program, const uint32_t* list, Fn fn) {
    uint32_t previous = CEventProgram::LIST_END;
    for (const uint32_t* entry = list; entry[0] != CEventProgram::LIST_END; entry += 2) {
        if (entry[0] == previous) continue;
        previous = entry[0];
        tagEVG g(program.atOffset(entry[0]));
        tagEVT act = g.firstCondition();
        for (int i = 0; i < g.evgNCond(); ++i) act = act.next();
        for (int i = 0; i < g.evgNAct(); ++i, act = act.next()) fn(act);
    }
}

// An object kept across anything that may destroy it.
struct KeptObject {
    int16_t number;
    uint16_t creationId;
};

CObject* lookUp(const CRun& rh, const KeptObject& kept) {
    CObject* ho = rh.getObject(kept.number);
    return ho && ho->hoCreationId == kept.creationId && kept.creationId != 0 ? ho : nullptr;
}

bool underPointer(const CObject& ho, int32_t x, int32_t y) {
    const int64_t left = int64_t{ho.hoX} - ho.hoImgXSpot;
    const int64_t top = int64_t{ho.hoY} - ho.hoImgYSpot;
    return x >= left && x < left + ho.hoImgWidth && y >= top && y < top + ho.hoImgHeight;
}
}  // namespace

void CEventProgram::compute_TimerEvents() {
    if (!rhPtr) return;
    if (rhPtr->rhGameFlags & CRun::GAMEFLAGS_FIRSTLOOPFADEIN) {
        // While the frame starts the start-of-frame list runs once; nothing else.
        if (const uint32_t* list = takeStartOfFrameList()) {
            computeEventList(list, nullptr);
            rh4CheckDoneInstart = true;
        }
        return;
    }
    if (const uint32_t* list = listAt(globalListOffset(EVENT_TIMER_REACHED)))
        computeEventList(list, globalTrigger());
    if (const uint32_t* list = takeStartOfFrameList()) {
        if (rh4CheckDoneInstart)
            repeatStartOfFrame(list);
        else
            computeEventList(list, nullptr);
    }
    computeEventList(EVENT_TIMER_LOWER);
    computeEventList(EVENT_TIMER_GREATER);
}

// The start-of-frame list, taken out of its slot so that it runs once (the assembly after a
// fade-in puts it back); null when there is none.
const uint32_t* CEventProgram::takeStartOfFrameList() {
    const int64_t slot = globalSlot(EVENT_START_OF_FRAME);
    if (slot < 0) return nullptr;
    const uint32_t* list = listAt(listPointers[static_cast<size_t>(slot)]);
    listPointers[static_cast<size_t>(slot)] = 0;
    return list;
}

// The start-of-frame list already ran while the frame was starting: this time only the actions
// that found no object then run.
void CEventProgram::repeatStartOfFrame(const uint32_t* list) {
    if (!list) return;
    forEachActionOfList(*this, list, [](tagEVT act) {
        if (!(act.evtFlags() & tagEVT::ACTFLAGS_NOOBJECT))
            act.setEvtFlags(act.evtFlags() | tagEVT::ACTFLAGS_SKIP);
    });
    computeEventList(list, nullptr);
    forEachActionOfList(
        *this, list, [](tagEVT act) { act.setEvtFlags(act.evtFlags() & ~tagEVT::ACTFLAGS_SKIP); });
    rh4CheckDoneInstart = false;
}

// The name is copied before anything runs: the record may move while its event is handled.
void CEventProgram::fireTimerEvent(const std::string& name) {
    rhPtr->timerEventName = name;
    if (const uint32_t* list = listAt(globalListOffset(EVENT_ON_TIMER_EVENT)))
        computeEventList(list, globalTrigger());
}

// Records are reached by index: the events fired may append records (and so move them).
// Records appended meanwhile wait for the next tick, so an event that makes a new one already
// due cannot keep the tick going. A repeating record fires once per interval the clock passed,
// at most MAX_TIMER_CATCH_UP times in a tick (then it skips to the clock); one with an interval
// of 0 or less fires once per tick.
void CEventProgram::handle_TimerEvents() {
    if (!rhPtr) return;
    std::vector<tagTimerEvent>& records = rhPtr->rh4TimerEvents;
    if (records.empty()) return;
    const double clock = rhPtr->rhTimer;
    bool anyDone = false;
    const size_t due = records.size();
    for (size_t i = 0; i < due; ++i) {
        if (records[i].done || clock < records[i].firstTime) continue;
        if (records[i].kind == 0) {
            fireTimerEvent(records[i].name);
            records[i].done = anyDone = true;
            continue;
        }
        if (records[i].nextTime == 0) records[i].nextTime = static_cast<int32_t>(clock);
        for (int fired = 0; !records[i].done && clock >= records[i].nextTime; ++fired) {
            if (fired == MAX_TIMER_CATCH_UP) {
                // Too far behind: the missed intervals are skipped to the first after the clock.
                tagTimerEvent& record = records[i];
                const double missed = std::floor((clock - record.nextTime) / record.interval) + 1;
                record.nextTime = clampedTime(record.nextTime + missed * record.interval);
                break;
            }
            rhCurParam[1] = records[i].index;
            fireTimerEvent(records[i].name);
            tagTimerEvent& record = records[i];
            ++record.index;
            if (record.remaining > 0 && --record.remaining == 0) {
                record.done = anyDone = true;
                break;
            }
            if (record.interval <= 0) break;
            record.nextTime = clampedTime(static_cast<double>(record.nextTime) + record.interval);
        }
    }
    if (anyDone) std::erase_if(records, [](const tagTimerEvent& t) { return t.done; });
}

void CEventProgram::restartTimerEvents() {
    if (!rh4TimerEventsBase || !rhPtr) return;
    for (const uint32_t* entry = rh4TimerEventsBase; entry[0] != CEventProgram::LIST_END;
         entry += 2) {
        tagEVT cnd(atOffset(entry[1]));
        if (cnd.evtNParams() < 1) continue;
        uint8_t flags = cnd.evtFlags() | tagEVT::EVFLAGS_DONE;
        if (rhPtr->rhTimer < cnd.firstParam().dataInt(0)) flags &= ~tagEVT::EVFLAGS_DONE;
        cnd.setEvtFlags(flags);
    }
}

void CEventProgram::push_Event(int32_t kind, int32_t code, int32_t param, CObject* object,
                               int16_t oi) {
    CPushedEvent e;
    e.kind = kind;
    e.code = code;
    e.param = param;
    e.oi = oi;
    if (object) {
        e.objectNumber = object->hoNumber;
        e.creationId = object->hoCreationId;
    }
    rh2PushedEvents.push_back(e);
}

// Records are copied out by index: events queued while replaying are appended (and may move the
// queue) and are replayed in the same call.
void CEventProgram::handle_PushedEvents() {
    for (size_t i = 0; i < rh2PushedEvents.size(); ++i) {
        // An event that queues itself again would keep the pass going for ever.
        if (i == MAX_PUSHED_EVENTS_PER_STEP) {
            LOG_INFO("%zu queued events in one game step: the %zu others are dropped",
                     MAX_PUSHED_EVENTS_PER_STEP, rh2PushedEvents.size() - i);
            break;
        }
        const CPushedEvent e = rh2PushedEvents[i];
        if (e.code == 0) continue;
        rhCurParam[0] = e.param;
        rhCurOi = e.oi;
        if (e.kind == KIND_OBJECT) {
            CObject* ho =
                rhPtr ? lookUp(*rhPtr, KeptObject{e.objectNumber, e.creationId}) : nullptr;
            if (ho) handle_Event(ho, e.code);
        } else if (e.kind == KIND_GLOBAL) {
            handle_GlobalEvents(e.code);
        }
    }
    rh2PushedEvents.clear();
}

void CEventProgram::onMouseButton(int32_t taps) {
    if (!rhPtr || rhPtr->rh2PauseCompteur != 0 || !bReady) return;
    CRun& rh = *rhPtr;
    rh.rh4TimeOut = 0;
    const int16_t click = taps == 2 ? CLICK_DOUBLE : 0;
    rhCurParam[0] = click;
    rh2CurrentClick = click;
    handle_GlobalEvents(EVENT_CLICK);
    handle_GlobalEvents(EVENT_CLICK_IN_ZONE);

    // The objects under the pointer are collected before any event runs, since the events may
    // destroy objects and their sprites. Objects lie in frame coordinates.
    const CPoint at = rh.pointerInFrame();
    const int32_t x = at.x, y = at.y;
    std::vector<KeptObject> clicked;
    auto raiseClicks = [&] {
        for (const KeptObject& kept : clicked) {
            CObject* ho = lookUp(rh, kept);
            if (!ho || (ho->hoFlags & CObject::HOF_DESTROYED)) continue;
            rhCurParam[1] = ho->hoOi;
            rh4_2ndObject = ho;
            handle_GlobalEvents(EVENT_CLICK_ON_OBJECT);
        }
        rh4_2ndObject = nullptr;
    };
    for (CSprite* s = rh.spriteGen->spriteCol_TestPoint(nullptr, -1, x, y, 0); s;
         s = rh.spriteGen->spriteCol_TestPoint(s, -1, x, y, 0))
        if (CObject* owner = s->sprExtraInfo)
            clicked.push_back({owner->hoNumber, owner->hoCreationId});
    raiseClicks();

    // Then the objects without sprites, by their rectangle.
    clicked.clear();
    constexpr uint16_t withSprite = CObject::HOF_REALSPRITE | CObject::HOF_OWNERDRAW;
    for (int32_t n = 0; n < rh.rhMaxObjects; ++n) {
        const CObject* ho = rh.getObject(n);
        if (!ho || (ho->hoFlags & (withSprite | CObject::HOF_DESTROYED))) continue;
        if (underPointer(*ho, x, y)) clicked.push_back({ho->hoNumber, ho->hoCreationId});
    }
    raiseClicks();
}
