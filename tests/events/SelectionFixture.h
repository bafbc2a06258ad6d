#pragma once
// A running frame with a few object infos carrying qualifiers, for the selection, qualifier
// and run-service tests: a game made by the game writer, run through the frame runner.

#include <gtest/gtest.h>

#include <vector>

#include "../run/RunFixture.h"
#include "GameWriter.h"
#include "events/CEventProgram.h"
#include "run/CObjInfo.h"

namespace selfix {

constexpr int16_t TYPE_ACTIVE = 2, TYPE_COUNTER = 7;
constexpr uint32_t DONT_CREATE_AT_START = 0x20000;

// An object info of a type whose definition carries the qualifiers (up to 8).
inline objw::ObjectInfoRecord carrying(const std::string& name, int16_t type,
                                       std::vector<int16_t> qualifiers, uint32_t oeFlags = 0) {
    objw::ObjectCommonRecord oc;
    oc.oeFlags = oeFlags;
    oc.flags2 = 0x8;  // visible at start
    oc.qualifiers.fill(-1);
    for (size_t i = 0; i < qualifiers.size() && i < 8; ++i) oc.qualifiers[i] = qualifiers[i];
    objw::ObjectInfoRecord oi;
    oi.type = type;
    oi.name = name;
    oi.definition = objw::objectCommon(oc);
    return oi;
}

// Definitions load with the frames that place them: every object info is placed, "A" and the
// counter "K" (neither created at start) without getting an instance.
// The game: object infos "A" (qualifier 3, no instance), "B" (qualifiers 3 and 5, two
// instances), "C" (qualifier 3, three instances), "K" (a counter with qualifier 3) and "D" (no
// qualifier, one instance). The header names qualifier 3 of actives, qualifier 3 of counters and
// qualifier 9 of actives, which no object info carries.
struct QualifiedGame {
    QualifiedGame() {
        GameWriter w;
        a = w.addObject(carrying("A", TYPE_ACTIVE, {3}, DONT_CREATE_AT_START));
        b = w.addObject(carrying("B", TYPE_ACTIVE, {5, 3}));
        c = w.addObject(carrying("C", TYPE_ACTIVE, {3}));
        k = w.addObject(carrying("K", TYPE_COUNTER, {3}, DONT_CREATE_AT_START));
        d = w.addObject(carrying("D", TYPE_ACTIVE, {}));
        GameFrame frame;
        frame.events->nPlayers = 2;
        frame.events->qualifiers = {{static_cast<int16_t>(0x8003), TYPE_ACTIVE},
                                    {static_cast<int16_t>(0x8003), TYPE_COUNTER},
                                    {static_cast<int16_t>(0x8009), TYPE_ACTIVE}};
        frame.place(a).place(k).place(b, 10, 10).place(b, 20, 10).place(c, 30, 10).place(c, 40, 10);
        frame.place(c, 50, 10).place(d, 60, 10);
        w.addFrame(frame);
        harness = std::make_unique<runfix::RunHarness>(w.build());
        started = harness->loaded && harness->start();
    }
    CRun& run() { return harness->run(); }
    CEventProgram& events() { return harness->runner->events(); }
    CObjInfo& oil(int16_t handle) { return *run().getOIListFromHandle(handle); }
    int16_t index(int16_t handle) { return static_cast<int16_t>(oil(handle).oilIndex); }
    // The objects a walk yields, as object numbers.
    std::vector<int> walk(int16_t oiList) {
        std::vector<int> numbers;
        for (CObject* ho = events().evt_FirstObject(oiList); ho; ho = events().evt_NextObject())
            numbers.push_back(ho->hoNumber);
        return numbers;
    }
    // The object numbers of an object info's instances, newest first.
    std::vector<int> instances(int16_t handle) {
        std::vector<int> numbers;
        for (CObject* ho = run().getObject(oil(handle).oilObject); ho;
             ho = run().getObject(ho->hoNumNext))
            numbers.push_back(ho->hoNumber);
        return numbers;
    }
    // Starts the evaluation of a new event: every selection goes stale.
    void nextEvent() { ++events().rh2EventCount; }

    int16_t a = 0, b = 0, c = 0, k = 0, d = 0;
    static constexpr int16_t QUAL_ACTIVES = static_cast<int16_t>(0x8000);
    static constexpr int16_t QUAL_COUNTERS = static_cast<int16_t>(0x8001);
    static constexpr int16_t QUAL_NOBODY = static_cast<int16_t>(0x8002);
    std::unique_ptr<runfix::RunHarness> harness;
    bool started = false;
};

}  // namespace selfix
