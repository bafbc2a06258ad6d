/*
 * Feeds click and pointer state straight into a headless game and checks which click conditions
 * then hold and which objects stay selected. Each case writes the click kind, pointer or clicked
 * object into the game's fields, builds a condition record and passes it to raise, as the event
 * itself, or to poll, as a test made during a tick. The selections are then read back as the x
 * positions of the objects kept: 10, 50 and 100 for the heroes, 300 for the plain object. Table
 * cases build a new game each time, because a condition that holds can narrow the selection and
 * would affect the next case.
 */
#include "ObjectRoutineFixture.h"

using namespace objfix;

namespace {

constexpr int16_t KEYBOARD = -6;
constexpr int16_t DOUBLE_CLICK = 0x100;

using Xs = std::vector<int>;

// The plain object (no sprite) covers x 300 to 309 and y 300 to 309.
void giveThePlainObjectABox(ObjectGame& g) {
    // With the hot spot at 0 the box starts at the object's own position, so a size of 10 ends it
    // at 309 and 310 is already outside.
    CObject& plain = g.at(300);
    plain.hoImgWidth = plain.hoImgHeight = 10;
    plain.hoImgXSpot = plain.hoImgYSpot = 0;
}

TEST(ClickConditions, ClickKindMustMatchExactly) {
    // The last case carries 0x10100: its low 16 bits are 0x100, equal to the kind, so the upper
    // half must not spoil the match.
    struct Case {
        int16_t kind;
        int32_t handled;
        bool matches;
    } cases[] = {{0, 0, true},
                 {DOUBLE_CLICK, 0, false},
                 {DOUBLE_CLICK, DOUBLE_CLICK, true},
                 {0, DOUBLE_CLICK, false},
                 {DOUBLE_CLICK, 0x10000 | DOUBLE_CLICK, true}};
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        // The raised condition takes the click from the event parameter, the polled one from the
        // current click, so both are set to the same kind.
        g.events().rhCurParam[0] = c.handled;
        g.events().rh2CurrentClick = static_cast<int16_t>(c.handled);
        EXPECT_EQ(g.raise(condition(KEYBOARD, -5, {shortParam(CODE_SHORT, c.kind)})), c.matches)
            << c.kind << " " << c.handled;
        EXPECT_EQ(g.poll(condition(KEYBOARD, -5, {shortParam(CODE_SHORT, c.kind)})), c.matches)
            << c.kind << " " << c.handled;
    }
}

// The zone in frame coordinates, the pointer in window coordinates plus the scroll position.
TEST(ClickConditions, ClickInZoneTestsThePointerInFrameCoordinates) {
    // The zone spans x 10 to 29 and y 20 to 39. In the scrolled case the pointer at 5 plus a
    // scroll of 10 gives 15, which is inside.
    struct Case {
        const char* name;
        int mouseX, mouseY, windowX;
        int16_t kind;
        bool inside;
    } cases[] = {
        {"inside", 15, 25, 0, 0, true},
        {"left and top edges belong", 10, 20, 0, 0, true},
        {"right edge does not", 30, 25, 0, 0, false},
        {"bottom edge does not", 15, 40, 0, 0, false},
        {"scrolled into the zone", 5, 25, 10, 0, true},
        {"double click kind", 15, 25, 0, DOUBLE_CLICK, false},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        g.run().rh2MouseX = c.mouseX;
        g.run().rh2MouseY = c.mouseY;
        g.run().rhWindowX = c.windowX;
        g.events().rhCurParam[0] = 0;
        g.events().rh2CurrentClick = 0;  // a single click in this tick
        const ParamRecord kind = shortParam(CODE_SHORT, c.kind);
        EXPECT_EQ(g.raise(condition(KEYBOARD, -6, {kind, zoneParam(10, 20, 30, 40)})), c.inside)
            << c.name;
        // The same zone with its four edges as expressions, in the order left, top, right, bottom.
        // The right edge is 15 + 15, so it must be computed to 30 before the next edge is read.
        const EventRecord byExpressions =
            condition(KEYBOARD, -6,
                      {kind, shortParam(CODE_SHORT, 0), compare(E().integer(10), 0),
                       compare(E().integer(20), 0), compare(E().integer(15).add().integer(15), 0),
                       compare(E().integer(40), 0)});
        EXPECT_EQ(g.poll(byExpressions), c.inside) << c.name << " (zone by expressions)";
    }
}

TEST(ClickConditions, ClickOnObjectEventSelectsTheClickedObject) {
    // Through a qualifier the parameter's handle 99 does not matter, and the heroes, which share
    // the qualifier, lose their selection. On a plain list the same 99 refuses the click, and a
    // refused click leaves both selections whole.
    struct Case {
        const char* name;
        int16_t kind;
        bool qualifier;
        int16_t paramOi;  // the parameter's handle; 0: the plain object's own
        bool matches;
        Xs heroes, plains;  // the selections afterwards
    } cases[] = {
        {"its own object info", 0, false, 0, true, {10, 50, 100}, {300}},
        {"through a qualifier", 0, true, 99, true, {}, {300}},
        {"other kind of click", DOUBLE_CLICK, false, 0, false, {10, 50, 100}, {300}},
        {"another object info", 0, false, 99, false, {10, 50, 100}, {300}},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        CObject& plain = g.at(300);
        g.events().rhCurParam[0] = 0;
        g.events().rhCurParam[1] = plain.hoOi;
        // The pointer position is not set here: a raised click names its object directly.
        g.events().rh4_2ndObject = &plain;
        const int16_t list = c.qualifier ? g.QUAL_ACTIVES : g.index(g.plain);
        const int16_t oi = c.paramOi ? c.paramOi : g.plain;
        EXPECT_EQ(
            g.raise(condition(KEYBOARD, -7, {shortParam(CODE_SHORT, c.kind), objectOf(list, oi)})),
            c.matches)
            << c.name;
        EXPECT_EQ(g.selectedX(g.index(g.hero)), c.heroes) << c.name;
        EXPECT_EQ(g.selectedX(g.index(g.plain)), c.plains) << c.name;
    }
}

TEST(ClickConditions, PolledClickOnObjectKeepsTheObjectsUnderThePointer) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    giveThePlainObjectABox(g);
    g.events().rh2CurrentClick = 0;
    g.run().rh2MouseX = g.run().rh2MouseY = 305;
    const auto click = [&](int16_t kind) {
        return g.poll(
            condition(KEYBOARD, -7, {shortParam(CODE_SHORT, kind), objectOf(g.QUAL_ACTIVES, -1)}));
    };
    // The refused kind goes first, since the accepted click narrows the selection and would hide a
    // wrong change.
    EXPECT_FALSE(click(DOUBLE_CLICK));
    EXPECT_EQ(g.selectedX(g.QUAL_ACTIVES), (Xs{10, 50, 100, 300})) << "selection untouched";
    EXPECT_TRUE(click(0));
    EXPECT_EQ(g.selectedX(g.QUAL_ACTIVES), Xs{300});
}

// Over nothing, the selection stays whole; over an object outside the list, it is emptied, though
// both answer false. Negation flips the answer and never narrows the selection in these cases.
TEST(MouseOnObjects, KeepsWhatLiesUnderThePointerOrAnswersTheNegation) {
    struct Case {
        const char* name;
        int x, y;
        bool heroesOnly, negate, destroyed;
        bool answer;
        Xs kept;
    } cases[] = {
        {"over the plain object", 309, 300, false, false, false, true, {300}},
        {"over it, negated", 305, 305, false, true, false, false, {10, 50, 100, 300}},
        {"over nothing", 310, 305, false, false, false, false, {10, 50, 100, 300}},
        {"over nothing, negated", 310, 305, false, true, false, true, {10, 50, 100, 300}},
        {"over an object of another list", 305, 305, true, false, false, false, {}},
        {"over a destroyed object", 305, 305, false, false, true, false, {10, 50, 100, 300}},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        giveThePlainObjectABox(g);
        // The object keeps its place and box with only the flag raised, so the pointer test itself
        // has to pass over it.
        if (c.destroyed) g.at(300).hoFlags |= CObject::HOF_DESTROYED;
        g.run().rh2MouseX = c.x;
        g.run().rh2MouseY = c.y;
        const int16_t list = c.heroesOnly ? g.index(g.hero) : g.QUAL_ACTIVES;
        EXPECT_EQ(g.run().getMouseOnObjectsEDX(list, c.negate), c.answer) << c.name;
        EXPECT_EQ(g.selectedX(list), c.kept) << c.name;
    }
}

}  // namespace
