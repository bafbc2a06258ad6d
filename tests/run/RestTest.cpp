// Objects at rest: still objects leave the tick until something wakes them, and whatever
// changes what their handling reads wakes them. The checked build also hands every object left
// out to its handling and fails the test when that changes it.
#include "EventWriter.h"
#include "RunFixture.h"

using namespace runfix;

namespace {

// An active that counts the handles the tick's walk gives it (the walk names the slot it
// handles; the checked build's own handles of the objects at rest come after the walk).
class CountingActive : public CActive {
  public:
    void handle() override {
        if (hoAdRunHeader->rh4ObjectCurCreate == hoNumber) ++handled;
        CActive::handle();
    }
    int handled = 0;
};

void useCountingActives(RunHarness& h) {
    h.run().makeObject = [](int16_t type) -> std::unique_ptr<CObject> {
        if (type == 2) return std::make_unique<CountingActive>();
        return nullptr;
    };
}

int handled(RunHarness& h, int n) {
    return dynamic_cast<CountingActive&>(*h.object(n)).handled;
}

bool awake(RunHarness& h, int n) {
    return h.run().rhObjectMarks.awake.contains(n);
}

TEST(ObjectsAtRest, StillObjectsLeaveTheTickUntilSomethingWakesThem) {
    RunHarness h(applicationBytes({twoHeroes()}));
    useCountingActives(h);
    ASSERT_TRUE(h.start());
    for (int i = 0; i < 3; ++i) h.tick();
    const int settled = handled(h, 0);
    EXPECT_GE(settled, 1);
    EXPECT_FALSE(awake(h, 0));
    for (int i = 0; i < 5; ++i) h.tick();
    EXPECT_EQ(handled(h, 0), settled) << "at rest";

    h.object(0)->wake();
    h.tick();
    EXPECT_EQ(handled(h, 0), settled + 1) << "woken: handled once, and at rest again";
    h.tick();
    EXPECT_EQ(handled(h, 0), settled + 1);

    h.object(1)->setPosition(300, 60);
    h.tick();
    EXPECT_EQ(handled(h, 1), settled + 1) << "a new position wakes it";
    EXPECT_EQ(h.object(1)->roc->rcOldX, 300) << "and its handling saw it";
    EXPECT_EQ(handled(h, 0), settled + 1) << "the other one slept on";
}

// A frame of one hero whose program runs actions on the hero once its value A is 8.
FrameLayout heroActedOnAtEight(std::vector<EventRecord> actions) {
    FrameLayout f;
    f.objects = {{10, OI_HERO, 100, 50, 0, 0, 0}};
    EventRecord eight = alwaysCondition(condition(
        2, -27, {shortParam(50, 0), expressionParam(ExpressionWriter().integer(8), 22, 0)},
        OI_HERO));
    f.events = {eventGroup({eight}, std::move(actions))};
    return f;
}

EventRecord onHero(int16_t number, int32_t argument) {
    return action(2, number, {expressionParam(ExpressionWriter().integer(argument))}, OI_HERO);
}

// Whatever an action changes, the objects it acts on are woken: flashing (whose blinking is
// the handling's), and alterable flags, which no handling reads.
TEST(ObjectsAtRest, AnActionWakesTheObjectsItActsOn) {
    constexpr int16_t ACT_FLASH = 28, ACT_FLAG_ON = 35, ACT_FLAG_OFF = 36;
    const struct {
        const char* what;
        std::vector<EventRecord> actions;
        bool blinks;
    } cases[] = {
        {"flash", {onHero(ACT_FLASH, 40)}, true},
        {"two flags", {onHero(ACT_FLAG_ON, 1), onHero(ACT_FLAG_OFF, 2)}, false},
    };
    for (const auto& c : cases) {
        RunHarness h(applicationBytes({heroActedOnAtEight(c.actions)}));
        ASSERT_TRUE(h.start());
        for (int i = 0; i < 3; ++i) h.tick();
        ASSERT_FALSE(awake(h, 0)) << c.what;
        CObject& hero = *h.object(0);
        hero.rov->rvValues[0].forceInt(8);
        h.tick(20);
        EXPECT_TRUE(awake(h, 0)) << c.what;
        hero.rov->rvValues[0].forceInt(0);
        if (!c.blinks) continue;
        EXPECT_TRUE(RunHarness::hidden(hero)) << "flashing hides it at once";
        for (int i = 0; i < 3; ++i) h.tick(20);  // the countdown of 40 goes below 0
        EXPECT_FALSE(RunHarness::hidden(hero)) << "the blink showed it again";
        EXPECT_TRUE(awake(h, 0)) << "a blinking object is never at rest";
    }
}

// A sleeping object far from the window rests; scrolling there moves the handled area, which
// wakes every object, and it wakes up with its sprite.
TEST(ObjectsAtRest, ScrollingWakesTheObjectsAsTheHandledAreaMoves) {
    FrameLayout f;
    f.virtualRight = 4000;
    f.virtualBottom = 4000;
    f.objects = {{10, OI_HERO, 100, 50, 0, 0, 0}};
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    CObject& hero = *h.object(0);
    hero.setPosition(2000, 50);
    for (int i = 0; i < 3; ++i) h.tick();
    ASSERT_NE(hero.ros->rsFlags & CRSpr::RSFLAG_SLEEPING, 0);
    ASSERT_FALSE(awake(h, 0));
    rh.setDisplay(2000, 240, 0, 3);
    for (int i = 0; i < 3; ++i) h.tick();
    EXPECT_EQ(hero.ros->rsFlags & CRSpr::RSFLAG_SLEEPING, 0);
    EXPECT_NE(hero.roc->rcSprite, nullptr);
}

}  // namespace
