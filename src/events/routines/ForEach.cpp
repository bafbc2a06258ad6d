// For-each loops. Actions collect objects under a loop name into the run's list of loop records;
// when the group's actions are done, each pending loop raises, for every object in turn, the
// on-each event of its name, with the object as the only one selected. Two records of one name
// next to each other are walked as a pair: first the first one's objects, then the second's,
// each matched with the other's object at the same position modulo its count.
#include "events/routines/ForEach.h"

#include <algorithm>

#include "base/Log.h"
#include "events/EventRecords.h"
#include "events/routines/CommonRoutines.h"
#include "events/routines/ConditionTools.h"
#include "events/routines/SystemRoutines.h"

namespace {

using cndtools::isObject;
using cndtools::paramAt;

// A loop whose events keep adding objects to it would never end; beyond this many objects a
// record takes no more.
constexpr int32_t MAX_LOOP_OBJECTS = 1 << 20;
constexpr size_t MAX_SPARE_RECORDS = 8;

bool sameLoop(const tagForEach& loop, std::string_view name) {
    return sameLoopName(loop.name, name);
}

// The object at a position of a loop, taken modulo its count; null for an empty loop.
CObject* objectAt(const tagForEach& loop, int32_t position) {
    if (loop.objects.empty() || position < 0) return nullptr;
    return loop.objects[static_cast<size_t>(position % loop.count())];
}

// The event code under which a loop's objects raise their on-each event: the number assembly
// gave its name for the type of its first object, or -41.
int32_t onEachCode(const CEventProgram& ev, const tagForEach& loop) {
    const CObject* first = loop.objects.empty() ? nullptr : loop.objects.front();
    const int16_t type = first ? first->hoType : int16_t{objtype::ACTIVE};
    const auto& numbers = type == objtype::ACTIVE ? ev.onEachLoopConditionIndexesActives
                                                  : ev.onEachLoopConditionIndexes;
    const auto it = numbers.find(loop.name);
    return eventCode(type, it == numbers.end() ? objevent::ON_EACH : -it->second);
}

// One pass over `walked`, `other` following at the same position.
void walk(CRun* rh, tagForEach* first, tagForEach* second, tagForEach& walked, tagForEach* other,
          int32_t code) {
    CEventProgram& ev = *rh->rhEvtProg;
    walked.stop = false;
    walked.index = 0;
    while (walked.index < walked.count()) {
        rh->rh4CurrentForEach = first;
        rh->rh4CurrentForEach2 = second;
        if (other) other->index = walked.index;
        ev.rh2ActionOn = false;
        ev.handle_Event(walked.objects[static_cast<size_t>(walked.index)], code);
        if (walked.stop) break;
        ++walked.index;
    }
}

// The finished record leaves the list; a few are kept, emptied, for the next loops.
void release(CRun* rh, const tagForEach* loop) {
    auto& list = rh->rh4ForEachs;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [loop](const auto& record) { return record.get() == loop; });
    if (it == list.end()) return;
    std::unique_ptr<tagForEach> record = std::move(*it);
    list.erase(it);
    if (rh->rh4SpareForEachs.size() >= MAX_SPARE_RECORDS) return;
    record->objects.clear();
    rh->rh4SpareForEachs.push_back(std::move(record));
}

std::unique_ptr<tagForEach> newRecord(CRun* rh) {
    auto& spare = rh->rh4SpareForEachs;
    if (spare.empty()) return std::make_unique<tagForEach>();
    std::unique_ptr<tagForEach> record = std::move(spare.back());
    spare.pop_back();
    return record;
}

// The object filter of an on-each condition's second parameter, when it has one.
const uint8_t* filterOf(tagEVT cnd) {
    if (cnd.evtNParams() < 2) return nullptr;
    const eventParam p = paramAt(cnd, 1);
    if (p.evpCode() != CODE_OBJECT_FILTER ||
        p.evpSize() - eventParam::HEADER_SIZE < OBJECT_FILTER_SIZE)
        return nullptr;
    return p.data();
}

// The object becomes the only selected object of the condition's list, when the filter lets it.
bool selectAlone(tagEVT cnd, CRun* rh, CObject* object) {
    if (!isObject(object)) return false;
    if (const uint8_t* filter = filterOf(cnd); filter && !testObjectFilter(filter, *object))
        return false;
    rh->rhEvtProg->evt_ForceOneObject(cnd.evtOiList(), object);
    return true;
}

// Whether the loop matches an expression token or object: a qualifier's loop by the token's
// handle, another by the object's.
bool concerns(const tagForEach* loop, int16_t tokenOi, const CObject& ho) {
    return loop && (loop->oi < 0 ? loop->oi == tokenOi : loop->oi == ho.hoOi);
}

}  // namespace

void registerForEachLoop(CRun* rh, std::string_view name, CObject* object, int16_t oi) {
    if (!object) return;
    for (const auto& loop : rh->rh4ForEachs) {
        if (loop->oi != oi || !sameLoop(*loop, name)) continue;
        if (loop->count() >= MAX_LOOP_OBJECTS) {
            LOG_ERROR("For-each loop \"%s\" holds %d objects; no more are added",
                      loop->name.c_str(), MAX_LOOP_OBJECTS);
            return;
        }
        loop->objects.push_back(object);
        return;
    }
    std::unique_ptr<tagForEach> loop = newRecord(rh);
    loop->oi = oi;
    loop->index = -1;
    loop->stop = false;
    upperLoopName(loop->name, name);
    loop->objects.push_back(object);
    rh->rh4ForEachs.push_back(std::move(loop));
    if (rh->rhEvtProg) rh->rhEvtProg->bEndForEach = true;
}

void runForEachLoops(CRun* rh) {
    CEventProgram& ev = *rh->rhEvtProg;
    ev.bEndForEach = false;
    tagForEach* const outer = rh->rh4CurrentForEach;
    tagForEach* const outer2 = rh->rh4CurrentForEach2;
    // The group whose actions collected the objects stays the runner's group for what follows.
    const tagEVG group = ev.rhEventGroup;
    for (;;) {
        // The first pending loop; running loops further up keep their records.
        auto& list = rh->rh4ForEachs;
        const auto pending = std::find_if(list.begin(), list.end(),
                                          [](const auto& loop) { return loop->index < 0; });
        if (pending == list.end()) break;
        tagForEach* loop = pending->get();
        tagForEach* pair = nullptr;
        if (pending + 1 != list.end() && sameLoop(**(pending + 1), loop->name))
            pair = (pending + 1)->get();
        const int32_t code = onEachCode(ev, *loop);
        const int32_t pairCode = pair && !pair->objects.empty() ? onEachCode(ev, *pair) : code;
        walk(rh, loop, pair, *loop, pair, code);
        if (pair) {
            walk(rh, loop, pair, *pair, loop, pairCode);
            release(rh, pair);
        }
        release(rh, loop);
    }
    rh->rh4CurrentForEach = outer;
    rh->rh4CurrentForEach2 = outer2;
    ev.rhEventGroup = group;
}

void actObjStartForEach(tagEVT act, CRun* rh) {
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    if (!ho) return;
    const std::string& name = rh->evaluator().get_EventExpressionStringNoCopy(paramAt(act, 0));
    registerForEachLoop(rh, name, ho, act.evtOi());
}

// The action's object, then the current object of the object parameter's list, under one name.
void actObjStartForEachPair(tagEVT act, CRun* rh) {
    CEventProgram& ev = *rh->rhEvtProg;
    CObject* ho = ev.get_ActionObjects(act);
    if (!ho) return;
    const eventParam object = paramAt(act, 0, 4);
    const std::string name = rh->evaluator().get_EventExpressionString(paramAt(act, 1));
    registerForEachLoop(rh, name, ho, act.evtOi());
    if (object.evpCode() != 1) return;
    if (CObject* other = ev.get_CurrentObjects(object.dataShort(0)))
        registerForEachLoop(rh, name, other, object.dataShort(2));
}

// Event form: the loop of that name, or its pair, raised the event for the object.
bool cndObjOnEachLoopEvent(tagEVT cnd, CRun* rh, CObject* trigger) {
    const tagForEach* loop = rh->rh4CurrentForEach;
    const tagForEach* pair = rh->rh4CurrentForEach2;
    if (!loop && !pair) return false;
    const std::string& name = loopNameOf(rh, paramAt(cnd, 0));
    if (!(loop && sameLoop(*loop, name)) && !(pair && sameLoop(*pair, name))) return false;
    return selectAlone(cnd, rh, trigger);
}

// Polled form: a running loop of that name and of the condition's object info supplies its
// current object (the pair's, when both match).
bool cndObjOnEachLoop(tagEVT cnd, CRun* rh, CObject*) {
    const tagForEach* loop = rh->rh4CurrentForEach;
    const tagForEach* pair = rh->rh4CurrentForEach2;
    if (!loop && !pair) return false;
    const std::string& name = rh->evaluator().get_EventExpressionStringNoCopy(paramAt(cnd, 0));
    CObject* object = nullptr;
    for (const tagForEach* l : {loop, pair})
        if (l && l->oi == cnd.evtOi() && sameLoop(*l, name)) object = objectAt(*l, l->index);
    return object && selectAlone(cnd, rh, object);
}

// The number assembly gave the condition names its loop: only that loop's objects raise it.
bool cndObjOnEachLoopRenumberedEvent(tagEVT cnd, CRun* rh, CObject* trigger) {
    return rh->rh4CurrentForEach && selectAlone(cnd, rh, trigger);
}

// Polled, the condition has no object to select: false.
bool cndObjOnEachLoopRenumbered(tagEVT, CRun*, CObject*) {
    return false;
}

void expObjForEachIndex(CExpressionEvaluator& ev) {
    const tagEXP token = ev.rh4ExpToken;
    CRun* rh = ev.rhPtr;
    const CObject* ho = ev.events ? ev.events->get_ExpressionObjects(token.expOiList()) : nullptr;
    int32_t index = 0;
    if (rh && ho) {
        const tagForEach* loop = rh->rh4CurrentForEach;
        const tagForEach* pair = rh->rh4CurrentForEach2;
        if (concerns(loop, token.expOi(), *ho))
            index = loop->index;
        else if (concerns(pair, token.expOi(), *ho))
            index = pair->count() == 0 ? pair->index : pair->index % pair->count();
    }
    ev.result().forceInt(index);
}
