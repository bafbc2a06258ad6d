#include "RunFixture.h"

using namespace runfix;

namespace {

// An active that counts its handles and may run a step of its own while handled.
class ProbeActive : public CActive {
  public:
    void handle() override {
        ++handled;
        if (onHandle) onHandle(*this);
        CActive::handle();
    }
    bool handleChangesNothing() const override { return false; }  // it counts every tick
    void modif() override {
        if (onModif) onModif(*this);
        CActive::modif();
    }
    int handled = 0;
    std::function<void(ProbeActive&)> onHandle;
    std::function<void(ProbeActive&)> onModif;
};

ProbeActive* probe(RunHarness& h, int n) {
    return dynamic_cast<ProbeActive*>(h.object(n));
}

void useProbes(RunHarness& h) {
    h.run().makeObject = [](int16_t type) -> std::unique_ptr<CObject> {
        if (type == 2) return std::make_unique<ProbeActive>();
        return nullptr;
    };
}

// A group raised by an event, whose action does nothing.
GroupRecord onEvent(EventRecord first) {
    GroupRecord g;
    g.conditions = {std::move(first)};
    g.actions = {action(-1, 0)};
    return g;
}

// Groups at known positions, one per kind of list the tick evaluates.
enum TickGroup { TIMER_REACHED, ALWAYS, PUSHED, END_OF_FRAME };
std::vector<GroupRecord> tickPrograms() {
    EventRecord always = condition(-1, -1);
    always.flags = tagEVT::EVFLAGS_ALWAYS;
    return {onEvent(condition(-4, -3, {timerParam(0)})), onEvent(always),
            onEvent(condition(2, -83, {}, OI_HERO)), onEvent(condition(-3, -2))};
}

// The events run after the objects are handled and before the changed objects are updated and
// the queued ones destroyed: timer lists, then the always list, then the queued events; the
// end of frame comes after the last picture is captured.
TEST(Tick, RunsItsWorkInTheFixedOrder) {
    FrameLayout f = twoHeroes();
    f.events = tickPrograms();
    RunHarness h(applicationBytes({f}));
    useProbes(h);
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    h.tick();  // the new sprites take their images
    EXPECT_EQ(h.lastGroup(), ALWAYS) << "the always list after the timer list";

    // The second object queues its own event and its destruction while it is handled; the
    // first moves.
    probe(h, 1)->onHandle = [&](ProbeActive& self) {
        self.pushEvent(2, 0);
        rh.destroy_Add(self.hoNumber);
    };
    probe(h, 0)->onHandle = [&](ProbeActive& self) { self.setPosition(5, 5); };
    h.hooks->clear();
    int32_t start = h.evaluated();
    EXPECT_EQ(h.tick(), 0);
    EXPECT_EQ(h.evaluated(), start + 3) << "timer, always, and the queued event of a live object";
    EXPECT_EQ(h.lastGroup(), PUSHED);
    EXPECT_EQ(h.object(1), nullptr);
    EXPECT_EQ(h.object(0)->roc->rcSprite->sprX, 5) << "the changed object was updated";

    probe(h, 0)->onHandle = nullptr;
    h.hooks->clear();
    start = h.evaluated();
    rh.rhQuit = 1;
    EXPECT_EQ(h.tick(), 1);
    EXPECT_EQ(h.hooks->log, (std::vector<std::string>{"checkPlaying", "capture"}));
    EXPECT_EQ(h.hooks->eventNumbers, (std::vector<int32_t>{start, start + 2}));
    EXPECT_EQ(h.evaluated(), start + 3);
    EXPECT_EQ(h.lastGroup(), END_OF_FRAME);
    EXPECT_EQ(rh.rhLoopCount, 3);
    EXPECT_EQ(rh.rh4EventCount, 3);
}

TEST(Tick, LastInstanceGoneIsRaisedOnceBeforeTheKill) {
    FrameLayout f = twoHeroes();
    f.events = {onEvent(condition(2, -33, {}, OI_HERO))};
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    CEventProgram& ev = h.events();
    const int32_t start = h.evaluated();
    rh.destroy_Add(0);
    rh.destroy_Add(0);  // queued twice, killed once
    h.tick();
    EXPECT_EQ(h.evaluated(), start);
    EXPECT_EQ(rh.rhNObjects, 1);
    rh.destroy_Add(1);
    h.tick();
    EXPECT_EQ(h.evaluated(), start + 1);
    EXPECT_EQ(static_cast<uint32_t>(ev.rhCurCode), 0xFFDF0002u);
    EXPECT_EQ(rh.rhNObjects, 0);
    EXPECT_EQ(rh.rhDestroyPos, 0);
}

TEST(Tick, ObjectCreatedDuringTheWalkAboveTheCurrentSlotIsHandledInTheSameTick) {
    RunHarness h(applicationBytes({twoHeroes()}));
    useProbes(h);
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    // Slot 0 creates into slot 5, above itself.
    probe(h, 0)->onHandle = [&](ProbeActive& self) {
        if (self.handled == 1) rh.f_CreateObject(-1, OI_HERO, 1, 1, 0, 0, 0, 5);
    };
    h.tick();
    ASSERT_NE(probe(h, 5), nullptr);
    EXPECT_EQ(probe(h, 5)->handled, 1);
    // Created below the object being handled: not handled until the next tick.
    probe(h, 1)->onHandle = [&](ProbeActive& self) {
        if (self.handled == 2) rh.f_CreateObject(-1, OI_HERO, 1, 1, 0, 0, 0, 0);
    };
    rh.f_KillObject(0, false);
    h.tick();
    ASSERT_NE(probe(h, 0), nullptr);
    EXPECT_EQ(probe(h, 0)->handled, 0);
}

// A mark set after its object was handled (by a later object, an event or another update) is
// turned into a display update in the same tick, in slot order; a mark set by an update on an
// object below the one being updated waits for the next tick.
TEST(Tick, ObjectsMarkedAfterTheirHandleAreUpdatedInTheSameTickInSlotOrder) {
    RunHarness h(applicationBytes({twoHeroes()}));
    useProbes(h);
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    ASSERT_EQ(rh.f_CreateObject(-1, OI_HERO, 300, 50, 0, 0, 0, 2), 2);
    ASSERT_EQ(rh.f_CreateObject(-1, OI_HERO, 400, 50, 0, 0, 0, 3), 3);
    h.tick();  // the new sprites take their images
    std::vector<int> updated;
    const auto log = [&](ProbeActive& self) { updated.push_back(self.hoNumber); };
    for (int n = 0; n < 4; ++n) probe(h, n)->onModif = log;
    // The last object handled marks two objects handled before it.
    probe(h, 3)->onHandle = [&](ProbeActive&) {
        updated.clear();
        h.object(2)->setPosition(7, 8);
        h.object(0)->roc->rcChanged = true;
    };
    // Object 0's update marks object 1, above it; object 2's update marks object 0, below it.
    probe(h, 0)->onModif = [&](ProbeActive& self) {
        updated.push_back(self.hoNumber);
        h.object(1)->roc->rcChanged = true;
    };
    probe(h, 2)->onModif = [&](ProbeActive& self) {
        updated.push_back(self.hoNumber);
        h.object(0)->roc->rcChanged = true;
    };
    h.tick();
    EXPECT_EQ(updated, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(h.object(2)->roc->rcSprite->sprX, 7);
    EXPECT_TRUE(h.object(0)->roc->rcChanged) << "marked below the update: the next tick's";
    EXPECT_FALSE(h.object(1)->roc->rcChanged);
    EXPECT_FALSE(h.object(2)->roc->rcChanged);

    // A marked object killed before the updates is not updated, nor is its slot.
    probe(h, 3)->onHandle = [&](ProbeActive&) {
        updated.clear();
        h.object(1)->roc->rcChanged = true;
        rh.f_KillObject(1, false);
    };
    probe(h, 0)->onModif = probe(h, 2)->onModif = log;
    h.tick();
    EXPECT_TRUE(updated.empty());
    EXPECT_FALSE(h.object(0)->roc->rcChanged) << "its own handle updated it";
}

TEST(Tick, ObjectKilledDuringTheWalkIsNeitherHandledNorFreedUnderItsCaller) {
    RunHarness h(applicationBytes({twoHeroes()}));
    useProbes(h);
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    // The first object kills the second and then itself, and still uses itself afterwards.
    probe(h, 0)->onHandle = [&](ProbeActive& self) {
        rh.f_KillObject(1, false);
        rh.f_KillObject(self.hoNumber, false);
        self.hoX += 1;
    };
    h.tick();
    EXPECT_EQ(rh.rhNObjects, 0);
    EXPECT_EQ(h.object(0), nullptr);
    EXPECT_EQ(h.object(1), nullptr);
    EXPECT_TRUE(h.liveSprites().empty());
    h.tick();
}

// A crowd large enough for the walk to fetch the objects ahead of the one it handles: each
// object is still handled once a tick in slot order and its no-repeat lists rotate; objects
// killed within the stretch the walk has fetched are not handled, and one created above is.
TEST(Tick, CrowdTheWalkFetchesAheadIsHandledOncePerObjectInSlotOrder) {
    FrameLayout f = twoHeroes();
    f.maxObjects = 3000;
    RunHarness h(applicationBytes({f}));
    useProbes(h);
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    constexpr int kCrowd = 2500;
    for (int n = 2; n < kCrowd; ++n)
        ASSERT_EQ(rh.f_CreateObject(-1, OI_HERO, n % 600, n % 400, 0, 0, 0, -1), n);
    h.tick();
    std::vector<int> order;
    for (int n = 0; n < kCrowd; ++n) {
        ASSERT_NE(probe(h, n), nullptr);
        EXPECT_EQ(probe(h, n)->handled, 1) << "object " << n;
        probe(h, n)->onHandle = [&order](ProbeActive& self) { order.push_back(self.hoNumber); };
    }
    CObject::NoRepeat& before = h.object(1000)->noRepeat();
    before.base[before.baseCount++] = 7;
    CObject::NoRepeat& previous = h.object(1020)->noRepeat();
    previous.prev[previous.prevCount++] = 8;
    probe(h, 1000)->onHandle = [&](ProbeActive& self) {
        order.push_back(self.hoNumber);
        for (int n = 1001; n <= 1012; ++n) rh.f_KillObject(n, false);
        rh.f_CreateObject(-1, OI_HERO, 5, 5, 0, 0, 0, 2600);
    };
    h.tick();
    std::vector<int> expected;
    for (int n = 0; n < kCrowd; ++n)
        if (n <= 1000 || n > 1012) expected.push_back(n);
    EXPECT_EQ(order, expected);
    ASSERT_NE(probe(h, 2600), nullptr);
    EXPECT_EQ(probe(h, 2600)->handled, 1);
    const CObject::NoRepeat& rotated = h.object(1000)->noRepeat();
    ASSERT_EQ(rotated.prevCount, 1);
    EXPECT_EQ(rotated.prev[0], 7);
    EXPECT_EQ(rotated.baseCount, 0);
    EXPECT_EQ(h.object(1020)->noRepeat().prevCount, 0);
}

// The same after a churn that leaves the objects in memory in no order of their slots, where the
// walk fetches them ahead rather than leaving it to the processor: every object is handled once
// a tick in slot order, objects killed ahead of the walk are not handled and one created above
// it is, from the first tick after the churn on.
TEST(Tick, ChurnedCrowdIsHandledOncePerObjectInSlotOrder) {
    FrameLayout f = twoHeroes();
    f.maxObjects = 3000;
    RunHarness h(applicationBytes({f}));
    useProbes(h);
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    constexpr int kCrowd = 2500;
    for (int n = 2; n < kCrowd; ++n)
        ASSERT_EQ(rh.f_CreateObject(-1, OI_HERO, n % 600, n % 400, 0, 0, 0, -1), n);
    h.tick();
    // Every other object is destroyed and made again, the last freed memory first.
    for (int n = 2; n < kCrowd; n += 2) rh.destroy_Add(n);
    rh.destroy_List();
    for (int n = 2; n < kCrowd; n += 2)
        ASSERT_EQ(rh.f_CreateObject(-1, OI_HERO, n % 600, n % 400, 0, 0, 0, n), n);
    int outOfOrder = 0;
    for (int n = 0; n + 1 < kCrowd; ++n)
        if (reinterpret_cast<uintptr_t>(h.object(n + 1)) < reinterpret_cast<uintptr_t>(h.object(n)))
            ++outOfOrder;
    ASSERT_GT(outOfOrder, kCrowd / 4) << "the churn left the objects in the order of their slots";
    std::vector<int> order;
    for (int n = 0; n < kCrowd; ++n)
        probe(h, n)->onHandle = [&order](ProbeActive& self) { order.push_back(self.hoNumber); };
    probe(h, 1001)->onHandle = [&](ProbeActive& self) {
        order.push_back(self.hoNumber);
        for (int n = 1002; n <= 1013; ++n) rh.f_KillObject(n, false);
        rh.f_CreateObject(-1, OI_HERO, 5, 5, 0, 0, 0, 2600);
    };
    h.tick();
    std::vector<int> expected;
    for (int n = 0; n < kCrowd; ++n)
        if (n <= 1001 || n > 1013) expected.push_back(n);
    EXPECT_EQ(order, expected);
    ASSERT_NE(probe(h, 2600), nullptr);
    EXPECT_EQ(probe(h, 2600)->handled, 1);
    // The objects made again were handled in this tick only.
    for (int n : {0, 1, 2, 1001, 1014, 2498, 2499})
        EXPECT_EQ(probe(h, n)->handled, n >= 2 && n % 2 == 0 ? 1 : 2) << n;
}

// The two ways the walk reaches a plain active's handling: an animated active that does not
// move (its animation steps before the sprite part), and one that moves (its sprite part
// alone, which steps the movement and the animation).
struct ActiveKind {
    const char* what;
    uint32_t oeFlags;
};
constexpr ActiveKind kActiveKinds[] = {
    {"animated, without a movement", CObject::OEFLAG_SPRITE | CObject::OEFLAG_ANIMATIONS},
    {"animated, with a still movement",
     CObject::OEFLAG_SPRITE | CObject::OEFLAG_ANIMATIONS | CObject::OEFLAG_MOVEMENTS},
};

// A frame with two plain actives of a kind, at (100, 50) and (200, 50).
std::vector<uint8_t> twoActives(const ActiveKind& kind) {
    objw::ObjectCommonRecord oc;
    oc.oeFlags = kind.oeFlags;
    oc.flags2 = VISIBLE_WITH_FLAGS;
    if (kind.oeFlags & CObject::OEFLAG_MOVEMENTS)
        oc.movements = objw::movementBlock({objw::MovementRecord{}});
    const objw::Bytes directory = objw::objectDirectory(
        {objw::objectInfoRun({OI_HERO, 2, 0, 0, 0, "Active", objw::objectCommon(oc)})});
    return applicationBytes({twoHeroes()}, directory);
}

// A no-repeat record that an object gets after its creation (its first collision event) is
// rotated by every tick from then on, whichever way the walk handles the object.
TEST(Tick, NoRepeatRecordMadeAfterCreationRotatesEachTick) {
    for (const ActiveKind& kind : kActiveKinds) {
        RunHarness h(twoActives(kind));
        ASSERT_TRUE(h.start()) << kind.what;
        h.tick();
        CObject::NoRepeat& record = h.object(1)->noRepeat();
        record.base[record.baseCount++] = 7;
        h.tick();
        ASSERT_EQ(record.prevCount, 1) << kind.what;
        EXPECT_EQ(record.prev[0], 7) << kind.what;
        EXPECT_EQ(record.baseCount, 0) << kind.what;
        h.tick();
        EXPECT_TRUE(record.empty()) << kind.what;
    }
}

// The walk's last handling ends with the walk: a change made to that object after the tick,
// once it is at rest again, wakes it and reaches its handling in the next tick.
TEST(Tick, ChangeToTheLastObjectHandledAfterTheWalkWakesIt) {
    for (const ActiveKind& kind : kActiveKinds) {
        RunHarness h(twoActives(kind));
        ASSERT_TRUE(h.start()) << kind.what;
        CRun& rh = h.run();
        for (int i = 0; i < 3; ++i) h.tick();
        ASSERT_FALSE(rh.rhObjectMarks.awake.contains(1)) << kind.what << ": at rest";
        h.object(1)->wake();
        h.tick();
        ASSERT_FALSE(rh.rhObjectMarks.awake.contains(1)) << kind.what << ": handled, at rest";
        h.object(1)->setPosition(300, 60);
        EXPECT_TRUE(rh.rhObjectMarks.awake.contains(1)) << kind.what;
        h.tick();
        EXPECT_EQ(h.object(1)->roc->rcOldX, 300) << kind.what << ": its handling saw it";
        EXPECT_EQ(h.object(1)->roc->rcSprite->sprX, 300) << kind.what;
        EXPECT_FALSE(h.object(1)->roc->rcChanged) << kind.what;
    }
}

TEST(Tick, ClockDeltaIsRoundedAndTheRingTruncated) {
    RunHarness h(applicationBytes({twoHeroes()}));
    ASSERT_TRUE(h.start());
    h.tick(16.6);
    EXPECT_EQ(h.run().rhTimerDelta, 17);
    EXPECT_EQ(h.run().rh4FrameRateArray[0], 16);
    EXPECT_EQ(h.run().rh4FrameRateArray[1], 20);
    EXPECT_NEAR(h.run().rhTimer, 16.6, 1e-6);
    for (int i = 0; i < 10; ++i) h.tick(10);
    EXPECT_EQ(h.run().rh4FrameRatePos, 1);
    EXPECT_EQ(h.run().rh4FrameRateArray[0], 10);
}

TEST(Pause, NestsAndTakesThePausedTimeOutOfTheClock) {
    FrameLayout f = twoHeroes();
    f.events = {onEvent(condition(-3, -8))};  // the frame resumed
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    h.tick(20);
    h.hooks->clear();
    const int32_t start = h.evaluated(), actions = h.events().rh2ActionCount;
    rh.pause();
    rh.pause();
    EXPECT_TRUE(rh.isPaused());
    rh.rh3Scrolling = 0x02;
    h.tick(3000);  // paused: only redraws
    EXPECT_EQ(h.hooks->log, (std::vector<std::string>{"pause sounds 1"}));
    EXPECT_EQ(rh.rh3Scrolling, 0);
    rh.resume();
    EXPECT_TRUE(rh.isPaused());
    rh.resume();
    EXPECT_FALSE(rh.isPaused());
    rh.resume();  // one too many: ignored
    EXPECT_EQ(rh.rh2PauseCompteur, 0);
    EXPECT_EQ(h.evaluated(), start + 1) << "the resumed event, once";
    EXPECT_EQ(h.events().rh2ActionCount, actions + 1);
    EXPECT_TRUE(h.hooks->saw("resume sounds 1"));
    h.tick(20);
    EXPECT_NEAR(rh.rhTimer, 40, 1e-6);
    EXPECT_EQ(rh.rhLoopCount, 2);
    EXPECT_EQ(rh.rh4EndOfPause, 1);
}

TEST(Pause, QuitCodeFivePausesAndKeepsTheFrame) {
    RunHarness h(applicationBytes({twoHeroes()}));
    ASSERT_TRUE(h.start());
    h.run().rhQuit = CRun::LOOPEXIT_PAUSEGAME;
    EXPECT_EQ(h.tick(), 0);
    EXPECT_TRUE(h.run().isPaused());
    EXPECT_EQ(h.run().rhQuit, 0);
    EXPECT_EQ(h.tick(), 0);
    h.run().resume2();  // another kind of resume still counts
    EXPECT_FALSE(h.run().isPaused());
}

TEST(Joystick, TiltReplacesTheDirectionBits) {
    struct Case {
        std::optional<int> pad, screen, tilt;
        int bits;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, 0},
        {0x11, 0x04, std::nullopt, 0x15},
        {0x11, 0x24, 0x02, 0x32},
        {std::nullopt, std::nullopt, 0x08, 0x08},
    };
    for (const Case& c : cases) EXPECT_EQ(CRun::mergeJoystick(c.pad, c.screen, c.tilt), c.bits);
}

TEST(Joystick, PlayerEventOncePerChangedHalfOrPolled) {
    FrameLayout f = twoHeroes();
    f.events = {onEvent(condition(-7, -4, {shortParam(32, 0x10)}))};
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.start());
    CEventProgram& ev = h.events();
    struct Case {
        int joystick;
        int32_t raised;     // evaluations of the player's list
        int32_t parameter;  // the parameter it was raised with; 77: polled, none given
    } cases[] = {
        {0x21, 2, 0x21},  // fire 2 and up together: once per changed half
        {0x31, 1, 0x10},  // fire 1 newly: once
        {0x35, 1, 77},    // a direction while fire is held: polled
        {0x35, 0, 77},    // nothing changed
    };
    for (const Case& c : cases) {
        const int32_t start = h.evaluated();
        ev.rhCurParam[0] = 77;
        ev.rhCurOi = 5;
        h.hooks->joystick = c.joystick;
        h.tick();
        EXPECT_EQ(h.evaluated() - start, c.raised) << c.joystick;
        EXPECT_EQ(ev.rhCurParam[0], c.parameter) << c.joystick;
        if (c.parameter != 77) {
            EXPECT_EQ(ev.rhCurOi, 0) << "the event form's player";
        }
    }
    h.run().rh2InputMask = 0x0F;  // masked out: no change
    h.hooks->joystick = 0x34;
    h.tick();
    EXPECT_EQ(h.run().rhPlayer, 0x04);
}

}  // namespace
