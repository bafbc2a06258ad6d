// The common object actions and expressions called directly on one object: alterable values,
// strings and flags, ink coefficients, direction and position, visibility, and the expressions
// that read an object.
#include <cmath>

#include "ObjectRoutineFixture.h"
#include "events/routines/CommonRoutines.h"
#include "run/CRSpr.h"

using namespace objfix;

namespace {

// Numbers within the common action set. actOn puts one into an event record of type TYPE_ACTIVE:
// the type picks the entry of the dispatch table and the number picks the action behind it, so a
// changed number makes a test drive another action.
constexpr int16_t ACT_SET_FLAG_FROM_EXPR = 0, ACT_SET_POSITION = 1, ACT_SET_X = 2,
                  ACT_SET_DIRECTION = 23, ACT_HIDE = 26, ACT_SHOW = 27, ACT_FLASH = 28,
                  ACT_SET_VALUE = 31, ACT_FLAG_ON = 35, ACT_FLAG_OFF = 36, ACT_TOGGLE_FLAG = 37,
                  ACT_INK = 38, ACT_SEMI_TRANSPARENCY = 39, ACT_SET_STRING = 49, ACT_ALPHA = 65,
                  ACT_RGB = 66;
// Codes that tag a parameter record and tell the action how to read its bytes, such as a position
// record or a timer value.
constexpr int16_t CODE_POSITION = 9, CODE_TIMER = 2;

// Wraps a constant as an expression parameter. The 0 only fills the comparison slot that compare
// asks for; the actions here use the value.
ParamRecord number(int32_t n) {
    return compare(E().integer(n), 0);
}

// Runs an action of the common set on one object alone, as its action loop would.
void actOn(ObjectGame& g, CObject& ho, int16_t number, std::vector<ParamRecord> params) {
    // Makes the selections of an earlier call stale, so a test can run several actions on one game
    // and each starts from the forced object alone.
    g.nextEvent();
    g.events().evt_ForceOneObject(static_cast<int16_t>(ho.hoOiList->oilIndex), &ho);
    // A new action count with the loop count back at 0 presents the call as the first pass of a
    // fresh action.
    ++g.events().rh2ActionCount;
    g.events().rh2ActionLoopCount = 0;
    EventRecord r = action(TYPE_ACTIVE, number, std::move(params));
    // The routine finds its object through the list in the record, so this has to be the list that
    // was forced above.
    r.oiList = static_cast<int16_t>(ho.hoOiList->oilIndex);
    Record record(r, false);
    // The table is indexed by type plus 7, which gives negative types down to -7 a valid entry.
    actionDispatch[static_cast<size_t>(TYPE_ACTIVE + 7)](record.evt(), &g.run());
}

// An expression token of the common set reading an object list, with its data after the list.
E objectToken(int16_t n, int16_t oi, int16_t oiList, std::vector<int16_t> data = {}) {
    // The data is a run of 16-bit parts in fixed order: object info, list, then extras such as a
    // string number. Arguments that are expressions are not part of it; callers append them after
    // the token.
    ByteWriter w;
    w.i16(oi);
    w.i16(oiList);
    for (int16_t d : data) w.i16(d);
    return E().token(eventCode(TYPE_ACTIVE, n), w.bytes);
}

// Set alterable value 12 on an object with 10 values grows them to 22, the new ones integer 0;
// an index no object may hold, a negative one or an object without values change nothing.
TEST(AltValueActions, GrowToTenPastTheIndexWithinTheCap) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    CObject& hero = g.at(10);
    // The vector and the count are separate fields, so both are set by hand. Index 12 then asks
    // for 12 + 10 = 22 slots.
    hero.rov->rvValues.resize(10);
    hero.rov->rvNumberOfValues = 10;
    actOn(g, hero, ACT_SET_VALUE, {shortParam(CODE_SHORT, 12), number(5)});
    ASSERT_EQ(hero.rov->rvNumberOfValues, 22);
    ASSERT_EQ(hero.rov->rvValues.size(), 22u);
    for (int i = 10; i < 22; ++i) {
        // Slot 12 holds the value just set and is checked below; the other eleven new slots must
        // be integer 0.
        if (i == 12) continue;
        EXPECT_EQ(hero.rov->getValue(i).getType(), CValue::TYPE_INT) << i;
        EXPECT_EQ(hero.rov->getValue(i).getInt(), 0) << i;
    }
    EXPECT_EQ(hero.rov->getValue(12).getInt(), 5);
    // Growing keeps the old values: slot 0 still has the 7 the hero started with.
    EXPECT_EQ(hero.rov->getValue(0).getInt(), 7);

    // A negative index, the first one past the cap, and one that would demand over a billion
    // slots. They are given as index expressions because a signed 16-bit parameter cannot hold the
    // two large ones.
    const int32_t indexes[] = {-1, 0x8001, 1 << 30};
    for (int32_t index : indexes) {
        actOn(g, hero, ACT_SET_VALUE,
              {compare(E().integer(index), 0, CODE_VALUE_INDEX), number(9)});
        EXPECT_EQ(hero.rov->rvNumberOfValues, 22) << index;
    }
    // 0x8000 is 32768, the last index accepted: the values grow to 32768 + 10 = 32778 and the 9
    // lands in its slot.
    actOn(g, hero, ACT_SET_VALUE, {compare(E().integer(0x8000), 0, CODE_VALUE_INDEX), number(9)});
    EXPECT_EQ(hero.rov->rvNumberOfValues, 0x8000 + 10) << "the largest index that grows";
    EXPECT_EQ(hero.rov->getValue(0x8000).getInt(), 9);
}

TEST(AltStringActions, SetGrowsTheStringsAndTheCountHelperResizes) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    // Text index 0 in the expressions below resolves to this string.
    g.events().allocatedStrings = {"east"};
    CObject& hero = g.at(10);
    const int32_t before = hero.rov->rvNumberOfStrings;
    // Index 1 lies within the present strings, so the text is replaced and the count stays.
    actOn(g, hero, ACT_SET_STRING,
          {shortParam(CODE_SHORT, 1), expressionParam(E().textIndex(0), 45)});
    EXPECT_EQ(hero.rov->getString(1), "east");
    EXPECT_EQ(hero.rov->rvNumberOfStrings, before);
    // Strings grow by the same rule as values: before + 2 is past the end, so the count becomes
    // before + 2 + 10. The skipped slot before + 1 must read as an empty string.
    actOn(g, hero, ACT_SET_STRING,
          {compare(E().integer(before + 2), 0, CODE_STRING_INDEX),
           expressionParam(E().textIndex(0), 45)});
    EXPECT_EQ(hero.rov->rvNumberOfStrings, before + 12);
    EXPECT_EQ(hero.rov->getString(before + 2), "east");
    EXPECT_EQ(hero.rov->getString(before + 1), "");
    actOn(g, hero, ACT_SET_STRING,
          {compare(E().integer(-1), 0, CODE_STRING_INDEX), expressionParam(E().textIndex(0), 45)});
    EXPECT_EQ(hero.rov->rvNumberOfStrings, before + 12);

    // The cases run in order on one object, each starting from the count the last one left: cut to
    // 3, ask for 3 again, grow to 12, then two refused counts that must leave 12 standing.
    struct Case {
        int32_t n;
        bool ok;
        int32_t count;
    } cases[] = {{3, true, 3}, {3, true, 3}, {12, true, 12}, {-1, false, 12}, {1 << 20, false, 12}};
    CRVal& rov = *hero.rov;
    for (const Case& c : cases) {
        EXPECT_EQ(setAltStringCount(rov, c.n), c.ok) << c.n;
        EXPECT_EQ(rov.rvNumberOfStrings, c.count) << c.n;
        // The vector is checked apart from the count, since code that relies on the count would
        // read past the end of a shorter vector.
        EXPECT_EQ(rov.rvStrings.size(), static_cast<size_t>(c.count)) << c.n;
    }
    EXPECT_EQ(rov.getString(1), "east") << "kept below the new count";
    // Slot 5 was cut off by the shrink to 3 and made again by the growth to 12, so no earlier text
    // may come back.
    EXPECT_EQ(rov.getString(5), "") << "a new slot is empty";
}

// Hero flags start with 0 and 2 on (0x5).
TEST(FlagActions, NumbersWrapAtThirtyTwo) {
    // Flag 33 becomes flag 1, so 0x5 | 0x2 = 0x7, and flag 31 is the sign bit. The action from an
    // expression takes a selector, a flag and a state. With selector 1, state 0 clears flag 2 (0x5
    // to 0x1) and a state other than 0, here 8, sets flag 3 (0x5 to 0xD); selector 2 leaves the
    // flags alone.
    struct Case {
        const char* name;
        int16_t action;
        std::vector<ParamRecord> params;
        int32_t flags;
    } cases[] = {
        {"on 33 sets flag 1", ACT_FLAG_ON, {number(33)}, 0x7},
        {"off 2", ACT_FLAG_OFF, {number(2)}, 0x1},
        {"toggle 0", ACT_TOGGLE_FLAG, {number(0)}, 0x4},
        {"toggle 31", ACT_TOGGLE_FLAG, {number(31)}, static_cast<int32_t>(0x80000005)},
        {"from expression, selector 1, value 0",
         ACT_SET_FLAG_FROM_EXPR,
         {shortParam(CODE_SHORT, 1), number(2), number(0)},
         0x1},
        {"from expression, selector 1, value 8",
         ACT_SET_FLAG_FROM_EXPR,
         {shortParam(CODE_SHORT, 1), number(3), number(8)},
         0xD},
        {"from expression, selector 2",
         ACT_SET_FLAG_FROM_EXPR,
         {shortParam(CODE_SHORT, 2), number(3), number(8)},
         0x5},
    };
    for (const Case& c : cases) {
        // Flags stay on the object, so each case needs a new game to start from 0x5 again.
        ObjectGame g;
        ASSERT_TRUE(g.started);
        actOn(g, g.at(10), c.action, c.params);
        EXPECT_EQ(g.at(10).rov->rvValueFlags(), c.flags) << c.name;
        // Hero 50 shares the object info of hero 10, so its unchanged flags show that only the
        // forced object was touched.
        EXPECT_EQ(g.at(50).rov->rvValueFlags(), 0x5) << c.name;
    }
}

// The ink actions and the expressions that read the coefficients back.
TEST(InkActions, CoefficientsStoredAndReadBack) {
    // With this bit in rsEffect the parameter packs an opacity byte above a 24-bit colour; without
    // it the parameter is a plain coefficient. Opacity is 255 minus twice the semi-transparency:
    // 100 gives 255 - 200 = 55 = 0x37, hence 0x37112233.
    constexpr int32_t RGBA = 0x1000;
    // In a plain blend the coefficient is clamped to 0 to 128, so -10 stores 0 and 200 stores 128.
    // Setting a colour masks to one byte instead: coefficient 200 gives 255 - 400 = -145, which is
    // 0x6F in eight bits. A parameter of -1 counts as no coefficient and becomes opacity 0xFF.
    struct Case {
        const char* name;
        int32_t effect, param;
        int16_t action;
        // The ink parameter holds the ink in its low word and a coefficient in its high word:
        // 0x00400001 is ink 1 with 64. In these cases the 64 is stored only when the resulting
        // effect is exactly 1; upper flags that stay, or ink 9, leave 0.
        std::vector<ParamRecord> params;
        int32_t effectAfter, paramAfter;
        // Expected readings of expressions 17, 27 and 28. Alpha is twice a plain coefficient, or
        // 255 minus the opacity byte; semi is half of it rounded down, so alpha 55 reads as 27.
        // The colour has its red and blue bytes swapped against the stored one, and is white when
        // none is stored.
        int32_t semi, alpha, rgb;
    } cases[] = {
        {"semi 100 in blend",
         1,
         0,
         ACT_SEMI_TRANSPARENCY,
         {number(100)},
         1,
         100,
         100,
         200,
         0xFFFFFF},
        {"semi -10 in blend",
         0x20000,
         0,
         ACT_SEMI_TRANSPARENCY,
         {number(-10)},
         0x20001,
         0,
         0,
         0,
         0xFFFFFF},
        {"semi 200 in blend",
         1,
         0,
         ACT_SEMI_TRANSPARENCY,
         {number(200)},
         1,
         128,
         128,
         256,
         0xFFFFFF},
        {"semi 100 in RGBA",
         RGBA | 0x20000,
         0x112233,
         ACT_SEMI_TRANSPARENCY,
         {number(100)},
         RGBA,
         0x37112233,
         100,
         200,
         0x332211},
        {"alpha 55 from white",
         1,
         64,
         ACT_ALPHA,
         {number(55)},
         RGBA | 1,
         static_cast<int32_t>(0xC8FFFFFF),
         27,
         55,
         0xFFFFFF},
        {"alpha -5 is opaque", 0, 0, ACT_ALPHA, {number(-5)}, RGBA, -1, 0, 0, 0xFFFFFF},
        {"colour from blend 64",
         1,
         64,
         ACT_RGB,
         {number(0x0000FF)},
         RGBA | 1,
         static_cast<int32_t>(0x7FFF0000),
         64,
         128,
         0x0000FF},
        {"colour from blend 200 masked",
         1,
         200,
         ACT_RGB,
         {number(0x00FF00)},
         RGBA | 1,
         0x6F00FF00,
         72,
         144,
         0x00FF00},
        {"colour with no coefficient",
         0,
         -1,
         ACT_RGB,
         {number(0x123456)},
         RGBA,
         static_cast<int32_t>(0xFF563412),
         0,
         0,
         0x123456},
        {"ink 1 with upper flags drops the coefficient",
         0x30000,
         0,
         ACT_INK,
         {intParam(CODE_SHORT, 0x00400001)},
         0x30001,
         0,
         0,
         0,
         0xFFFFFF},
        {"ink 1 alone blends",
         0,
         0,
         ACT_INK,
         {intParam(CODE_SHORT, 0x00400001)},
         1,
         64,
         64,
         128,
         0xFFFFFF},
        {"ink 9 drops the coefficient",
         1,
         64,
         ACT_INK,
         {intParam(CODE_SHORT, 0x00400009)},
         9,
         0,
         0,
         0,
         0xFFFFFF},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        CObject& hero = g.at(10);
        // Written directly, so a case can start from any mix of flags and parameter without
        // another action running first.
        hero.ros->rsEffect = c.effect;
        hero.ros->rsEffectParam = c.param;
        actOn(g, hero, c.action, c.params);
        EXPECT_EQ(hero.ros->rsEffect, c.effectAfter) << c.name;
        EXPECT_EQ(hero.ros->rsEffectParam, c.paramAfter) << c.name;
        const int16_t list = g.index(g.hero);
        EXPECT_EQ(g.evaluate(objectToken(17, g.hero, list)).getInt(), c.semi) << c.name;
        EXPECT_EQ(g.evaluate(objectToken(27, g.hero, list)).getInt(), c.alpha) << c.name;
        EXPECT_EQ(g.evaluate(objectToken(28, g.hero, list)).getInt(), c.rgb) << c.name;
    }
}

TEST(DirectionActions, DirectionWrapsAndAnEqualOneChangesNothing) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    CObject& hero = g.at(10);
    // Directions wrap at 32, so 35 becomes 3.
    actOn(g, hero, ACT_SET_DIRECTION, {number(35)});
    EXPECT_EQ(hero.roc->rcDir, 3);
    EXPECT_TRUE(hero.roc->rcChanged);
    // Cleared by hand, so that a flag still false after the next call proves that setting 3 again
    // counts as no change.
    hero.roc->rcChanged = false;
    actOn(g, hero, ACT_SET_DIRECTION, {number(3)});
    EXPECT_FALSE(hero.roc->rcChanged);
    // This parameter is a mask with one bit per direction. Only bit 20 is set, which leaves a
    // single candidate and a fixed result.
    actOn(g, hero, ACT_SET_DIRECTION, {intParam(CODE_DIRECTIONS, 1 << 20)});
    EXPECT_EQ(hero.roc->rcDir, 20);
}

TEST(PositionActions, SetXAndAPositionWithItsDirection) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    CObject& hero = g.at(10);
    actOn(g, hero, ACT_SET_X, {number(77)});
    EXPECT_EQ(hero.hoX, 77);
    // The position record is written field by field, and a missing or wider field would shift all
    // that follow. The third and fourth fields are x and y, signed so that -40 survives.
    ByteWriter w;
    w.i16(-1);
    w.u16(0);
    w.i16(-40);
    w.i16(41);
    w.zeros(4);
    // A direction mask travels with the position; bit 12 alone turns the hero to direction 12.
    w.u32(1u << 12);
    w.i16(TYPE_ACTIVE);
    w.i16(-1);
    w.i16(0);
    actOn(g, hero, ACT_SET_POSITION, {{CODE_POSITION, w.bytes}});
    EXPECT_EQ(hero.hoX, -40);
    EXPECT_EQ(hero.hoY, 41);
    EXPECT_EQ(hero.roc->rcDir, 12);
    const int32_t y = hero.hoY;
    // A parameter with another code holds no coordinates, so the action has to leave the object in
    // place.
    actOn(g, hero, ACT_SET_POSITION, {shortParam(CODE_SHORT, 3)});
    EXPECT_EQ(hero.hoY, y) << "no position, no move";
}

// Hide and show stop flashing; flash hides at once.
TEST(VisibilityActions, HideShowAndFlash) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    CObject& hero = g.at(10);
    CRSpr& s = *hero.ros;
    // Flashing stores its period and starts the countdown full, 250 in both fields. The period
    // comes from a timer parameter here and from an expression in the second flash below.
    actOn(g, hero, ACT_FLASH, {intParam(CODE_TIMER, 250)});
    EXPECT_TRUE(s.rsFlags & CRSpr::RSFLAG_HIDDEN);
    EXPECT_EQ(s.rsFlash, 250);
    EXPECT_EQ(s.rsFlashCpt, 250.0);
    actOn(g, hero, ACT_SHOW, {});
    // Hidden and visible are separate bits, so showing must clear one and set the other. A period
    // of 0 means the flashing is over.
    EXPECT_FALSE(s.rsFlags & CRSpr::RSFLAG_HIDDEN);
    EXPECT_TRUE(s.rsFlags & CRSpr::RSFLAG_VISIBLE);
    EXPECT_EQ(s.rsFlash, 0);
    actOn(g, hero, ACT_FLASH, {number(40)});
    EXPECT_EQ(s.rsFlash, 40);
    actOn(g, hero, ACT_HIDE, {});
    EXPECT_TRUE(s.rsFlags & CRSpr::RSFLAG_HIDDEN);
    EXPECT_FALSE(s.rsFlags & CRSpr::RSFLAG_VISIBLE);
    EXPECT_EQ(s.rsFlash, 0);
}

// Show on an object of a hidden layer marks it visible but leaves its sprite hidden.
TEST(VisibilityActions, ShowOnAHiddenLayerWaitsForTheLayer) {
    LayerRecord hidden;
    // Without option bits the layer is hidden; it is the second of the two, and hero 100 lies on
    // it.
    hidden.options = 0;
    ObjectGame g({LayerRecord{}, hidden});
    ASSERT_TRUE(g.started);
    CObject& hero = g.at(100);
    // Hiding first clears the visible bit, so the show that follows has to set it itself.
    actOn(g, hero, ACT_HIDE, {});
    actOn(g, hero, ACT_SHOW, {});
    EXPECT_TRUE(hero.ros->rsFlags & CRSpr::RSFLAG_VISIBLE);
    EXPECT_TRUE(hero.ros->rsFlags & CRSpr::RSFLAG_HIDDEN);
}

struct ExpCase {
    const char* name;
    E expression;
    // The type is part of the expectation: integer 0 and an empty string are different answers.
    CValue expected;
};

// The hero at (10, 20) alone selected: image 8 x 6 with its hot spot at (2, 3), direction 4,
// values 7, -3, 40, flags 0 and 2, strings "north" and "south", level-object value 11.
TEST(ObjectExpressions, ReadTheObjectOrGiveTheNeutralAnswer) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    const int16_t hero = g.hero, list = g.index(g.hero), none = -1;
    auto distance = [&](int32_t x, int32_t y) {
        return objectToken(32, hero, list).integer(x).separator().integer(y).close();
    };
    auto angle = [&](int32_t x, int32_t y) {
        return objectToken(33, hero, list).integer(x).separator().integer(y).close();
    };
    // The list is a parameter so that a case can ask about no object. A sum after such a call
    // shows that the argument was still consumed: flag 3 of no object is 0, and 0 + 5 gives 5.
    auto withArgument = [&](int16_t n, int16_t oiList, int32_t a) {
        return objectToken(n, hero, oiList).integer(a).close();
    };
    // The box follows from the hot spot: left 10 - 2 = 8, right 8 + 8 = 16, top 20 - 3 = 17,
    // bottom 17 + 6 = 23. The far distance has squares beyond 32 bits. Angles are cut toward zero
    // before a negative one gains 360: (1010, 29) lies near -0.5 degrees and gives 0, (1010, 46)
    // near -1.5 gives -1 + 360 = 359.
    const ExpCase cases[] = {
        {"x", objectToken(11, hero, list), CValue(10)},
        {"y", objectToken(1, hero, list), CValue(20)},
        {"left", objectToken(7, hero, list), CValue(8)},
        {"right", objectToken(8, hero, list), CValue(16)},
        {"top", objectToken(9, hero, list), CValue(17)},
        {"bottom", objectToken(10, hero, list), CValue(23)},
        {"width", objectToken(40, hero, list), CValue(8)},
        {"height", objectToken(41, hero, list), CValue(6)},
        {"direction", objectToken(6, hero, list), CValue(4)},
        {"action point without animations", objectToken(25, hero, list), CValue(10)},
        {"level-object value", objectToken(46, hero, list), CValue(11)},
        {"speed without a movement", objectToken(3, hero, list), CValue(0)},
        {"animation without animations", objectToken(14, hero, list), CValue(0)},
        {"flag 2", withArgument(13, list, 2), CValue(1)},
        {"flag 33", withArgument(13, list, 33), CValue(0)},
        {"flag 3 + 5 of no object", withArgument(13, none, 3).add().integer(5), CValue(5)},
        {"value N 1", withArgument(30, list, 1), CValue(-3)},
        {"value N -1", withArgument(30, list, -1), CValue(0)},
        {"value N 26", withArgument(30, list, 26), CValue(0)},
        {"value N of no object, + 2", withArgument(30, none, 1).add().integer(2), CValue(2)},
        {"string 1", objectToken(19, hero, list, {1}), CValue("south")},
        {"string 40", objectToken(19, hero, list, {40}), CValue("")},
        {"string N -1", withArgument(31, list, -1), CValue("")},
        {"string N 0", withArgument(31, list, 0), CValue("north")},
        {"distance 3 right and 4 below", distance(13, 24), CValue(5)},
        {"distance to itself", distance(10, 20), CValue(0)},
        {"distance far away", distance(-2000000000, 20), CValue(2000000010)},
        {"distance of no object",
         objectToken(32, hero, none).integer(1).separator().integer(2).close(), CValue(0)},
        {"angle straight above", angle(10, 0), CValue(90)},
        {"angle straight below", angle(10, 40), CValue(270)},
        {"angle to the left", angle(0, 20), CValue(180)},
        {"angle at itself", angle(10, 20), CValue(0)},
        {"angle at -0.5 degrees", angle(1010, 29), CValue(0)},
        {"angle at -1.5 degrees", angle(1010, 46), CValue(359)},
        {"name", objectToken(44, hero, list), CValue("Hero")},
        {"name of no object", objectToken(44, hero, none), CValue("")},
        {"x of no object", objectToken(11, hero, none), CValue(0)},
        {"count", objectToken(15, hero, list), CValue(3)},
        {"count of the qualifier", objectToken(15, hero, ObjectGame::QUAL_ACTIVES), CValue(4)},
        {"count of an empty qualifier", objectToken(15, hero, none), CValue(0)},
        {"selected count", objectToken(45, hero, list), CValue(1)},
        {"selected count of an untouched type", objectToken(45, g.plain, g.index(g.plain)),
         CValue(1)},
    };
    for (const ExpCase& c : cases) {
        g.nextEvent();
        CObject& ho = g.at(10);
        g.events().evt_ForceOneObject(list, &ho);
        // The box, hot spot and direction are set anew for each case, because the edge, size and
        // direction answers are computed from them.
        ho.hoImgWidth = 8;
        ho.hoImgHeight = 6;
        ho.hoImgXSpot = 2;
        ho.hoImgYSpot = 3;
        ho.roc->rcDir = 4;
        const CValue v = g.evaluate(c.expression);
        // The type decides which getter is used below, so a mismatch ends the test before a value
        // is read the wrong way.
        ASSERT_EQ(v.getType(), c.expected.getType()) << c.name;
        if (v.getType() == CValue::TYPE_STRING)
            EXPECT_EQ(v.getString(), c.expected.getString()) << c.name;
        else
            EXPECT_EQ(v.getInt(), c.expected.getInt()) << c.name;
        // The evaluator's stack must be back at its base; anything else means that an expression
        // left an operand behind.
        EXPECT_EQ(g.run().evaluator().rh4PosPile, 0) << c.name;
    }
}

}  // namespace
