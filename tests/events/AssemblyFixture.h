#pragma once
// A running frame whose event program is written by the test, for the assembly tests: actives
// A, B and C carrying qualifier 3, an active M whose objects have movements, an active N shown
// by a sprite, and a counter K; the lists read back as (group, condition) indexes.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "FrameEventsWriter.h"
#include "SelectionFixture.h"
#include "events/CEventProgram.h"
#include "run/CObjInfo.h"

namespace asmfix {

constexpr int16_t PLAYER = -7, KEYBOARD = -6, CREATE = -5, TIMER = -4, SYSTEM = -1;
constexpr int16_t ACTIVE = 2, COUNTER = 7;
// Object-info handles, in the order the game adds them.
constexpr int16_t A = 0, B = 1, C = 2, M = 3, N = 4, K = 5;
// Qualifier 3 of actives: A, B and C.
constexpr int16_t QUAL = static_cast<int16_t>(0x8003);
constexpr uint32_t OE_MOVEMENTS = 0x10;

// A listed event: the group's index in the program and the condition's index in the group.
struct Listed {
    int group;
    int condition;
    bool operator==(const Listed&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Listed& l) {
    return os << "(" << l.group << ", " << l.condition << ")";
}
using Lists = std::vector<Listed>;

class AssembledGame {
  public:
    explicit AssembledGame(const std::vector<GroupRecord>& groups,
                           EventHeaderRecord header = eventHeaderWithCounts()) {
        GameWriter w;
        w.addObject(selfix::carrying("A", ACTIVE, {3}));
        w.addObject(selfix::carrying("B", ACTIVE, {3}));
        w.addObject(selfix::carrying("C", ACTIVE, {3}));
        w.addObject(selfix::carrying("M", ACTIVE, {}, OE_MOVEMENTS));
        w.addActive("N", {w.addImage(8, 8)}, 0, true);
        w.addCounter("K", 0, 0, 10);
        GameFrame frame;
        frame.place(A).place(B, 20).place(C, 40).place(M, 60).place(N, 80).place(K, 100);
        header.qualifiers = {{QUAL, ACTIVE}};
        setFrameProgram(frame, groups, header);
        w.addFrame(frame);
        harness = std::make_unique<runfix::RunHarness>(w.build());
        started = harness->loaded && harness->start();
    }

    void assemble() { events().assemblePrograms(); }
    CRun& run() { return harness->run(); }
    CEventProgram& events() { return harness->runner->events(); }
    CObjInfo& oil(int16_t handle) { return *run().getOIListFromHandle(handle); }
    int16_t index(int16_t handle) { return static_cast<int16_t>(oil(handle).oilIndex); }
    CObject* object(int16_t handle) { return run().getObject(oil(handle).oilObject); }

    tagEVG group(int n) {
        tagEVG g = events().firstGroup();
        for (int i = 0; i < n; ++i) g = g.next();
        return g;
    }
    // Conditions and actions of a group, counted together from its first condition.
    tagEVT record(int g, int n) {
        tagEVT r = group(g).firstCondition();
        for (int i = 0; i < n; ++i) r = r.next();
        return r;
    }
    tagEVT action(int g, int n) { return record(g, group(g).evgNCond() + n); }

    // A list of eventPointers (null: none).
    Lists entries(const uint32_t* list) {
        Lists out;
        for (; list && *list != 0xFFFFFFFF; list += 2) out.push_back(find(list[0], list[1]));
        return out;
    }
    Lists atOffset(uint32_t offset) {
        return offset == 0 ? Lists{} : entries(events().eventPointers.data() + offset / 4);
    }
    // The list of condition -n for an object info / a special type.
    Lists objectList(int16_t handle, int n) {
        return atOffset(events().listPointers[oil(handle).oilEvents / 4 + static_cast<size_t>(n)]);
    }
    Lists globalList(int type, int n) { return atOffset(events().rhEvents[-type][n]); }

    std::unique_ptr<runfix::RunHarness> harness;
    bool started = false;

  private:
    Listed find(uint32_t groupOffset, uint32_t cndOffset) {
        int gi = 0;
        for (tagEVG g = events().firstGroup(); !g.isEnd(); g = g.next(), ++gi) {
            if (events().offsetOf(g.ptr) != groupOffset) continue;
            tagEVT c = g.firstCondition();
            for (int ci = 0; ci < g.evgNCond(); ++ci, c = c.next())
                if (events().offsetOf(c.ptr) == cndOffset) return {gi, ci};
            return {gi, -1};
        }
        return {-1, -1};
    }
};

inline GroupRecord group(std::vector<EventRecord> conditions, std::vector<EventRecord> actions = {},
                         uint16_t flags = 0) {
    return eventGroup(std::move(conditions), std::move(actions), flags);
}
inline EventRecord always(EventRecord cnd) {
    return alwaysCondition(std::move(cnd));
}

}  // namespace asmfix
