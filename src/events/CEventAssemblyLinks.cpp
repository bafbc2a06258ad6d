// Assembly: what each object info and object keeps from the lists (block offset, wrap
// directions, limit list and flags, sprite collisions, sleeping), and the pointers the runner
// starts from.
#include <algorithm>

#include "app/CRunFrame.h"
#include "events/CEventAssembly.h"
#include "events/CEventProgram.h"
#include "events/EventRecords.h"
#include "graphics/CSprite.h"
#include "run/CObjInfo.h"
#include "run/CRun.h"

namespace {
constexpr int16_t ACT_WRAP = 8;
constexpr int16_t CND_TIMER = 3;  // slot of the timer type's condition -3

bool holdsAction(tagEVG group, tagEVT act, int16_t type, int16_t number) {
    for (int i = 0; i < group.evgNAct(); ++i, act = act.next())
        if (act.evtType() == type && act.evtNum() == number) return true;
    return false;
}
}  // namespace

void CEventAssembly::objectInfoData() {
    for (size_t i = 0; i < run.rhOiList.size(); ++i) {
        CObjInfo& oil = *run.rhOiList[i];
        const size_t block = SPECIAL_BLOCKS + i;
        oil.oilEvents = static_cast<uint32_t>(4 * blockStart[block]);
        if (!(oil.oilOEFlags & CObject::OEFLAG_MOVEMENTS)) continue;
        oil.oilWrap = wrapOf(oil, block);
        buildLimitList(oil);
    }
}

// The directions of the play-area conditions on the object info whose groups wrap objects of
// its type.
int32_t CEventAssembly::wrapOf(const CObjInfo& oil, size_t block) {
    const std::optional<size_t> slot = slotOf(block, -objevent::LEFT_PLAY_AREA);
    if (!slot || ev.listPointers[*slot] == 0) return 0;
    int32_t wrap = 0;
    const std::vector<uint32_t>& lists = ev.eventPointers;
    for (size_t at = ev.listPointers[*slot] / 4;
         at + 1 < lists.size() && lists[at] != CEventProgram::LIST_END; at += 2) {
        const tagEVG group(ev.atOffset(lists[at]));
        const tagEVT cnd(ev.atOffset(lists[at + 1]));
        if (!holdsAction(group, ev.evg_FindAction(group, 1), oil.oilType, ACT_WRAP)) continue;
        const std::optional<eventParam> p = findParam(cnd, 0);
        if (p && p->evpSize() >= eventParam::HEADER_SIZE + 2)
            wrap |= static_cast<uint16_t>(p->dataShort(0));
    }
    return wrap;
}

// The scratch pairs of this object info: limit flags, and the object infos that stop it.
void CEventAssembly::buildLimitList(CObjInfo& oil) {
    const std::vector<int16_t>& pairs = ev.colBuffer;
    std::vector<int16_t>& limits = ev.limitBuffer;
    const size_t start = limits.size();
    for (size_t i = 0; i + 1 < scratchEnd && i + 1 < pairs.size(); i += 2) {
        if (pairs[i] != oil.oilOi) continue;
        const int16_t value = pairs[i + 1];
        if (value < 0)
            oil.oilLimitFlags = static_cast<int16_t>(oil.oilLimitFlags | value);
        else if (std::find(limits.begin() + static_cast<ptrdiff_t>(start), limits.end(), value) ==
                 limits.end())
            limits.push_back(value);
    }
    if (limits.size() == start) return;
    limits.push_back(-1);
    oil.oilLimitList = static_cast<int32_t>(start);
}

// Objects already made take what the assembly gave their object info; later objects take it
// when they are created.
void CEventAssembly::linkObjects() {
    for (auto& oil : run.rhOiList)
        for (CObject* ho = run.getObject(oil->oilObject); ho; ho = run.getObject(ho->hoNumNext))
            linkObject(*ho, *oil);
}

void CEventAssembly::linkObject(CObject& ho, CObjInfo& oil) {
    ho.wake();  // its limit flags and sleep flags are set anew, which its handling reads
    ho.hoOiList = &oil;
    ho.hoLimitFlags = oil.oilLimitFlags;
    if ((ho.hoOEFlags & CObject::OEFLAG_SPRITE) && !(ho.hoLimitFlags & CObjInfo::LIMIT_OVERLAP) &&
        ho.roc && ho.roc->rcSprite)
        ho.roc->rcSprite->setSpriteColFlag(0);
    if (ho.hoOEFlags & CObject::OEFLAG_MANUALSLEEP) return;
    // Objects whose collisions or play-area exits are tested never sleep.
    ho.hoOEFlags &= ~CObject::OEFLAG_NEVERSLEEP;
    const bool backdrop = (ho.hoLimitFlags & CObjInfo::LIMIT_BACKDROP) && run.rhFrame &&
                          (run.rhFrame->leFlags & CRunFrame::LEF_TOTALCOLMASK);
    if (backdrop || (ho.hoLimitFlags & (CObjInfo::LIMIT_OVERLAP | CObjInfo::LIMIT_PLAYAREA)))
        ho.hoOEFlags |= CObject::OEFLAG_NEVERSLEEP;
}

void CEventAssembly::finish() {
    uint32_t* slots = ev.listPointers.data();
    ev.rhEvents[0] = slots;
    for (size_t k = 1; k <= SPECIAL_BLOCKS; ++k)
        ev.rhEvents[k] = slots + blockStart[SPECIAL_BLOCKS - k];
    ev.finaliseColList();
    ev.rhEventAlways = alwaysCount != 0 ? ev.eventPointers.data() : nullptr;
    const std::optional<size_t> timer =
        slotOf(static_cast<size_t>(objtype::TIMER - objtype::FIRST), CND_TIMER);
    ev.rh4TimerEventsBase = timer && ev.listPointers[*timer] != 0
                                ? ev.eventPointers.data() + ev.listPointers[*timer] / 4
                                : nullptr;
    ev.colBuffer.clear();
    ev.colBuffer.shrink_to_fit();
    ev.bReady = true;
}
