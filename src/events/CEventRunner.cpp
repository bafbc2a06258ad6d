// The event-list runner: evaluates the groups of an event list (plain and OR groups), gates
// and runs their actions over the selected objects, runs stop actions and child events, and
// finds the list of a raised event. Lists are runs of (group offset, condition offset) entries
// in eventPointers ended by 0xFFFFFFFF; they stay put while they are evaluated, since only a
// frame start or the end of a fade-in assembles them again.

#include <algorithm>

#include "app/CRunApp.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/EventRecords.h"
#include "events/RoutineTables.h"
#include "events/routines/CommonRoutines.h"
#include "events/routines/ForEach.h"
#include "extensions/CExtLoader.h"
#include "run/CObjInfo.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {
// The slots of an object info's block beyond its type's own conditions: the 80 common ones
// and slot 0.
constexpr int32_t COMMON_SLOTS = 81;
constexpr uint16_t GATE_FLAGS =
    evgflags::NOTALWAYS | evgflags::REPEAT | evgflags::NOMORE | evgflags::SHUFFLE;

size_t indexOfType(int type) {
    return static_cast<size_t>(type - objtype::FIRST);
}

tagEVT firstActionOf(tagEVG g) {
    tagEVT record = g.firstCondition();
    for (int i = 0; i < g.evgNCond(); ++i) record = record.next();
    return record;
}

// The conditions of a group from `first` to its last condition; 0 when `first` is not one.
int conditionsFrom(tagEVG g, tagEVT first) {
    tagEVT record = g.firstCondition();
    for (int i = 0; i < g.evgNCond(); ++i, record = record.next())
        if (record.ptr == first.ptr) return g.evgNCond() - i;
    return 0;
}

bool isOrSeparator(tagEVT cnd) {
    return cnd.evtCode() == syscode::OR || cnd.evtCode() == syscode::OR_LOGICAL;
}

// The game clock in 1/100 s, as an unsigned number.
uint32_t clockHundredths(double timer) {
    const double ms = std::clamp(timer, 0.0, 4294967295.0);
    return static_cast<uint32_t>(ms) / 10;
}

// The once-while-looping, repeat and restrict gates of a group; false refuses its actions.
bool gatesAllow(tagEVG g, const CRun& rh) {
    const uint16_t flags = g.evgFlags();
    if (flags & evgflags::NOTALWAYS) {
        const uint32_t previous = g.evgWordA();
        const auto loop = static_cast<uint32_t>(rh.rhLoopCount);
        g.setEvgWordA(loop);
        if (loop == previous || loop == previous + 1) return false;
    }
    if (flags & evgflags::REPEAT) {
        if (g.evgWordB() == 0) return false;
        g.setEvgWordB(g.evgWordB() - 1);
    }
    if (flags & evgflags::NOMORE) {
        const uint32_t t = clockHundredths(rh.rhTimer);
        if (g.evgWordB() != 0 && t < g.evgWordB()) return false;
        g.setEvgWordB(t + g.evgWordA());
    }
    return true;
}

// Calls every action of a group whose flags have none of `skip` and all of `need`.
void runActionPass(tagEVT first, int count, uint8_t need, uint8_t skip, CRun* rh,
                   tagEVT& actionStart) {
    tagEVT act = first;
    for (int i = 0; i < count; ++i, act = act.next()) {
        const uint8_t flags = act.evtFlags();
        if ((flags & skip) || (flags & need) != need) continue;
        act.setEvtFlags(flags & ~tagEVT::ACTFLAGS_REPEAT);
        actionStart = act;
        actionDispatch[indexOfType(act.evtType())](act, rh);
    }
}
}  // namespace

const uint32_t* CEventProgram::listAt(uint32_t offset) const {
    if (offset == 0 || offset % 4 != 0 || offset / 4 >= eventPointers.size()) return nullptr;
    return eventPointers.data() + offset / 4;
}

int64_t CEventProgram::globalSlot(int32_t code) const {
    const int16_t type = codeType(code);
    if (type < objtype::FIRST || type > objtype::SYSTEM) return -1;
    const int32_t n = -static_cast<int32_t>(codeNumber(code));
    const uint32_t* block = rhEvents[static_cast<size_t>(-type)];
    const uint32_t* const begin = listPointers.data();
    if (n <= 0 || n > conditionCount(type) || !block || block < begin ||
        block >= begin + listPointers.size())
        return -1;
    const int64_t slot = (block - begin) + n;
    return slot < static_cast<int64_t>(listPointers.size()) ? slot : -1;
}

uint32_t CEventProgram::globalListOffset(int32_t code) const {
    const int64_t slot = globalSlot(code);
    return slot < 0 ? 0 : listPointers[static_cast<size_t>(slot)];
}

uint32_t CEventProgram::listOffset(const CObjInfo& oil, int32_t number) const {
    const int64_t n = number < 0 ? -int64_t{number} : int64_t{number};
    int32_t count = 0;
    if (oil.oilType >= objtype::FIRST_EXTENSION)
        count = app && app->extLoader ? app->extLoader->getNumberOfConditions(oil.oilType) : 0;
    else if (oil.oilType >= 0 && oil.oilType < NUM_CONDITION_TYPES - CONDITION_TYPE_BASE)
        count = conditionCount(oil.oilType);
    if (n <= 0 || n > std::max(count, 0) + COMMON_SLOTS) return 0;
    const auto slot = static_cast<size_t>(oil.oilEvents / 4 + n);
    return slot < listPointers.size() ? listPointers[slot] : 0;
}

bool CEventProgram::evaluateCondition(tagEVT cnd, CObject* trigger) {
    // A condition's own routine may move objects.
    endStill();
    const size_t type = indexOfType(cnd.evtType());
    if (trigger) return eventConditionDispatch[type](cnd, rhPtr, trigger);
    return conditionDispatch[type](cnd, rhPtr, nullptr);
}

bool CEventProgram::evaluateConditions(tagEVT& cnd, int count, CObject* trigger) {
    for (int i = 0; i < count; ++i) {
        if (i > 0) cnd = cnd.next();
        const int length = (i == 0 && trigger) ? 0 : conditionRuns.lengthAt(cnd.ptr);
        if (length > 0 && i + length <= count) {
            const int answer = evaluateConditionRun(cnd, length);
            if (answer >= 0) {
                for (int k = 1; k < length; ++k) cnd = cnd.next();
                i += length - 1;
                if (answer == 0) return false;
                continue;
            }
        }
        if (!evaluateCondition(cnd, i == 0 ? trigger : nullptr)) return false;
    }
    return true;
}

void CEventProgram::computeEventList(const uint32_t* list, CObject* trigger) {
    if (!list || !rhPtr) return;
    rh3DoStop = false;
    rhPtr->evaluator().rhCurTempValue = rhPtr->rhBaseTempValues;
    // Whatever ran before the list, and whatever runs after it in the step that evaluated it,
    // may move objects.
    endStill();
    const StillEnd atEnd{*this};
    const uint32_t* entry = list;
    while (entry[0] != CEventProgram::LIST_END) {
        tagEVG g(atOffset(entry[0]));
        if (g.evgFlags() & evgflags::INACTIVE) {
            const uint32_t group = entry[0];
            while (entry[0] == group) entry += 2;
            continue;
        }
        rhEventGroup = g;
        rh4PickFlags.fill(0);
        const bool endList = (g.evgFlags() & evgflags::ORINGROUP)
                                 ? evaluateOrGroup(entry, trigger)
                                 : evaluatePlainGroup(entry, trigger);
        if (endList) return;
    }
}

bool CEventProgram::evaluatePlainGroup(const uint32_t*& entry, CObject* trigger) {
    entry += 2;
    const tagEVG g = rhEventGroup;
    ++rh2EventCount;
    rh4ConditionsFalse = false;
    if (g.evgNCond() == 0) return false;
    tagEVT cnd = g.firstCondition();
    if (!evaluateConditions(cnd, g.evgNCond(), trigger)) return false;
    if (rh3DoStop) {
        // A collision condition asked for the stop actions of the object that raised it.
        if (trigger && trigger != globalTrigger()) call_Stops(cnd.next(), trigger);
        return false;
    }
    const bool endList = g.evgFlags() & evgflags::STOPINGROUP;
    call_Actions(cnd.next());
    return endList;
}

bool CEventProgram::evaluateOrGroup(const uint32_t*& entry, CObject* trigger) {
    const tagEVG g = rhEventGroup;
    const uint32_t group = entry[0];
    ++rh4EventCountOR;
    rh4ConditionsFalse = false;
    bool anyBlock = false;
    for (; entry[0] == group; entry += 2) {
        ++rh2EventCount;
        if (evaluateOrBlock(tagEVT(atOffset(entry[1])), trigger)) anyBlock = true;
    }
    if (!anyBlock) return false;
    ++rh2EventCount;
    evt_BranchSelectedObjects();
    const bool endList = g.evgFlags() & evgflags::STOPINGROUP;
    call_Actions(firstActionOf(g));
    return endList;
}

// One block of an OR group, from its first condition to the next separator or the actions.
// The logical kind stops at the first false condition; the other evaluates every condition,
// and a false one makes the selections touched after it empty.
bool CEventProgram::evaluateOrBlock(tagEVT first, CObject* trigger) {
    const tagEVG g = rhEventGroup;
    const bool logical = g.evgFlags() & evgflags::ORLOGICAL;
    const int count = conditionsFrom(g, first);
    if (count == 0) return false;
    if (!logical) rh4ConditionsFalse = false;
    tagEVT cnd = first;
    for (int i = 0; i < count; ++i, cnd = cnd.next()) {
        if (i > 0 && isOrSeparator(cnd)) break;
        if (evaluateCondition(cnd, i == 0 ? trigger : nullptr)) continue;
        if (logical) return false;
        rh4ConditionsFalse = true;
    }
    evt_MarkSelectedObjects();
    return !rh4ConditionsFalse;
}

void CEventProgram::computeEventFastLoopList(const uint32_t* list) {
    if (!list || !rhPtr) return;
    endStill();
    const StillEnd atEnd{*this};
    for (const uint32_t* entry = list; entry[0] != CEventProgram::LIST_END; entry += 2) {
        tagEVG g(atOffset(entry[0]));
        if (g.evgFlags() & evgflags::INACTIVE) continue;
        rhEventGroup = g;
        rh4PickFlags.fill(0);
        ++rh2EventCount;
        if (g.evgNCond() == 0) continue;
        // The first condition is the on-loop condition that brought the group here.
        tagEVT cnd = g.firstCondition();
        if (g.evgNCond() > 1) {
            cnd = cnd.next();
            if (!evaluateConditions(cnd, g.evgNCond() - 1, nullptr)) continue;
        }
        call_Actions(cnd.next());
    }
}

void CEventProgram::computeAlwaysEvents() {
    if (rhEventAlways) computeEventList(rhEventAlways, nullptr);
}

void CEventProgram::computeEventList(int32_t code) {
    if (const uint32_t* list = listAt(globalListOffset(code))) computeEventList(list, nullptr);
}

void CEventProgram::handle_GlobalEvents(int32_t code) {
    if (const uint32_t* list = listAt(globalListOffset(code)))
        computeEventList(list, globalTrigger());
}

// The collision pass raises an event for each hit: the event list's walk is inlined here.
[[gnu::flatten]] bool CEventProgram::handle_Event(CObject* object, int32_t code) {
    rhCurCode = code;
    if (!object || !object->hoOiList) return false;
    const uint32_t* list = listAt(listOffset(*object->hoOiList, codeNumber(code)));
    if (!list) return false;
    computeEventList(list, object);
    return true;
}

// A group's actions run inside another group's actions when an action raises an event or
// runs a loop: the outer group's request for its child events is kept across them.
void CEventProgram::call_Actions(tagEVT first) {
    const tagEVG g = rhEventGroup;
    const tagEVT outerChild = rhPtr->rhChildEventToExecute;
    rhPtr->rhChildEventToExecute = tagEVT(nullptr);
    const uint16_t flags = g.evgFlags();
    const bool shuffle = flags & evgflags::SHUFFLE;
    if (flags & GATE_FLAGS) {
        if (shuffle) rh2ShuffleBuffer.clear();
        if (!gatesAllow(g, *rhPtr)) {
            rh2ShuffleBuffer.clear();
            rhPtr->rhChildEventToExecute = outerChild;
            return;
        }
    }
    const tagEVT savedStart = rh4ActionStart;
    const uint8_t* const savedLone = rh2LoneAction;
    ++rh2ActionCount;
    rh2ActionLoop = false;
    rh2ActionOn = true;
    rh2ActionLoopCount = 0;
    const int count = g.evgNAct();
    rh2LoneAction = count == 1 ? first.ptr : nullptr;
    stillAction = nullptr;
    // A lone action is never a run: it is called without the run's look at it.
    if (count >= 2 && changeValuesTogether(first, count, rhPtr)) {
        rh4ActionStart = first;
        for (int i = 1; i < count; ++i) rh4ActionStart = rh4ActionStart.next();
    } else {
        runActionPass(first, count, 0, tagEVT::ACTFLAGS_SKIP | tagEVT::ACTFLAGS_BAD, rhPtr,
                      rh4ActionStart);
    }
    const bool still = count == 1 && stillAction == first.ptr && !rh2ActionLoop;
    while (rh2ActionLoop) {
        rh2ActionLoop = false;
        ++rh2ActionLoopCount;
        runActionPass(first, count, tagEVT::ACTFLAGS_REPEAT, tagEVT::ACTFLAGS_BAD, rhPtr,
                      rh4ActionStart);
    }
    tagEVT child = rhPtr->rhChildEventToExecute;
    const uint16_t childless = evgflags::ISCHILD | evgflags::STOPINGROUP;
    if ((g.evgFlags() & childless) == childless) child = tagEVT(nullptr);
    // Any other action, the shuffle, the for-each loops and the child events may move objects.
    const bool more = shuffle || bEndForEach || child.ptr;
    if (!still || more) endStill();
    rhPtr->rhChildEventToExecute = outerChild;
    rh2ActionOn = false;
    rh2LoneAction = savedLone;
    if (shuffle) endShuffle();
    if (bEndForEach) runForEachLoops(rhPtr);
    if (child.ptr) executeChildEvents(child);
    if (more) endStill();
    rh4ActionStart = savedStart;
}

void CEventProgram::call_Stops(tagEVT first, CObject* object) {
    if (!object) return;
    // The stop actions move objects.
    endStill();
    const StillEnd atEnd{*this};
    ++rh2EventCount;
    evt_AddCurrentObject(object);
    ++rh2ActionCount;
    rh2ActionLoop = false;
    rh2ActionOn = true;
    rh2ActionLoopCount = 0;
    const uint8_t* const savedLone = rh2LoneAction;
    rh2LoneAction = nullptr;
    tagEVT act = first;
    for (int i = 0; i < rhEventGroup.evgNAct(); ++i, act = act.next()) {
        if (act.evtType() < objtype::ACTIVE) continue;
        if (act.evtNum() != objevent::ACT_STOP && act.evtNum() != objevent::ACT_BOUNCE) continue;
        bool concerned = act.evtOi() == object->hoOi;
        const int16_t oiList = act.evtOiList();
        if (!concerned && oiList != -1 && (oiList & QUALIFIER_BIT)) {
            const CQualToOiList* list = currentQualifier(oiList);
            for (int32_t pos = 0; list && !concerned && pos < list->nQoi; pos += 2)
                concerned = list->qoiList[static_cast<size_t>(pos)] == object->hoOi;
        }
        if (concerned) actionDispatch[indexOfType(act.evtType())](act, rhPtr);
    }
    rh2ActionOn = false;
    rh2LoneAction = savedLone;
}

// Two of the shuffled objects (kept as fixed values) exchange their positions; an object
// destroyed meanwhile leaves the positions as they are.
void CEventProgram::endShuffle() {
    const int count = rh2ShuffleBuffer.size();
    if (count >= 2 && rhPtr) {
        const auto n = static_cast<uint16_t>(std::min(count, 0xFFFF));
        const uint16_t b = rhPtr->random(n);
        uint16_t c = rhPtr->random(n);
        while (c == b) c = rhPtr->random(n);
        CObject* first = rhPtr->getObjectFromFixed(rh2ShuffleBuffer.getInt(b));
        CObject* second = rhPtr->getObjectFromFixed(rh2ShuffleBuffer.getInt(c));
        if (first && second) {
            const int32_t x = first->hoX, y = first->hoY;
            first->setPosition(second->hoX, second->hoY);
            second->setPosition(x, y);
        }
    }
    rh2ShuffleBuffer.clear();
}
