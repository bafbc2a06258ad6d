// Routines given records that lack the parameters they read: the program check verifies each
// parameter but not which ones a routine expects, so every routine must stay inside its record
// (each record here sits in a buffer of its own size, watched by the address sanitizer).
#include "ObjectRoutineFixture.h"
#include "events/RoutineTables.h"

using namespace objfix;

namespace {

struct Family {
    int16_t type;
    int conditions;  // numbers -1 to -conditions
    int actions;     // numbers 0 to actions - 1
};

// The special types, and the common set of the active type.
constexpr Family kFamilies[] = {{-7, 6, 11},  {-6, 12, 2},  {-5, 23, 2}, {-4, 8, 3},
                                {-3, 10, 21}, {-2, 9, 0},   {-1, 43, 45}, {TYPE_ACTIVE, 80, 80}};

TEST(MalformedRecords, RoutinesWithoutTheirParametersStayInsideTheRecord) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    for (const Family& f : kFamilies) {
        for (int n = 1; n <= f.conditions; ++n) {
            if (!hasConditionRoutine(f.type, -n)) continue;
            SCOPED_TRACE(::testing::Message() << "condition " << f.type << " " << -n);
            EventRecord r = condition(f.type, static_cast<int16_t>(-n));
            if (f.type >= 0) r.oiList = g.index(g.hero);
            g.nextEvent();
            g.poll(r);
            g.nextEvent();
            g.raise(r);
        }
        for (int n = 0; n < f.actions; ++n) {
            if (!hasActionRoutine(f.type, n)) continue;
            SCOPED_TRACE(::testing::Message() << "action " << f.type << " " << n);
            EventRecord r = action(f.type, static_cast<int16_t>(n));
            if (f.type >= 0) r.oiList = g.index(g.hero);
            // Frame changes and pauses only set the quit code; keep the frame running.
            g.act(r);
            g.run().rhQuit = 0;
        }
    }
}

}  // namespace
