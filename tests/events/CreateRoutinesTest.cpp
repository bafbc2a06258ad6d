/*
 * Drives the create object's actions, expressions and conditions through a small started game and
 * checks how many objects appear, where they stand and which ones stay selected. The tests build
 * event records in memory and hand them to the game's act, poll or evaluate; the two position
 * tests call readPositionParam directly on a block's bytes. Selection is state shared by the
 * conditions and actions of one event, so most cases start a fresh ObjectGame to keep an earlier
 * pick from leaking into the next. Heroes are told apart by their x positions, 10, 50 and 100,
 * which is why expected selections are lists of x values.
 */
#include "ObjectRoutineFixture.h"
#include "PositionBlock.h"
#include "app/CRunFrame.h"
#include "events/routines/Create.h"

using namespace objfix;
using Xs = std::vector<int>;
using posfix::Block;

namespace {

constexpr int16_t CREATE = -5;
constexpr int16_t CODE_CREATE = posfix::CODE_CREATE;

// The pointer is borrowed from the run's object list and stays null when nothing was created, so a
// test must assert the count before it reads through last.
struct Created {
    int count = 0;
    CObject* last = nullptr;
};

// Creates with the create action and answers how many objects appeared and the newest.
Created create(ObjectGame& g, const Bytes& param) {
    // The frame has objects of its own before the action runs, so the result has to be a
    // difference and not the total.
    const int before = g.run().rhNObjects;
    g.act(action(CREATE, 0, {{CODE_CREATE, param}}));
    Created c;
    c.count = g.run().rhNObjects - before;
    // A fixed value keeps the object number in its low 16 bits and the creation id above them, so
    // 0x00050004 names object 4. The lookup depends on the count because the last fixed value
    // still names an earlier object when a creation fails.
    if (c.count > 0) c.last = g.run().getObject(g.run().rhLastCreatedObjectFixedValue & 0xFFFF);
    return c;
}

TEST(CreateAction, CreatesAtAnAbsolutePositionAndSelectsTheNewObject) {
    ObjectGame g;
    // A fatal assertion, since the steps below use the run and its objects.
    ASSERT_TRUE(g.started);
    Block b;
    b.x = 70;
    b.y = -80;
    b.layer = 1;
    // Passing an object info to bytes() makes the block a creation parameter; without one it gives
    // the plain position that the PositionParam tests read.
    const Created c = create(g, b.bytes(g.hero));
    ASSERT_EQ(c.count, 1);
    EXPECT_EQ(c.last->hoOi, g.hero);
    EXPECT_EQ(c.last->getX(), 70);
    EXPECT_EQ(c.last->getY(), -80);
    EXPECT_EQ(c.last->hoLayer, 1);
    // The three heroes of the frame drop out of the selection, leaving a list with the new
    // object's x alone.
    EXPECT_EQ(g.selectedX(g.index(g.hero)), Xs{70}) << "later actions act on the new object";
    EXPECT_EQ(c.last->rov->getValue(2).getInt(), 40) << "made from its definition";
}

TEST(CreateAction, LayerPastTheLastIsTheLastAndAHiddenLayerHidesTheObject) {
    LayerRecord hidden;
    // Options of 0 make the layer hidden, while the two default records stay visible. The hidden
    // one is placed last so that a clamped layer number lands on it.
    hidden.options = 0;
    ObjectGame g({LayerRecord{}, LayerRecord{}, hidden});
    ASSERT_TRUE(g.started);
    Block b;
    // Layer fields count from 0 here, so 7 in a frame of three layers comes down to index 2.
    b.layer = 7;
    const Created onHidden = create(g, b.bytes(g.hero));
    ASSERT_EQ(onHidden.count, 1);
    EXPECT_EQ(onHidden.last->hoLayer, 2);
    EXPECT_TRUE(onHidden.last->ros->rsFlags & CRSpr::RSFLAG_HIDDEN);
    // The same game is reused: an object on a visible layer must not inherit the hidden state of
    // the one created just before.
    b.layer = 0;
    const Created shown = create(g, b.bytes(g.hero));
    ASSERT_EQ(shown.count, 1);
    EXPECT_FALSE(shown.last->ros->rsFlags & CRSpr::RSFLAG_HIDDEN);
}

TEST(CreateAction, NothingHappensWhenTheObjectCannotBeMade) {
    // Each row breaks one precondition of a creation. The hero is written as 0 because its object
    // info number is known only once a game exists.
    struct Case {
        const char* name;
        bool full;
        bool shortParam;
        int16_t oi;  // 0: the hero
    } cases[] = {
        {"object list full", true, false, 0},
        {"creation data too short for an object info", false, true, 0},
        {"no such object info", false, false, 77},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        // Lowering the limit to the present count leaves no free place, so the next creation has
        // to fail.
        if (c.full) g.run().rhMaxObjects = g.run().rhNObjects;
        Bytes param = Block{}.bytes(c.oi ? c.oi : g.hero);
        // The cut leaves the block too short to hold the object info number, so the action has to
        // check the length before it reads that far.
        if (c.shortParam) param.resize(24);
        EXPECT_EQ(create(g, param).count, 0) << c.name;
        // A failed creation leaves the selection as it was, so later actions in the event still
        // act on the three heroes.
        EXPECT_EQ(g.selectedX(g.index(g.hero)), (Xs{10, 50, 100})) << c.name;
    }
}

TEST(PositionParam, AbsolutePositionWithItsDirection) {
    // The mask has one bit for each direction, so a single set bit makes the choice certain: 1u <<
    // 8 gives 8 and 1u << 31 gives 31, the top of the range. Flag 0x8 suppresses the direction,
    // and so does a request of 0; both answer -1. For an absolute position a request of 0x10 is
    // enough, unlike the relative case below.
    struct Case {
        const char* name;
        uint16_t flags;
        uint32_t directions, request;
        int32_t dir;
    } cases[] = {
        {"one direction allowed", 0, 1u << 8, 0x11, 8},
        {"no direction flag", 0x8, 1u << 8, 0x11, -1},
        {"any request asks for it", 0, 1u << 31, 0x10, 31},
        {"no request", 0, 1u << 8, 0, -1},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        Block b;
        b.flags = c.flags;
        b.directions = c.directions;
        b.x = -3;
        b.y = 9;
        // The bytes are kept in a local so that the pointer given to the reader stays valid during
        // the call.
        const Bytes bytes = b.bytes();
        PositionResult out;
        ASSERT_TRUE(readPositionParam(&g.run(), bytes.data(), c.request, out)) << c.name;
        EXPECT_EQ(out.dir, c.dir) << c.name;
        EXPECT_EQ(out.x, -3) << c.name;
        EXPECT_EQ(out.y, 9) << c.name;
        EXPECT_EQ(out.layer, 0) << c.name;
        EXPECT_FALSE(out.repeat) << c.name;
    }
}

// Relative to the current instance of a parent list: its hot spot plus an offset, or a polar
// offset turned by the parent's direction; the direction from the mask, the parent, or none.
TEST(PositionParam, RelativeToTheParent) {
    // Directions run from 0 to 31 anticlockwise, with 0 to the right and 8 up, and y grows
    // downwards. Angle 4 is 45 degrees, so distance 100 gives 70.7 on both axes, cut to 70 and
    // -70. Angle 36 with a parent facing 28 makes 64, which wraps to 0 and gives (100, 0). The
    // first row shows that a plain offset is not turned by the parent, and the second that a polar
    // one ignores x and y. Here request 0x10 gives no direction, while 0x11 does.
    struct Case {
        const char* name;
        uint16_t flags;
        int16_t x, y, distance, angle;
        int32_t parentDir;
        uint32_t request;
        int32_t dx, dy, dir;
    } cases[] = {
        {"offset", 0, 5, -7, 0, 0, 16, 0x11, 5, -7, 2},
        {"polar, parent facing up", 0x1, 5, 5, 10, 0, 8, 0x11, 0, -10, 2},
        {"polar, turned by 45 degrees", 0x1, 0, 0, 100, 4, 0, 0x11, 70, -70, 2},
        {"polar, turned past a full turn", 0x1, 0, 0, 100, 36, 28, 0x11, 100, 0, 2},
        {"the parent's direction", 0x4, 0, 0, 0, 0, 8, 0x11, 0, 0, 8},
        {"no direction", 0x8, 0, 0, 0, 0, 8, 0x11, 0, 0, -1},
        {"direction not asked for", 0x4, 0, 0, 0, 0, 8, 0x10, 0, 0, -1},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        // Each hero gets the direction, so the outcome does not depend on which of them is the
        // current instance.
        for (int x : {10, 50, 100}) g.at(x).roc->rcDir = c.parentDir;
        Block b;
        b.parent = g.hero;
        b.parentList = g.index(g.hero);
        b.flags = c.flags;
        b.x = c.x;
        b.y = c.y;
        b.distance = c.distance;
        b.angle = c.angle;
        // Bit 2 is the answer when the mask decides; it differs from the parent directions in the
        // table, so the source of a result can be told.
        b.directions = 1u << 2;
        const Bytes bytes = b.bytes();
        PositionResult out;
        ASSERT_TRUE(readPositionParam(&g.run(), bytes.data(), c.request, out)) << c.name;
        // Expected values are offsets from the instance the event program reports as current,
        // which avoids assuming a particular hero.
        const CObject* parent = g.events().get_CurrentObjects(g.index(g.hero));
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(out.x - parent->getX(), c.dx) << c.name;
        EXPECT_EQ(out.y - parent->getY(), c.dy) << c.name;
        EXPECT_EQ(out.dir, c.dir) << c.name;
        // With a parent, the layer is the parent's own.
        EXPECT_EQ(out.layer, parent->hoLayer) << c.name;
    }
    ObjectGame g;
    ASSERT_TRUE(g.started);
    Block orphan;
    orphan.parent = g.hero;
    // The block still names a parent, but a list index of -1 leads to no instance.
    orphan.parentList = -1;
    PositionResult out;
    EXPECT_FALSE(readPositionParam(&g.run(), orphan.bytes().data(), 0x11, out))
        << "no parent instance, no position";
}

// A layer field below 0 takes the first layer (no level object is named); the layer number of the
// create-on-layer actions counts from 1, 0 and below meaning the first layer without the
// hidden-layer test, and a number past the last layer meaning the last.
TEST(CreateAction, LayersOutsideTheFrameAreBroughtInside) {
    LayerRecord hidden;
    hidden.options = 0;
    // The expected layer is an index from 0, whatever the action counts from: layer number 2
    // becomes index 1, and 7 is held to index 2, the hidden one.
    struct Case {
        const char* name;
        int16_t action;
        int32_t layer;
        int32_t expected;
        bool hiddenAfter;
    } cases[] = {
        {"negative layer field", 0, -5, 0, false},   {"layer number 2", 2, 2, 1, false},
        {"layer number 3 is hidden", 2, 3, 2, true}, {"layer number 7 of 3", 2, 7, 2, true},
        {"layer number 0", 2, 0, 0, false},          {"layer number -4", 2, -4, 0, false},
        {"by name, layer number 9", 3, 9, 2, true},  {"by name, layer number -1", 3, -1, 0, false},
    };
    for (const Case& c : cases) {
        ObjectGame g({LayerRecord{}, LayerRecord{}, hidden});
        ASSERT_TRUE(g.started);
        const int before = g.run().rhNObjects;
        // Action 0 carries everything in one position block, while actions 2 and 3 take the object
        // or its name followed by separate x, y and layer expressions.
        if (c.action == 0) {
            Block b;
            b.x = 4;
            b.layer = static_cast<int16_t>(c.layer);
            g.act(action(CREATE, 0, {{CODE_CREATE, b.bytes(g.hero)}}));
        } else {
            // Action 2 names the object by its info, action 3 by a text expression that refers to
            // a string by index.
            ParamRecord what =
                c.action == 2 ? objectOf(-1, g.hero) : expressionParam(E().textIndex(0), 45);
            // The text expression reads entry 0 of this list when the action runs, so the string
            // has to be in place first.
            g.events().allocatedStrings = {"hero"};
            g.act(action(CREATE, c.action,
                         {what, compare(E().integer(4), 0), compare(E().integer(5), 0),
                          compare(E().integer(c.layer), 0)}));
        }
        ASSERT_EQ(g.run().rhNObjects, before + 1) << c.name;
        CObject* made = g.run().getObject(g.run().rhLastCreatedObjectFixedValue & 0xFFFF);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(made->hoLayer, c.expected) << c.name;
        EXPECT_EQ(made->hoX, 4) << c.name;
        // The masked flag is an integer, so it is turned into a bool before it is compared with
        // one.
        EXPECT_EQ(bool(made->ros->rsFlags & CRSpr::RSFLAG_HIDDEN), c.hiddenAfter) << c.name;
    }
}

// The name is compared without regard to case, over the object infos of the frame in order;
// an unknown name creates nothing.
TEST(CreateAction, ByNameAtAPosition) {
    // The row with one letter too many shows that the whole name has to match, not just its
    // beginning. The x values differ so that a created object can be tied to its row.
    struct Case {
        const char* name;
        int16_t x;
        bool made;
    } cases[] = {{"PLAIN", 33, true}, {"plain", 34, true}, {"plains", 35, false}, {"", 36, false}};
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        g.events().allocatedStrings = {c.name};
        Block at;
        at.x = c.x;
        const int before = g.run().rhNObjects;
        // The object comes from the name, so the second parameter is a bare position without an
        // object info.
        g.act(action(CREATE, 1, {expressionParam(E().textIndex(0), 45), at.position()}));
        ASSERT_EQ(g.run().rhNObjects, before + (c.made ? 1 : 0)) << c.name;
        if (!c.made) continue;
        CObject* made = g.run().getObject(g.run().rhLastCreatedObjectFixedValue & 0xFFFF);
        EXPECT_EQ(made->hoOi, g.plain) << c.name;
        EXPECT_EQ(made->hoX, c.x) << c.name;
    }
}

TEST(CreateExpressions, CountAndLastFixedValue) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    // Number 0 answers the object count and number 1 the fixed value of the newest object.
    auto value = [&g](int16_t n) { return g.evaluate(E().token(eventCode(CREATE, n))).getInt(); };
    // Three heroes and the plain object.
    EXPECT_EQ(value(0), 4);
    const CObject* newest = nullptr;
    // Slots of the list can be empty. The newest object is the one with the highest creation id,
    // since its place in the list need not tell its age.
    for (auto& ho : g.run().rhObjectList)
        if (ho && (!newest || ho->hoCreationId > newest->hoCreationId)) newest = ho.get();
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(value(1), newest->fixedValue()) << "the frame's objects are created too";
    const Created c = create(g, Block{}.bytes(g.hero));
    ASSERT_EQ(c.count, 1);
    EXPECT_EQ(value(0), 5);
    EXPECT_EQ(value(1), c.last->fixedValue());
}

// Every object gets a 10 x 10 box: the counting in zones needs one.
void giveBoxes(ObjectGame& g) {
    for (auto& ho : g.run().rhObjectList) {
        if (!ho) continue;
        ho->hoImgWidth = ho->hoImgHeight = 10;
        // The hot spot is in the middle, so an object at x 50 covers about 45 to 55 and lies well
        // inside the zones used below.
        ho->hoImgXSpot = ho->hoImgYSpot = 5;
    }
}

// The conditions of the create object over the heroes at x 10, 50 (first layer, zone 0-60 x
// 0-100) and 100 and the plain object at (300, 300), which has no values and no sprite. None of
// them reads the NOT flag.
TEST(CreateConditions, CountPickAndTestAcrossTypes) {
    const Xs all{10, 50, 100}, none{};
    // The second argument of compare picks the test: 0 is equality and 5 is greater than, so
    // "object count > 4" fails with exactly four objects. Flag numbers wrap at 32, which makes 34
    // flag 2, and 0.7 is cut to flag 0. The plain object has no values: the value tests leave it
    // selected, "flag on" drops it and "flag off" keeps it. A test whose result is false can still
    // change the selection, as a pick in an empty zone empties it.
    struct Case {
        const char* name;
        int16_t number;
        std::vector<ParamRecord> params;
        bool result;
        Xs heroes;
        bool plainSelected;
    } cases[] = {
        {"none in zone", -1, {zoneParam(0, 0, 60, 100)}, false, all, true},
        {"none in an empty zone", -13, {zoneParam(400, 0, 500, 100)}, true, all, true},
        {"count in zone = 2",
         -2,
         {zoneParam(0, 0, 60, 100), compare(E().integer(2), 0)},
         true,
         all,
         true},
        {"count in zone, four expressions",
         -14,
         {shortParam(CODE_SHORT, 0), compare(E().integer(0), 0), compare(E().integer(0), 0),
          compare(E().integer(301), 0), compare(E().integer(301), 0), compare(E().integer(4), 0)},
         true,
         all,
         true},
        {"active count = 4", -3, {compare(E().integer(4), 0)}, true, all, true},
        {"object count > 4", -15, {compare(E().integer(4), 5)}, false, all, true},
        {"pick in zone", -6, {zoneParam(0, 0, 60, 100)}, true, {10, 50}, false},
        {"pick in an empty zone", -18, {zoneParam(400, 0, 500, 100)}, false, none, false},
        {"value 0 = 7, the plain kept uncompared",
         -8,
         {shortParam(CODE_SHORT, 0), compare(E().integer(7), 0)},
         true,
         all,
         true},
        {"value 2 = 99 keeps only the plain",
         -20,
         {shortParam(CODE_SHORT, 2), compare(E().integer(99), 0)},
         true,
         none,
         true},
        {"value 1 = -3.5 compares integers",
         -8,
         {shortParam(CODE_SHORT, 1), compare(E().real(-3.5), 0)},
         true,
         all,
         true},
        {"value past the end reads 0",
         -8,
         {shortParam(CODE_SHORT, 400), compare(E().integer(0), 0)},
         true,
         all,
         true},
        {"flag 34 is flag 2, on", -11, {compare(E().integer(34), 0)}, true, all, false},
        {"flag 1 on", -21, {compare(E().integer(1), 0)}, false, none, false},
        {"flag 1 off keeps the plain", -12, {compare(E().integer(1), 0)}, true, all, true},
        {"flag 0 off", -22, {compare(E().real(0.7), 0)}, true, none, true},
    };
    for (const Case& c : cases) {
        // Both passes expect the same result and the same selection, which is how a condition that
        // reacted to the flag would show up.
        for (uint8_t flags2 : {uint8_t{0}, NOT}) {
            ObjectGame g;
            ASSERT_TRUE(g.started);
            giveBoxes(g);
            EventRecord r = condition(CREATE, c.number, c.params);
            r.flags2 = flags2;
            EXPECT_EQ(g.poll(r), c.result) << c.name;
            EXPECT_EQ(g.selectedX(g.index(g.hero)), c.heroes) << c.name;
            // There is one plain object, so its selection holds either one entry or none.
            EXPECT_EQ(g.selectedX(g.index(g.plain)).size(), c.plainSelected ? 1u : 0u) << c.name;
        }
    }
}

// A fixed value picks its object alone, unless the object was deselected in this event or its
// slot now holds a later object.
TEST(CreateConditions, PickByFixedValue) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    // Picks made through this helper share the game's current event, so each one sees the
    // selection left by the one before.
    auto pick = [&g](int32_t fixed) {
        return g.poll(condition(CREATE, -7, {compare(E().integer(fixed), 0)}));
    };
    const int32_t fixed = g.at(50).fixedValue();
    EXPECT_TRUE(pick(fixed));
    EXPECT_EQ(g.selectedX(g.index(g.hero)), Xs{50});
    EXPECT_EQ(g.selectedX(g.index(g.plain)).size(), 1u) << "other types keep their selection";
    EXPECT_FALSE(pick(g.at(10).fixedValue())) << "deselected in this event";
    // A new event makes the heroes selectable again; without it the next refusals could come from
    // the earlier pick.
    g.nextEvent();
    // Adding 0x10000 keeps the object number and changes the creation id, as if the slot had been
    // reused.
    EXPECT_FALSE(pick(fixed + 0x10000)) << "another creation id";
    EXPECT_FALSE(pick(0x7FFF)) << "no object at that number";
    // The second form of the condition follows two failed picks in the same event, so it also
    // shows that those did not deselect the hero at 100.
    EXPECT_TRUE(g.poll(condition(CREATE, -19, {compare(E().integer(g.at(100).fixedValue()), 0)})));
    EXPECT_EQ(g.selectedX(g.index(g.hero)), Xs{100});
}

// A random pick leaves one object: among the actives (other types keep their selection), every
// object, or the objects of a zone (every type's selection emptied). With nothing to pick,
// nothing changes.
TEST(CreateConditions, PickOneAtRandom) {
    // Candidates are x values, with 300 standing for the plain object.
    struct Case {
        const char* name;
        int16_t number;
        std::vector<ParamRecord> params;
        Xs candidates;
    } cases[] = {
        {"any active", -5, {}, {10, 50, 100, 300}},
        {"any object", -17, {}, {10, 50, 100, 300}},
        {"active in zone", -4, {zoneParam(0, 0, 60, 100)}, {10, 50}},
        {"object in zone", -16, {zoneParam(90, 0, 400, 400)}, {100, 300}},
    };
    for (const Case& c : cases) {
        // A fixed seed makes a pick repeatable. The test asks for one member of the candidates and
        // not a particular one, so it does not depend on the random sequence.
        for (uint16_t seed : {1, 2, 3, 4, 5}) {
            ObjectGame g;
            ASSERT_TRUE(g.started);
            giveBoxes(g);
            g.run().rh3Graine = seed;
            ASSERT_TRUE(g.poll(condition(CREATE, c.number, c.params))) << c.name;
            // Both types are joined before counting, because a hero and the plain object left
            // selected together would also be a wrong result.
            Xs selected = g.selectedX(g.index(g.hero));
            for (int x : g.selectedX(g.index(g.plain))) selected.push_back(x);
            ASSERT_EQ(selected.size(), 1u) << c.name;
            EXPECT_NE(std::find(c.candidates.begin(), c.candidates.end(), selected[0]),
                      c.candidates.end())
                << c.name;
        }
    }
    ObjectGame g;
    ASSERT_TRUE(g.started);
    // This pick finds nothing and empties the selections; the random picks that follow in the same
    // event then have nothing to choose from.
    g.poll(condition(CREATE, -6, {zoneParam(400, 0, 500, 100)}));
    EXPECT_FALSE(g.poll(condition(CREATE, -17, {}))) << "every selection empty";
    EXPECT_FALSE(g.poll(condition(CREATE, -16, {zoneParam(0, 0, 1000, 1000)})));
}

}  // namespace
