// The column stores of alterable values in running games: as wide as the indexes the frame's
// events name (and the starting values need), with values past them read and written through
// each object, and the strings an object keeps.
#include <gtest/gtest.h>

#include <algorithm>

#include "../run/RunFixture.h"
#include "EventWriter.h"
#include "FrameEventsWriter.h"
#include "GameWriter.h"
#include "SelectionFixture.h"
#include "run/CObjInfo.h"
#include "run/CValueColumns.h"

using namespace runfix;

namespace {

using E = ExpressionWriter;

constexpr int16_t ACTIVE = 2;
constexpr int16_t CODE_EXPRESSION = 22, CODE_NUMBER = 50, CODE_VALUE_INDEX = 53;
constexpr int16_t COMPARE_X = -17, COMPARE_VALUE = -27, SET_VALUE = 31;
constexpr int16_t LOWER = 3;  // comparison code of <
constexpr int32_t EXP_VALUE = 16;

ParamRecord constantIndex(int16_t n) {
    return shortParam(CODE_NUMBER, n);
}
// The index 2 + (n - 2), worked out at run time.
ParamRecord computedIndex(int32_t n) {
    return expressionParam(E().integer(2).add().integer(n - 2), CODE_VALUE_INDEX);
}
EventRecord setValue(int16_t oi, ParamRecord index, int32_t value) {
    return action(ACTIVE, SET_VALUE, {std::move(index), expressionParam(E().integer(value))}, oi);
}
// Both conditions are tested at every tick.
EventRecord valueIs(int16_t oi, ParamRecord index, int32_t value) {
    return alwaysCondition(
        condition(ACTIVE, COMPARE_VALUE,
                  {std::move(index), expressionParam(E().integer(value), CODE_EXPRESSION, 0)}, oi));
}
EventRecord leftOf(int16_t oi, int32_t x) {
    return alwaysCondition(condition(
        ACTIVE, COMPARE_X, {expressionParam(E().integer(x), CODE_EXPRESSION, LOWER)}, oi));
}
// Alterable value n of an object of object info oi, as an expression.
E valueOf(int16_t oi, int16_t n) {
    const auto low = [](int16_t v) { return static_cast<uint8_t>(v & 0xFF); };
    const auto high = [](int16_t v) { return static_cast<uint8_t>((v >> 8) & 0xFF); };
    return E().token(eventCode(ACTIVE, EXP_VALUE),
                     {low(oi), high(oi), 0xFF, 0xFF, low(n), high(n)});
}

std::vector<int> column(RunHarness& h, int n) {
    return h.valuesByX(OI_HERO, n);
}
size_t storeWidth(RunHarness& h, int16_t oi) {
    const CObjInfo* oil = h.run().getOIListFromHandle(oi);
    return oil && oil->oilValueColumns ? oil->oilValueColumns->width() : 0;
}

}  // namespace

// Heroes start with values 7, -3, 40 and two strings; plain objects with no value and no
// string. The events name hero value 5 in an action and plain value 8 in an expression.
TEST(ValueColumnsGames, StoresAreAsWideAsTheNamedIndexesAndTheStartingValues) {
    FrameLayout f = twoHeroes();
    f.objects.push_back({12, OI_PLAIN, 300, 50, 0, 0, 0});
    f.events = {
        eventGroup({leftOf(OI_HERO, 0)},
                   {action(ACTIVE, SET_VALUE,
                           {constantIndex(5), expressionParam(valueOf(OI_PLAIN, 8))}, OI_HERO)})};
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.loaded && h.start());
    EXPECT_EQ(storeWidth(h, OI_HERO), 6u) << "value 5 named";
    EXPECT_EQ(storeWidth(h, OI_PLAIN), 9u) << "value 8 named in an expression";
    const CRVal& hero = *h.objectsOf(OI_HERO)[0]->rov;
    EXPECT_EQ(hero.rvValues.size(), 26u);
    EXPECT_EQ(hero.getValue(2).getInt(), 40);
    EXPECT_EQ(hero.getValue(25).getInt(), 0);
    EXPECT_EQ(hero.rvStrings.size(), 10u);
    EXPECT_EQ(hero.rvStrings.kept().size(), 2u) << "the starting strings";
    EXPECT_EQ(hero.getString(1), "south");
    EXPECT_EQ(hero.getString(9), "");

    CObject* plain = h.run().getObject(h.run().getOIListFromHandle(OI_PLAIN)->oilObject);
    ASSERT_TRUE(plain && plain->rov);
    CRVal& values = *plain->rov;
    EXPECT_TRUE(values.rvStrings.kept().empty()) << "no string is kept while all are empty";
    values.setString(4, "");
    EXPECT_TRUE(values.rvStrings.kept().empty());
    values.setString(4, "east");
    EXPECT_EQ(values.getString(4), "east");
    EXPECT_EQ(values.getString(3), "");
    EXPECT_EQ(values.rvStrings.size(), 10u);
    // Values past the columns read 0 until written, then keep what was written.
    EXPECT_EQ(values.getValue(20).getInt(), 0);
    values.rvValues[20].forceInt(6);
    EXPECT_EQ(values.getValue(20).getInt(), 6);
    EXPECT_EQ(values.getValue(21).getInt(), 0);
}

// The hero at x 100 gets a value set at an index past the columns (computed, or constant past
// the widest store) or inside them; a condition on that value, by computed or constant index,
// keeps that hero alone, and marks it with value 5 (which the events name, so the store is at
// least 6 wide).
TEST(ValueColumnsGames, ValuesSetPastTheColumnsAreSeenByTheConditions) {
    struct Case {
        const char* what;
        ParamRecord (*set)(int32_t);
        ParamRecord (*test)(int32_t);
        int32_t index;
        size_t width;
    };
    auto constant = [](int32_t n) { return constantIndex(static_cast<int16_t>(n)); };
    const Case cases[] = {
        {"computed past the columns", computedIndex, computedIndex, 22, 6},
        {"set computed, compared constant", computedIndex, constant, 22, 23},
        {"constant past the widest store", constant, constant, 300, CObjInfo::MAX_COLUMNS},
        {"set constant, compared computed", constant, computedIndex, 300, CObjInfo::MAX_COLUMNS},
        {"inside the columns", computedIndex, constant, 3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameLayout f = twoHeroes();
        f.events = {
            eventGroup({leftOf(OI_HERO, 150)}, {setValue(OI_HERO, c.set(c.index), 9)}),
            eventGroup({valueIs(OI_HERO, c.test(c.index), 9)},
                       {setValue(OI_HERO, constantIndex(5), 1)}),
        };
        RunHarness h(applicationBytes({f}));
        ASSERT_TRUE(h.loaded && h.start());
        EXPECT_EQ(storeWidth(h, OI_HERO), c.width);
        h.tick();
        EXPECT_EQ(column(h, c.index), (std::vector<int>{9, 0}));
        EXPECT_EQ(column(h, 5), (std::vector<int>{1, 0}));
    }
}

// "A" carries qualifier 3, "B" qualifiers 3 and 9, "C" none: value 7 set through qualifier 3 and
// value 11 read through qualifier 9 name the values of the object infos that carry them.
TEST(ValueColumnsGames, AQualifierNamesTheValuesOfTheObjectInfosCarryingIt) {
    using selfix::carrying;
    using selfix::TYPE_ACTIVE;
    const auto qualifier3 = static_cast<int16_t>(0x8003), qualifier9 = static_cast<int16_t>(0x8009);
    GameWriter w;
    const int16_t a = w.addObject(carrying("A", TYPE_ACTIVE, {3}));
    const int16_t b = w.addObject(carrying("B", TYPE_ACTIVE, {3, 9}));
    const int16_t c = w.addObject(carrying("C", TYPE_ACTIVE, {}));
    GameFrame frame;
    frame.place(a).place(b).place(c);
    EventHeaderRecord header = *frame.events;
    header.qualifiers = {{qualifier3, TYPE_ACTIVE}, {qualifier9, TYPE_ACTIVE}};
    frame.events.reset();
    const std::vector<GroupRecord> program{eventGroup(
        {leftOf(c, 0)}, {setValue(qualifier3, constantIndex(7), 1),
                         action(ACTIVE, SET_VALUE,
                                {constantIndex(0), expressionParam(valueOf(qualifier9, 11))}, c)})};
    frame.extraChunks.push_back(
        {CRunFrame::CHUNK_FRAMEEVENTS, eventsChunkData(header, {programBytes(program)})});
    w.addFrame(frame);
    RunHarness h(w.build());
    ASSERT_TRUE(h.loaded && h.start());
    EXPECT_EQ(h.run().getOIListFromHandle(a)->oilNamedValues, 8u);
    EXPECT_EQ(h.run().getOIListFromHandle(b)->oilNamedValues, 12u);
    EXPECT_EQ(h.run().getOIListFromHandle(c)->oilNamedValues, 1u);
}

// A program that names flags of plain objects and none of their values gives them no store:
// their flags are their own, and the flag test still keeps the object whose flag was set.
TEST(ValueColumnsGames, FlagsOfObjectsWithoutAStoreAreSeenByTheConditions) {
    constexpr int16_t FLAG_ON = -25, ACT_FLAG_ON = 35;
    auto flag = [](int32_t n) { return expressionParam(E().integer(n), CODE_EXPRESSION, 0); };
    FrameLayout f;
    f.objects = {{10, OI_PLAIN, 100, 50, 0, 0, 0}, {11, OI_PLAIN, 200, 50, 0, 0, 0}};
    f.events = {
        eventGroup({leftOf(OI_PLAIN, 150)}, {action(ACTIVE, ACT_FLAG_ON, {flag(3)}, OI_PLAIN)}),
        eventGroup({alwaysCondition(condition(ACTIVE, FLAG_ON, {flag(3)}, OI_PLAIN))},
                   {action(ACTIVE, ACT_FLAG_ON, {flag(5)}, OI_PLAIN)}),
    };
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.loaded && h.start());
    EXPECT_EQ(storeWidth(h, OI_PLAIN), 0u);
    h.tick();
    std::vector<CObject*> plain = h.objectsOf(OI_PLAIN);
    std::sort(plain.begin(), plain.end(),
              [](const CObject* a, const CObject* b) { return a->hoX < b->hoX; });
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_TRUE(plain[0]->rov && plain[1]->rov);
    EXPECT_EQ(static_cast<int32_t>(plain[0]->rov->rvValueFlags()), (1 << 3) | (1 << 5));
    EXPECT_EQ(static_cast<int32_t>(plain[1]->rov->rvValueFlags()), 0);
}
