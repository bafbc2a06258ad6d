// The layer extension over a running frame: heroes on three layers, their sprites relinked by
// the display-order routines (the list's links checked after every change), and the frame's
// layers moved, shown, hidden and coloured.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "ExtensionFixture.h"
#include "app/CLayer.h"
#include "extensions/layer/CRunLayer.h"
#include "graphics/CSpriteGen.h"

using namespace extfix;

namespace {

// Heroes on layer 0 (x 5), layer 1 (x 10, 30, 20) and layer 2 (x 7); the layer object is on
// layer 1, so its current layer key is 3.
struct LayerGame {
    // The harness is built from the frame's bytes first, then the extensions are installed, and
    // only then does the run start, since starting creates the layer object from its extension.
    // Any failure leaves ok false and layer possibly null, so a test must assert ok before it
    // touches layer.
    explicit LayerGame(std::vector<LevelObjectRecord> objects =
                           {
                               {10, OI_HERO, 5, 50, 0, 0, 0},
                               {11, OI_HERO, 10, 50, 0, 0, 1},
                               {12, OI_HERO, 30, 50, 0, 0, 1},
                               {13, OI_HERO, 20, 50, 0, 0, 1},
                               {14, OI_HERO, 7, 50, 0, 0, 2},
                           })
        : h(bytes(std::move(objects))) {
        installed =
            installExtensions(h.app, builtInExtensions(), {listed(0, "x"), listed(1, "Layer")});
        ok = installed && h.loaded && h.start();
        if (!ok) return;
        for (CExtension* host : hosts(h, OI_LAYER))
            layer = dynamic_cast<CRunLayer*>(host->runObject());
        ok = layer != nullptr;
    }
    // Static because it runs while the harness member is still being initialised. The event tests
    // also call it to build their own harness with a program in the frame.
    static std::vector<uint8_t> bytes(std::vector<LevelObjectRecord> objects,
                                      std::vector<GroupRecord> events = {}) {
        FrameLayout f;
        f.events = std::move(events);
        f.layers = {LayerRecord{}, LayerRecord{}, LayerRecord{}};
        f.layers[0].name = "Back";
        f.layers[1].name = "middle";
        f.layers[2].name = "MIDDLE";
        // The last field is the layer's index counted from 0. A sprite's key is twice that plus
        // one, so layers 0, 1 and 2 give keys 1, 3 and 5.
        objects.push_back({20, OI_LAYER, 0, 0, 0, 0, 1});
        f.objects = std::move(objects);
        return applicationBytes({f},
                                directoryWith({extensionInfo(OI_LAYER, LAYER_TYPE, "Layer", 0)}));
    }
    CSpriteGen& gen() { return *h.run().spriteGen; }
    // The heroes' x from back to front, live sprites of the key only (0: every key).
    std::vector<int32_t> order(int key = 0) {
        // Follows the forward links only, so a broken backward link goes unnoticed here; linksHold
        // covers that. Sprites marked deleted can still be linked and must not count.
        std::vector<int32_t> xs;
        for (CSprite* s = gen().firstSprite; s; s = s->objNext)
            if (!(s->sprFlags & CSprite::SPR_DELETED) && (key == 0 || s->sprLayer == key) &&
                s->sprExtraInfo)
                xs.push_back(s->sprExtraInfo->hoX);
        return xs;
    }
    // The tests name heroes by their x, which works only while the heroes of a game have different
    // x and stay where they were placed. Gives null when there is none.
    CObject* heroAt(int32_t x) {
        for (auto& ho : h.run().rhObjectList)
            if (ho && ho->hoOi == OI_HERO && ho->hoX == x) return ho.get();
        return nullptr;
    }
    // A missing hero gives -1 and not 0, because 0 has a meaning of its own to the layer object:
    // the held fixed value.
    int32_t fv(int32_t x) { return heroAt(x) ? heroAt(x)->fixedValue() : -1; }
    // Every link agrees with its neighbour's, and the ends are the manager's.
    ::testing::AssertionResult linksHold() {
        CSprite* prev = nullptr;
        int n = 0;
        for (CSprite* s = gen().firstSprite; s; prev = s, s = s->objNext) {
            if (s->objPrev != prev) return ::testing::AssertionFailure() << "bad link at " << n;
            // The cap ends the walk if relinking has closed the list into a ring, so that a test
            // fails instead of hanging.
            if (++n > 10000) return ::testing::AssertionFailure() << "a cycle";
        }
        // After the walk prev is the last sprite reached, or null for an empty list, in which case
        // lastSprite must be null as well.
        if (gen().lastSprite != prev) return ::testing::AssertionFailure() << "bad last sprite";
        if (gen().firstSprite && gen().firstSprite->objPrev)
            return ::testing::AssertionFailure() << "bad first sprite";
        return ::testing::AssertionSuccess();
    }
    RunHarness h;
    bool installed = false, ok = false;
    CRunLayer* layer = nullptr;
};

TEST(LayerOrder, StartsOnItsOwnLayerAndDeclaresTwelveConditions) {
    LayerGame g;
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.layer->wCurrentLayer, 1);
    EXPECT_EQ(g.layer->getNumberOfConditions(), 12);
    EXPECT_EQ(g.order(3), (std::vector<int32_t>{10, 30, 20}));
}

// Each action from the creation order 10, 30, 20 on key 3 (5 on key 1 behind, 7 on key 5 in
// front), by the x of the object moved.
TEST(LayerOrder, MovesStayWithinTheLayerKey) {
    // The expected lists run from back to front. Going back 5 from 20 passes 30 and 10 and then
    // stops, because the next sprite behind has key 1. Positions for the move-to cases count from
    // 1 at the back, and 0 or 4 of 3 changes nothing. Moving 20 above 10 also changes nothing,
    // since it is in front of it already.
    struct Case {
        const char* what;
        std::function<void(LayerGame&)> act;
        std::vector<int32_t> expected;
    } cases[] = {
        {"back one", [](LayerGame& g) { g.layer->actBackOneRout(g.fv(30)); }, {30, 10, 20}},
        {"back one at the back",
         [](LayerGame& g) { g.layer->actBackOneRout(g.fv(10)); },
         {10, 30, 20}},
        {"forward one", [](LayerGame& g) { g.layer->actForwardOneRout(g.fv(30)); }, {10, 20, 30}},
        {"forward one at the front",
         [](LayerGame& g) { g.layer->actForwardOneRout(g.fv(20)); },
         {10, 30, 20}},
        {"swap far apart",
         [](LayerGame& g) { g.layer->actSwapRout(g.fv(10), g.fv(20)); },
         {20, 30, 10}},
        {"swap across keys",
         [](LayerGame& g) { g.layer->actSwapRout(g.fv(10), g.fv(7)); },
         {10, 30, 20}},
        {"bring to front",
         [](LayerGame& g) { g.layer->actBringFrontRout(g.fv(10)); },
         {30, 20, 10}},
        {"send to back", [](LayerGame& g) { g.layer->actSendBackRout(g.fv(20)); }, {20, 10, 30}},
        {"back 5 stops at the key",
         [](LayerGame& g) { g.layer->actBackNRout(g.fv(20), 5); },
         {20, 10, 30}},
        {"forward 0", [](LayerGame& g) { g.layer->actForwardNRout(g.fv(10), 0); }, {10, 30, 20}},
        {"forward -3", [](LayerGame& g) { g.layer->actForwardNRout(g.fv(10), -3); }, {10, 30, 20}},
        {"move above",
         [](LayerGame& g) { g.layer->actMoveAboveRout(g.fv(10), g.fv(30)); },
         {30, 10, 20}},
        {"move above one behind",
         [](LayerGame& g) { g.layer->actMoveAboveRout(g.fv(20), g.fv(10)); },
         {10, 30, 20}},
        {"move below",
         [](LayerGame& g) { g.layer->actMoveBelowRout(g.fv(20), g.fv(10)); },
         {20, 10, 30}},
        {"move to 1", [](LayerGame& g) { g.layer->actMoveToNRout(g.fv(20), 1); }, {20, 10, 30}},
        {"move to 3", [](LayerGame& g) { g.layer->actMoveToNRout(g.fv(10), 3); }, {30, 20, 10}},
        {"move to 4 of 3",
         [](LayerGame& g) { g.layer->actMoveToNRout(g.fv(10), 4); },
         {10, 30, 20}},
        {"move to 0", [](LayerGame& g) { g.layer->actMoveToNRout(g.fv(10), 0); }, {10, 30, 20}},
        {"reverse", [](LayerGame& g) { g.layer->actReverse(); }, {20, 30, 10}},
        {"sort x up: the right-most at the back",
         [](LayerGame& g) { g.layer->lyrSortBy(0, 0, 0); },
         {30, 20, 10}},
        {"sort x down", [](LayerGame& g) { g.layer->lyrSortBy(1, 0, 0); }, {10, 20, 30}},
        {"fixed value 0 while nothing is held",
         [](LayerGame& g) { g.layer->actBringFrontRout(0); },
         {10, 30, 20}},
        {"held fixed value",
         [](LayerGame& g) {
             // Fixed value 0 stands for the held one, so hero 10 is the one brought to the front.
             g.layer->holdFValue = g.fv(10);
             g.layer->actBringFrontRout(0);
         },
         {30, 20, 10}},
    };
    for (auto& c : cases) {
        // A new game for each case, so that every one starts from the creation order and not from
        // what the case before left.
        LayerGame g;
        ASSERT_TRUE(g.ok);
        c.act(g);
        EXPECT_TRUE(g.linksHold()) << c.what;
        EXPECT_EQ(g.order(3), c.expected) << c.what;
        // The neighbours on keys 1 and 5 must be untouched; a move that ran past its own key would
        // show up here or in the links.
        EXPECT_EQ(g.order(1), (std::vector<int32_t>{5})) << c.what;
        EXPECT_EQ(g.order(5), (std::vector<int32_t>{7})) << c.what;
    }
}

TEST(LayerOrder, SortsKeepZOrdersAndConvertValuesByRule) {
    LayerGame g;
    ASSERT_TRUE(g.ok);
    // Sorting relinks the sprites but leaves their z-order numbers alone. The above and below
    // conditions compare those numbers, so renumbering in the sort would change their answers.
    const int32_t z10 = g.heroAt(10)->roc->rcSprite->sprZOrder;
    g.layer->lyrSortBy(0, 0, 0);
    EXPECT_EQ(g.heroAt(10)->roc->rcSprite->sprZOrder, z10);
    // Value 1 (index 1): 30 has -3, 10 has NaN (converts to 0), 20 has only one value (the
    // default 5 is taken). Sorting up puts the largest at the back.
    g.heroAt(30)->rov->rvValues[1].forceInt(-3);
    g.heroAt(10)->rov->rvValues[1].forceDouble(std::numeric_limits<double>::quiet_NaN());
    g.heroAt(20)->rov->rvValues.resize(1);
    // Sorts up by value index 1 with default 5. The keys are 5 for hero 20, 0 for hero 10 and -3
    // for hero 30, which gives 20, 10, 30 from the back.
    g.layer->lyrSortBy(4, 5, 1);
    EXPECT_TRUE(g.linksHold());
    EXPECT_EQ(g.order(3), (std::vector<int32_t>{20, 10, 30}));
    // Far beyond 32 bits, this must convert to something large and not wrap to a negative number.
    // Sorting down puts the smallest at the back: 0 for hero 10, 5 for hero 20, then hero 30.
    g.heroAt(30)->rov->rvValues[1].forceDouble(1e300);
    g.layer->lyrSortBy(5, 5, 1);
    EXPECT_EQ(g.order(3), (std::vector<int32_t>{10, 20, 30}));
}

TEST(LayerOrder, ReverseOfFourAndOfOne) {
    LayerGame four({{11, OI_HERO, 1, 0, 0, 0, 1},
                    {12, OI_HERO, 2, 0, 0, 0, 1},
                    {13, OI_HERO, 3, 0, 0, 0, 1},
                    {14, OI_HERO, 4, 0, 0, 0, 1}});
    ASSERT_TRUE(four.ok);
    // An even count has no middle sprite that stays put: 1 changes places with 4 and 2 with 3. The
    // single sprite further down has no partner and must simply survive.
    four.layer->actReverse();
    EXPECT_TRUE(four.linksHold());
    EXPECT_EQ(four.order(3), (std::vector<int32_t>{4, 3, 2, 1}));
    LayerGame one({{11, OI_HERO, 1, 0, 0, 0, 1}});
    ASSERT_TRUE(one.ok);
    one.layer->actReverse();
    EXPECT_EQ(one.order(3), (std::vector<int32_t>{1}));
}

TEST(LayerOrder, TestsByFixedValue) {
    LayerGame g;
    ASSERT_TRUE(g.ok);
    CRunLayer& l = *g.layer;
    // Condition 0 asks for the back of the current layer and condition 1 for its front. Hero 5 is
    // at the back of its own layer, but the current one is layer 1.
    EXPECT_TRUE(l.doCondition(0, g.fv(10), -1));
    EXPECT_TRUE(l.doCondition(1, g.fv(20), -1));
    EXPECT_FALSE(l.doCondition(0, g.fv(5), -1)) << "another layer";
    EXPECT_FALSE(l.doCondition(0, 0, -1)) << "nothing held";
    // The z-order decides, not the place: after a sort 30 is at the back with the highest one.
    l.lyrSortBy(0, 0, 0);
    // Condition 2 asks whether the first object is above the second, condition 3 whether it is
    // below. The sort has put 30 behind 10 in the list, yet 30 still counts as above.
    EXPECT_TRUE(l.doCondition(2, g.fv(30), g.fv(10)));
    EXPECT_FALSE(l.doCondition(3, g.fv(30), g.fv(10)));
    EXPECT_TRUE(l.doCondition(2, g.fv(7), g.fv(10))) << "a higher key is above";
    EXPECT_FALSE(l.doCondition(2, g.fv(10), g.fv(10))) << "the same object";
    // A deleted sprite at the back of the layer: the next one is the back.
    g.gen().delSprite(g.heroAt(30)->roc->rcSprite);
    // The sort left 30, 20, 10 from the back, so 20 is the first live sprite once 30 is deleted.
    EXPECT_TRUE(l.doCondition(0, g.fv(20), -1));
    EXPECT_EQ(l.backMost()->sprExtraInfo, g.heroAt(20));
}

TEST(LayerOrder, ListingsAndLevels) {
    LayerGame g;
    ASSERT_TRUE(g.ok);
    CRunLayer& l = *g.layer;
    const std::string header = "Lvl\tName\tFV\n\n";
    auto line = [&](int32_t x) { return "\tHero\t" + std::to_string(g.fv(x)) + "\n"; };
    // The arguments are a first level and a number of levels, counted from 1 at the back. Asking
    // for 10 levels stops after the three there are. Starting at 0 for two levels covers 0 and 1,
    // and as no object has level 0 only hero 10 is listed.
    EXPECT_EQ(l.lyrGetList(2, 1), header + line(30));
    EXPECT_EQ(l.lyrGetList(1, 10), header + line(10) + line(30) + line(20));
    EXPECT_EQ(l.lyrGetList(0, 2), header + line(10));
    EXPECT_EQ(l.expGetLevel(g.fv(20)), 3);
    // The level is counted within the object's own layer, so 7, alone on layer 2, has level 1
    // although the current layer is another.
    EXPECT_EQ(l.expGetLevel(g.fv(7)), 1);
    EXPECT_EQ(l.expGetLevelFV(2), g.fv(30));
    // A level outside 1 to 3 has no object, and its fixed value is given as 0.
    EXPECT_EQ(l.expGetLevelFV(4), 0);
    EXPECT_EQ(l.expGetLevelFV(0), 0);
}

// Conditions 5 to 9 run in the event engine: the heroes' list keeps the objects the test passed
// (marked in value 3 by the action that follows), also when NOT negates the layer object's
// answer.
TEST(LayerOrder, ObjectConditionsLeaveTheirSelection) {
    constexpr int16_t ACTIVE = 2, SET_VALUE = 31, VALUE_NUMBER = 50;
    auto heroes = [] { return objectParam(OI_HERO, ACTIVE); };
    // The action writes value 3 of the heroes still selected when it runs, so the marks record
    // exactly what the condition left in the selection.
    auto markHeroes = [](int32_t value) {
        return action(ACTIVE, SET_VALUE,
                      {shortParam(VALUE_NUMBER, 3), expressionParam(E().integer(value), 22)},
                      OI_HERO);
    };
    // In the creation order 10, 30, 20, hero 10 is above no other and hero 20 is below no other,
    // so each drops out of one of the last two cases. A hero does not count as above or below
    // itself. With NOT on the back test, no hero may end up marked.
    struct Case {
        const char* what;
        EventRecord cnd;
        std::vector<int32_t> marked;  // the x of the marked heroes of key 3, by x
    } cases[] = {
        {"at front", extCondition(LAYER_TYPE, 6, OI_LAYER, {heroes()}), {20}},
        {"at back", extCondition(LAYER_TYPE, 5, OI_LAYER, {heroes()}), {10}},
        {"at back, NOT",
         extCondition(LAYER_TYPE, 5, OI_LAYER, {heroes()}, tagEVT::EVFLAG2_NOT),
         {}},
        {"above one of them",
         extCondition(LAYER_TYPE, 7, OI_LAYER, {heroes(), heroes()}),
         {20, 30}},
        {"below one of them",
         extCondition(LAYER_TYPE, 8, OI_LAYER, {heroes(), heroes()}),
         {10, 30}},
    };
    for (auto& c : cases) {
        // A game per case: its program is the one group.
        RunHarness h(LayerGame::bytes({{11, OI_HERO, 10, 50, 0, 0, 1},
                                       {12, OI_HERO, 30, 50, 0, 0, 1},
                                       {13, OI_HERO, 20, 50, 0, 0, 1}},
                                      {eventGroup({alwaysCondition(c.cnd)}, {markHeroes(1)})}));
        ASSERT_TRUE(
            installExtensions(h.app, builtInExtensions(), {listed(0, "x"), listed(1, "Layer")}));
        ASSERT_TRUE(h.loaded && h.start());
        // One tick is enough, because the group hangs on an always condition and so runs in the
        // first one.
        h.tick();
        std::vector<int32_t> marked;
        // Going through the x values in the outer loop gives the marks in rising x, whatever the
        // order of the object list, to match the expected lists.
        for (int32_t x : {10, 20, 30})
            for (auto& ho : h.run().rhObjectList)
                if (ho && ho->hoOi == OI_HERO && ho->hoX == x && ho->rov &&
                    ho->rov->rvValues.size() > 3 && ho->rov->rvValues[3].getInt() == 1)
                    marked.push_back(x);
        EXPECT_EQ(marked, c.marked) << c.what;
    }
}

TEST(LayerFrame, LayersByIndexAndName) {
    LayerGame g;
    ASSERT_TRUE(g.ok);
    CRunLayer& l = *g.layer;
    // Names are compared without regard to case and the answer counts from 1, so 2 is the layer
    // called middle. 0 means no such layer, which is why layerAt(0) is null.
    EXPECT_EQ(l.FindLayerByName("MIDDLE"), 2) << "the first of two names differing in case";
    EXPECT_EQ(l.FindLayerByName("back"), 1);
    EXPECT_EQ(l.FindLayerByName(""), 0);
    EXPECT_EQ(l.layerAt(0), nullptr);
    EXPECT_EQ(l.layerAt(4), nullptr);
    l.setLayerX(2, 10);
    // The layer stores the negated position: setting 10 gives -10.
    EXPECT_EQ(l.layerAt(2)->x, -10);
    EXPECT_TRUE(l.layerAt(2)->dwOptions & CLayer::FLOPT_REDRAW);
    // Both bits of the mask must be set; a plain truth test would pass with only one of them.
    EXPECT_EQ(g.h.run().rh3Scrolling & 6, 6);
    l.setLayerY(2, std::numeric_limits<int32_t>::min());  // negates without overflow
    // The negated minimum, 2147483648, does not fit in 32 bits, so the value comes out unchanged.
    EXPECT_EQ(l.layerAt(2)->y, std::numeric_limits<int32_t>::min());
    // The argument counts from 1 but wCurrentLayer from 0, so 3 is stored as 2. A number with no
    // layer, such as 9, leaves the current one as it was.
    l.setCurrentLayer(3);
    EXPECT_EQ(l.wCurrentLayer, 2);
    l.setCurrentLayer(9);
    EXPECT_EQ(l.wCurrentLayer, 2);
}

TEST(LayerFrame, ShowAndHideRequests) {
    LayerGame g;
    ASSERT_TRUE(g.ok);
    CRunLayer& l = *g.layer;
    CLayer& shown = *l.layerAt(1);
    // Hiding only files a request in the layer's options, and isLayerVisible already answers as if
    // it had been carried out.
    l.hideLayer(1);
    EXPECT_FALSE(l.isLayerVisible(1)) << "after a hide request on a shown layer";
    // The layer still has its visible flag, so asking to show it does not withdraw the pending
    // hide. The hidden layer below is the mirror case.
    l.showLayer(1);
    EXPECT_EQ(shown.dwOptions & CLayer::FLOPT_TOHIDE, CLayer::FLOPT_TOHIDE) << "the hide stays";
    CLayer& hidden = *l.layerAt(2);
    // The flag is cleared directly because hideLayer would only file a request, and the test needs
    // a layer that is hidden already.
    hidden.dwOptions &= ~CLayer::FLOPT_VISIBLE;
    l.showLayer(2);
    EXPECT_TRUE(l.isLayerVisible(2)) << "after a show request on a hidden layer";
    l.hideLayer(2);
    EXPECT_TRUE(l.isLayerVisible(2)) << "the show stays";
    EXPECT_FALSE(l.isLayerVisible(7));
}

TEST(LayerFrame, InkAlphaColourAndCoefficients) {
    LayerGame g;
    ASSERT_TRUE(g.ok);
    CRunLayer& l = *g.layer;
    CLayer& layer = *l.layerAt(1);
    // With bit 0x1000 set in the effect, the top byte of the parameter holds 255 minus the alpha
    // and the rest the colour with red and blue swapped. So 0x40 reads as alpha 191, and 0x112233
    // is stored as 0x332211. Without that bit the parameter is a plain level and the alpha reads
    // as twice it, 7 giving 14. Setting a colour on level 64 converts it to top byte 0x7F, alpha
    // 128. An ink name replaces the low part only, 0x2005 becoming 0x200B.
    struct Case {
        const char* what;
        uint32_t effect, param;
        std::function<void(CRunLayer&)> act;
        uint32_t effectAfter, paramAfter;
        int32_t alpha, rgb;
    } cases[] = {
        {"alpha 0 on a blend layer", 1, 64, [](CRunLayer& l) { l.setLayerAlpha(1, 0); }, 0x1001,
         0xFFFFFFFF, 0, 0xFFFFFF},
        {"alpha 300 clamps", 0, 0xFFFFFFFF, [](CRunLayer& l) { l.setLayerAlpha(1, 300); }, 0x1000,
         0x00FFFFFF, 255, 0xFFFFFF},
        {"alpha -5 clamps", 0, 0, [](CRunLayer& l) { l.setLayerAlpha(1, -5); }, 0x1000, 0xFFFFFFFF,
         0, 0xFFFFFF},
        {"alpha far out", 0, 0, [](CRunLayer& l) { l.setLayerAlpha(1, INT32_MIN); }, 0x1000,
         0xFFFFFFFF, 0, 0xFFFFFF},
        {"colour keeps the alpha", 0x1000, 0x40FFFFFF,
         [](CRunLayer& l) { l.setLayerRGB(1, 0x00112233); }, 0x1000, 0x40332211, 191, 0x112233},
        {"colour on a blend level of 64", 1, 64, [](CRunLayer& l) { l.setLayerRGB(1, 0x0000FF); },
         0x1001, 0x7FFF0000, 128, 0x0000FF},
        {"ink by name", 0x2005, 7, [](CRunLayer& l) { l.setLayerEffect(1, "Sub"); }, 0x200B, 7, 14,
         0x070000},
        {"ink names are exact", 0x0005, 7, [](CRunLayer& l) { l.setLayerEffect(1, "add"); }, 0, 7,
         14, 0xFFFFFF},
    };
    for (auto& c : cases) {
        // All cases share one layer, so both fields are set again before each action.
        layer.effect = c.effect;
        layer.effectParam = c.param;
        c.act(l);
        EXPECT_EQ(layer.effect, c.effectAfter) << c.what;
        EXPECT_EQ(layer.effectParam, c.paramAfter) << c.what;
        EXPECT_EQ(l.layerAlpha(1), c.alpha) << c.what;
        EXPECT_EQ(l.layerRGB(1), c.rgb) << c.what;
    }
    // Effect parameters need ink effect 13 and an effect instance: without them, nothing.
    layer.effect = 13;
    l.setLayerEffectParam(1, "fAmount", CValue(3));
    // Reading gives a value of 0 and not null, even for layer 9, which does not exist, so the
    // result can be used directly.
    EXPECT_EQ(l.layerEffectParam(1, "fAmount")->getInt(), 0);
    EXPECT_EQ(l.layerEffectParam(9, "fAmount")->getInt(), 0);
    // The last argument picks the axis: false sets xCoef, true yCoef.
    l.setLayerCoef(1, 0.5, false);
    EXPECT_EQ(layer.xCoef, 0.5);
    EXPECT_TRUE(layer.dwOptions & CLayer::FLOPT_XCOEF);
    // The coefficient goes through single precision, where this rounds to exactly 1. A coefficient
    // of 1 needs no scaling, so the flag set just before has to go again.
    l.setLayerCoef(1, 1.0000000001, false);
    EXPECT_EQ(layer.xCoef, 1.0);
    EXPECT_FALSE(layer.dwOptions & CLayer::FLOPT_XCOEF);
    // 1e300 has no finite single-precision value, so the coefficient must stay at 1.
    l.setLayerCoef(1, 1e300, true);
    EXPECT_EQ(layer.yCoef, 1.0) << "beyond single precision";
}

}  // namespace
