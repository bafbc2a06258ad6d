/*
 * Runs object conditions against a small game and checks which objects stay selected. A case
 * builds a condition record from a number and parameters, polls it or raises it as an event, then
 * compares the returned truth and the x positions of the kept objects. Conditions narrow the
 * current selection, so a test either starts a new game or moves to the next event between
 * queries. Some tests call a single-object function or the dispatch table directly to look at one
 * step alone. The cases also fix what happens with bad indexes, unknown comparison codes and
 * objects that have no values.
 */
#include <cstring>

#include "ObjectRoutineFixture.h"
#include "events/routines/CommonRoutines.h"

using namespace objfix;

namespace {

using Xs = std::vector<int>;

// The number selects the condition and comparison is the code of the operator. An empty kept list
// also means that the condition as a whole must be false.
struct CompareCase {
    const char* name;
    int16_t number;
    E value;
    int16_t comparison;
    Xs kept;  // the x of the hero objects kept
};

// Heroes at x 10 (layer 1, y 20), 50 (layer 1, y 60) and 100 (layer 2, y 200).
TEST(CommonConditions, CompareDriversKeepTheObjectsWhosePropertyMatches) {
    const CompareCase cases[] = {
        {"x greater than 20", -17, E().integer(20), 5, {50, 100}},
        {"x equal", -17, E().integer(10), 0, {10}},
        {"y lower or equal", -16, E().integer(60), 2, {10, 50}},
        {"layer = 1 is the first layer", -46, E().integer(1), 0, {10, 50}},
        {"layer = 2", -46, E().integer(2), 0, {100}},
        {"level-object value", -49, E().integer(22), 4, {50, 100}},
        {"speed of objects that do not move", -15, E().integer(0), 0, {10, 50, 100}},
        {"animation frame reads 0", -1, E().integer(0), 5, {}},
        {"acceleration reads 0", -19, E().integer(0), 0, {10, 50, 100}},
        {"deceleration reads 0", -18, E().integer(1), 3, {10, 50, 100}},
        {"comparison code 6", -17, E().integer(0), 6, {}},
        {"expression", -17, E().integer(40).add().integer(20), 3, {10, 50}},
    };
    for (const CompareCase& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        const int16_t list = g.index(g.hero);
        // A poll is true exactly when at least one object survives, so the expected truth follows
        // from the kept list.
        EXPECT_EQ(g.poll(objectCondition(list, c.number, {compare(c.value, c.comparison)})),
                  !c.kept.empty())
            << c.name;
        EXPECT_EQ(g.selectedX(list), c.kept) << c.name;
    }
}

TEST(CommonConditions, FixedValueNamesOneObject) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    const int16_t list = g.index(g.hero);
    const int32_t fixed = g.at(100).fixedValue();
    // The creation id fills the high 16 bits and the object number the low ones: id 3 with number
    // 5 would give 196613. That lets a single integer pick one object out of a list.
    EXPECT_EQ(fixed, (g.at(100).hoCreationId << 16) | g.at(100).hoNumber);
    EXPECT_TRUE(g.poll(objectCondition(list, -26, {compare(E().integer(fixed), 0)})));
    EXPECT_EQ(g.selectedX(list), Xs{100});
}

TEST(CommonConditions, CompareWalksAQualifierAcrossItsObjectInfos) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    // The qualifier covers the heroes and the plain object at 300, which belong to different
    // object infos. With x >= 60 one object of each remains, so the walk must go on after the
    // first info.
    EXPECT_TRUE(g.poll(objectCondition(g.QUAL_ACTIVES, -17, {compare(E().integer(60), 4)})));
    EXPECT_EQ(g.selectedX(g.QUAL_ACTIVES), (Xs{100, 300}));
}

// With evaluate-once a lone constant never reaches the evaluator, whose result slot keeps what
// it held; any other expression is evaluated (once).
TEST(CommonConditions, EvaluateOnceReadsALoneConstantDirectly) {
    struct Case {
        const char* name;
        E value;
        // True when the expression should pass through the evaluator and overwrite its result
        // slot.
        bool evaluated;
        Xs kept;
    } cases[] = {
        {"integer constant", E().integer(50), false, {50}},
        {"double constant truncated", E().real(50.9), false, {50}},
        {"negative double truncated toward zero", E().real(-0.5), false, {}},
        {"sum", E().integer(50).add().integer(0), true, {50}},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        CExpressionEvaluator& ev = g.run().evaluator();
        // None of the cases produces -77, so finding it afterwards proves that the evaluator wrote
        // nothing to this slot.
        ev.rh4Results[1].forceInt(-77);
        Record r(objectCondition(g.index(g.hero), -17, {compare(c.value, 0)}, ONCE), true);
        // The routine is called through the table and not through poll, so the slot and the token
        // cursor can be read as the routine left them.
        EXPECT_EQ(conditionDispatch[TYPE_ACTIVE + 7](r.evt(), &g.run(), nullptr), !c.kept.empty())
            << c.name;
        // Both sides are booleans: the marker must survive if the constant was read directly and
        // must be gone if it was evaluated.
        EXPECT_EQ(ev.rh4Results[1].getInt() == -77, !c.evaluated) << c.name;
        EXPECT_TRUE(ev.rh4ExpToken.isEnd()) << c.name << ": the cursor is on the end token";
        EXPECT_EQ(g.selectedX(g.index(g.hero)), c.kept) << c.name;
    }
}

// NOT changes nothing on compares, flags, values and visibility, and inverts the per-object
// test of the movement, direction, animation and window-edge states.
TEST(CommonConditions, NotFlagInvertsOnlyTheStateTests) {
    struct Case {
        const char* name;
        int16_t number;
        std::vector<ParamRecord> params;
        // The objects kept without and with the NOT flag. Equal lists mean that the condition
        // ignores NOT; for the state tests the two lists complement each other.
        Xs plain, negated;
    } cases[] = {
        {"compare x", -17, {compare(E().integer(20), 5)}, {50, 100}, {50, 100}},
        {"flag on", -25, {compare(E().integer(2), 0)}, {10, 50, 100}, {10, 50, 100}},
        {"alterable value",
         -27,
         {shortParam(CODE_SHORT, 0), compare(E().integer(7), 0)},
         {10, 50, 100},
         {10, 50, 100}},
        {"visible", -29, {}, {10, 50, 100}, {10, 50, 100}},
        {"stopped", -7, {}, {10, 50, 100}, {}},
        {"bouncing", -6, {}, {}, {10, 50, 100}},
        {"reversed", -5, {}, {}, {10, 50, 100}},
        {"facing right", -8, {intParam(CODE_DIRECTIONS, 1)}, {10, 50, 100}, {}},
        {"playing animation 0", -3, {shortParam(CODE_ANIMATION, 0)}, {}, {10, 50, 100}},
        {"near the window edge", -22, {compare(E().integer(0), 0)}, {10}, {50, 100}},
    };
    for (const Case& c : cases) {
        for (bool negate : {false, true}) {
            ObjectGame g;
            ASSERT_TRUE(g.started);
            // Every hero gets an 8 x 8 box, so the window-edge case has a known size to measure.
            for (int x : {10, 50, 100}) {
                g.at(x).hoImgWidth = 8;
                g.at(x).hoImgHeight = 8;
            }
            // Position 10 minus hot spot 10 puts the left side at 0. The boxes of the other heroes
            // lie well inside the window and fail the plain test.
            g.at(10).hoImgXSpot = 10;  // its box starts at the window's left edge
            const int16_t list = g.index(g.hero);
            const Xs& expected = negate ? c.negated : c.plain;
            EXPECT_EQ(g.poll(objectCondition(list, c.number, c.params, negate ? NOT : 0)),
                      !expected.empty())
                << c.name << (negate ? " with NOT" : "");
            EXPECT_EQ(g.selectedX(list), expected) << c.name << (negate ? " with NOT" : "");
        }
    }
}

TEST(CommonConditions, StoppedAndFacingReadEachObject) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    const int16_t list = g.index(g.hero);
    // One moving hero and two distinct directions give each query below a different answer.
    g.at(100).roc->rcSpeed = 4;
    g.at(10).roc->rcDir = 3;
    g.at(50).roc->rcDir = 8;
    EXPECT_TRUE(g.poll(objectCondition(list, -7, {}, NOT)));
    EXPECT_EQ(g.selectedX(list), Xs{100}) << "with NOT the moving ones stay";
    // Moving to the next event starts again from all heroes. Otherwise the direction query would
    // look only at the one hero just kept and could not find the one at 10.
    g.nextEvent();
    // Directions run from 0 to 31 and wrap, so 35 - 32 = 3 matches the hero at 10.
    EXPECT_TRUE(g.poll(objectCondition(list, -8, {compare(E().integer(35), 0)})));
    EXPECT_EQ(g.selectedX(list), Xs{10}) << "direction 35 is direction 3";
    g.nextEvent();
    // With this parameter kind, bit n of the mask stands for direction n. Bits 3 and 8 make 8 +
    // 256 = 264, which accepts two heroes and drops the one at 100.
    EXPECT_TRUE(
        g.poll(objectCondition(list, -8, {intParam(CODE_DIRECTIONS, (1 << 3) | (1 << 8))})));
    EXPECT_EQ(g.selectedX(list), (Xs{10, 50}));
    g.nextEvent();
    // An empty mask accepts no direction, so nobody is left.
    EXPECT_FALSE(g.poll(objectCondition(list, -8, {intParam(CODE_DIRECTIONS, 0)})));
    g.nextEvent();
    EXPECT_TRUE(g.poll(objectCondition(list, -8, {intParam(CODE_DIRECTIONS, 0)}, NOT)));
    EXPECT_EQ(g.selectedX(list), (Xs{10, 50, 100})) << "mask 0 with NOT keeps everyone";
}

TEST(CommonConditions, HiddenAndVisibleReadTheSpriteFlags) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    const int16_t list = g.index(g.hero);
    // Hiding one hero splits the list: condition -28 keeps the hidden one, and -29 the two others.
    g.at(100).ros->obHide();
    EXPECT_TRUE(g.poll(objectCondition(list, -28, {})));
    EXPECT_EQ(g.selectedX(list), Xs{100});
    g.nextEvent();
    EXPECT_TRUE(g.poll(objectCondition(list, -29, {})));
    EXPECT_EQ(g.selectedX(list), (Xs{10, 50}));
}

struct ValueCase {
    const char* name;
    // Where a condition needs an index, its parameter comes first and the comparison second; the
    // routine reads them in that order.
    std::vector<ParamRecord> params;
    // Either 0 or ONCE. Rows with ONCE take the evaluate-once path and must follow the same
    // selection rules.
    uint8_t flags2;
    Xs kept;  // over the qualifier: heroes at 10, 50, 100 and the plain object at 300
};

// Hero values: 7, -3, 40 then 0 up to 26 values; strings "north", "south" then empty up to 10.
TEST(CommonConditions, AlterableValuesAndStrings) {
    const ValueCase cases[] = {
        {"value 0 = 7", {shortParam(CODE_SHORT, 0), compare(E().integer(7), 0)}, 0, {10, 50, 100}},
        {"value 1 < 0",
         {shortParam(CODE_SHORT, 1), compare(E().integer(0), 3)},
         ONCE,
         {10, 50, 100}},
        {"value by expression index",
         {compare(E().integer(1).add().integer(1), 0, CODE_VALUE_INDEX),
          compare(E().integer(40), 0)},
         0,
         {10, 50, 100}},
        {"index at the count reads 0",
         {shortParam(CODE_SHORT, 26), compare(E().integer(0), 0)},
         0,
         {10, 50, 100}},
        {"negative index", {shortParam(CODE_SHORT, -1), compare(E().integer(0), 0)}, 0, {}},
        {"negative index once", {shortParam(CODE_SHORT, -1), compare(E().integer(0), 0)}, ONCE, {}},
        {"value against a text",
         {shortParam(CODE_SHORT, 0), compare(E().textIndex(0), 1)},
         0,
         {10, 50, 100}},
        {"code 6", {shortParam(CODE_SHORT, 0), compare(E().integer(7), 6)}, 0, {}},
    };
    for (const ValueCase& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        // Text parameters store an index into this table, so it must be filled before the
        // condition is polled.
        g.events().allocatedStrings = {"north"};
        // Polling over the qualifier brings in the object at 300, which has no values. It must be
        // dropped even where a missing value would read as 0 and match.
        EXPECT_EQ(g.poll(objectCondition(g.QUAL_ACTIVES, -27, c.params, c.flags2)), !c.kept.empty())
            << c.name;
        EXPECT_EQ(g.selectedX(g.QUAL_ACTIVES), c.kept)
            << c.name << ": the plain object has no values";
    }
}

// Unlike values, strings have no fallback for an index at the count: the object is dropped, as it
// is for a negative index. A number against a string is merely different, so code 1 keeps the
// heroes and code 2 keeps none.
TEST(CommonConditions, AlterableStringsDropObjectsWithoutTheString) {
    const ValueCase cases[] = {
        {"string 0 = north",
         {shortParam(CODE_SHORT, 0), compare(E().textIndex(0), 0)},
         0,
         {10, 50, 100}},
        {"string 1 once",
         {shortParam(CODE_SHORT, 1), compare(E().textIndex(1), 0)},
         ONCE,
         {10, 50, 100}},
        {"string by expression",
         {compare(E().integer(1), 0, CODE_STRING_INDEX), compare(E().textIndex(0), 1)},
         0,
         {10, 50, 100}},
        {"string against a number differs",
         {shortParam(CODE_SHORT, 0), compare(E().integer(0), 1)},
         0,
         {10, 50, 100}},
        {"string against a number is not lower",
         {shortParam(CODE_SHORT, 0), compare(E().integer(0), 2)},
         0,
         {}},
        {"index at the count", {shortParam(CODE_SHORT, 10), compare(E().textIndex(2), 1)}, 0, {}},
        {"negative index", {shortParam(CODE_SHORT, -1), compare(E().textIndex(2), 1)}, ONCE, {}},
    };
    for (const ValueCase& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        g.events().allocatedStrings = {"north", "south", ""};
        EXPECT_EQ(g.poll(objectCondition(g.QUAL_ACTIVES, -36, c.params, c.flags2)), !c.kept.empty())
            << c.name;
        EXPECT_EQ(g.selectedX(g.QUAL_ACTIVES), c.kept) << c.name;
    }
}

// The stored int 40 counts as greater than 39.5, so the constant is not cut to a whole number
// before comparing. Index 30 is past the count and reads 0, a negative index fails, and so does
// the unknown code 9.
TEST(CommonConditions, AlterableValueAgainstAConstantToken) {
    const ValueCase cases[] = {
        {"integer", {shortParam(CODE_SHORT, 2), compare(E().integer(40), 0)}, 0, {10, 50, 100}},
        {"double", {shortParam(CODE_SHORT, 2), compare(E().real(39.5), 5)}, 0, {10, 50, 100}},
        {"double equal", {shortParam(CODE_SHORT, 2), compare(E().real(40.0), 0)}, 0, {10, 50, 100}},
        {"past the count reads 0",
         {shortParam(CODE_SHORT, 30), compare(E().integer(0), 0)},
         0,
         {10, 50, 100}},
        {"negative index", {shortParam(CODE_SHORT, -2), compare(E().integer(0), 0)}, 0, {}},
        {"code 9", {shortParam(CODE_SHORT, 2), compare(E().integer(40), 9)}, 0, {}},
    };
    for (const ValueCase& c : cases) {
        // Both condition numbers must give the same answers for the whole table.
        for (int16_t number : {-43, -42}) {
            ObjectGame g;
            ASSERT_TRUE(g.started);
            EXPECT_EQ(g.poll(objectCondition(g.QUAL_ACTIVES, number, c.params)), !c.kept.empty())
                << c.name;
            EXPECT_EQ(g.selectedX(g.QUAL_ACTIVES), c.kept) << c.name;
        }
    }
}

// Hero flags: 0 and 2 on; the plain object has no flags at all.
TEST(CommonConditions, FlagsOnAndOff) {
    const ValueCase cases[] = {
        {"on 0", {compare(E().integer(0), 0)}, 0, {10, 50, 100}},
        {"on 33 is on 1", {compare(E().integer(33), 0)}, 0, {}},
        {"on 34 is on 2", {compare(E().integer(34), 0)}, ONCE, {10, 50, 100}},
        {"on -30 is on 2", {compare(E().integer(-30), 0)}, 0, {10, 50, 100}},
    };
    for (const ValueCase& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        EXPECT_EQ(g.poll(objectCondition(g.QUAL_ACTIVES, -25, c.params, c.flags2)), !c.kept.empty())
            << c.name;
        EXPECT_EQ(g.selectedX(g.QUAL_ACTIVES), c.kept) << c.name;
    }
    ObjectGame g;
    ASSERT_TRUE(g.started);
    // Flag 0 is on in the three heroes, which leaves just the object at 300.
    EXPECT_TRUE(g.poll(objectCondition(g.QUAL_ACTIVES, -24, {compare(E().integer(0), 0)})));
    EXPECT_EQ(g.selectedX(g.QUAL_ACTIVES), Xs{300}) << "off keeps an object without values";
    g.nextEvent();
    // Flag 1 is off in the heroes too, so all four objects pass.
    EXPECT_TRUE(g.poll(objectCondition(g.QUAL_ACTIVES, -24, {compare(E().integer(1), 0)})));
    EXPECT_EQ(g.selectedX(g.QUAL_ACTIVES), (Xs{10, 50, 100, 300}));
}

// An object filter: test flags, flag mask and values, then four tests of 16 bytes.
struct FilterTest {
    // Takes the value from the application's global values instead of the object's own.
    bool global = false;
    // Decides both how the value is stored in the record and whether the comparison is made on
    // doubles.
    bool isDouble = false;
    int32_t index = 0;
    int16_t comparison = 0;
    double value = 0;
};
// Writes three 32-bit words, then four slots of 16 bytes, 76 bytes in total. It takes at most four
// tests, since the flag word and the padding are laid out for that number.
Bytes filterData(uint32_t mask, uint32_t values, const std::vector<FilterTest>& tests) {
    ByteWriter w;
    // Each test takes four bits: 1 for present, 2 for global, 4 for double. A plain integer test
    // followed by a global double one gives 1 + (7 << 4) = 0x71.
    uint32_t flags = 0;
    for (size_t k = 0; k < tests.size(); ++k)
        flags |= (1u | (tests[k].global ? 2u : 0u) | (tests[k].isDouble ? 4u : 0u)) << (4 * k);
    w.u32(flags);
    w.u32(mask);
    w.u32(values);
    for (const FilterTest& t : tests) {
        w.i32(t.index);
        w.i16(t.comparison);
        w.i16(0);
        // Index, comparison and padding take 8 bytes, and the value fills the other 8 of the slot.
        // A double uses them all, while an integer uses four and is followed by zeros, so that the
        // next test starts at the right offset.
        if (t.isDouble) {
            uint8_t bytes[8];
            // Copying the bytes keeps the exact bit pattern of the double, in the byte order of
            // the machine.
            std::memcpy(bytes, &t.value, 8);
            for (uint8_t b : bytes) w.u8(b);
        } else {
            w.i32(static_cast<int32_t>(t.value));
            w.i32(0);
        }
    }
    // Unused slots are filled with zeros to keep the record at its full length; their present bits
    // stay clear.
    w.zeros(16 * (4 - tests.size()));
    return w.bytes;
}

// The mask chooses the flags to look at and values gives their wanted state. Heroes have flags 0
// and 2 on, so 5 & 7 = 5 passes while 5 & 2 = 0 fails against 2. All value tests must hold: value
// 1 is -3, but value 0 is 7, so asking for a difference from 7 fails the filter.
TEST(CommonConditions, FilterTestsFlagsThenValuesInOrder) {
    struct Case {
        const char* name;
        uint32_t mask, values;
        std::vector<FilterTest> tests;
        // The two test functions agree except on the global row, which testObjectFilterB rejects
        // and testObjectFilter accepts.
        bool passB, pass;
    } cases[] = {
        {"nothing asked", 0, 0, {}, true, true},
        {"flags 0 and 2 on, 1 off", 0x7, 0x5, {}, true, true},
        {"flag 1 on", 0x2, 0x2, {}, false, false},
        {"value 2 >= 40", 0, 0, {{false, false, 2, 4, 40}}, true, true},
        {"value 2 > 40.5 as a double", 0, 0, {{false, true, 2, 5, 40.5}}, false, false},
        {"value 1 = -3 then value 0 <> 7",
         0,
         0,
         {{false, false, 1, 0, -3}, {false, false, 0, 1, 7}},
         false,
         false},
        {"index out of range reads 0", 0, 0, {{false, false, 99, 0, 0}}, true, true},
        {"code 6 fails", 0, 0, {{false, false, 0, 6, 7}}, false, false},
        {"global value 0 = 12", 0, 0, {{true, false, 0, 0, 12}}, false, true},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        // The global values are set up before one is stored; the 12 is what the global row
        // compares with.
        g.run().rhApp->initGlobal();
        g.run().rhApp->setGlobalValueAt(0, CValue(12));
        Bytes f = filterData(c.mask, c.values, c.tests);
        EXPECT_EQ(testObjectFilterB(f.data(), g.at(10)), c.passB) << c.name;
        EXPECT_EQ(testObjectFilter(f.data(), g.at(10)), c.pass) << c.name;
        // An object without values fails even the filter that asks for nothing.
        EXPECT_FALSE(testObjectFilter(f.data(), g.at(300))) << c.name << ": no values";
    }
    ObjectGame g;
    ASSERT_TRUE(g.started);
    // This hero now has flag 1 on, while the others keep flags 0 and 2, so a filter for flag 1
    // singles it out.
    g.at(100).rov->rvValueFlags() = 0x2;
    EXPECT_TRUE(
        g.poll(objectCondition(g.QUAL_ACTIVES, -25, {{CODE_FILTER, filterData(0x2, 0x2, {})}})));
    EXPECT_EQ(g.selectedX(g.QUAL_ACTIVES), Xs{100}) << "flag on with a filter";
    // A filter cut short holds no tests to read: no object passes it.
    Bytes cut = filterData(0x2, 0x2, {});
    // Eight bytes hold just the test flags and the mask. The 12-byte head is incomplete, so the
    // length has to be checked before reading further.
    cut.resize(8);
    EXPECT_FALSE(g.poll(objectCondition(g.QUAL_ACTIVES, -25, {{CODE_FILTER, cut}})));
}

// A mark stores the loop count at which the node was reached and stays valid while the count is at
// most one higher. With a mark of 8, loops 8 and 9 see it and loop 10 does not.
TEST(CommonConditions, PathNodeIsSeenInItsLoopAndTheNext) {
    struct Case {
        int16_t number;
        int loopsLater;
        bool seen;
    } cases[] = {{-20, 0, true}, {-20, 1, true}, {-20, 2, false},
                 {-21, 0, true}, {-21, 1, true}, {-21, 2, false}};
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        g.run().rhLoopCount = 8;
        CObject& ho = g.at(50);
        // Movement type 5 is the path movement. Without it the mark is ignored, which the last
        // check of this test shows.
        ho.roc->rcMovementType = 5;
        (c.number == -20 ? ho.editPathMarks().hoMark1 : ho.editPathMarks().hoMark2) =
            g.run().rhLoopCount;
        // The count advances after the mark is set, as if that many loops had gone by since the
        // node.
        g.run().rhLoopCount += c.loopsLater;
        const int16_t list = g.index(g.hero);
        EXPECT_EQ(g.poll(objectCondition(list, c.number, {})), c.seen) << c.number << c.loopsLater;
        EXPECT_EQ(g.selectedX(list), c.seen ? Xs{50} : Xs{}) << c.number << " " << c.loopsLater;
    }
    ObjectGame g;
    ASSERT_TRUE(g.started);
    g.run().rhLoopCount = 8;
    // The mark is as fresh as it can be, so the missing path movement is the one reason for the
    // false answer.
    g.at(50).editPathMarks().hoMark1 = g.run().rhLoopCount;
    EXPECT_FALSE(g.poll(objectCondition(g.index(g.hero), -20, {})))
        << "a mark counts only for an object on a path";
}

TEST(CommonConditions, NamedNodeComparesWithCase) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    g.events().allocatedStrings = {"Gate", "gate"};
    g.run().rhLoopCount = 8;
    CObject& ho = g.at(10);
    ho.roc->rcMovementType = 5;
    ho.editPathMarks().hoMark1 = g.run().rhLoopCount;
    // The condition needs both the recent mark and this name, and "gate" must not match "Gate".
    ho.editPathMarks().hoMT_NodeName = "Gate";
    const int16_t list = g.index(g.hero);
    EXPECT_TRUE(g.poll(objectCondition(list, -35, {compare(E().textIndex(0), 0)})));
    EXPECT_EQ(g.selectedX(list), Xs{10});
    g.nextEvent();
    EXPECT_FALSE(g.poll(objectCondition(list, -35, {compare(E().textIndex(1), 0)})));
    g.nextEvent();
    // The raised form tests the object handed in and not the list: the same name passes for the
    // hero that reached the node and fails for the one at 50.
    EXPECT_TRUE(g.raise(objectCondition(list, -35, {compare(E().textIndex(0), 0)}), &ho));
    EXPECT_FALSE(g.raise(objectCondition(list, -35, {compare(E().textIndex(1), 0)}), &ho));
    EXPECT_FALSE(g.raise(objectCondition(list, -35, {compare(E().textIndex(0), 0)}), &g.at(50)));
    EXPECT_TRUE(g.raise(objectCondition(list, -20, {}), &g.at(50))) << "the event form of -20";
}

TEST(CommonConditions, AnimationOverEventAddsTheObjectThatRaisedIt) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    const int16_t list = g.index(g.hero);
    // The first event parameter carries the number of the animation that ended. Only a condition
    // asking for animation 2 may accept the event.
    g.events().rhCurParam[0] = 2;
    EXPECT_FALSE(g.raise(objectCondition(list, -2, {shortParam(CODE_ANIMATION, 1)}), &g.at(50)));
    EXPECT_TRUE(g.raise(objectCondition(list, -2, {shortParam(CODE_ANIMATION, 2)}), &g.at(50)));
    // The raising object becomes the selection, so the actions that follow act on the hero at 50
    // alone.
    EXPECT_EQ(g.selectedX(list), Xs{50});
    g.nextEvent();
    EXPECT_FALSE(g.poll(objectCondition(list, -2, {shortParam(CODE_ANIMATION, 0)})))
        << "no object has finished an animation";
}

// Window 640 x 480 at (0, 0); 8 x 8 boxes with the hot spot at the top left.
TEST(CommonConditions, NearWindowEdgeIsAStrictTest) {
    struct Case {
        const char* name;
        int x, y, margin;
        bool near;
    } cases[] = {
        {"left edge on the window's", 0, 100, 0, true},
        {"one pixel inside", 1, 100, 0, false},
        {"right edge on the window's", 632, 100, 0, true},
        {"inside the margin", 20, 100, 30, true},
        {"negative margin widens the window", 0, 100, -5, false},
        {"bottom edge", 100, 472, 0, true},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        CObject& ho = g.at(10);
        ho.setPosition(c.x, c.y);
        // A fixed size and a hot spot at the corner make the box start exactly at the given
        // position, so the numbers in the table can be checked by hand.
        ho.hoImgWidth = ho.hoImgHeight = 8;
        ho.hoImgXSpot = ho.hoImgYSpot = 0;
        Record r(objectCondition(g.index(g.hero), -22, {compare(E().integer(c.margin), 0)}), true);
        // Testing one object directly leaves the positions and sizes of the other heroes out of
        // the result.
        EXPECT_EQ(testObjectWindowMargin(r.evt(), &g.run(), ho), c.near) << c.name;
    }
}

}  // namespace
