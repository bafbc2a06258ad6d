// The perspective extension on a running frame, without a renderer: its creation data, the
// uniforms of its effect programs, the position transform of its slots and the objects it keeps
// across their destruction.
#include <gtest/gtest.h>

#include <cmath>

#include "ExtensionFixture.h"
#include "PerspWriter.h"
#include "extensions/persp/CRunPersp.h"

using namespace extfix;

namespace {

constexpr ExtensionClass kClasses[] = {{"Perspective", &CRunPerspective::make}};
constexpr uint32_t kDrawn = CObject::OEFLAG_SPRITES | CObject::OEFLAG_SPRITE;

// A frame with a perspective object at (0, 0) and two heroes at (100, 50) and (200, 50).
struct PerspectiveRun {
    explicit PerspectiveRun(const PerspectiveRecord& r) {
        FrameLayout f = twoHeroes();
        f.objects.push_back({12, OI_EXT, 0, 0, 0, 0, 0});
        h = std::make_unique<RunHarness>(applicationBytes(
            {f},
            directoryWith({extensionInfo(OI_EXT, EXT_TYPE, "Persp", kDrawn, perspectiveData(r))})));
        EXPECT_TRUE(installExtensions(h->app, kClasses, {listed(0, "Perspective")}));
        EXPECT_TRUE(h->loaded && h->start());
        const auto list = hosts(*h, OI_EXT);
        if (list.size() == 1) {
            host = list[0];
            p = dynamic_cast<CRunPerspective*>(host->runObject());
        }
        if (!p) ADD_FAILURE() << "no perspective object";
        heroes = h->objectsOf(OI_HERO);
    }
    int32_t exp(int number, int32_t argument = 0) {
        return p->expressionWith(number, argument)->getInt();
    }
    double expDouble(int number, int32_t argument) {
        return p->expressionWith(number, argument)->getDouble();
    }
    // Destroys an object and runs the tick that removes it.
    void destroy(CObject* object) {
        object->destroy();
        h->tick();
    }

    std::unique_ptr<RunHarness> h;
    CExtension* host = nullptr;
    CRunPerspective* p = nullptr;
    std::vector<CObject*> heroes;
};

PerspectiveRecord record(int8_t effect, uint8_t direction, int32_t zoom, int16_t w = 100,
                         int16_t h = 100) {
    return perspectiveRecord(effect, direction, zoom, w, h);
}

// The fields read from the data, and the custom array sized by the direction's side (no entries
// for a negative side) and filled with the zoom.
TEST(Perspective, CreationDataSetsFieldsAndCustomArray) {
    struct Case {
        const char* what;
        PerspectiveRecord r;
        int32_t direction, side;
        bool resample;
        size_t arraySize;
    } cases[] = {
        {"horizontal", {30, 20, 1, 0, 7, 3, 2, 0, 0}, 0, 0, false, 30},
        {"any non-zero direction is vertical", {30, 20, 2, 9, 7, 3, 2, 5, 1}, 1, 1, true, 20},
        {"a negative width", {-5, 20, 0, 0, 7, 3, 2, 0, 0}, 0, 0, false, 0},
        {"no area", {0, 0, 3, 1, 7, 3, 2, 0, 0}, 1, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PerspectiveRun run(c.r);
        ASSERT_NE(run.p, nullptr);
        EXPECT_EQ(run.p->Effect, c.r.effect);
        EXPECT_EQ(run.p->Direction, c.direction);
        EXPECT_EQ(run.p->PerspectiveDir, c.side);
        EXPECT_EQ(run.p->resample, c.resample);
        EXPECT_EQ(run.exp(0), 7);
        EXPECT_EQ(run.exp(1), 3);
        EXPECT_EQ(run.exp(2), 2);
        EXPECT_EQ(run.exp(4), c.r.width);
        EXPECT_EQ(run.exp(5), c.r.height);
        ASSERT_EQ(run.p->CustomArray.size(), c.arraySize);
        for (int32_t v : run.p->CustomArray) EXPECT_EQ(v, 7);
        EXPECT_TRUE(run.host->hoOEFlags & CObject::OEFLAG_NEVERKILL);
        EXPECT_EQ(run.p->idxShader, -1);
    }
}

// Expression 3 clamps its index; an empty array answers 0. Action 11 ignores an index outside
// the array; a size from the game beyond the cap gives an array of the cap's size.
TEST(Perspective, CustomArrayIndexesAndSizesStayInRange) {
    PerspectiveRun run(record(0, 0, 5, 4, 8));
    ASSERT_NE(run.p, nullptr);
    for (int32_t i = 0; i < 4; ++i) run.p->actSetCustomValue(i, 10 + i);
    run.p->actSetCustomValue(4, 99);
    run.p->actSetCustomValue(-1, 99);
    EXPECT_EQ(run.exp(3, -3), 10);
    EXPECT_EQ(run.exp(3, 2), 12);
    EXPECT_EQ(run.exp(3, 4), 13);
    EXPECT_EQ(run.exp(3, 2147483647), 13);
    // The vertical array keeps the first entries and adds zeros.
    run.p->actSetDirection(CRunPerspective::DIRECTION_VERTICAL);
    EXPECT_EQ(run.p->CustomArray, (std::vector<int32_t>{10, 11, 12, 13, 0, 0, 0, 0}));
    run.p->actSetSize(false, -20);
    EXPECT_TRUE(run.p->CustomArray.empty());
    EXPECT_EQ(run.exp(3, 0), 0);
    EXPECT_EQ(run.exp(5), -20);
    run.p->actSetSize(false, 2147483647);
    EXPECT_EQ(run.p->CustomArray.size(), size_t{CRunPerspective::kMaxArraySize});
    EXPECT_EQ(run.exp(5), CRunPerspective::kMaxArraySize);
    for (int i = 0; i < 3; ++i) run.h->tick();
}

// Which actions clear the uniform flags: a direction change or a number of waves while the sine
// offset is current leaves them; a resize clears only the panorama's and perspective's.
TEST(Perspective, UniformFlagsClearOnlyForTheirValues) {
    struct Case {
        const char* what;
        int8_t effect;
        void (*act)(CRunPerspective&);
        bool flagAfter;
    } cases[] = {
        {"direction, panorama", 0, [](CRunPerspective& p) { p.actSetDirection(1); }, true},
        {"waves, sine offset", 3, [](CRunPerspective& p) { p.actSetNumWaves(9); }, true},
        {"waves, sine wave", 2, [](CRunPerspective& p) { p.actSetNumWaves(9); }, false},
        {"offset, sine offset", 3, [](CRunPerspective& p) { p.actSetOffset(4); }, false},
        {"zoom, perspective", 1, [](CRunPerspective& p) { p.actSetZoomValue(4); }, false},
        {"resize, sine wave", 2, [](CRunPerspective& p) { p.actSetSize(true, 50); }, true},
        {"resize, sine offset", 3, [](CRunPerspective& p) { p.actSetSize(false, 50); }, true},
        {"resize, panorama", 0, [](CRunPerspective& p) { p.actSetSize(true, 50); }, false},
        {"resize, perspective", 1, [](CRunPerspective& p) { p.actSetSize(false, 50); }, false},
        {"custom value", 1, [](CRunPerspective& p) { p.actSetCustomValue(0, 1); }, true},
        {"pause", 2, [](CRunPerspective& p) { p.actPausePerspective(); }, true},
        {"side", 0, [](CRunPerspective& p) { p.actSetPerspectiveDir(1); }, false},
        {"resume", 3, [](CRunPerspective& p) { p.actResumePerspective(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PerspectiveRun run(record(c.effect, 0, 10));
        ASSERT_NE(run.p, nullptr);
        bool* flags[] = {&run.p->oncePano, &run.p->oncePers, &run.p->onceSine, &run.p->onceOffs};
        for (bool* f : flags) *f = true;
        c.act(*run.p);
        EXPECT_EQ(*flags[c.effect], c.flagAfter);
    }
}

// The uniforms of each effect and direction for a 100 by 50 picture with zoom 20, two waves and
// offset 30; at sizes 0 and 1 and a sum n + zoom of 0 every value is finite.
TEST(Perspective, EffectUniformsFollowEffectDirectionAndSize) {
    struct Case {
        const char* what;
        int8_t effect;
        int32_t direction, w, h, zoom;
        std::vector<std::pair<const char*, float>> values;  // pDir comes last, as an int
    } cases[] = {
        {"panorama across", 0, 0, 100, 50, 20, {{"fB", 0.4f}}},
        {"panorama down", 0, 1, 100, 50, 20, {{"fB", 0.2f}}},
        {"perspective across", 1, 0, 100, 50, 20, {{"fA", 1.01f}, {"fB", 0.724286f}}},
        {"perspective down", 1, 1, 100, 50, 20, {{"fA", 1.005f}, {"fB", 0.838333f}}},
        {"sine wave across",
         2,
         0,
         100,
         50,
         20,
         {{"Zoom", 0.4f}, {"WaveIncrement", 1440}, {"Offset", 30}}},
        {"sine wave down",
         2,
         1,
         100,
         50,
         20,
         {{"Zoom", 0.2f}, {"WaveIncrement", 720}, {"Offset", 30}}},
        {"sine offset across",
         3,
         0,
         100,
         50,
         20,
         {{"Zoom", 0.4f}, {"WaveIncrement", 720}, {"Offset", 30}}},
        {"sine offset down",
         3,
         1,
         100,
         50,
         20,
         {{"Zoom", 0.4f}, {"WaveIncrement", 1440}, {"Offset", 30}}},
        {"panorama, no area", 0, 0, 0, 0, 20, {{"fB", 0}}},
        {"perspective, no area", 1, 0, 0, 0, 20, {{"fA", 0}, {"fB", 0}}},
        {"perspective, n + zoom = 0", 1, 0, 1, 1, -1, {{"fA", 0}, {"fB", 0}}},
        {"perspective, one pixel", 1, 1, 1, 1, 1, {{"fA", 1.5f}, {"fB", 1.0f}}},
        {"sine wave, no area", 2, 0, 0, 0, 20, {{"Zoom", 0}, {"WaveIncrement", 0}, {"Offset", 30}}},
        {"sine offset, one pixel",
         3,
         1,
         1,
         1,
         20,
         {{"Zoom", 20}, {"WaveIncrement", 720}, {"Offset", 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PerspectiveRun run(record(c.effect, static_cast<uint8_t>(c.direction), c.zoom));
        ASSERT_NE(run.p, nullptr);
        run.p->SineWaveWaves = 2;
        run.p->Offset = 30;
        const CRunPerspective::Uniforms u = run.p->effectUniforms(c.w, c.h);
        ASSERT_EQ(u.count, static_cast<int>(c.values.size()) + 1);
        for (size_t k = 0; k < c.values.size(); ++k) {
            EXPECT_STREQ(u.values[k].name, c.values[k].first);
            EXPECT_FALSE(u.values[k].isInt);
            EXPECT_TRUE(std::isfinite(u.values[k].f));
            EXPECT_NEAR(u.values[k].f, c.values[k].second, 1e-4) << c.values[k].first;
        }
        EXPECT_STREQ(u.values[c.values.size()].name, "pDir");
        EXPECT_TRUE(u.values[c.values.size()].isInt);
        EXPECT_EQ(u.values[c.values.size()].i, c.direction);
    }
    PerspectiveRun run(record(7, 0, 20));
    EXPECT_EQ(run.p->effectUniforms(100, 50).count, 0) << "an unknown effect has no program";
}

// A coordinate slot through each effect and direction on a 100 by 100 object at (0, 0): the
// position moves and the edge scales combine by mode as the distortion says; with no area, one
// pixel or a sum n + zoom of 0 the source stays where it is and no scale is infinite or NaN.
TEST(Perspective, TransformFollowsEffectDirectionModeAndSize) {
    struct Case {
        const char* what;
        int8_t effect;
        uint8_t direction;
        int32_t zoom, mode, w, h;
        int32_t x, y;  // the source position; its rectangle is the object's (0, 0, 100, 100)
        int32_t posX, posY;
        double scaleX, scaleY;
    } cases[] = {
        {"panorama across, middle column", 0, 0, 20, 0, 100, 100, 50, 90, 50, 90, 1, 1.25},
        {"panorama across, edge column", 0, 0, 20, 1, 100, 100, 0, 90, 0, 100, 1, 1.25},
        {"panorama down, edge row", 0, 1, 20, 2, 100, 100, 90, 0, 100, 0, 1.25, 1},
        {"perspective across, smaller", 1, 0, 100, 0, 100, 100, 100, 90, 100, 129, 1, 0.995025},
        {"perspective across, larger", 1, 0, 100, 1, 100, 100, 0, 90, 0, 89, 1, 1.980198},
        {"perspective across, average", 1, 0, 100, 2, 100, 100, 50, 50, 50, 50, 1, 1.487611},
        {"perspective down, other mode", 1, 1, 100, 7, 100, 100, 90, 100, 129, 100, 1, 1},
        {"sine wave", 2, 0, 20, 0, 100, 100, 30, 40, 30, 40, 1, 1},
        {"sine offset", 3, 1, 20, 0, 100, 100, 30, 40, 30, 40, 1, 1},
        {"panorama, no area", 0, 0, 20, 0, 0, 0, 30, 40, 30, 40, 1, 1},
        {"perspective, no area", 1, 1, 20, 0, 0, 0, 30, 40, 30, 40, 1, 1},
        {"perspective, n + zoom = 0", 1, 0, -1, 0, 1, 1, 30, 40, 30, 40, 1, 1},
        {"panorama, one pixel", 0, 0, 20, 0, 1, 1, 30, 40, 30, 40, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PerspectiveRun run(record(c.effect, c.direction, c.zoom, static_cast<int16_t>(c.w),
                                  static_cast<int16_t>(c.h)));
        ASSERT_NE(run.p, nullptr);
        run.p->actAddCoordinates(1, c.x, c.y, 0, 0, 100, 100, 1.0, 1.0);
        run.p->actDoTransform(1, c.mode, nullptr);
        EXPECT_EQ(run.exp(6, 1), c.posX);
        EXPECT_EQ(run.exp(7, 1), c.posY);
        const double sx = run.expDouble(10, 1), sy = run.expDouble(11, 1);
        ASSERT_TRUE(std::isfinite(sx) && std::isfinite(sy));
        if (std::string(c.what) != "panorama, one pixel") {
            EXPECT_NEAR(sx, c.scaleX, 1e-4);
            EXPECT_NEAR(sy, c.scaleY, 1e-4);
        }
        EXPECT_TRUE(run.p->cndIsTransfAvailable(1));
    }
}

// Slots: scales start at 0 and take the computed scale after a transform; a second slot of the
// same number replaces the first; missing slots answer the defaults.
TEST(Perspective, SlotsReplaceAndAnswerDefaults) {
    PerspectiveRun run(record(0, 0, 20));
    ASSERT_NE(run.p, nullptr);
    run.p->actAddCoordinates(3, 0, 90, 0, 0, 100, 100, 2.0, 3.0);
    EXPECT_EQ(run.expDouble(10, 3), 0.0);
    EXPECT_FALSE(run.p->cndIsTransfAvailable(3));
    run.p->actDoTransform(3, 0, nullptr);
    EXPECT_NEAR(run.expDouble(11, 3), 3.0 * 1.25, 1e-3);
    // The right edge's scale is a hair under 1.25 (the quarter turn is not quite pi / 2).
    EXPECT_EQ(run.exp(9, 3), 124);
    run.p->actAddCoordinates(3, 7, 8, 1, 2, 3, 4, 1.0, 1.0);
    EXPECT_EQ(run.exp(12, 3), 1);
    EXPECT_EQ(run.exp(15, 3), 4);
    EXPECT_FALSE(run.p->cndIsTransfAvailable(3));
    run.p->actRemoveSlot(3);
    EXPECT_EQ(run.exp(6, 3), 0);
    EXPECT_EQ(run.expDouble(10, 3), 1.0);
    EXPECT_EQ(run.exp(11, 3), 1);
    EXPECT_EQ(run.p->expressionWith(16, 0)->getInt(), 0);
}

// A slot made from a hero tracks it; the transform applied to the other hero moves and scales
// it. Destroying the perspective object during the frame puts the apply object back to the
// source; destroying it fast leaves it where the transform put it.
TEST(Perspective, DestructionPutsApplyObjectsBackUnlessFast) {
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast" : "during the frame");
        PerspectiveRun run(record(0, 0, 20, 400, 100));
        ASSERT_NE(run.p, nullptr);
        ASSERT_EQ(run.heroes.size(), 2u);
        CObject* tracked = run.heroes[0];
        CObject* applied = run.heroes[1];
        run.p->actAddObject(1, tracked);
        tracked->setY(90);
        run.p->actDoTransform(1, 0, applied);
        const int32_t movedY = run.exp(7, 1);
        EXPECT_EQ(run.exp(6, 1), 100);
        EXPECT_NE(movedY, 90);
        EXPECT_EQ(applied->getX(), 100);
        EXPECT_EQ(applied->getY(), movedY);
        EXPECT_NE(applied->roc->rcScaleY, 1.0f);
        run.p->destroyRunObject(fast);
        EXPECT_EQ(applied->getX(), 100);
        EXPECT_EQ(applied->getY(), fast ? movedY : 90);
        EXPECT_EQ(applied->roc->rcScaleY == 1.0f, !fast);
    }
}

// The picture's object, a tracked object and an apply object may be destroyed while the
// perspective object keeps them: it then finds none and keeps the last source values.
TEST(Perspective, DestroyedObjectsAreForgotten) {
    PerspectiveRun run(record(1, 0, 50));
    ASSERT_NE(run.p, nullptr);
    ASSERT_EQ(run.heroes.size(), 2u);
    run.p->actUseObject(run.heroes[0]);
    run.p->actAddObject(1, run.heroes[0]);
    run.p->actDoTransform(1, 1, run.heroes[1]);
    const int32_t x = run.exp(12, 1);
    run.destroy(run.heroes[0]);
    run.destroy(run.heroes[1]);
    ASSERT_EQ(run.h->objectsOf(OI_HERO).size(), 0u);
    EXPECT_EQ(run.p->pictureObject(), nullptr);
    run.p->actDoTransform(1, 1, nullptr);
    EXPECT_EQ(run.exp(12, 1), x);
    EXPECT_TRUE(run.p->cndIsTransfAvailable(1));
    run.p->destroyRunObject(false);
    EXPECT_TRUE(run.p->posTransform.empty());
}

}  // namespace
