#include "RunFixture.h"

using namespace runfix;

namespace {

FrameLayout oneHero(int16_t maxObjects = 500) {
    FrameLayout f;
    f.maxObjects = maxObjects;
    // The plain object is placed for a parent only: its definition is loaded, nothing made.
    f.objects = {{10, OI_HERO, 100, 50, 0, 0, 0}, {11, OI_PLAIN, 0, 0, 7, 0, 0}};
    return f;
}

TEST(Creation, RefusesATakenOrMissingSlotAndAFullList) {
    RunHarness h(applicationBytes({oneHero(300)}));
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    CObject* first = h.object(0);
    EXPECT_EQ(rh.f_CreateObject(-1, OI_HERO, 1, 2, 0, 0, 0, 0), -1);  // slot 0 is taken
    EXPECT_EQ(h.object(0), first);
    EXPECT_EQ(first->hoOiList->oilNObjects, 1);
    EXPECT_EQ(rh.f_CreateObject(-1, OI_HERO, 1, 2, 0, 0, 0, 300), -1);
    EXPECT_EQ(rh.f_CreateObject(-1, 99, 1, 2, 0, 0, 0, -1), -1);           // no such object info
    EXPECT_EQ(rh.f_CreateObject(-1, OI_QUESTION, 1, 2, 0, 0, 0, -1), -1);  // no class yet
    EXPECT_EQ(rh.f_CreateObject(-1, OI_HERO, 1, 2, 0, 0, 0, 7), 7);        // a free slot given
    while (rh.rhNObjects < rh.rhMaxObjects)
        ASSERT_GE(rh.f_CreateObject(-1, OI_PLAIN, 0, 0, 0, 0, 0, -1), 0);
    EXPECT_EQ(rh.f_CreateObject(-1, OI_PLAIN, 0, 0, 0, 0, 0, -1), -1);
    EXPECT_EQ(rh.getOIListFromHandle(OI_PLAIN)->oilNObjects, 298);
}

TEST(Creation, IdsWrapToOneAndFixedValuesFindOnlyTheirObject) {
    RunHarness h(applicationBytes({oneHero()}));
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    const int32_t heroFixed = h.object(0)->fixedValue();
    EXPECT_EQ(rh.getObjectFromFixed(heroFixed), h.object(0));
    rh.rh2CreationCount = 65534;
    int n = rh.f_CreateObject(-1, OI_PLAIN, 0, 0, 0, 0, 0, -1);
    EXPECT_EQ(h.object(n)->hoCreationId, 65535);
    rh.f_KillObject(n, false);
    n = rh.f_CreateObject(-1, OI_PLAIN, 0, 0, 0, 0, 0, -1);
    EXPECT_EQ(h.object(n)->hoCreationId, 1);
    // The slot was reused: the old fixed value names nothing.
    rh.f_KillObject(0, false);
    EXPECT_EQ(rh.getObjectFromFixed(heroFixed), nullptr);
    const int again = rh.f_CreateObject(-1, OI_HERO, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(rh.getObjectFromFixed(heroFixed), nullptr);
    EXPECT_EQ(rh.getObjectFromFixed(h.object(0)->fixedValue()), h.object(0));
    EXPECT_EQ(rh.getObjectFromFixed(0x7FFF), nullptr);
}

// Without a slot given, an object takes the lowest free slot, also one freed below slots that
// stay taken, and a slot given above the others leaves the lower ones to later creations.
TEST(Creation, TakesTheLowestFreeSlot) {
    RunHarness h(applicationBytes({oneHero(20)}));
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    for (int n = 1; n <= 5; ++n) ASSERT_EQ(rh.f_CreateObject(-1, OI_PLAIN, 0, 0, 0, 0, 0, -1), n);
    EXPECT_EQ(rh.f_CreateObject(-1, OI_PLAIN, 0, 0, 0, 0, 0, 9), 9);
    rh.f_KillObject(4, false);
    rh.destroy_Add(2);
    rh.destroy_List();
    EXPECT_EQ(rh.f_CreateObject(-1, OI_PLAIN, 0, 0, 0, 0, 0, -1), 2);
    EXPECT_EQ(rh.f_CreateObject(-1, OI_PLAIN, 0, 0, 0, 0, 0, -1), 4);
    for (int n : {6, 7, 8, 10}) EXPECT_EQ(rh.f_CreateObject(-1, OI_PLAIN, 0, 0, 0, 0, 0, -1), n);
    rh.f_KillObject(0, false);
    EXPECT_EQ(rh.f_CreateObject(-1, OI_HERO, 0, 0, 0, 0, 0, -1), 0);
}

// An active that runs some work of its own each time it is handled.
class Worker : public CActive {
  public:
    void handle() override {
        if (work) work();
        CActive::handle();
    }
    bool handleChangesNothing() const override { return !work && CActive::handleChangesNothing(); }
    std::function<void()> work;
};

// Thousands of objects made and unmade in every tick while the objects are handled, some
// killed at once and some queued; under the sanitizers this proves no object is used after it
// was freed.
TEST(Creation, ThousandsCreatedAndDestroyedEveryTick) {
    RunHarness h(applicationBytes({oneHero(6000)}));
    h.run().makeObject = [](int16_t type) -> std::unique_ptr<CObject> {
        if (type == 2) return std::make_unique<Worker>();
        return nullptr;
    };
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    std::vector<int32_t> fixedValues;
    int tick = 0;
    dynamic_cast<Worker&>(*h.object(0)).work = [&] {
        // Destroy what the previous tick made: half deferred, half at once, some twice.
        for (size_t i = 0; i < fixedValues.size(); ++i) {
            CObject* ho = rh.getObjectFromFixed(fixedValues[i]);
            if (!ho) continue;
            if (i % 2) {
                rh.destroy_Add(ho->hoNumber);
                if (i % 3 == 0) rh.destroy_Add(ho->hoNumber);
            } else {
                rh.f_KillObject(ho->hoNumber, false);
                ho->hoX = 1;  // still valid memory until the tick's end
            }
        }
        fixedValues.clear();
        // Inside the play area: the new objects are handled in this tick too.
        for (int i = 0; i < 2500; ++i) {
            const int n =
                rh.f_CreateObject(-1, i % 2 ? OI_HERO : OI_PLAIN, i % 600, tick, 0, 0, 0, -1);
            ASSERT_GE(n, 0);
            fixedValues.push_back(h.object(n)->fixedValue());
        }
    };
    for (tick = 0; tick < 12; ++tick) h.tick();
    EXPECT_EQ(rh.rhNObjects, 1 + 2500);
    int32_t listed = 0;
    for (const auto& oil : rh.rhOiList) listed += oil->oilNObjects;
    EXPECT_EQ(listed, rh.rhNObjects);
    EXPECT_EQ(h.liveSprites().size(), 1u + 1250u);
    h.runner->killRunLoop(1, false);
    EXPECT_TRUE(h.liveSprites().empty());
}

TEST(Layers, CoordinatesFollowTheLayerScroll) {
    FrameLayout f = oneHero();
    f.layers = {LayerRecord{0x10, 0x8000, 0x10000, 0, 0, ""}};  // x coefficient 0.5
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.start());
    h.run().rhWindowX = 101;
    CObject& ho = *h.object(0);
    ho.hoX = 200;
    EXPECT_EQ(ho.getX(), 250);
    ho.roc->rcChanged = false;
    ho.setX(250);
    EXPECT_EQ(ho.hoX, 200);
    EXPECT_FALSE(ho.roc->rcChanged);  // unchanged position
    ho.setX(251);
    EXPECT_EQ(ho.hoX, 201);
    EXPECT_TRUE(ho.roc->rcChanged);
    ho.roc->rcChanged = false;
    ho.setPosition(201, ho.hoY);
    EXPECT_TRUE(ho.roc->rcChanged);
}

// An object's own event reaches the event program with its code and parameter, and the
// program evaluates the object's list for it; while paused nothing is raised.
TEST(Objects, EventsAreNotRaisedWhilePaused) {
    FrameLayout f = oneHero();
    GroupRecord own;  // the hero's own condition -83, which generateEvent(2, ...) raises
    own.conditions = {condition(2, -83, {}, OI_HERO)};
    own.actions = {action(-1, 0)};
    f.events = {own};
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.start());
    CEventProgram& ev = h.events();
    const int32_t before = h.evaluated();
    ev.rhCurParam[0] = 4;
    h.object(0)->generateEvent(2, 9);
    EXPECT_EQ(static_cast<uint32_t>(ev.rhCurCode), 0xFFAD0002u);
    EXPECT_EQ(ev.rhCurParam[0], 4) << "the parameter of the event being handled is put back";
    EXPECT_EQ(h.evaluated(), before + 1);
    EXPECT_EQ(h.lastGroup(), 0);
    ev.rhCurCode = 0;
    h.run().pause();
    h.object(0)->generateEvent(2, 9);
    EXPECT_EQ(ev.rhCurCode, 0);
    EXPECT_EQ(h.evaluated(), before + 1);
}

TEST(QuickDisplay, RemovingAnObjectNotInTheListChangesNothing) {
    RunHarness h(applicationBytes({oneHero()}));
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    const int a = rh.f_CreateObject(-1, OI_PLAIN, 0, 0, 0, 0, 0, -1);
    const int b = rh.f_CreateObject(-1, OI_PLAIN, 0, 0, 0, 0, 0, -1);
    rh.add_QuickDisplay(h.object(a));
    rh.add_QuickDisplay(h.object(b));
    rh.remove_QuickDisplay(h.object(0));  // never added
    EXPECT_EQ(rh.rh4FirstQuickDisplay, a);
    EXPECT_EQ(rh.rh4LastQuickDisplay, b);
    EXPECT_EQ(h.object(a)->hoNextQuickDisplay, b);
    rh.remove_QuickDisplay(h.object(a));
    EXPECT_EQ(rh.rh4FirstQuickDisplay, b);
    EXPECT_EQ(h.object(b)->hoPreviousQuickDisplay, CRun::QUICKDISPLAY_NONE);
    rh.remove_QuickDisplay(h.object(b));
    EXPECT_EQ(rh.rh4FirstQuickDisplay, CRun::QUICKDISPLAY_NONE);
    EXPECT_EQ(rh.rh4LastQuickDisplay, CRun::QUICKDISPLAY_NONE);
}

}  // namespace
