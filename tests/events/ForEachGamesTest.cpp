// Small games whose events walk objects in for-each loops, run headless for a tick: the actions
// of the on-each events write the loop index and the objects' values into alterable and global
// values.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../run/RunFixture.h"
#include "EventWriter.h"
#include "FrameEventsWriter.h"
#include "SystemEventsFixture.h"
#include "events/RoutineTables.h"

using namespace runfix;

namespace {

using sysfix::E;

constexpr int16_t ACTIVE = 2, SYSTEM = -1;
constexpr int16_t START_FOR_EACH = 76, ON_EACH = -41, SET_VALUE = 31;
constexpr int16_t CODE_VALUE_NUMBER = 50, CODE_LOOP_NAME = 45;

ParamRecord named(const E& name) {
    return expressionParam(name, CODE_LOOP_NAME);
}
ParamRecord constantName(const char* name) {
    return named(E().text(name));
}
// A name the assembly cannot read as a constant: the conditions keep their number -41.
ParamRecord computedName(const char* name) {
    return named(E().text(name).add().text(""));
}
EventRecord startForEach(int16_t oi, ParamRecord name) {
    return action(ACTIVE, START_FOR_EACH, {std::move(name)}, oi);
}
EventRecord onEach(int16_t oi, ParamRecord name) {
    return condition(ACTIVE, ON_EACH, {std::move(name)}, oi);
}
EventRecord once() {
    return alwaysCondition(condition(SYSTEM, -6));
}
// Tokens: alterable value n of the object, the object's for-each index, global value n.
E& valueOf(E& e, int16_t oi, uint8_t n) {
    return e.token(eventCode(ACTIVE, 16), {static_cast<uint8_t>(oi), 0, 0xFF, 0xFF, n, 0});
}
E& loopIndexOf(E& e, int16_t oi) {
    return e.token(eventCode(ACTIVE, 34), {static_cast<uint8_t>(oi), 0, 0xFF, 0xFF});
}
E& global(E& e, uint8_t n) {
    return e.token(eventCode(SYSTEM, 24), {0, 0, 0, 0, n, 0});
}
EventRecord setValue(int16_t oi, int16_t n, const E& value) {
    return action(ACTIVE, SET_VALUE, {shortParam(CODE_VALUE_NUMBER, n), expressionParam(value)},
                  oi);
}
// Global value n becomes n * 10 + alterable value 0 of the object: a record of the order in
// which the events met the objects.
EventRecord appendValue(uint8_t n, int16_t oi) {
    E e;
    global(e, n).mul().integer(10).add();
    valueOf(e, oi, 0);
    return sysfix::act(3, {sysfix::number16(n), expressionParam(e)});
}
EventRecord addToGlobal(uint8_t n, int32_t v) {
    return sysfix::act(5, {sysfix::number16(n), expressionParam(E().integer(v))});
}

// The objects of an object info in the order of its instance list, which is the order in which
// an action collects them.
std::vector<CObject*> instancesOf(RunHarness& h, int16_t oi) {
    std::vector<CObject*> list;
    CRun& rh = h.run();
    for (CObject* ho = rh.getObject(rh.getOIListFromHandle(oi)->oilObject); ho;
         ho = rh.getObject(ho->hoNumNext))
        list.push_back(ho);
    return list;
}
// Alterable value n of each object, in the order collected.
std::vector<int> valuesOf(RunHarness& h, int16_t oi, int n) {
    std::vector<int> values;
    for (CObject* ho : instancesOf(h, oi)) values.push_back(ho->rov->getValue(n).getInt());
    return values;
}
int globalAt(RunHarness& h, int n) {
    return h.app.getGlobalValueAt(n).getInt();
}

FrameLayout heroesAndPlains(int heroes, int plains) {
    FrameLayout f;
    for (int i = 0; i < heroes; ++i)
        f.objects.push_back({static_cast<int16_t>(10 + i), OI_HERO, 100 * (i + 1), 50, 0, 0, 0});
    for (int i = 0; i < plains; ++i)
        f.objects.push_back({static_cast<int16_t>(20 + i), OI_PLAIN, 100 * (i + 1), 300, 0, 0, 0});
    return f;
}

}  // namespace

// Three heroes collected under "walk": the group of the on-each condition runs once for each,
// with that one selected, and the index expression gives 0, 1, 2. A constant name reaches the
// group through the number assembly gives the name; a computed one through the condition -41.
TEST(ForEachGames, LoopRunsItsGroupOnceForEachObjectWithItsIndex) {
    struct Case {
        const char* name;
        ParamRecord loopName;
    } cases[] = {{"constant name, other case", constantName("WALK")},
                 {"computed name", computedName("wALk")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameLayout f = heroesAndPlains(3, 0);
        E indexPlusOne;
        loopIndexOf(indexPlusOne, OI_HERO).add().integer(1);
        f.events = {eventGroup({once()}, {startForEach(OI_HERO, constantName("walk"))}),
                    eventGroup({onEach(OI_HERO, c.loopName)},
                               {setValue(OI_HERO, 5, indexPlusOne), addToGlobal(0, 1)})};
        RunHarness h(applicationBytes({f}));
        ASSERT_TRUE(h.loaded);
        h.app.initGlobal();
        ASSERT_TRUE(h.start());
        h.tick();
        EXPECT_EQ(valuesOf(h, OI_HERO, 5), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(globalAt(h, 0), 3);
        EXPECT_TRUE(h.run().rh4ForEachs.empty());
        EXPECT_EQ(h.run().rh4CurrentForEach, nullptr);
        h.tick();
        EXPECT_EQ(globalAt(h, 0), 3) << "the loop ran on the first tick only";
    }
}

// Two heroes (values 1, 2 in the order collected) and three plains (values 1, 2, 3) under one
// name make a pair: the
// heroes' events come first, each with the plain at its position, then the plains' events,
// each with the hero at its position modulo 2.
TEST(ForEachGames, PairWalksBothTypesEachWithTheOthersObjectAtItsPosition) {
    FrameLayout f = heroesAndPlains(2, 3);
    f.events = {
        eventGroup({once()}, {startForEach(OI_HERO, constantName("p")),
                              startForEach(OI_PLAIN, constantName("p"))}),
        eventGroup({onEach(OI_HERO, computedName("p")), onEach(OI_PLAIN, computedName("p"))},
                   {appendValue(3, OI_HERO), appendValue(4, OI_PLAIN)}),
        eventGroup({onEach(OI_PLAIN, computedName("p")), onEach(OI_HERO, computedName("p"))},
                   {appendValue(5, OI_PLAIN), appendValue(6, OI_HERO)})};
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.loaded);
    h.app.initGlobal();
    ASSERT_TRUE(h.start());
    int v = 0;
    for (CObject* ho : instancesOf(h, OI_HERO)) ho->rov->rvValues[0].forceInt(++v);
    v = 0;
    for (CObject* ho : instancesOf(h, OI_PLAIN)) ho->rov->rvValues[0].forceInt(++v);
    h.tick();
    EXPECT_EQ(globalAt(h, 3), 12);
    EXPECT_EQ(globalAt(h, 4), 12);
    EXPECT_EQ(globalAt(h, 5), 123);
    EXPECT_EQ(globalAt(h, 6), 121);
}

// Each hero's event starts a loop over the plains under another name: that loop runs whole
// before the outer loop reaches its next hero.
TEST(ForEachGames, LoopStartedByAnEventRunsWithinIt) {
    FrameLayout f = heroesAndPlains(2, 2);
    f.events = {
        eventGroup({once()}, {startForEach(OI_HERO, constantName("outer"))}),
        eventGroup({onEach(OI_HERO, constantName("outer"))},
                   {appendValue(1, OI_HERO), startForEach(OI_PLAIN, constantName("inner"))}),
        eventGroup({onEach(OI_PLAIN, constantName("inner"))}, {appendValue(1, OI_PLAIN)})};
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.loaded);
    h.app.initGlobal();
    ASSERT_TRUE(h.start());
    int v = 0;
    for (CObject* ho : instancesOf(h, OI_HERO)) ho->rov->rvValues[0].forceInt(v += 5);
    v = 0;
    for (CObject* ho : instancesOf(h, OI_PLAIN)) ho->rov->rvValues[0].forceInt(++v);
    h.tick();
    EXPECT_EQ(globalAt(h, 1), 512 * 1000 + 1012);  // 5 1 2, then 10 1 2
    EXPECT_TRUE(h.run().rh4ForEachs.empty());
}

// The first event of the loop registers its hero again under the same name: the running loop
// takes it as a third object instead of starting another loop.
TEST(ForEachGames, ObjectAddedToTheRunningLoopExtendsIt) {
    FrameLayout f = heroesAndPlains(2, 0);
    f.events = {eventGroup({once()}, {startForEach(OI_HERO, constantName("g"))}),
                eventGroup({onEach(OI_HERO, constantName("g"))}, {addToGlobal(0, 1)}),
                eventGroup({onEach(OI_HERO, constantName("g")),
                            sysfix::cnd(-8, {sysfix::number16(1), sysfix::expr(E().integer(0))})},
                           {addToGlobal(1, 1), startForEach(OI_HERO, constantName("G"))})};
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.loaded);
    h.app.initGlobal();
    ASSERT_TRUE(h.start());
    h.tick();
    EXPECT_EQ(globalAt(h, 0), 3);
    EXPECT_EQ(globalAt(h, 1), 1);
}

// The renumbered on-each condition, raised for an object of the current loop, selects that one
// object; polled, it has no object to select and is false, even with a loop running.
TEST(ForEachGames, RenumberedConditionIsTrueOnlyWhenRaised) {
    FrameLayout f = heroesAndPlains(2, 0);
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.loaded && h.start());
    CRun& rh = h.run();
    const std::vector<CObject*> heroes = instancesOf(h, OI_HERO);
    tagForEach loop;
    loop.oi = OI_HERO;
    loop.index = 1;
    loop.objects = heroes;
    EventRecord r = condition(ACTIVE, -52, {}, OI_HERO);
    r.oiList = static_cast<int16_t>(rh.getOIListFromHandle(OI_HERO)->oilIndex);
    Bytes bytes = eventRecordBytes(r, true);
    const tagEVT cnd(bytes.data());
    const size_t entry = ACTIVE + 7;
    ++h.events().rh2EventCount;
    EXPECT_FALSE(eventConditionDispatch[entry](cnd, &rh, heroes[1])) << "no loop running";
    rh.rh4CurrentForEach = &loop;
    EXPECT_FALSE(conditionDispatch[entry](cnd, &rh, nullptr));
    EXPECT_TRUE(eventConditionDispatch[entry](cnd, &rh, heroes[1]));
    CObject* selected = h.events().evt_FirstObject(r.oiList);
    EXPECT_EQ(selected, heroes[1]);
    EXPECT_EQ(h.events().evt_NextObject(), nullptr);
    rh.rh4CurrentForEach = nullptr;
}
