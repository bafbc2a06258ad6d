#include <functional>
#include <tuple>

#include "EventWriter.h"
#include "SelectionFixture.h"
#include "events/EventObjects.h"
#include "events/routines/CommonRoutines.h"
#include "run/CRVal.h"

using selfix::QualifiedGame;

namespace {

// An action record of an active object type acting on an object list.
struct ActionBytes {
    explicit ActionBytes(int16_t oiList) {
        EventRecord r = action(selfix::TYPE_ACTIVE, 80);
        r.oiList = oiList;
        bytes = eventRecordBytes(r, false);
    }
    tagEVT evt() { return tagEVT(bytes.data()); }
    Bytes bytes;
};

// Runs one group's actions the way the action runner does: a first pass, then further passes
// while an action has objects left. `routine` is what the action routines do in one pass.
int runPasses(CEventProgram& ev, const std::function<void()>& routine) {
    ++ev.rh2ActionCount;
    ev.rh2ActionLoop = false;
    ev.rh2ActionOn = true;
    ev.rh2ActionLoopCount = 0;
    int passes = 1;
    routine();
    while (ev.rh2ActionLoop && passes < 50) {
        ev.rh2ActionLoop = false;
        ++ev.rh2ActionLoopCount;
        ++passes;
        routine();
    }
    ev.rh2ActionOn = false;
    return passes;
}

// One action routine call as the runner makes it: the pass flag cleared first.
CObject* handOut(CEventProgram& ev, tagEVT act) {
    act.setEvtFlags(act.evtFlags() & ~tagEVT::ACTFLAGS_REPEAT);
    return ev.get_ActionObjects(act);
}

int numberOf(const CObject* ho) {
    return ho ? ho->hoNumber : -1;
}

// Selects exactly the given objects of an object info for the current event.
void selectOnly(QualifiedGame& g, int16_t handle, const std::vector<int>& numbers) {
    g.events().deselectThem(g.index(handle));
    for (int n : numbers) g.events().evt_AddCurrentObject(g.run().getObject(n));
}

// A new event whose conditions kept every object of C; answers them.
std::vector<int> selectAllOfC(QualifiedGame& g) {
    g.nextEvent();
    const std::vector<int> cs = g.instances(g.c);
    selectOnly(g, g.c, cs);
    return cs;
}

}  // namespace

TEST(Iteration, ActionRunsOncePerSelectedObjectAndTheLastPassHasNoneLeft) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    const std::vector<int> cs = selectAllOfC(g);
    ActionBytes act(g.index(g.c));
    std::vector<int> handed;
    std::vector<bool> repeat;
    const int passes = runPasses(g.events(), [&] {
        handed.push_back(numberOf(handOut(g.events(), act.evt())));
        repeat.push_back(act.evt().evtFlags() & tagEVT::ACTFLAGS_REPEAT);
    });
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(handed, cs);
    EXPECT_EQ(repeat, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(act.evt().evtFlags() & tagEVT::ACTFLAGS_NOOBJECT, 0);
}

TEST(Iteration, ShorterListStartsAgainWhileTheLongerKeepsThePassesGoing) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    const std::vector<int> cs = selectAllOfC(g), bs = g.instances(g.b);
    selectOnly(g, g.b, bs);
    ActionBytes act(g.index(g.c));
    std::vector<int> fromC, fromB;
    const int passes = runPasses(g.events(), [&] {
        fromC.push_back(numberOf(handOut(g.events(), act.evt())));
        fromB.push_back(numberOf(g.events().get_ParamActionObjects(g.index(g.b), act.evt())));
    });
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(fromC, cs);
    EXPECT_EQ(fromB, (std::vector<int>{bs[0], bs[1], bs[0]}));
}

TEST(Iteration, StaleSelectionRunsOncePerExistingObject) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    g.nextEvent();  // nothing touched C in this event
    ActionBytes act(g.index(g.c));
    std::vector<int> handed;
    runPasses(g.events(), [&] { handed.push_back(numberOf(handOut(g.events(), act.evt()))); });
    EXPECT_EQ(handed, g.instances(g.c));
}

// An action finds nothing in a current empty selection; an expression asking first for the same
// object info falls back to its first object.
TEST(Iteration, EmptySelectionStopsActionsButNotExpressions) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    g.nextEvent();
    selectOnly(g, g.c, {});
    ActionBytes act(g.index(g.c));
    std::vector<int> handed;
    EXPECT_EQ(
        runPasses(g.events(), [&] { handed.push_back(numberOf(handOut(g.events(), act.evt()))); }),
        1);
    EXPECT_EQ(handed, std::vector<int>{-1});
    EXPECT_NE(act.evt().evtFlags() & tagEVT::ACTFLAGS_NOOBJECT, 0);

    handed.clear();
    runPasses(g.events(),
              [&] { handed.push_back(numberOf(g.events().get_ExpressionObjects(g.index(g.c)))); });
    EXPECT_EQ(handed, std::vector<int>{g.instances(g.c)[0]}) << "the first object";

    // A later object found clears the no-object flag again.
    selectOnly(g, g.c, {g.instances(g.c)[1]});
    runPasses(g.events(), [&] { handOut(g.events(), act.evt()); });
    EXPECT_EQ(act.evt().evtFlags() & tagEVT::ACTFLAGS_NOOBJECT, 0);
}

TEST(Iteration, QualifierHandsOutItsObjectInfosInPairOrder) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    const std::vector<int> bs = g.instances(g.b), cs = g.instances(g.c);
    ActionBytes act(QualifiedGame::QUAL_ACTIVES);
    std::vector<int> handed;
    auto collect = [&] {
        handed.clear();
        return runPasses(g.events(),
                         [&] { handed.push_back(numberOf(handOut(g.events(), act.evt()))); });
    };

    g.nextEvent();
    selectOnly(g, g.b, {bs[1]});
    selectOnly(g, g.c, {cs[2], cs[0]});
    EXPECT_EQ(collect(), 3);
    EXPECT_EQ(handed, (std::vector<int>{bs[1], cs[2], cs[0]}));

    g.nextEvent();  // nothing selected by the conditions: every object of every object info
    EXPECT_EQ(collect(), 5);
    EXPECT_EQ(handed, (std::vector<int>{bs[0], bs[1], cs[0], cs[1], cs[2]}));

    g.nextEvent();  // current and empty everywhere: nothing
    g.events().evt_DeleteCurrentQualifier(QualifiedGame::QUAL_ACTIVES);
    EXPECT_EQ(collect(), 1);
    EXPECT_EQ(handed, std::vector<int>{-1});

    // Paired with a plain object info of one object, that object comes every pass.
    g.nextEvent();
    selectOnly(g, g.c, {cs[1], cs[2]});
    std::vector<int> fromD;
    handed.clear();
    runPasses(g.events(), [&] {
        handed.push_back(numberOf(handOut(g.events(), act.evt())));
        fromD.push_back(numberOf(g.events().get_ParamActionObjects(g.index(g.d), act.evt())));
    });
    EXPECT_EQ(handed, (std::vector<int>{cs[1], cs[2]})) << "B untouched: only C's selection";
    EXPECT_EQ(fromD, std::vector<int>(2, g.instances(g.d)[0]));
}

TEST(Iteration, ExpressionsInConditionsReadTheFirstSelectedOrFirstObject) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    CEventProgram& ev = g.events();
    const std::vector<int> bs = g.instances(g.b), cs = g.instances(g.c);
    struct Case {
        const char* what;
        std::function<void()> select;
        int16_t oiList;
        int expected;
    };
    const Case cases[] = {
        {"stale", [] {}, g.index(g.c), cs[0]},
        {"selected",
         [&] {
             selectOnly(g, g.c, {cs[2], cs[1]});
         },
         g.index(g.c), cs[2]},
        {"current and empty", [&] { selectOnly(g, g.c, {}); }, g.index(g.c), cs[0]},
        {"no objects", [] {}, g.index(g.a), -1},
        {"no object list", [] {}, -1, -1},
        {"qualifier stale", [] {}, QualifiedGame::QUAL_ACTIVES, bs[0]},
        {"qualifier selected",
         [&] {
             selectOnly(g, g.b, {});
             selectOnly(g, g.c, {cs[1]});
         },
         QualifiedGame::QUAL_ACTIVES, cs[1]},
        {"qualifier of nobody", [] {}, QualifiedGame::QUAL_NOBODY, -1},
    };
    for (const Case& c : cases) {
        g.nextEvent();
        c.select();
        EXPECT_EQ(numberOf(ev.get_ExpressionObjects(c.oiList)), c.expected) << c.what;
    }
}

// Objects are held by number: one killed between passes (or whose slot another object info took
// meanwhile) ends the iteration instead of being handed out.
TEST(Iteration, ObjectGoneBetweenPassesEndsTheIteration) {
    for (bool reuseSlot : {false, true}) {
        QualifiedGame g;
        ASSERT_TRUE(g.started);
        const std::vector<int> cs = selectAllOfC(g);
        ActionBytes act(g.index(g.c));
        std::vector<int> handed;
        runPasses(g.events(), [&] {
            handed.push_back(numberOf(handOut(g.events(), act.evt())));
            if (handed.size() != 1) return;
            g.run().f_KillObject(cs[1], false);
            if (reuseSlot) {
                ASSERT_EQ(g.run().f_CreateObject(-1, g.d, 0, 0, 0, 0, 0, cs[1]), cs[1]);
            }
        });
        EXPECT_EQ(handed, (std::vector<int>{cs[0], -1})) << reuseSlot;
    }
}

// The passes of a lone action run in one call (runActionPasses) hand out the objects the
// runner's passes hand out, and leave the action's flags, the iteration and the runner's
// counters as those passes leave them: for a selection, a stale selection (every object), a
// current empty one, and a qualifier. An action that is not its group's only one is refused.
TEST(Iteration, LoneActionPassesInOneCallMatchTheRunnersPasses) {
    struct Case {
        const char* name;
        bool qualifier;
        std::function<void(QualifiedGame&)> select;
    };
    const std::vector<Case> cases = {
        {"selection", false,
         [](QualifiedGame& g) {
             selectOnly(g, g.c, {g.instances(g.c)[2], g.instances(g.c)[0]});
         }},
        {"stale", false, [](QualifiedGame&) {}},
        {"empty", false, [](QualifiedGame& g) { g.events().deselectThem(g.index(g.c)); }},
        {"one object", false, [](QualifiedGame& g) { selectOnly(g, g.c, {g.instances(g.c)[1]}); }},
        {"qualifier", true,
         [](QualifiedGame& g) {
             selectOnly(g, g.b, {g.instances(g.b)[1]});
             selectOnly(g, g.c, {g.instances(g.c)[2], g.instances(g.c)[1]});
         }},
    };
    // The objects handed out, the action's flags, the runner's pass count and loop request, and
    // C's iteration: current object, next object, how it iterates, whether objects are left.
    using Outcome =
        std::tuple<std::vector<int>, int, int32_t, bool, int32_t, int32_t, int32_t, bool>;
    auto outcome = [](QualifiedGame& g, ActionBytes& act, std::vector<int> handed) {
        CEventProgram& ev = g.events();
        const CObjInfo& oil = g.oil(g.c);
        return Outcome{std::move(handed),     act.evt().evtFlags(), ev.rh2ActionLoopCount,
                       ev.rh2ActionLoop,      oil.oilCurrentOi,     oil.oilNext,
                       oil.oilCurrentRoutine, oil.oilNextFlag};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QualifiedGame byPasses, inOneCall;
        ASSERT_TRUE(byPasses.started && inOneCall.started);
        Outcome expected, got;
        {
            QualifiedGame& g = byPasses;
            g.nextEvent();
            c.select(g);
            ActionBytes act(c.qualifier ? QualifiedGame::QUAL_ACTIVES : g.index(g.c));
            std::vector<int> handed;
            runPasses(g.events(),
                      [&] { handed.push_back(numberOf(handOut(g.events(), act.evt()))); });
            expected = outcome(g, act, handed);
        }
        {
            QualifiedGame& g = inOneCall;
            g.nextEvent();
            c.select(g);
            ActionBytes act(c.qualifier ? QualifiedGame::QUAL_ACTIVES : g.index(g.c));
            CEventProgram& ev = g.events();
            std::vector<int> handed;
            bool ran = false;
            runPasses(ev, [&] {
                EXPECT_FALSE(ev.runActionPasses(act.evt(), [](CObject&) {}))
                    << "not the group's only action";
                ev.rh2LoneAction = act.evt().ptr;
                act.evt().setEvtFlags(act.evt().evtFlags() & ~tagEVT::ACTFLAGS_REPEAT);
                ran = ev.runActionPasses(act.evt(),
                                         [&](CObject& ho) { handed.push_back(ho.hoNumber); });
                ev.rh2LoneAction = nullptr;
            });
            EXPECT_TRUE(ran);
            if (handed.empty()) handed.push_back(-1);  // the runner's pass found no object
            got = outcome(g, act, handed);
        }
        EXPECT_EQ(got, expected);
    }
}

// A group's only action setting a value of each object that a filter over C's instances kept
// goes down the value column without writing the selection's links, and leaves the values, the
// action's flags, the iteration, the runner's counters and the selection as the runner's passes
// leave them. When the kept objects may no longer be the selection (read or changed since, the
// instance list changed) or their value at the index may lie outside the column (beyond the
// store, beyond one object's values: that object grows), the passes run as before.
TEST(Iteration, LoneValueSetOverKeptObjectsMatchesTheRunnersPasses) {
    struct Case {
        const char* name;
        int16_t index;
        uint32_t keep;  // bit i: C's instance i (newest first) passes the filter
        std::function<void(QualifiedGame&)> after;  // between the filter and the action
        bool downTheColumn;
    };
    const auto nothing = [](QualifiedGame&) {};
    const std::vector<Case> cases = {
        {"two kept, one of them holding a string", 1, 0b101, nothing, true},
        {"one kept", 1, 0b010, nothing, true},
        {"a walk read the selection", 1, 0b111, [](QualifiedGame& g) { g.walk(g.index(g.c)); },
         false},
        {"an object removed from the selection", 1, 0b111,
         [](QualifiedGame& g) {
             g.events().evt_FirstObject(g.index(g.c));
             g.events().evt_DeleteCurrentObject();
         },
         false},
        {"the instance list changed", 1, 0b011,
         [](QualifiedGame& g) { ++g.oil(g.c).oilInstanceChanges; }, false},
        {"an index beyond the store", 30, 0b011, nothing, false},
        {"an index beyond one object's values", 22, 0b011,
         [](QualifiedGame& g) { g.run().getObject(g.instances(g.c)[0])->rov->rvValues.resize(20); },
         false},
    };
    // C's values at the index, the action's flags, the runner's pass count and loop request,
    // C's iteration (current object, next object, how it iterates, objects left) and the
    // selection a walk reads afterwards.
    using Outcome = std::tuple<std::vector<std::string>, int, int32_t, bool, int32_t, int32_t,
                               int32_t, bool, std::vector<int>>;
    auto run = [](const Case& c, bool lone, bool& leftKept) {
        QualifiedGame g;
        EXPECT_TRUE(g.started);
        CEventProgram& ev = g.events();
        CObjInfo& oil = g.oil(g.c);
        const std::vector<int> cs = g.instances(g.c);
        for (size_t i = 0; i < cs.size(); ++i) {
            CObject* ho = g.run().getObject(cs[i]);
            ho->rov = std::make_unique<CRVal>();
            ho->rov->rvValues.place(oil.valueColumns(26), 26);
            ho->rov->rvValues[0].forceInt(static_cast<int32_t>(i));
        }
        g.run().getObject(cs[0])->rov->rvValues[1].forceString("text");
        ++oil.oilInstanceChanges;
        g.nextEvent();
        ev.filterSelectedValueAt(
            g.index(g.c), 0, [&c](const CValue& v) { return ((c.keep >> v.getInt()) & 1) != 0; });
        c.after(g);
        EventRecord r =
            action(selfix::TYPE_ACTIVE, 31,
                   {shortParam(50, c.index), expressionParam(ExpressionWriter().integer(7))});
        r.oiList = g.index(g.c);
        Bytes bytes = eventRecordBytes(r, false);
        tagEVT act(bytes.data());
        runPasses(ev, [&] {
            ev.rh2LoneAction = lone ? act.ptr : nullptr;
            act.setEvtFlags(act.evtFlags() & ~tagEVT::ACTFLAGS_REPEAT);
            actObjSetAltValue(act, &g.run());
            ev.rh2LoneAction = nullptr;
        });
        leftKept = oil.oilLinkFrom == CObjInfo::KEPT_LINKS;
        std::vector<std::string> values;
        for (int n : cs)
            values.push_back(g.run().getObject(n)->rov->getValue(c.index).description());
        return Outcome{values,
                       act.evtFlags(),
                       ev.rh2ActionLoopCount,
                       ev.rh2ActionLoop,
                       oil.oilCurrentOi,
                       oil.oilNext,
                       oil.oilCurrentRoutine,
                       oil.oilNextFlag,
                       g.walk(g.index(g.c))};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool unused = false, downTheColumn = false;
        const Outcome expected = run(c, false, unused);
        EXPECT_EQ(run(c, true, downTheColumn), expected);
        EXPECT_EQ(downTheColumn, c.downTheColumn);
    }
}
