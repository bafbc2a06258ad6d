// Activation and deactivation of group blocks. The walks keep one entry per nested block they
// enter instead of recursing, so a program of deeply nested blocks costs no stack.
#include "events/routines/SystemGroups.h"

#include <vector>

#include "events/CEventProgram.h"
#include "events/routines/SystemRoutines.h"

namespace {

constexpr int32_t CODE_BLOCK_START = eventCode(objtype::SYSTEM, -10);
constexpr int32_t CODE_BLOCK_END = eventCode(objtype::SYSTEM, -11);
constexpr int32_t CODE_ON_ACTIVATION = eventCode(objtype::SYSTEM, -23);
constexpr int32_t CODE_CHILD_END = eventCode(objtype::SYSTEM, -42);

constexpr uint16_t PARENT_INACTIVE = CEventProgram::GROUP_PARENT_INACTIVE;
constexpr uint16_t BLOCK_INACTIVE = CEventProgram::GROUP_INACTIVE;

int32_t firstCode(tagEVG g) {
    return g.evgNCond() > 0 ? g.firstCondition().evtCode() : 0;
}
bool isBlockStart(tagEVG g) {
    return firstCode(g) == CODE_BLOCK_START;
}
bool isBlockEnd(tagEVG g) {
    return firstCode(g) == CODE_BLOCK_END;
}

// The block flags in the data word of a start group's first parameter (the load check makes
// sure a start group has it).
uint16_t blockFlags(tagEVG start) {
    return static_cast<uint16_t>(start.firstCondition().firstParam().dataShort(0));
}
void setBlockFlags(tagEVG start, uint16_t flags) {
    start.firstCondition().firstParam().setDataShort(0, static_cast<int16_t>(flags));
}

void setFlag(tagEVG g, uint16_t flag) {
    g.setEvgFlags(g.evgFlags() | flag);
}
void clearFlag(tagEVG g, uint16_t flag) {
    g.setEvgFlags(g.evgFlags() & ~flag);
}

// One block being walked: its nesting count, and whether it stays inactive (an enclosing block
// is inactive) or is being activated.
struct ActivationWalk {
    bool staysInactive;
    int depth;
};

void enterBlock(std::vector<ActivationWalk>& walks, tagEVG start) {
    const bool staysInactive = (blockFlags(start) & PARENT_INACTIVE) != 0;
    if (!staysInactive) clearFlag(start, evgflags::INACTIVE);
    walks.push_back({staysInactive, 1});
}

// Nested blocks inactive themselves keep their groups as they are; the groups marking the end
// of child events stay inactive; on-group-activation groups fire again.
void activationWalk(tagEVG start) {
    std::vector<ActivationWalk> walks;
    enterBlock(walks, start);
    for (tagEVG g = start.next(); !g.isEnd(); g = g.next()) {
        ActivationWalk& walk = walks.back();
        if (isBlockStart(g)) {
            if (walk.staysInactive) {
                ++walk.depth;
                continue;
            }
            if (walk.depth == 1) setBlockFlags(g, blockFlags(g) & ~PARENT_INACTIVE);
            if (blockFlags(g) & BLOCK_INACTIVE)
                ++walk.depth;
            else
                enterBlock(walks, g);
        } else if (isBlockEnd(g)) {
            if (--walk.depth > 0) continue;
            if (!walk.staysInactive) clearFlag(g, evgflags::INACTIVE);
            walks.pop_back();
            if (walks.empty()) return;
        } else if (firstCode(g) == CODE_CHILD_END) {
            setFlag(g, evgflags::INACTIVE);
        } else if (!walk.staysInactive && walk.depth == 1) {
            clearFlag(g, evgflags::INACTIVE);
            if (firstCode(g) == CODE_ON_ACTIVATION) clearFlag(g, evgflags::ONCE);
        }
    }
}

// Nested blocks already inactive (themselves or through a parent) are passed over; the others
// are deactivated as well.
void deactivationWalk(tagEVG start) {
    std::vector<int> depths{1};
    setFlag(start, evgflags::INACTIVE);
    for (tagEVG g = start.next(); !g.isEnd(); g = g.next()) {
        int& depth = depths.back();
        if (isBlockStart(g)) {
            const uint16_t before = blockFlags(g);
            if (depth == 1) setBlockFlags(g, before | PARENT_INACTIVE);
            if (before & (PARENT_INACTIVE | BLOCK_INACTIVE)) {
                ++depth;
            } else {
                setFlag(g, evgflags::INACTIVE);
                depths.push_back(1);
            }
        } else if (isBlockEnd(g)) {
            if (--depth > 0) continue;
            setFlag(g, evgflags::INACTIVE);
            depths.pop_back();
            if (depths.empty()) return;
        } else if (depth == 1) {
            setFlag(g, evgflags::INACTIVE);
        }
    }
}

}  // namespace

namespace sysgroups {

std::optional<tagEVG> referencedBlock(CEventProgram& program, tagEVT record) {
    const std::optional<eventParam> p = findParam(record, 0, 4);
    if (!p) return std::nullopt;
    const auto begin = reinterpret_cast<uintptr_t>(program.pEvents.data());
    const auto size = static_cast<int64_t>(program.pEvents.size());
    const auto at = reinterpret_cast<uintptr_t>(p->ptr);
    if (at < begin || static_cast<int64_t>(at - begin) >= size) return std::nullopt;
    const int64_t target = static_cast<int64_t>(at - begin) + p->dataInt(0);
    if (target < 0 || target >= size) return std::nullopt;
    const uint8_t* wanted = program.pEvents.data() + target;
    for (tagEVG g = program.firstGroup(); !g.isEnd() && g.ptr <= wanted; g = g.next())
        if (g.ptr == wanted) return isBlockStart(g) ? std::optional<tagEVG>(g) : std::nullopt;
    return std::nullopt;
}

void activateBlock(tagEVG start) {
    const uint16_t flags = blockFlags(start);
    setBlockFlags(start, flags & ~BLOCK_INACTIVE);
    if (flags & BLOCK_INACTIVE) activationWalk(start);
}

void deactivateBlock(tagEVG start) {
    const uint16_t flags = blockFlags(start);
    setBlockFlags(start, flags | BLOCK_INACTIVE);
    if (!(flags & (PARENT_INACTIVE | BLOCK_INACTIVE))) deactivationWalk(start);
}

}  // namespace sysgroups
