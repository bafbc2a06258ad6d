// Preparation of the loaded program before a frame runs, the scans made for other subsystems,
// and the release of what a frame assembled.
#include <algorithm>
#include <optional>

#include "events/CEventProgram.h"
#include "run/CObjInfo.h"
#include "sound/CSoundBank.h"

namespace {

constexpr int32_t CODE_GROUP_START = eventCode(objtype::SYSTEM, -10);
constexpr int32_t CODE_GROUP_END = eventCode(objtype::SYSTEM, -11);

bool isBlockStart(tagEVG g) {
    return g.firstCondition().evtCode() == CODE_GROUP_START;
}
bool isBlockEnd(tagEVG g) {
    return g.firstCondition().evtCode() == CODE_GROUP_END;
}

// The 16-bit block flags of a group-block start.
uint16_t blockFlags(tagEVG g) {
    return static_cast<uint16_t>(g.firstCondition().firstParam().dataShort(0));
}
void setBlockFlags(tagEVG g, uint16_t flags) {
    g.firstCondition().firstParam().setDataShort(0, static_cast<int16_t>(flags));
}

// Calls fn on every condition and action of a group.
template <class Fn>
void forEachRecord(tagEVG g, Fn fn) {
    tagEVT record = g.firstCondition();
    for (int i = 0; i < g.evgNCond() + g.evgNAct(); ++i, record = record.next()) fn(record);
}

template <class Fn>
void forEachParam(tagEVT record, Fn fn) {
    eventParam p = record.firstParam();
    for (int i = 0; i < record.evtNParams(); ++i, p = p.next()) fn(p);
}

// Calls fn on every parameter of the program.
template <class Fn>
void forEachParamOf(tagEVG g, Fn fn) {
    for (; !g.isEnd(); g = g.next())
        forEachRecord(g, [&](tagEVT record) { forEachParam(record, fn); });
}

}  // namespace

void CEventProgram::prepareProgram() {
    const uint16_t mask = static_cast<uint16_t>(gEvgFlagsDefaultMask);
    if (firstGroup().isEnd()) return;
    // 1: a block inactive at start is inactive now.
    for (tagEVG g = firstGroup(); !g.isEnd(); g = g.next()) {
        g.setEvgFlags(g.evgFlags() & mask);
        if (!isBlockStart(g)) continue;
        uint16_t flags = blockFlags(g) & ~(GROUP_PARENT_INACTIVE | GROUP_INACTIVE);
        if (flags & GROUP_INACTIVE_AT_START) flags |= GROUP_INACTIVE;
        setBlockFlags(g, flags);
    }
    // 2: the groups of inactive blocks.
    for (tagEVG g = firstGroup(); !g.isEnd();) {
        g.setEvgFlags(g.evgFlags() & mask);
        if (isBlockStart(g)) {
            setBlockFlags(g, blockFlags(g) & ~GROUP_PARENT_INACTIVE);
            if (blockFlags(g) & GROUP_INACTIVE) {
                g = inactiveGroup(g);
                continue;
            }
        }
        g = g.next();
    }
    // 3: run-time words and flags.
    for (tagEVG g = firstGroup(); !g.isEnd(); g = g.next()) {
        if (isBlockStart(g) || isBlockEnd(g)) continue;
        g.setEvgWordA(0);
        g.setEvgWordB(0);
        forEachRecord(g, [](tagEVT record) {
            const uint8_t keep =
                record.isCondition() ? tagEVT::EVFLAGS_RUNTIME_MASK : tagEVT::ACTFLAGS_RUNTIME_MASK;
            record.setEvtFlags(record.evtFlags() & keep);
            forEachParam(record, [](eventParam p) {
                if (p.evpCode() == paramcode::TIMER)
                    p.setDataInt(4, 0);
                else if (p.evpCode() == paramcode::EVERY)
                    p.setDataInt(4, p.dataInt(0));
            });
        });
    }
}

// Walks the block with a nesting count rather than recursion, so deeply nested blocks cost no
// stack; each nested start gets its parent-inactive flag.
tagEVG CEventProgram::inactiveGroup(tagEVG start) {
    const uint16_t mask = static_cast<uint16_t>(gEvgFlagsDefaultMask);
    start.setEvgFlags((start.evgFlags() & mask) | evgflags::INACTIVE);
    int depth = 1;
    tagEVG g = start.next();
    for (; !g.isEnd(); g = g.next()) {
        g.setEvgFlags((g.evgFlags() & mask) | evgflags::INACTIVE);
        if (isBlockStart(g)) {
            setBlockFlags(g, blockFlags(g) | GROUP_PARENT_INACTIVE);
            ++depth;
        } else if (isBlockEnd(g) && --depth == 0) {
            return g.next();
        }
    }
    return g;
}

uint32_t CEventProgram::getCollisionFlags() {
    uint32_t flags = 0;
    forEachParamOf(firstGroup(), [&](eventParam p) {
        if (p.evpCode() != paramcode::COLLISION_OPTION) return;
        if (p.dataShort(0) == 1) flags |= 1;
        if (p.dataShort(0) == 2) flags |= 2;
    });
    return flags;
}

namespace {

// The common routines that take an alterable value index as their first parameter: the value
// comparisons and the value actions (set, add, subtract, spread).
bool namesValueIndex(tagEVT record) {
    const int16_t n = record.evtNum();
    if (record.isCondition()) return n == -27 || n == -42 || n == -43;
    return n >= 31 && n <= 34;
}

// The object's alterable value expression, with its index after the object info and its list.
constexpr int16_t EXP_ALT_VALUE = 16;

}  // namespace

void CEventProgram::nameValueColumns(std::span<CObjInfo* const> oiList) {
    for (CObjInfo* oil : oiList) oil->oilNamedValues = 0;
    // Whether an object reference (a handle, or a qualifier when negative) names an object info.
    auto refersTo = [this](const CObjInfo& oil, int16_t oi, int16_t type) {
        if (oi >= 0) return oil.oilOi == oi;
        for (int16_t q : oil.oilRealQualifiers) {
            const CLoadQualifiers& held = qualifiers[static_cast<size_t>(q)];
            if (held.qOi == oi && held.qType == type) return true;
        }
        return false;
    };
    auto name = [&](int16_t oi, int16_t type, int32_t index) {
        if (index < 0) return;
        for (CObjInfo* oil : oiList)
            if (refersTo(*oil, oi, type))
                oil->oilNamedValues = std::max(oil->oilNamedValues, static_cast<size_t>(index) + 1);
    };
    for (tagEVG g = firstGroup(); !g.isEnd(); g = g.next())
        forEachRecord(g, [&](tagEVT record) {
            const std::optional<eventParam> index = findParam(record, 0, 2);
            if (record.evtType() >= objtype::ACTIVE && namesValueIndex(record) && index &&
                index->evpCode() != paramcode::VALUE_INDEX)
                name(record.evtOi(), record.evtType(), index->dataShort(0));
            forEachParam(record, [&](eventParam p) {
                if (!paramcode::isExpression(p.evpCode())) return;
                for (tagEXP t = p.firstToken(); !t.isEnd(); t = t.next())
                    if (t.expType() >= objtype::ACTIVE && t.expNum() == EXP_ALT_VALUE &&
                        t.expSize() >= tagEXP::HEADER_SIZE + 6)
                        name(t.expOi(), t.expType(), t.expShort(tagEXP::HEADER_SIZE + 4));
            });
        });
}

void CEventProgram::enumSounds(CSoundBank& bank) {
    forEachParamOf(firstGroup(), [&](eventParam p) {
        if (p.evpCode() != paramcode::SAMPLE && p.evpCode() != paramcode::MUSIC) return;
        bank.setToLoad(p.dataShort(0));
        bank.setFlags(p.dataShort(0), p.dataShort(2));
    });
}

// The qualifier lists (`qualToOiList`, `qualToOiListFull`) belong to the object-selection work,
// which releases them here when it adds them.
void CEventProgram::unBranchPrograms() {
    limitBuffer.clear();
    listPointers.clear();
    eventPointers.clear();
    rhEvents.fill(nullptr);
    rhEventAlways = nullptr;
    rh4TimerEventsBase = nullptr;
    compiledExpressions.clear();
    conditionRuns.clear();
}

void CEventProgram::freeAssembledData() {
    bReady = false;
    unBranchPrograms();
    qualToOiList.clear();
    qualToOiListFull.clear();
    qualifiers.clear();
    nQualifiers = 0;
    pEvents.clear();
    programEnd = 0;
    rh2ShuffleBuffer.clear();
    onEachLoopConditionIndexes.clear();
    onEachLoopConditionIndexesActives.clear();
}
