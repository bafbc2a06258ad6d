// Compares of X and Y in many groups of a tick, with groups between them that change values or
// move the objects: each compare sees every object where the steps before it left it, on a
// scrolled layer as at its level position.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../run/RunFixture.h"
#include "EventWriter.h"
#include "FrameEventsWriter.h"
#include "run/CObject.h"
#include "run/CRun.h"

using namespace runfix;

namespace {

using E = ExpressionWriter;

constexpr int16_t ACTIVE = 2;
constexpr int16_t CODE_EXPRESSION = 22, CODE_NUMBER = 50;
constexpr int16_t COMPARE_Y = -16, COMPARE_X = -17, COMPARE_VALUE = -27;
constexpr int16_t SET_X = 2, SET_VALUE = 31;
constexpr int16_t EQUAL = 0, LOWER = 3;
constexpr int HEROES = 6;

// The hero's X or Y (by its compare's code) lower than `limit`.
EventRecord below(int16_t compare, int32_t limit) {
    return alwaysCondition(condition(
        ACTIVE, compare, {expressionParam(E().integer(limit), CODE_EXPRESSION, LOWER)}, OI_HERO));
}
EventRecord valueIs(int16_t n, int32_t v) {
    return alwaysCondition(condition(
        ACTIVE, COMPARE_VALUE,
        {shortParam(CODE_NUMBER, n), expressionParam(E().integer(v), CODE_EXPRESSION, EQUAL)},
        OI_HERO));
}
EventRecord setValue(int16_t n, int32_t v) {
    return action(ACTIVE, SET_VALUE, {shortParam(CODE_NUMBER, n), expressionParam(E().integer(v))},
                  OI_HERO);
}
EventRecord setX(int32_t x) {
    return action(ACTIVE, SET_X, {expressionParam(E().integer(x))}, OI_HERO);
}

// Heroes 0 to 5 at (60 n, 40 n) on `layer`.
FrameLayout heroes(int16_t layer) {
    FrameLayout f;
    for (int n = 0; n < HEROES; ++n)
        f.objects.push_back({static_cast<int16_t>(10 + n), OI_HERO, 60 * n, 40 * n, 0, 0, layer});
    return f;
}

// Value n of each hero, in the order they were made.
std::vector<int> valuesOf(RunHarness& h, int n) {
    std::vector<int> values;
    for (auto& ho : h.run().rhObjectList)
        if (ho && ho->hoOi == OI_HERO) values.push_back(ho->rov->getValue(n).getInt());
    return values;
}

// The heroes' values 0 to 7 (some start other than 0) set to 0.
void zeroValues(RunHarness& h) {
    for (auto& ho : h.run().rhObjectList)
        if (ho && ho->hoOi == OI_HERO)
            for (size_t k = 0; k < 8; ++k) ho->rov->rvValues[k].forceInt(0);
}

// 1 for each hero, in the order they were made, whose position `at` gives is lower than limit.
std::vector<int> lowerThan(RunHarness& h, const std::function<int32_t(const CObject&)>& at,
                           int32_t limit) {
    std::vector<int> kept;
    for (auto& ho : h.run().rhObjectList)
        if (ho && ho->hoOi == OI_HERO) kept.push_back(at(*ho) < limit ? 1 : 0);
    return kept;
}

}  // namespace

// Two compares read the heroes' positions (X < 150 keeps heroes 0 to 2, Y < 150 heroes 0 to
// 3), then a group that may move heroes 0 and 1 to x 500, then compares of X and Y again.
TEST(PositionCompareGames, ComparesSeeTheMovesOfTheGroupsBeforeThem) {
    struct Case {
        const char* what;
        GroupRecord middle;
        std::vector<int> xBelow150;  // value 3 after the tick
    };
    const Case cases[] = {
        {"a value changed by a constant",
         eventGroup({below(COMPARE_X, 100)}, {setValue(5, 1)}),
         {1, 1, 1, 0, 0, 0}},
        {"the group's lone action moves them",
         eventGroup({below(COMPARE_X, 100)}, {setX(500)}),
         {0, 0, 1, 0, 0, 0}},
        {"a value change, then a move",
         eventGroup({below(COMPARE_X, 100)}, {setValue(5, 1), setX(500)}),
         {0, 0, 1, 0, 0, 0}},
        {"a move after a compare of values",
         eventGroup({valueIs(4, 7)}, {setX(500)}),
         {0, 0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameLayout f = heroes(0);
        f.events = {
            eventGroup({below(COMPARE_X, 150)}, {setValue(1, 1)}),
            eventGroup({below(COMPARE_Y, 150)}, {setValue(2, 1)}),
            c.middle,
            eventGroup({below(COMPARE_X, 150)}, {setValue(3, 1)}),
            eventGroup({below(COMPARE_X, 600)}, {setValue(6, 1)}),
            eventGroup({below(COMPARE_Y, 50)}, {setValue(7, 1)}),
        };
        RunHarness h(applicationBytes({f}));
        ASSERT_TRUE(h.loaded && h.start());
        zeroValues(h);
        for (int n = 0; n < 2; ++n) h.object(n)->rov->rvValues[4].forceInt(7);
        h.tick();
        EXPECT_EQ(valuesOf(h, 1), (std::vector<int>{1, 1, 1, 0, 0, 0}));
        EXPECT_EQ(valuesOf(h, 2), (std::vector<int>{1, 1, 1, 1, 0, 0}));
        EXPECT_EQ(valuesOf(h, 3), c.xBelow150);
        EXPECT_EQ(valuesOf(h, 6), (std::vector<int>{1, 1, 1, 1, 1, 1}));
        EXPECT_EQ(valuesOf(h, 7), (std::vector<int>{1, 1, 0, 0, 0, 0}));
        // A hero moved between ticks, outside the events, is seen where it is.
        h.object(5)->hoX = 10;
        h.object(0)->hoY = 300;
        h.object(5)->wake();
        h.object(0)->wake();
        for (int n = 0; n < HEROES; ++n)
            for (int k : {1, 2}) h.object(n)->rov->rvValues[static_cast<size_t>(k)].forceInt(0);
        const std::vector<int> xs = lowerThan(h, &CObject::getX, 150);
        const std::vector<int> ys = lowerThan(h, &CObject::getY, 150);
        h.tick();
        EXPECT_EQ(valuesOf(h, 1), xs);
        EXPECT_EQ(valuesOf(h, 2), ys);
    }
}

// Heroes on a layer that scrolls at half the window's speed, the window at (40, 30): their
// compares read their layer positions (20 and 15 past their level positions), in the first
// compare of a tick as in those after it.
TEST(PositionCompareGames, ComparesOnAScrolledLayerReadLayerPositions) {
    FrameLayout f = heroes(1);
    f.virtualRight = 2000;
    f.virtualBottom = 2000;
    f.layers.push_back(LayerRecord{0x10, 0x8000, 0x8000, 0, 0, "back"});
    const int32_t limits[] = {70, 110, 130, 190};
    for (int k = 0; k < 4; ++k) {
        const auto n = static_cast<int16_t>(k);
        f.events.push_back(eventGroup({below(COMPARE_X, limits[k])}, {setValue(n, 1)}));
        f.events.push_back(
            eventGroup({below(COMPARE_Y, limits[k])}, {setValue(static_cast<int16_t>(n + 4), 1)}));
    }
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.loaded && h.start());
    zeroValues(h);
    h.run().rhWindowX = 40;
    h.run().rhWindowY = 30;
    h.tick();
    ASSERT_EQ(h.object(1)->getX(), h.object(1)->hoX + 20) << "the layer is shifted";
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(limits[k]);
        EXPECT_EQ(valuesOf(h, k), lowerThan(h, &CObject::getX, limits[k]));
        EXPECT_EQ(valuesOf(h, k + 4), lowerThan(h, &CObject::getY, limits[k]));
    }
}
