#include <limits>

#include "RunFixture.h"

using namespace runfix;

namespace {

// A level larger than the window: around the window is the activity area, then the kill area.
FrameLayout bigLevel() {
    FrameLayout f;
    f.virtualRight = 4000;
    f.virtualBottom = 4000;
    f.objects = {{10, OI_HERO, 100, 50, 0, 0, 0}, {11, OI_GHOST, 100, 50, 0, 0, 0}};
    return f;
}

TEST(SpritePart, FarObjectsSleepOrGoAtTheTicksEnd) {
    RunHarness h(applicationBytes({bigLevel()}));
    ASSERT_TRUE(h.start());
    const CLayer& layer = *h.run().getLayer(0);
    struct Case {
        int32_t x;
        bool alive, sleeping;
    } cases[] = {
        {100, true, false},
        {layer.handleRect.right, true, false},  // touching the activity area by an edge
        {layer.handleRect.right + 1, true, true},
        {layer.killRect.right + 1, false, false},
    };
    for (const Case& c : cases) {
        CRun& rh = h.run();
        const int n = rh.f_CreateObject(-1, OI_HERO, c.x, 50, 0, 0, 0, -1);
        ASSERT_GE(n, 0);
        const int32_t fixed = h.object(n)->fixedValue();
        h.tick();
        CObject* ho = rh.getObjectFromFixed(fixed);
        EXPECT_EQ(ho != nullptr, c.alive) << c.x;
        if (!ho) continue;
        EXPECT_EQ((ho->ros->rsFlags & CRSpr::RSFLAG_SLEEPING) != 0, c.sleeping) << c.x;
        EXPECT_EQ(ho->roc->rcSprite == nullptr, c.sleeping) << c.x;
        rh.f_KillObject(n, false);
    }
}

TEST(SpritePart, SleepingObjectWakesWithANewSpriteAtItsZOrder) {
    RunHarness h(applicationBytes({bigLevel()}));
    ASSERT_TRUE(h.start());
    CObject& ho = *h.object(0);
    ho.hoX = 2000;
    ho.wake();
    h.tick();
    ASSERT_EQ(ho.roc->rcSprite, nullptr);
    const int32_t zOrder = ho.ros->rsZOrder;
    ho.hoX = 100;
    ho.wake();
    h.tick();
    ASSERT_NE(ho.roc->rcSprite, nullptr);
    EXPECT_EQ(ho.roc->rcSprite->sprZOrder, zOrder);
    EXPECT_EQ(ho.ros->rsFlags & CRSpr::RSFLAG_SLEEPING, 0);
}

TEST(SpritePart, PlayerObjectsAndNeverKilledObjectsStay) {
    RunHarness h(applicationBytes({bigLevel()}));
    ASSERT_TRUE(h.start());
    CObject& player = *h.object(0);
    player.roc->rcPlayer = 1;
    player.hoX = 90000;
    CObject& keeper = *h.object(1);
    keeper.hoOEFlags |= CObject::OEFLAG_NEVERSLEEP;  // and the header does not ask for far kills
    keeper.hoX = 90000;
    player.wake();
    keeper.wake();
    h.tick();
    EXPECT_EQ(h.run().rhNObjects, 2);
    EXPECT_NE(player.roc->rcSprite, nullptr);
    h.app.hdr2Options |= 0x04000000;
    keeper.wake();
    h.tick();
    EXPECT_EQ(h.object(1), nullptr);
    EXPECT_EQ(h.run().rhNObjects, 1);
}

// An object that never sleeps stays awake outside the activity area; when the application
// destroys far objects, it goes once its box leaves the kill area, unless it is never killed.
TEST(SpritePart, NeverSleepingObjectsGoOnlyPastTheKillAreaWhenFarKillsAreOn) {
    struct Case {
        const char* name;
        bool farKills, neverKilled;
        int32_t killRectRightPlus;  // the object's x, from the kill area's right edge
        bool alive;
    } cases[] = {
        {"far kills off, past the kill area", false, false, 1, true},
        {"on the kill area's edge", true, false, 0, true},
        {"past the kill area", true, false, 1, false},
        {"never killed, past the kill area", true, true, 1, true},
    };
    for (const Case& c : cases) {
        RunHarness h(applicationBytes({bigLevel()}));
        ASSERT_TRUE(h.start()) << c.name;
        if (c.farKills) h.app.hdr2Options |= 0x04000000;
        CObject& ho = *h.object(0);
        ho.hoOEFlags |= CObject::OEFLAG_NEVERSLEEP;
        if (c.neverKilled) ho.hoOEFlags |= CObject::OEFLAG_NEVERKILL;
        const CLayer& layer = *h.run().getLayer(0);
        // The box's left edge is the position less the hot spot.
        ho.hoX = layer.killRect.right + ho.hoImgXSpot + c.killRectRightPlus;
        const int32_t fixed = ho.fixedValue();
        ho.wake();
        h.tick();
        CObject* after = h.run().getObjectFromFixed(fixed);
        EXPECT_EQ(after != nullptr, c.alive) << c.name;
        if (!after) continue;
        EXPECT_EQ(after->ros->rsFlags & CRSpr::RSFLAG_SLEEPING, 0) << c.name;
        EXPECT_NE(after->roc->rcSprite, nullptr) << c.name;
    }
}

// A box whose edges reach past the 32-bit limits is the box kept at the limits: its place is
// decided as for those edges, against areas that may reach the limits too. Sums that wrap, or
// edges compared unkept, decide otherwise in every case but the last, which has no overflow.
TEST(SpritePart, BoxesPastTheIntegerLimitsSettleAsKeptAtTheLimits) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    enum Outcome { Stays, Sleeps, Goes };
    struct Case {
        const char* name;
        int32_t x, xSpot, width;
        int32_t handleLeft, handleRight, killLeft, killRight;
        Outcome outcome;
    } cases[] = {
        {"left edge past the top, area to the top", kMax, -10, 8, 0, kMax, kMin, kMax, Stays},
        {"right edge past the bottom, area from the bottom", kMin, 10, 8, kMin, 0, kMin, kMax,
         Stays},
        {"past the top, only the kill area to the top", kMax, -10, 8, 0, kMax - 1, kMin, kMax,
         Sleeps},
        {"past the top, a wrapped box would lie in both areas", kMax, -10, kMax - 100, -1000, 4000,
         -2000, 5000, Goes},
        {"right edge on the top", kMax - 8, 0, 8, kMax, kMax, kMin, kMax, Stays},
    };
    for (const Case& c : cases) {
        RunHarness h(applicationBytes({bigLevel()}));
        ASSERT_TRUE(h.start()) << c.name;
        CLayer& layer = *h.run().getLayer(0);
        layer.handleRect = CRect(c.handleLeft, 0, c.handleRight, 4000);
        layer.killRect = CRect(c.killLeft, -1000, c.killRight, 5000);
        CObject& ho = *h.object(0);
        ho.hoX = c.x;
        ho.hoImgXSpot = c.xSpot;
        ho.hoImgWidth = c.width;
        const int32_t fixed = ho.fixedValue();
        ho.wake();
        h.tick();
        CObject* after = h.run().getObjectFromFixed(fixed);
        EXPECT_EQ(after != nullptr, c.outcome != Goes) << c.name;
        if (!after) continue;
        ASSERT_EQ(after->hoImgXSpot, c.xSpot) << c.name;  // the tick kept the box asked for
        ASSERT_EQ(layer.handleRect.right, c.handleRight) << c.name;
        EXPECT_EQ((after->ros->rsFlags & CRSpr::RSFLAG_SLEEPING) != 0, c.outcome == Sleeps)
            << c.name;
    }
}

// Each tick finds the object's layer anew: after its layer index is written, after the frame
// reads its layers again (the old ones freed) and after layers are added past the index. The new
// layer keeps the kill area but moves the activity area away, so the object falls asleep there.
TEST(SpritePart, TickFindsTheLayerTheObjectIsOnNow) {
    const auto sleepsOn = [](CLayer& layer, const CRect& kill) {
        layer.killRect = kill;
        layer.handleRect = CRect(1000, 0, 2000, 4000);
    };
    struct Case {
        const char* name;
        std::function<void(RunHarness&, CObject&)> moveAway;
    } cases[] = {
        {"index written",
         [&](RunHarness& h, CObject& ho) {
             CRun& rh = h.run();
             sleepsOn(*rh.getLayer(1), rh.getLayer(0)->killRect);
             ho.setLayer(1);
         }},
        {"layers read again",
         [&](RunHarness& h, CObject& ho) {
             CRun& rh = h.run();
             const CRect kill = rh.getLayer(0)->killRect;
             const Bytes records = layersData({LayerRecord{}, LayerRecord{}});
             CFile file = CFile::initWithBytes(records.data(), records.size());
             std::string problem;
             ASSERT_TRUE(rh.rhFrame->loadLayers(file, problem)) << problem;
             sleepsOn(*rh.getLayer(0), kill);
             rh.wakeAllObjects();  // both objects are on the new layer
         }},
        {"layers added past the index",
         [&](RunHarness& h, CObject& ho) {
             CRun& rh = h.run();
             ho.hoLayer = 2;
             ho.wake();
             h.tick();  // no layer there: the object is left as it is
             ASSERT_EQ(ho.ros->rsFlags & CRSpr::RSFLAG_SLEEPING, 0);
             auto added = std::make_unique<CLayer>(rh.rhFrame);
             sleepsOn(*added, rh.getLayer(0)->killRect);
             rh.rhFrame->layers.push_back(std::move(added));
             ho.wake();
         }},
    };
    for (const Case& c : cases) {
        FrameLayout f = bigLevel();
        f.layers = {LayerRecord{}, LayerRecord{}};
        RunHarness h(applicationBytes({f}));
        ASSERT_TRUE(h.start()) << c.name;
        CObject& ho = *h.object(0);
        ho.wake();
        h.tick();
        ASSERT_EQ(ho.ros->rsFlags & CRSpr::RSFLAG_SLEEPING, 0) << c.name;
        c.moveAway(h, ho);
        h.tick();
        EXPECT_NE(ho.ros->rsFlags & CRSpr::RSFLAG_SLEEPING, 0) << c.name;
    }
}

// Only the indices from 0 to the count less one name a layer of the running frame: neither a
// negative index nor one whose entry would lie billions of bytes past the table's start.
TEST(SpritePart, LayerIndexNamesALayerOnlyInsideTheFrame) {
    FrameLayout f = bigLevel();
    f.layers = {LayerRecord{}, LayerRecord{}};
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.start());
    const CRun& rh = h.run();
    ASSERT_EQ(rh.rhFrame->layers.size(), 2u);
    // 2^29 entries of 8 bytes are 2^32 bytes: an offset kept in 32 bits would wrap to the first.
    const int32_t wrapping = 1 << 29;
    struct Case {
        int32_t index;
        bool names;
    } cases[] = {{0, true},          {1, true},          {2, false},        {-1, false},
                 {INT32_MIN, false}, {INT32_MAX, false}, {wrapping, false}, {-wrapping, false}};
    for (const Case& c : cases) {
        const CLayer* layer = rh.getLayer(c.index);
        if (c.names)
            EXPECT_EQ(layer, rh.rhFrame->layers[static_cast<size_t>(c.index)].get()) << c.index;
        else
            EXPECT_EQ(layer, nullptr) << c.index;
    }
}

TEST(SpritePart, HiddenObjectShowsOnlyOnAShownLayer) {
    RunHarness h(applicationBytes({bigLevel()}));
    ASSERT_TRUE(h.start());
    CObject& ghost = *h.object(1);
    CLayer& layer = *h.run().getLayer(0);
    layer.dwOptions &= ~CLayer::FLOPT_VISIBLE;
    CRun::objectShow(&ghost);
    EXPECT_EQ(ghost.ros->rsFlags & CRSpr::RSFLAG_HIDDEN, CRSpr::RSFLAG_HIDDEN);
    layer.dwOptions |= CLayer::FLOPT_VISIBLE;
    CRun::objectShow(&ghost);
    EXPECT_EQ(ghost.ros->rsFlags & CRSpr::RSFLAG_HIDDEN, 0);
    EXPECT_EQ(ghost.ros->rsCreaFlags & CRSpr::SF_HIDDEN, 0);
    EXPECT_FALSE(RunHarness::hidden(ghost));
    CRun::objectHide(&ghost);
    EXPECT_TRUE(RunHarness::hidden(ghost));
}

TEST(SpritePart, BlinkTogglesWhenTheCountdownGoesBelowZero) {
    RunHarness h(applicationBytes({bigLevel()}));
    ASSERT_TRUE(h.start());
    CObject& hero = *h.object(0);
    hero.ros->rsFlash = 500;
    h.tick(20);  // the countdown starts at 0: the first tick toggles
    EXPECT_TRUE(RunHarness::hidden(hero));
    for (int i = 0; i < 25; ++i) h.tick(20);  // reloaded to 500, reaches exactly 0
    EXPECT_TRUE(RunHarness::hidden(hero));
    h.tick(20);
    EXPECT_FALSE(RunHarness::hidden(hero));
    EXPECT_DOUBLE_EQ(hero.ros->rsFlashCpt, 500);
}

TEST(SpritePart, ScaleUnchangedLeavesTheObjectAlone) {
    RunHarness h(applicationBytes({bigLevel()}));
    ASSERT_TRUE(h.start());
    CObject& hero = *h.object(0);
    h.tick();
    hero.setScale(1.0f, 1.0f, false);
    EXPECT_FALSE(hero.roc->rcChanged);
    hero.setScale(1.0f, 1.0f, true);  // the resample flag alone is a change
    EXPECT_TRUE(hero.roc->rcChanged);
    EXPECT_TRUE(hero.ros->rsFlags & CRSpr::RSFLAG_SCALE_RESAMPLE);
}

TEST(SpritePart, BoundingBoxOfARotatedScaledImage) {
    CObject ho;
    ho.roc = std::make_unique<CRCom>();
    ho.roc->init();
    ho.setBoundingBoxFromWidth(10, 20, 5, 10);
    EXPECT_EQ(ho.hoImgWidth, 10);
    EXPECT_EQ(ho.hoImgHeight, 20);
    ho.roc->rcScaleX = 2.0f;
    ho.roc->rcAngle = 90.0f;
    ho.setBoundingBoxFromWidth(10, 20, 5, 10);
    // Width 20 by height 20 turned a quarter: 20 wide, 20 high, the hot spot turned with it.
    EXPECT_EQ(ho.hoImgWidth, 20);
    EXPECT_EQ(ho.hoImgHeight, 20);
    EXPECT_EQ(ho.hoImgXSpot, 10);
    EXPECT_EQ(ho.hoImgYSpot, 10);
}

}  // namespace
