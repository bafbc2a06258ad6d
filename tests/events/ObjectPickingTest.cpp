// Zones, line of sight, counting and picking: the event program's operations called directly,
// the count, zone and pick conditions through the dispatch tables, and small games that use them.
#include <cstring>

#include "EventWriter.h"
#include "FrameEventsWriter.h"
#include "ObjectRoutineFixture.h"
#include "SelectionFixture.h"
#include "graphics/RenderTypes.h"

using namespace objfix;

namespace {

using Xs = std::vector<int>;

// Conditions have negative numbers where the actions count up from 0. objectCondition combines one
// with an object list and the parameters.
constexpr int16_t CND_COUNT_IN_ZONE = -30, CND_NONE_IN_ZONE = -31, CND_COUNT = -32,
                  CND_NONE_LEFT = -33, CND_PICK_RANDOM = -34, CND_NEAREST = -44,
                  CND_COMPARE_PER_OBJECT = -45, CND_LOWEST = -47, CND_HIGHEST = -48;
// The full size of a filter parameter, 12 + 64 = 76 bytes. The tests below fill in only two of
// them but still supply the whole record.
constexpr size_t FILTER_BYTES = 12 + 4 * 16;

// Every hero gets a 10 x 10 box around its hot spot.
void giveBoxes(ObjectGame& g) {
    // The heroes are looked up by x, so this has to run before a test moves them. Size 10 with the
    // hot spot at 5 makes hero 10 span x 5 to 14. The plain object is left without a box.
    for (int x : {10, 50, 100}) {
        CObject& ho = g.at(x);
        ho.hoImgWidth = ho.hoImgHeight = 10;
        ho.hoImgXSpot = ho.hoImgYSpot = 5;
    }
}

// The x of the objects of an object info in instance order (the newest first).
Xs instanceXs(ObjectGame& g, int16_t handle) {
    // Starts at the object info's first object and follows hoNumNext; the walk ends when getObject
    // finds no object for the number.
    Xs xs;
    for (CObject* ho = g.run().getObject(g.oil(handle).oilObject); ho;
         ho = g.run().getObject(ho->hoNumNext))
        xs.push_back(ho->hoX);
    return xs;
}

// Alterable value n of the object list's current object (common expression 16).
E altValue(int16_t oi, int16_t oiList, int16_t n) {
    // The value's index travels in the token's data, so no argument or closing token follows. For
    // a qualifier the caller passes -1 as object info and the qualifier as list.
    ByteWriter w;
    w.i16(oi);
    w.i16(oiList);
    w.i16(n);
    return E().token(eventCode(TYPE_ACTIVE, 16), w.bytes);
}
// Writes straight into slot 0, so the object must already have a value there; the plain object has
// none.
void setValue0(CObject& ho, int32_t v) {
    ho.rov->rvValues[0].forceInt(v);
}

TEST(ZoneOperations, TheZoneHoldsItsLeftAndTopEdgesOnly) {
    // The object's position must lie in the zone, not its whole box: at (99, 99) an 8 x 8 image
    // sticks out and still counts. The two functions part only on an empty image: ctoCompare
    // rejects a width or height of 0, czaCompare ignores the size.
    struct Case {
        const char* name;
        int x, y, width, height;
        bool cto, cza;
    } cases[] = {
        {"inside", 50, 50, 8, 8, true, true},
        {"top left corner", 0, 0, 8, 8, true, true},
        {"last pixel", 99, 99, 8, 8, true, true},
        {"on the right edge", 100, 50, 8, 8, false, false},
        {"on the bottom edge", 50, 100, 8, 8, false, false},
        {"left of the zone", -1, 50, 8, 8, false, false},
        {"zero width", 50, 50, 0, 8, false, true},
        {"zero height", 50, 50, 8, 0, false, true},
    };
    // One game serves all cases, since both comparisons are static and each case rewrites the four
    // fields it varies.
    ObjectGame g;
    ASSERT_TRUE(g.started);
    const CRect zone(0, 0, 100, 100);
    CObject& ho = g.at(10);
    for (const Case& c : cases) {
        ho.hoX = c.x;
        ho.hoY = c.y;
        ho.hoImgWidth = c.width;
        ho.hoImgHeight = c.height;
        EXPECT_EQ(CEventProgram::ctoCompare(zone, ho), c.cto) << c.name;
        EXPECT_EQ(CEventProgram::czaCompare(zone, ho), c.cza) << c.name;
    }
}

// Heroes at (10, 20), (100, 200), (50, 60); the plain object at (300, 300).
TEST(ZoneOperations, CountInAZoneStopsAtTheNthCandidate) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    giveBoxes(g);
    CEventProgram& ev = g.events();
    // Large enough for all three heroes, whose largest x is 100 and largest y is 200.
    const CRect zone(0, 0, 120, 250);
    const Xs order = instanceXs(g, g.hero);
    // The stop is counted from 0: the search returns the object that reaches it and leaves the
    // count at n + 1, not at the total.
    for (int n = 0; n < 3; ++n) {
        CObject* ho = ev.count_ZoneTypeObjects(zone, n, TYPE_ACTIVE);
        ASSERT_NE(ho, nullptr) << n;
        EXPECT_EQ(ho->hoX, order[static_cast<size_t>(n)]) << "in instance order";
        EXPECT_EQ(ev.evtNSelectedObjects, n + 1);
    }
    EXPECT_EQ(ev.count_ZoneTypeObjects(zone, 7, TYPE_ACTIVE), nullptr);
    EXPECT_EQ(ev.evtNSelectedObjects, 3) << "a stop beyond the matches leaves their number";
    // A stop of -1 is never reached, so the search counts everything and returns null; type 0
    // takes in objects of every type.
    EXPECT_EQ(ev.count_ZoneTypeObjects(zone, -1, 0), nullptr);
    EXPECT_EQ(ev.evtNSelectedObjects, 3) << "the plain object has no box and is outside";
    // Two of the three heroes are ruled out in different ways, one by an empty image and one by
    // the destroyed flag, which leaves hero 10 alone.
    g.at(100).hoImgWidth = 0;
    g.at(50).hoFlags |= CObject::HOF_DESTROYED;
    EXPECT_EQ(ev.count_ZoneTypeObjects(zone, -1, TYPE_ACTIVE), nullptr);
    EXPECT_EQ(ev.evtNSelectedObjects, 1) << "no width, and being destroyed, do not count";
    // Without a zone the box plays no part, so hero 100 counts again despite its zero width, while
    // hero 50 stays out because it is being destroyed.
    EXPECT_EQ(ev.count_ObjectsFromType(TYPE_ACTIVE, -1), nullptr);
    EXPECT_EQ(ev.evtNSelectedObjects, 3) << "heroes 10 and 100 and the plain object";
    // No object has type 7, so even stop 0 finds nothing and the count is reset to 0.
    EXPECT_EQ(ev.count_ObjectsFromType(7, 0), nullptr);
    EXPECT_EQ(ev.evtNSelectedObjects, 0);
}

TEST(ZoneOperations, CandidatesFollowTheSelection) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    giveBoxes(g);
    CEventProgram& ev = g.events();
    const CRect zone(0, 0, 1000, 1000);
    const int16_t list = g.index(g.hero);
    // Polling a condition first gives the heroes a current selection of two, which the counts
    // below must respect. The plain object's selection stays stale.
    ASSERT_TRUE(g.poll(objectCondition(list, -17, {compare(E().integer(20), 5)})));
    EXPECT_EQ(ev.count_ZoneTypeObjects(zone, -1, TYPE_ACTIVE), nullptr);
    EXPECT_EQ(ev.evtNSelectedObjects, 2) << "heroes 50 and 100 are selected";
    EXPECT_EQ(ev.count_ZoneOneObject(list, zone), 2);
    // A stale selection stands for all instances, so the plain object adds 1 to the two selected
    // heroes. It has no box, yet this count takes it, unlike the count by type above.
    EXPECT_EQ(ev.count_ZoneOneObject(g.QUAL_ACTIVES, zone), 3) << "and the stale plain object";
    // After a failed OR block a stale selection stands for no object instead of all, which drops
    // the plain object and takes the count from 3 to 2.
    ev.rh4ConditionsFalse = true;
    EXPECT_EQ(ev.count_ZoneOneObject(g.QUAL_ACTIVES, zone), 2) << "after a failed OR block";
    EXPECT_EQ(ev.count_ObjectsFromOiList(g.QUAL_ACTIVES, -1), nullptr);
    EXPECT_EQ(ev.evtNSelectedObjects, 2)
        << "a stale object info after a failed OR block keeps the count before it";
    // List -1 names no object list, so the count is 0 and the search returns null.
    EXPECT_EQ(ev.count_ZoneOneObject(-1, zone), 0);
    EXPECT_EQ(ev.count_ObjectsFromOiList(-1, 0), nullptr);
}

TEST(ZoneOperations, CountFromAnObjectListReturnsTheNthCandidate) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    CEventProgram& ev = g.events();
    // A qualifier is walked one object info after another: first the heroes in instance order,
    // then the plain object at 300.
    Xs order = instanceXs(g, g.hero);
    order.push_back(300);
    for (int n = 0; n < 4; ++n) {
        CObject* ho = ev.count_ObjectsFromOiList(g.QUAL_ACTIVES, n);
        ASSERT_NE(ho, nullptr);
        EXPECT_EQ(ho->hoX, order[static_cast<size_t>(n)]);
        EXPECT_EQ(ev.evtNSelectedObjects, n + 1);
    }
    EXPECT_EQ(ev.count_ObjectsFromOiList(g.QUAL_ACTIVES, 4), nullptr);
    EXPECT_EQ(ev.evtNSelectedObjects, 4);
    // The largest stop possible is never reached, so the result is null with all three heroes
    // counted.
    EXPECT_EQ(ev.count_ObjectsFromOiList(g.index(g.hero), INT32_MAX), nullptr);
    EXPECT_EQ(ev.evtNSelectedObjects, 3);
}

TEST(ZoneOperations, SelectInAZoneNarrowsCurrentAndFillsStaleSelections) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    CEventProgram& ev = g.events();
    const int16_t list = g.index(g.hero);
    // Hero 100 stands on the right edge and below the zone, so two heroes remain. The plain
    // object's list is left with an empty selection, not a stale one.
    EXPECT_EQ(ev.select_ZoneTypeObjects(CRect(0, 0, 100, 100), TYPE_ACTIVE), 2);
    EXPECT_EQ(g.selectedX(list), (Xs{10, 50})) << "a stale selection gets the objects inside";
    EXPECT_EQ(g.selectedX(g.index(g.plain)), Xs{});
    g.nextEvent();
    ASSERT_TRUE(g.poll(objectCondition(list, -17, {compare(E().integer(20), 5)})));
    // This zone holds all three heroes, but hero 10 was dropped by the condition before it and
    // must not come back.
    EXPECT_EQ(ev.select_ZoneTypeObjects(CRect(0, 0, 101, 201), 0), 2);
    EXPECT_EQ(g.selectedX(list), (Xs{50, 100})) << "a current selection keeps its objects inside";
    g.nextEvent();
    // The selections are stale and the OR block has failed, so there is no candidate even though
    // the zone covers the whole group.
    ev.rh4ConditionsFalse = true;
    EXPECT_EQ(ev.select_ZoneTypeObjects(CRect(0, 0, 1000, 1000), 0), 0);
    EXPECT_EQ(g.selectedX(list), Xs{});
}

// The object's box spans x 40 to 59 and y 45 to 54 (wide) or x 45 to 54 and y 40 to 59 (tall).
TEST(LineOfSight, CrossesInEveryDirection) {
    // A line must reach into the box, not just touch its first column: ending at x 40 fails. The
    // diagonal follows y = x + 5 and is at (45, 50) inside the wide box. The two points have no
    // length and so no slope; they count when they lie in the box, and x 60 is one past its last
    // column, 59.
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
        bool wide, crosses;
    } cases[] = {
        {"rightward", 0, 50, 100, 50, true, true},
        {"leftward", 100, 50, 0, 50, true, true},
        {"rightward below", 0, 60, 100, 60, true, false},
        {"leftward below", 100, 60, 0, 60, true, false},
        {"rightward, ending before the box", 0, 50, 40, 50, true, false},
        {"leftward, ending past the right edge", 100, 50, 61, 50, true, false},
        {"downward", 50, 0, 50, 100, false, true},
        {"upward", 50, 100, 50, 0, false, true},
        {"downward beside", 60, 0, 60, 100, false, false},
        {"upward beside", 44, 100, 44, 0, false, false},
        {"upward, ending past the bottom edge", 50, 100, 50, 61, false, false},
        {"diagonal down-right", 0, 5, 100, 105, true, true},
        {"diagonal up-left", 100, 105, 0, 5, true, true},
        {"steep up", 52, 100, 48, 0, false, true},
        {"a point inside", 50, 50, 50, 50, true, true},
        {"a point on the right edge", 60, 50, 60, 50, true, false},
    };
    ObjectGame g;
    ASSERT_TRUE(g.started);
    CObject& ho = g.at(10);
    // With the hot spot at 0 the position is the top left corner, so the box spans exactly the
    // ranges the cases are written for.
    ho.hoImgXSpot = ho.hoImgYSpot = 0;
    for (const Case& c : cases) {
        ho.hoX = c.wide ? 40 : 45;
        ho.hoY = c.wide ? 45 : 40;
        ho.hoImgWidth = c.wide ? 20 : 10;
        ho.hoImgHeight = c.wide ? 10 : 20;
        EXPECT_EQ(CEventProgram::losCompare(c.x1, c.y1, c.x2, c.y2, ho), c.crosses) << c.name;
    }
}

TEST(LineOfSight, SelectsTheObjectsOfEveryTypeOnTheLine) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    giveBoxes(g);
    // The plain object needs a box of its own before a line can cross it.
    CObject& plain = g.at(300);
    plain.hoImgWidth = plain.hoImgHeight = 4;
    // The line runs leftward at y 20. Hero 10 covers y 15 to 24, while the other heroes and the
    // plain object lie well below it.
    EXPECT_EQ(g.events().select_LineOfSight(400, 20, 0, 20), 1);
    EXPECT_EQ(g.selectedX(g.QUAL_ACTIVES), Xs{10});
    // Starts a new event, so the next line is tested against all objects again and not only
    // against those the last one selected.
    g.nextEvent();
    // The upward line at x 302 meets the plain object's 4 x 4 box and passes right of the heroes,
    // whose boxes end at x 104.
    EXPECT_EQ(g.events().select_LineOfSight(302, 302, 302, 0), 1);
    EXPECT_EQ(g.selectedX(g.QUAL_ACTIVES), Xs{300});
    g.nextEvent();
    EXPECT_EQ(g.events().select_LineOfSight(500, 500, 500, 500), 0);
}

// Heroes at (10, 20), (100, 200), (50, 60); the plain object at (300, 300).
TEST(CountConditions, CompareTheNumberOfObjectsInAZone) {
    // The count is compared by the last parameter. The zone may come as one record or as
    // expressions: after a leading parameter the edges are 0, 0, 100 and 200, which hold heroes 10
    // and 50, and 2 is greater than 1. Code 6 is no comparison, so it fails although the count of
    // 3 would match.
    struct Case {
        const char* name;
        int16_t number;
        std::vector<ParamRecord> params;
        bool result;
    } cases[] = {
        {"hero 100 on the right edge is outside",
         CND_COUNT_IN_ZONE,
         {zoneParam(0, 0, 100, 201), compare(E().integer(2), 0)},
         true},
        {"one pixel wider",
         CND_COUNT_IN_ZONE,
         {zoneParam(0, 0, 101, 201), compare(E().integer(3), 0)},
         true},
        {"zone by expressions",
         CND_COUNT_IN_ZONE,
         {compare(E().integer(0), 0), compare(E().integer(0), 0), compare(E().integer(0), 0),
          compare(E().integer(100), 0), compare(E().integer(200), 0), compare(E().integer(1), 5)},
         true},
        {"code 6",
         CND_COUNT_IN_ZONE,
         {zoneParam(0, 0, 101, 201), compare(E().integer(3), 6)},
         false},
        {"none: hero 50 on the left edge is inside",
         CND_NONE_IN_ZONE,
         {zoneParam(50, 60, 90, 90)},
         false},
        {"none: hero 50 on the bottom edge", CND_NONE_IN_ZONE, {zoneParam(0, 30, 90, 60)}, true},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        const int16_t list = g.index(g.hero);
        EXPECT_EQ(g.poll(objectCondition(list, c.number, c.params)), c.result) << c.name;
        // The same condition has to give the same answer when it is raised as an event as when it
        // is polled.
        EXPECT_EQ(g.raise(objectCondition(list, c.number, c.params)), c.result) << c.name;
        // An object info whose event count differs from the program's has a stale selection. These
        // conditions only count, so they must not stamp it as current.
        EXPECT_NE(g.oil(g.hero).oilEventCount, g.events().rh2EventCount)
            << c.name << ": no selection made";
    }
}

// Calls a condition's routine directly, past the event program's own evaluation. A trigger object
// chooses the table for raised events, a null one the table for polled conditions; both are
// indexed by type plus 7.
bool callCondition(CRun& run, const EventRecord& r, CObject* trigger) {
    Record record(r, true);
    const CndDispatchTable& table = trigger ? eventConditionDispatch : conditionDispatch;
    return table[static_cast<size_t>(r.type + 7)](record.evt(), &run, trigger);
}

// "A" has no instance, "B" two, "C" three, "D" one; the counter "K" none. Qualifier lists:
// actives (A, B, C), counters (K), and one that no object info carries.
TEST(CountConditions, NoneLeftAndCountsOverTypesAndQualifiers) {
    selfix::QualifiedGame g;
    ASSERT_TRUE(g.started);
    // True when the list holds exactly n objects, comparison code 0 being equality. For the
    // actives that is 0 + 2 + 3 = 5.
    auto count = [&](int16_t oiList, int32_t n) {
        EventRecord r = objectCondition(oiList, CND_COUNT, {compare(E().integer(n), 0)});
        return callCondition(g.run(), r, nullptr);
    };
    EXPECT_TRUE(count(g.QUAL_ACTIVES, 5));
    EXPECT_TRUE(count(g.index(g.b), 2));
    EXPECT_TRUE(count(g.index(g.a), 0));
    EXPECT_TRUE(count(-1, 0));
    EXPECT_FALSE(callCondition(
        g.run(), objectCondition(g.index(g.b), CND_COUNT, {compare(E().integer(2), 7)}), nullptr))
        << "code 7";
    // A valid list without instances means none left, and so does a qualifier that no object info
    // carries. List -1 is different: it names nothing to ask about and answers false.
    struct Case {
        const char* name;
        int16_t oiList;
        bool none;
    } cases[] = {
        {"A", g.index(g.a), true},
        {"B", g.index(g.b), false},
        {"actives", g.QUAL_ACTIVES, false},
        {"counters without instances", g.QUAL_COUNTERS, true},
        {"a qualifier of no object info", g.QUAL_NOBODY, true},
        {"no list", -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(callCondition(g.run(), objectCondition(c.oiList, CND_NONE_LEFT, {}), nullptr),
                  c.none)
            << c.name;
}

TEST(CountConditions, NoneLeftEventNamesTheLastObject) {
    selfix::QualifiedGame g;
    ASSERT_TRUE(g.started);
    CObject* b = g.run().getObject(g.oil(g.b).oilObject);
    CObject* c = g.run().getObject(g.oil(g.c).oilObject);
    // For a single object info the event form compares the trigger's object info with oi and does
    // not count: it is true for an object of B although two of them are still alive. The global
    // trigger stands for no object and so never matches.
    EventRecord plain = objectCondition(g.index(g.b), CND_NONE_LEFT, {});
    plain.oi = g.b;
    EXPECT_TRUE(callCondition(g.run(), plain, b));
    EXPECT_FALSE(callCondition(g.run(), plain, c));
    EXPECT_FALSE(callCondition(g.run(), plain, CEventProgram::globalTrigger()));
    EventRecord qualifier = objectCondition(g.QUAL_ACTIVES, CND_NONE_LEFT, {});
    // The high bit marks a qualifier in oi. In this form the remaining objects are counted, so a
    // matching trigger is not enough.
    qualifier.oi = static_cast<int16_t>(0x8003);
    EXPECT_FALSE(callCondition(g.run(), qualifier, c)) << "five objects";
    // Every object of B and all but one of C destroyed: the last one is being destroyed.
    for (int n : g.instances(g.b)) g.run().destroy_Add(n);
    // cs[0] is left alive as the last object; the loop below starts at 1 to queue only the others.
    // destroy_Add merely queues them, and destroy_List carries the destruction out.
    const std::vector<int> cs = g.instances(g.c);
    for (size_t i = 1; i < cs.size(); ++i) g.run().destroy_Add(cs[i]);
    g.run().destroy_List();
    EXPECT_TRUE(callCondition(g.run(), qualifier, g.run().getObject(cs[0])));
    // No object info carries this qualifier, so no trigger can belong to it and the event is
    // false, unlike the polled form.
    EventRecord nobody = objectCondition(g.QUAL_NOBODY, CND_NONE_LEFT, {});
    nobody.oi = static_cast<int16_t>(0x8009);
    EXPECT_FALSE(callCondition(g.run(), nobody, g.run().getObject(cs[0])));
}

TEST(PickConditions, PickRandomDrawsOnceAmongTheCandidates) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    const int16_t list = g.index(g.hero);
    // Setting the generator's seed makes each draw repeatable. Whatever the seed, exactly one hero
    // must end up selected.
    for (uint16_t seed : {1, 77, 4242}) {
        g.nextEvent();
        g.run().rh3Graine = seed;
        EXPECT_TRUE(g.poll(objectCondition(list, CND_PICK_RANDOM, {})));
        EXPECT_EQ(g.selectedX(list).size(), 1u);
    }
    // The filter asks for flag 1, which no hero has: the draw fails, whatever it drew.
    g.nextEvent();
    Bytes filter(FILTER_BYTES, 0);
    // 0x2 is the bit of flag 1, written to both places the filter uses for flags. The rest of the
    // record stays zero and restricts nothing further.
    filter[4] = filter[8] = 0x2;
    EXPECT_FALSE(g.poll(objectCondition(list, CND_PICK_RANDOM, {{CODE_FILTER, filter}})));
    // With hero 100 the only one with flag 1, a draw either picks it or fails.
    g.at(100).rov->rvValueFlags() = 0x2;
    // Thirty seeds over three candidates must produce both results. If the filter ran before the
    // draw, hero 100 would be the only candidate and no draw could fail.
    int picked = 0, failed = 0;
    for (uint16_t seed = 0; seed < 30; ++seed) {
        g.nextEvent();
        g.run().rh3Graine = seed;
        if (g.poll(objectCondition(list, CND_PICK_RANDOM, {{CODE_FILTER, filter}}))) {
            ++picked;
            EXPECT_EQ(g.selectedX(list), Xs{100});
        } else {
            ++failed;
        }
    }
    EXPECT_GT(picked, 0);
    EXPECT_GT(failed, 0) << "a draw that fails the filter is not drawn again";
    g.nextEvent();
    // The heroes' selection is stale at this point, and a failed OR block makes that mean no
    // object at all.
    g.events().rh4ConditionsFalse = true;
    EXPECT_FALSE(g.poll(objectCondition(list, CND_PICK_RANDOM, {})))
        << "nothing to draw after a failed OR block";
}

TEST(PickConditions, NearestPicksEveryObjectAtTheSmallestDistance) {
    // In the first case the squares are 200² + 100² = 50000 for hero 100 against 250² + 240² =
    // 120100 for hero 50. In the tie both heroes are 50 away. In the last, 50000² is 2500000000,
    // which would wrap to a negative number in 32 bits and beat the true nearest at 100² = 10000.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> heroes;  // new positions of heroes 10, 50, 100
        std::pair<int, int> plain;
        Xs picked;  // by the new x
    } cases[] = {
        {"one nearest", {{10, 20}, {50, 60}, {100, 200}}, {300, 300}, {100}},
        {"a tie", {{300, 250}, {250, 300}, {0, 0}}, {300, 300}, {250, 300}},
        {"squares beyond 32 bits",
         {{300 + 50000, 300}, {300 + 100, 300}, {300, 300 + 60000}},
         {300, 300},
         {400}},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        // All objects are fetched before any is moved, since at() finds them by x and a hero may
        // land on the x of the plain object.
        CObject* heroes[] = {&g.at(10), &g.at(50), &g.at(100)};
        CObject& plain = g.at(300);
        for (size_t i = 0; i < 3; ++i) {
            heroes[i]->hoX = c.heroes[i].first;
            heroes[i]->hoY = c.heroes[i].second;
        }
        plain.hoX = c.plain.first;
        plain.hoY = c.plain.second;
        const int16_t list = g.index(g.hero);
        EXPECT_TRUE(
            g.poll(objectCondition(list, CND_NEAREST, {objectOf(g.index(g.plain), g.plain)})))
            << c.name;
        EXPECT_EQ(g.selectedX(list), c.picked) << c.name;
    }
}

// Heroes at (0, 0), (10, 0) and (1000, 1000), the plain object at (20, 0): the hero at 10 is as
// near to the hero at 0 as to the plain object. It is picked once, and the selection still ends.
TEST(PickConditions, NearestToTwoTargetsIsSelectedOnce) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    // Fetched by the old positions first; from here on at() has to be given the new x values.
    CObject* placed[] = {&g.at(10), &g.at(50), &g.at(100), &g.at(300)};
    const std::pair<int, int> positions[] = {{0, 0}, {10, 0}, {1000, 1000}, {20, 0}};
    for (size_t i = 0; i < 4; ++i) {
        placed[i]->hoX = positions[i].first;
        placed[i]->hoY = positions[i].second;
    }
    const int16_t list = g.index(g.hero);
    EXPECT_TRUE(g.poll(objectCondition(list, CND_NEAREST, {objectOf(g.QUAL_ACTIVES, -1)})));
    EXPECT_EQ(g.selectedX(list), (Xs{0, 10}));
    // The hero at 10 has two targets at distance 10 and the hero at 0 has one. Adding an object
    // per target would make this 3.
    EXPECT_EQ(g.oil(g.hero).oilNumOfSelected, 2);
    g.nextEvent();
    // The targets left are the objects at 10 and 1000. The hero at 0 is still 10 away from one of
    // them, while the hero at 10 now has only the far one, so it loses its place.
    g.at(0).hoFlags |= CObject::HOF_DESTROYED;
    g.at(20).hoFlags |= CObject::HOF_DESTROYED;
    EXPECT_TRUE(g.poll(objectCondition(list, CND_NEAREST, {objectOf(g.QUAL_ACTIVES, -1)})));
    EXPECT_EQ(g.selectedX(list), (Xs{0})) << "an object being destroyed is measured from, never to";
    g.nextEvent();
    EXPECT_FALSE(g.poll(objectCondition(list, CND_NEAREST, {objectOf(g.index(g.plain), g.plain)})))
        << "no target left";
}

// Hero values 0: 3 (hero 10), 1 (hero 50), 1 (hero 100); the plain object has no values (0).
TEST(PickConditions, LowestAndHighestKeepEveryObjectWithTheValue) {
    // Among the heroes the lowest value is 1, shared by two, and the highest is 3. Over the
    // qualifier the plain object joins with 0 and becomes the lowest on its own.
    struct Case {
        const char* name;
        int16_t number;
        bool overQualifier;
        Xs picked;
    } cases[] = {
        {"lowest", CND_LOWEST, false, {50, 100}},
        {"highest", CND_HIGHEST, false, {10}},
        {"lowest over the qualifier", CND_LOWEST, true, {300}},
        {"highest over the qualifier", CND_HIGHEST, true, {10}},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        setValue0(g.at(10), 3);
        setValue0(g.at(50), 1);
        setValue0(g.at(100), 1);
        const int16_t list = c.overQualifier ? g.QUAL_ACTIVES : g.index(g.hero);
        // A copy of the qualifier's list taken before the poll. The list must be the same
        // afterwards, or later conditions and actions on the qualifier would cover the wrong
        // object infos.
        const std::vector<int16_t> pairs = g.events().qualToOiList[0].qoiList;
        EXPECT_TRUE(g.poll(objectCondition(
            list, c.number, {compare(altValue(c.overQualifier ? -1 : g.hero, list, 0), 0)})))
            << c.name;
        EXPECT_EQ(g.selectedX(list), c.picked) << c.name;
        EXPECT_EQ(g.events().qualToOiList[0].qoiList, pairs) << c.name << ": pairs restored";
    }
}

TEST(PickConditions, CompareEachObjectWithItsOwnValue) {
    // The first parameter is read anew for each hero, giving 3, 1 and 1. The sum 0 + 1 equals the
    // last two; against the double 1.0 an integer 1 counts as equal, so only the 3 is different.
    // Code 6 is no comparison and keeps nobody.
    struct Case {
        const char* name;
        E second;
        int16_t comparison;
        Xs kept;
    } cases[] = {
        {"greater than a constant", E().integer(1), 5, {10}},
        {"equal to a sum", E().integer(0).add().integer(1), 0, {50, 100}},
        {"different from a double", E().real(1.0), 1, {10}},
        {"code 6", E().integer(1), 6, {}},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        setValue0(g.at(10), 3);
        setValue0(g.at(50), 1);
        setValue0(g.at(100), 1);
        const int16_t list = g.index(g.hero);
        // The condition is true exactly when at least one hero is kept, so the expected result is
        // derived from the list of kept ones.
        EXPECT_EQ(g.poll(objectCondition(
                      list, CND_COMPARE_PER_OBJECT,
                      {compare(altValue(g.hero, list, 0), 0), compare(c.second, c.comparison)})),
                  !c.kept.empty())
            << c.name;
        EXPECT_EQ(g.selectedX(list), c.kept) << c.name;
    }
}

}  // namespace
