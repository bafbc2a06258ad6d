// Small games that count, test zones and lines, and pick objects, run headless for a tick: the
// actions that follow each condition mark the objects it left selected.
#include <gtest/gtest.h>

#include <algorithm>

#include "../run/RunFixture.h"
#include "EventWriter.h"
#include "FrameEventsWriter.h"

using namespace runfix;

namespace {

using E = ExpressionWriter;

constexpr int16_t CREATE = -5, ACTIVE = 2;
constexpr int16_t CODE_EXPRESSION = 22, CODE_VALUE_NUMBER = 50;
constexpr int16_t SET_VALUE = 31;

ParamRecord number(int32_t n, int16_t comparison = 0) {
    return expressionParam(E().integer(n), CODE_EXPRESSION, comparison);
}
// Sets alterable value n of the selected heroes to 1 (values from 3 up start at 0).
EventRecord mark(int16_t n) {
    return action(ACTIVE, SET_VALUE,
                  {shortParam(CODE_VALUE_NUMBER, n), expressionParam(E().integer(1))}, OI_HERO);
}
GroupRecord whenHeroes(int16_t number, std::vector<ParamRecord> params, int16_t n) {
    return eventGroup({alwaysCondition(condition(ACTIVE, number, std::move(params), OI_HERO))},
                      {mark(n)});
}
// The heroes by x, with the alterable values the test reads.
std::vector<CObject*> heroes(RunHarness& h) {
    std::vector<CObject*> list;
    for (auto& ho : h.run().rhObjectList)
        if (ho && ho->hoOi == OI_HERO) list.push_back(ho.get());
    std::sort(list.begin(), list.end(), [](CObject* a, CObject* b) { return a->hoX < b->hoX; });
    return list;
}
std::vector<int> column(RunHarness& h, int n) {
    std::vector<int> values;
    for (CObject* ho : heroes(h)) values.push_back(ho->rov->getValue(n).getInt());
    return values;
}

// Heroes at x 100 and 200 on y 50: a zone whose right edge is at 200 holds one of them.
TEST(PickingGames, ZoneCountsLeaveAPointOnTheRightEdgeOutside) {
    FrameLayout f = twoHeroes();
    f.events = {
        whenHeroes(-30, {zoneParam(0, 0, 200, 480), number(1)}, 5),
        whenHeroes(-30, {zoneParam(0, 0, 201, 480), number(2)}, 6),
        whenHeroes(-31, {zoneParam(200, 0, 640, 50)}, 7),
        whenHeroes(-32, {number(2)}, 8),
    };
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.loaded && h.start());
    h.tick();
    EXPECT_EQ(column(h, 5), (std::vector<int>{1, 1})) << "counting selects nothing";
    EXPECT_EQ(column(h, 6), (std::vector<int>{1, 1}));
    EXPECT_EQ(column(h, 7), (std::vector<int>{1, 1})) << "y 50 on the bottom edge is outside";
    EXPECT_EQ(column(h, 8), (std::vector<int>{1, 1}));
}

// Heroes with 10 x 10 boxes around (100, 50) and (200, 50); each line picks one of them.
TEST(PickingGames, LineOfSightInAllFourDirections) {
    auto line = [](int x1, int y1, int x2, int y2, int16_t n) {
        EventRecord cnd = condition(CREATE, -23, {number(x1), number(y1), number(x2), number(y2)});
        return eventGroup({alwaysCondition(cnd)}, {mark(n)});
    };
    FrameLayout f = twoHeroes();
    f.events = {line(0, 50, 150, 50, 3), line(300, 52, 150, 48, 4), line(100, 0, 100, 100, 5),
                line(203, 100, 197, 0, 6)};
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.loaded && h.start());
    for (CObject* ho : heroes(h)) {
        ho->hoImgWidth = ho->hoImgHeight = 10;
        ho->hoImgXSpot = ho->hoImgYSpot = 5;
    }
    h.tick();
    EXPECT_EQ(column(h, 3), (std::vector<int>{1, 0})) << "rightward";
    EXPECT_EQ(column(h, 4), (std::vector<int>{0, 1})) << "leftward";
    EXPECT_EQ(column(h, 5), (std::vector<int>{1, 0})) << "downward";
    EXPECT_EQ(column(h, 6), (std::vector<int>{0, 1})) << "upward";
}

// Heroes at x 100, 200 and 300 and a plain object at 150: the two heroes 50 away are nearest.
// Values 0 of the heroes 3, 1, 1: the two with 1 are the lowest.
TEST(PickingGames, NearestTiesAndLowestWithDuplicates) {
    FrameLayout f;
    f.objects = {{10, OI_HERO, 100, 50, 0, 0, 0},
                 {11, OI_HERO, 200, 50, 0, 0, 0},
                 {12, OI_HERO, 300, 50, 0, 0, 0},
                 {13, OI_PLAIN, 150, 50, 0, 0, 0}};
    f.events = {
        whenHeroes(-44, {objectParam(OI_PLAIN, ACTIVE)}, 5),
        whenHeroes(
            -47,
            {expressionParam(E().token(eventCode(ACTIVE, 16), {OI_HERO, 0, 0xFF, 0xFF, 0, 0}))}, 6),
        whenHeroes(
            -48,
            {expressionParam(E().token(eventCode(ACTIVE, 16), {OI_HERO, 0, 0xFF, 0xFF, 0, 0}))}, 7),
    };
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.loaded && h.start());
    const int32_t values[] = {3, 1, 1};
    for (size_t i = 0; i < 3; ++i) heroes(h)[i]->rov->rvValues[0].forceInt(values[i]);
    h.tick();
    EXPECT_EQ(column(h, 5), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(column(h, 6), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(column(h, 7), (std::vector<int>{1, 0, 0}));
}

}  // namespace
