// Assembly: the layout of listPointers, the two walks that count and then fill the event lists
// (the always list, the child lists, one list per type or object info and condition), and the
// fast-loop table made from the on-loop conditions.
#include <algorithm>
#include <limits>

#include "app/CRunApp.h"
#include "base/TextCase.h"
#include "events/CEventAssembly.h"
#include "events/CEventProgram.h"
#include "events/EventRecords.h"
#include "extensions/CExtLoader.h"
#include "run/CObjInfo.h"
#include "run/CRun.h"

namespace {
constexpr int32_t CODE_END_OF_CHILDREN = eventCode(objtype::SYSTEM, -42);
constexpr int16_t ACT_RUN_CHILD_EVENTS = 43;
// An entry is two 32-bit offsets.
constexpr size_t ENTRY_BYTES = 8;
constexpr int TYPES_WITH_COUNTS = CEventProgram::NUM_CONDITION_TYPES;
// The start of a block not laid out yet.
constexpr size_t NO_BLOCK = std::numeric_limits<size_t>::max();

bool isSeparator(int32_t code) {
    return code == syscode::OR || code == syscode::OR_LOGICAL;
}
}  // namespace

// The condition count of a type comes from the event header (types -7 to 9) or from the
// extension; types without either have only the common conditions. Values from the file that are
// negative count as none.
size_t CEventAssembly::conditionSlots(int type) const {
    int32_t count = 0;
    if (type >= objtype::FIRST && type < objtype::FIRST + TYPES_WITH_COUNTS)
        count = ev.conditionCount(type);
    else if (type >= objtype::FIRST_EXTENSION && run.rhApp && run.rhApp->extLoader)
        count = run.rhApp->extLoader->getNumberOfConditions(type);
    return static_cast<size_t>(std::max(count, 0));
}

size_t CEventAssembly::objectBlockSlots(const CObjInfo& oil) const {
    return conditionSlots(oil.oilType) + COMMON_CONDITION_SLOTS;
}

// The special types' blocks come first. An object info gets its own block only when the
// counting walk lists one of its conditions (blockOf), so that the layout grows with the
// program rather than with the application's object infos; the others share one empty block
// (placeUnlistedObjectInfos).
void CEventAssembly::layoutBlocks() {
    blockStart.clear();
    blockSize.clear();
    slotsLaidOut = 0;
    for (int type = objtype::FIRST; type < 0; ++type) addBlock(conditionSlots(type));
    blockStart.resize(SPECIAL_BLOCKS + run.rhOiList.size(), NO_BLOCK);
    blockSize.resize(blockStart.size(), 0);
    counts.assign(slotsLaidOut + 1, 0);
}

void CEventAssembly::addBlock(size_t size) {
    blockStart.push_back(slotsLaidOut);
    blockSize.push_back(size);
    slotsLaidOut += size;
}

// The block of an object info, laid out after the last one on its first use by the counting
// walk; the last condition of a block falls one slot past it, hence the extra count.
size_t CEventAssembly::blockOf(Pass pass, const CObjInfo& oil) {
    const size_t block = SPECIAL_BLOCKS + static_cast<size_t>(oil.oilIndex);
    if (pass != Pass::Count || block >= blockStart.size() || blockStart[block] != NO_BLOCK)
        return block;
    blockStart[block] = slotsLaidOut;
    blockSize[block] = objectBlockSlots(oil);
    slotsLaidOut += blockSize[block];
    counts.resize(slotsLaidOut + 1, 0);
    return block;
}

// The object infos without a listed condition share one block of empty slots at the end, as
// long as the largest of theirs: every lookup in it answers "no list", as an own block would.
void CEventAssembly::placeUnlistedObjectInfos() {
    size_t largest = 0;
    for (size_t block = SPECIAL_BLOCKS; block < blockStart.size(); ++block) {
        if (blockStart[block] != NO_BLOCK) continue;
        blockStart[block] = slotsLaidOut;
        blockSize[block] = objectBlockSlots(*run.rhOiList[block - SPECIAL_BLOCKS]);
        largest = std::max(largest, blockSize[block]);
    }
    slotsLaidOut += largest;
}

// Condition -number uses slot number of its block; numbers outside the block, and object infos
// not yet laid out, have no list.
std::optional<size_t> CEventAssembly::slotOf(size_t block, int32_t number) const {
    if (block >= blockStart.size() || blockStart[block] == NO_BLOCK || number < 1 ||
        static_cast<size_t>(number) > blockSize[block])
        return std::nullopt;
    return blockStart[block] + static_cast<size_t>(number);
}

// Each group is listed by the first condition of each of its blocks (the whole group, or each
// OR block). The counting walk also settles the group's OR flags and renumbers for-each
// conditions, so that the filling walk sees the same codes.
void CEventAssembly::listGroups(Pass pass) {
    for (tagEVG g = ev.firstGroup(); !g.isEnd(); g = g.next()) {
        if (pass == Pass::Count) g.setEvgFlags(g.evgFlags() & ~evgflags::ORINGROUP);
        bool firstOfBlock = true;
        int32_t firstSeparator = 0;
        tagEVT c = g.firstCondition();
        for (int i = 0; i < g.evgNCond(); ++i, c = c.next()) {
            if (pass == Pass::Count) {
                if (renumbering) renumberForEach(c);
                if (isSeparator(c.evtCode())) rewriteSeparator(g, c, firstSeparator);
            }
            const int32_t code = c.evtCode();
            if (code == CODE_END_OF_CHILDREN)
                endChildList(pass, g);
            else if (firstOfBlock)
                listCondition(pass, g, c);
            firstOfBlock = isSeparator(code);
        }
        if (pass == Pass::Fill && (g.evgFlags() & evgflags::HASCHILDREN)) openChildList(g);
    }
}

// Every separator of a group takes the kind of its first one.
void CEventAssembly::rewriteSeparator(tagEVG group, tagEVT cnd, int32_t& firstSeparator) {
    if (firstSeparator != 0) {
        cnd.setEvtCode(firstSeparator);
        return;
    }
    firstSeparator = cnd.evtCode();
    uint16_t flags = group.evgFlags() | evgflags::ORINGROUP;
    if (firstSeparator == syscode::OR_LOGICAL) flags |= evgflags::ORLOGICAL;
    group.setEvgFlags(flags);
}

void CEventAssembly::listCondition(Pass pass, tagEVG group, tagEVT cnd) {
    const uint32_t g = ev.offsetOf(group.ptr), c = ev.offsetOf(cnd.ptr);
    if (cnd.evtFlags() & tagEVT::EVFLAGS_ALWAYS) listAlwaysOrChild(pass, group, g, c);
    const int16_t type = cnd.evtType();
    const int32_t number = -cnd.evtNum();
    if (type >= objtype::FIRST && type < 0) {
        const size_t block = static_cast<size_t>(type - objtype::FIRST);
        if (auto slot = slotOf(block, number)) listInSlot(pass, *slot, g, c);
        if (pass == Pass::Fill && cnd.evtCode() == syscode::ON_LOOP) registerOnLoop(group, cnd);
        return;
    }
    if (type < objtype::ACTIVE) return;
    auto listFor = [&](const CObjInfo* oil) {
        if (auto slot = slotOf(blockOf(pass, *oil), number)) listInSlot(pass, *slot, g, c);
    };
    const std::vector<CObjInfo*> own = objectInfos(cnd.evtOiList());
    for (const CObjInfo* oil : own) listFor(oil);
    // A collision is also an event of the other side's object infos.
    if (cnd.evtNum() != objevent::COLLISION) return;
    if (const auto other = objectParam(cnd, 0))
        for (const CObjInfo* oil : objectInfos(other->oiList))
            if (std::find(own.begin(), own.end(), oil) == own.end()) listFor(oil);
}

void CEventAssembly::listInSlot(Pass pass, size_t slot, uint32_t group, uint32_t cnd) {
    if (pass == Pass::Count) {
        ++counts[slot];
        return;
    }
    if (filled[slot] >= counts[slot]) return;
    const size_t at = ev.listPointers[slot] / 4 + filled[slot] * 2;
    ev.eventPointers[at] = group;
    ev.eventPointers[at + 1] = cnd;
    ++filled[slot];
}

// Groups of the always list are evaluated every tick; child groups, only when their parent
// asks, from the child list of the innermost open parent.
void CEventAssembly::listAlwaysOrChild(Pass pass, tagEVG group, uint32_t g, uint32_t c) {
    const bool child = (group.evgFlags() & evgflags::ISCHILD) != 0;
    if (pass == Pass::Count) {
        ++alwaysAndChildCount;
        if (!child) ++alwaysCount;
        return;
    }
    if (child) {
        if (!childBuilders.empty()) {
            childBuilders.back().entries.push_back(g);
            childBuilders.back().entries.push_back(c);
        }
        return;
    }
    if (alwaysFilled >= alwaysCount) return;
    ev.eventPointers[alwaysFilled * 2] = g;
    ev.eventPointers[alwaysFilled * 2 + 1] = c;
    ++alwaysFilled;
}

// The end of a parent's child events: its list is placed in the child area and the parent's
// run-child-events action learns where. A marker without an open parent places nothing.
void CEventAssembly::endChildList(Pass pass, tagEVG group) {
    if (pass == Pass::Count) {
        ++alwaysAndChildCount;
        group.setEvgFlags(group.evgFlags() | evgflags::INACTIVE);
        return;
    }
    if (childBuilders.empty()) return;
    ChildBuilder builder = std::move(childBuilders.back());
    childBuilders.pop_back();
    const size_t bytes = builder.entries.size() * 4 + ENTRY_BYTES;
    // The count leaves room for every list; the test keeps a miscount inside the area.
    if (bytes > childAreaEnd - childOffset) return;
    if (builder.parentParam)
        eventParam(builder.parentParam).setDataInt(0, static_cast<int32_t>(childOffset));
    const size_t at = childOffset / 4;
    std::copy(builder.entries.begin(), builder.entries.end(), ev.eventPointers.begin() + at);
    ev.eventPointers[at + builder.entries.size()] = CEventProgram::LIST_END;
    ev.eventPointers[at + builder.entries.size() + 1] = CEventProgram::LIST_END;
    childOffset += bytes;
}

// The builder and the parent's parameter go on the stack together, so a parent without a
// run-child-events action never takes another parent's parameter.
void CEventAssembly::openChildList(tagEVG group) {
    ChildBuilder builder;
    tagEVT act = ev.evg_FindAction(group, 1);
    for (int i = 0; i < group.evgNAct(); ++i, act = act.next()) {
        if (act.evtType() != objtype::SYSTEM || act.evtNum() != ACT_RUN_CHILD_EVENTS) continue;
        const std::optional<eventParam> p = findParam(act, 0);
        if (p && p->evpCode() == paramcode::CHILD_OBJECTS) builder.parentParam = p->ptr;
        break;
    }
    childBuilders.push_back(std::move(builder));
}

// Each list gets (entries + 1) entries, the last one its end; the always list and the child
// lists come first.
void CEventAssembly::allocateLists() {
    placeUnlistedObjectInfos();
    ev.listPointers.assign(slotsLaidOut + 1, 0);
    counts.resize(slotsLaidOut + 1, 0);
    filled.assign(slotsLaidOut + 1, 0);
    childAreaEnd = (static_cast<size_t>(alwaysAndChildCount) + 1) * ENTRY_BYTES;
    size_t offset = childAreaEnd;
    for (size_t slot = 0; slot < counts.size(); ++slot) {
        if (counts[slot] == 0) continue;
        ev.listPointers[slot] = static_cast<uint32_t>(offset);
        offset += (static_cast<size_t>(counts[slot]) + 1) * ENTRY_BYTES;
    }
    ev.eventPointers.assign(offset / 4, CEventProgram::LIST_END);
    childOffset = (static_cast<size_t>(alwaysCount) + 1) * ENTRY_BYTES;
    alwaysFilled = 0;
    childBuilders.clear();
    run.rh4PosOnLoop.clear();
    run.rh4ComplexOnLoop = false;
}

// An on-loop condition with a constant name: its group joins the fast-loop record of that name,
// and every start-loop action of that name keeps the record's number (counted from 1).
void CEventAssembly::registerOnLoop(tagEVG group, tagEVT cnd) {
    const std::optional<eventParam> p = findParam(cnd, 0);
    const std::optional<std::string> name = p ? constantName(*p) : std::nullopt;
    if (!name) {
        run.rh4ComplexOnLoop = true;
        return;
    }
    int32_t loopIndex = -1;
    run.addFastLoop(*name, &loopIndex);
    auto& table = run.rh4PosOnLoop;
    const auto found = std::find_if(table.begin(), table.end(), [&](const auto& record) {
        return text::compareCaseInsensitive(record->name, *name) == 0;
    });
    const size_t index = static_cast<size_t>(found - table.begin());
    if (found == table.end()) {
        auto record = std::make_unique<CPosOnLoop>();
        record->name = *name;
        record->indexFastLoop = loopIndex;
        record->list = {-1};
        table.push_back(std::move(record));
    }
    CPosOnLoop& record = *table[index];
    const int32_t g = static_cast<int32_t>(ev.offsetOf(group.ptr));
    const int32_t orGroup = (group.evgFlags() & evgflags::ORINGROUP) ? 1 : 0;
    const size_t n = record.list.size();
    if (n < 3 || record.list[n - 3] != g) {
        record.list.back() = g;
        record.list.push_back(orGroup);
        record.list.push_back(-1);
    }
    record.orFlag |= static_cast<uint8_t>(orGroup);
    // A number that does not fit the parameter's word leaves the action finding the loop by name.
    if (index + 1 > static_cast<size_t>(std::numeric_limits<int16_t>::max())) return;
    for (StartLoop& start : startLoops)
        if (text::compareCaseInsensitive(start.name, *name) == 0)
            eventParam(start.param).setDataShort(0, static_cast<int16_t>(index + 1));
}
