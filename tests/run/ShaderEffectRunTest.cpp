// Shader effects in a running frame: the frame's and the layers' instances made at the frame's
// start and released at its end, objects drawn through their effect programs (read back
// headless), and the holders' answers.

#include <gtest/gtest.h>

#include <bit>
#include <fstream>

#include "../graphics/GLTestContext.h"
#include "BankWriters.h"
#include "EventWriter.h"
#include "GameWriter.h"
#include "LinkedFolders.h"
#include "RunFixture.h"
#include "ScreenFixture.h"
#include "app/COI.h"
#include "app/COIList.h"
#include "app/CObjectCommon.h"
#include "base/Log.h"
#include "events/CEventProgram.h"
#include "events/RoutineTables.h"
#include "graphics/CEffectBank.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "graphics/CRenderer.h"
#include "platform/PngWriter.h"

using namespace runfix;

namespace {

// Screen::SetUp() opens its window from a constant of its own with the same value. The two have to
// stay equal, because the tests read pixels at frame coordinates without any scaling.
constexpr int kWindow = 64;

// Puts an effect's source together from a fixed vertex section and a fragment section that takes
// the two arguments. The body lands inside main() and may use texCoord, imgTexture and whatever
// the uniforms argument declares, and it has to set fragColor. In the vertex part a corner goes
// through the object matrix first, then the transform and the projection, since the product
// applies from the right.
std::string effectText(const std::string& fragmentBody, const std::string& uniforms) {
    return "//@Begin_vertex\r\n//version_####\n"
           "in vec2 position;\nuniform mat3 projectionMatrix;\nuniform mat3 transformMatrix;\n"
           "uniform mat3 objectMatrix;\nuniform mat3 textureMatrix;\nout vec2 texCoord;\n"
           "void main() {\n"
           "  vec3 p = projectionMatrix * transformMatrix * objectMatrix * vec3(position, 1.0);\n"
           "  gl_Position = vec4(p, 1.0);\n"
           "  texCoord = (textureMatrix * vec3(position, 1.0)).xy;\n}\n//@End\r\n"
           "//@Begin_fragment\r\n//version_####\nprecision mediump float;\nin vec2 texCoord;\n"
           "uniform sampler2D imgTexture;\n" +
           uniforms + "out vec4 fragColor;\nvoid main() {\n" + fragmentBody + "}\n//@End\r\n";
}

// The effect bank of the games: indexes in this order.
enum Effect { Tint, Under, Pattern, Broken, TintMore };

// The order of the records must follow the enum, because the tests pass enum values as bank
// indexes. In the parameter lists, 1 goes with a float uniform, 2 with a colour and 3 with an
// image sampler.
std::vector<bankwriters::EffectRecord> effectBank() {
    // An amount of 0 leaves the picture as it is, 1 replaces its colour by the tint, and the alpha
    // is kept in both cases. Two records share this text, so that they differ in name alone.
    const std::string tint = effectText(
        "  vec4 c = texture(imgTexture, texCoord);\n"
        "  fragColor = vec4(mix(c.rgb, cTint.rgb, fAmount), c.a);\n",
        "uniform float fAmount;\nuniform vec4 cTint;\n");
    // Under turns red (1, 0, 0) into (0, 0, 1), as .gbr moves the first channel to the last place.
    // Pattern multiplies tA by 0.0: the colour comes from tB alone, yet tA stays referenced, since
    // a shader compiler may drop a uniform that nothing uses.
    return {
        {"Tint", tint, 0, {{"fAmount", 1}, {"cTint", 2}}},
        // The picture under the sprite, its channels turned (red shows as blue).
        {"Under",
         effectText("  fragColor = vec4(texture(bckgTexture, texCoord).gbr, 1.0);\n",
                    "uniform sampler2D bckgTexture;\n"),
         1,
         {}},
        {"Pattern",
         effectText("  fragColor = vec4(texture(tB, texCoord).rgb, 1.0) + 0.0 * texture(tA, "
                    "texCoord);\n",
                    "uniform sampler2D tA;\nuniform sampler2D tB;\n"),
         0,
         {{"tA", 3}, {"tB", 3}}},
        {"Broken", effectText("  this is not a shader;\n", ""), 0, {}},
        {"TintMore", tint, 0, {{"fAmount", 1}, {"cTint", 2}}},
    };
}

int32_t floatBits(float f) {
    return std::bit_cast<int32_t>(f);
}

// Channels from 0 to 255. Inside EffectRun this type is the one found by name, not the like-named
// one of the screen fixture, which is why EffectRun has its own expectColour().
struct Colour {
    int r, g, b;
};

// A 64 by 64 game with the effect bank; frames and objects are added by the test.
struct EffectGame {
    // Builds the parts the tests share: window size, effect bank, two images and a backdrop. The
    // red image has to be added first, because EffectRun::showImages() gives objects image number
    // 0 and the tests expect that to be red.
    EffectGame() {
        PxtAppHeader header;
        header.widthSetting = kWindow;
        header.heightSetting = kWindow;
        game.pxt.header = header;
        game.pxt.chunk(CEffectBank::CHUNK_EFFECTS, bankwriters::effectBankData(effectBank()));
        red = game.addImage(16, 16, 255, 0, 0);
        yellow = game.addImage(4, 4, 255, 255, 0);
        backdrop = game.addBackdrop("Red", {0, 1, 16, 16, red});
    }
    // A shown active showing the red image through a bank effect with its stored values.
    int16_t addEffectActive(int32_t index, std::vector<int32_t> values) {
        // The values follow the effect's parameter order, for Tint the amount's bits and then the
        // colour. The list may be empty for tests that don't depend on the values.
        const int16_t handle = game.addActive("Effect " + std::to_string(index), {red}, 0, true);
        objw::ObjectInfoRecord& oi = game.objectInfo(handle);
        // Without the shader ink the stored effect would not be used: a layer with ink 0 gets no
        // instance in the first test below.
        oi.inkEffect = CRunFrame::EFFECT_SHADER;
        oi.inkEffectParam = -1;
        oi.effect = objw::EffectRecord{index, std::move(values)};
        return handle;
    }
    // A fresh frame of exactly the window's size, so a position in the frame is also the pixel to
    // read back. The background of 0 makes a place where nothing is drawn read as black.
    GameFrame frame() const {
        GameFrame f;
        f.width = kWindow;
        f.height = kWindow;
        f.background = 0;
        f.virtualRect = std::array<int32_t, 4>{0, 0, kWindow, kWindow};
        return f;
    }
    GameWriter game;
    // Handles given out by this game's writer: two images and one object info. They mean nothing
    // in another EffectGame.
    int16_t red, yellow, backdrop;
};

// Adds effect helpers to the screen harness. Its start() hides the base one and differs from it in
// that no tick is run, so a test can look at the state right after the frame's start and must call
// tick() before it reads pixels.
struct EffectRun : public ScreenTest {
    // Loads the game and starts its first frame; every object shows the red image.
    void start(const GameWriter& game, int frame = 0) {
        h = std::make_unique<RunHarness>(game.build());
        ASSERT_TRUE(h->loaded);
        // The renderer has to be in place before the frame starts, as the effect programs are made
        // during that start. The application gets a plain pointer; the fixture keeps the ownership
        // and destroys the harness first in TearDown().
        h->app.renderer = renderer.get();
        ASSERT_TRUE(h->start(frame));
        showImages();
    }
    // Stands in for the animation part by setting the image directly. Objects made by a later
    // frame change don't have it, so a test that changes frames has to call this again before it
    // compares colours. Empty slots and objects without a roc are passed over.
    void showImages() {
        for (int n = 0; n < h->run().rhNObjects; ++n) {
            CObject* ho = h->object(n);
            if (!ho || !ho->roc) continue;
            ho->roc->rcImage = 0;
            ho->roc->rcChanged = true;
        }
    }
    // A slot may be empty, so the slot count is not the number of programs. Tests that change
    // frames compare this number with one taken earlier instead of assuming it starts at 0.
    int programs() const {
        int n = 0;
        for (size_t k = 0; k < renderer->effectSlotCount(); ++k)
            if (renderer->effectShaderAt(static_cast<int>(k))) ++n;
        return n;
    }
    // Each channel may be off by 2, so an expected 128 accepts 126 to 130; this leaves room for
    // rounding in the drawing and for lossy JPEG pictures. Alpha is read but not compared.
    void expectColour(int x, int y, Colour c) {
        const auto p = renderer->readPixels(x, y, 1, 1);
        ASSERT_EQ(p.size(), 4u);
        EXPECT_TRUE(std::abs(p[0] - c.r) <= 2 && std::abs(p[1] - c.g) <= 2 &&
                    std::abs(p[2] - c.b) <= 2)
            << "at (" << x << ", " << y << "): got (" << int(p[0]) << ", " << int(p[1]) << ", "
            << int(p[2]) << "), expected (" << c.r << ", " << c.g << ", " << c.b << ")";
    }
};

// No tick is run here: the instances and their values must be there as soon as the frame has
// started.
TEST_F(EffectRun, FrameAndLayerEffectsAreMadeAtStartWithTheirValues) {
    EffectGame g;
    GameFrame f = g.frame();
    f.layers = {LayerRecord{}, LayerRecord{}, LayerRecord{}};
    // The leading 13 asks for a shader ink. The first value is the amount as float bits, the
    // second the tint as a plain integer, and both are read back below in those two forms.
    f.effect = GameFrame::Effect{13, 0, Tint, {floatBits(0.5f), 0x11223344}};
    f.layerEffects = {LayerEffectRecord{13, 0, TintMore, {floatBits(0.25f), 7}},
                      LayerEffectRecord{0, 0, Tint, {}},  // not a shader ink: no instance
                      LayerEffectRecord{13, 0, Tint, {floatBits(2.0f), -1}}};
    g.game.addFrame(f);
    start(g.game);
    const CRunFrame& frame = *h->run().rhFrame;
    ASSERT_TRUE(frame.effectEx);
    EXPECT_NE(frame.frameInkEffectShader, -1);
    EXPECT_EQ(frame.frameInkEffectShader, frame.effectEx.getIndexShader());
    EXPECT_FLOAT_EQ(frame.effectEx.get()->getParamFloat(0), 0.5f);
    EXPECT_EQ(frame.effectEx.get()->getParamInt(1), 0x11223344);
    // What each layer should hold, in layer order. The middle entry has no instance, so its other
    // fields are not looked at.
    const struct {
        bool made;
        const char* name;
        float amount;
        int32_t tint;
    } layers[] = {{true, "TintMore", 0.25f, 7}, {false, "", 0, 0}, {true, "Tint", 2.0f, -1}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CLayer& layer = *frame.layers[i];
        ASSERT_EQ(static_cast<bool>(layer.effectEx), layers[i].made);
        // Compared before the loop skips a layer without an instance, so that the stored index
        // must agree with the holder there too.
        EXPECT_EQ(layer.effectShader, layer.effectEx.getIndexShader());
        if (!layers[i].made) continue;
        EXPECT_NE(layer.effectShader, -1);
        EXPECT_EQ(layer.effectEx.get()->getName(), layers[i].name);
        EXPECT_FLOAT_EQ(layer.effectEx.get()->getParamFloat(0), layers[i].amount);
        EXPECT_EQ(layer.effectEx.get()->getParamInt(1), layers[i].tint);
    }
    // One for the frame and one each for the first and the third layer. Frame and third layer both
    // use Tint and still count twice, so a program belongs to an instance and is not shared by
    // bank index.
    EXPECT_EQ(programs(), 3);
}

// Counts programs across frame changes driven by the application itself. Both frames are the same,
// so the right number is the same after each change, and a program left over from the old frame
// would show as a surplus.
TEST_F(EffectRun, FrameChangesLeaveNoProgramBehind) {
    EffectGame g;
    GameFrame f = g.frame();
    f.layers = {LayerRecord{}, LayerRecord{}};
    f.effect = GameFrame::Effect{13, 0, Tint, {}};
    f.layerEffects = {LayerEffectRecord{13, 0, Tint, {}}, LayerEffectRecord{13, 0, Pattern, {}}};
    f.place(g.addEffectActive(Tint, {}), 10, 10);
    g.game.addFrame(f);
    g.game.addFrame(f);
    // EffectRun::start() is not used, because it loads a frame directly through the runner. Here
    // startApplication() and playApplication() must do it, as they also carry out the changes and
    // the end.
    h = std::make_unique<RunHarness>(g.game.build());
    ASSERT_TRUE(h->loaded);
    h->app.renderer = renderer.get();
    CRunApp& app = h->app;
    const int before = programs();
    ASSERT_TRUE(app.startApplication());
    ASSERT_TRUE(app.playApplication(false));
    EXPECT_EQ(programs(), before + 4);  // frame, two layers, the object
    // Restart the frame, go to the next one, back, and end the application.
    for (int quit : {CRunApp::QUIT_JUMP, CRunApp::QUIT_NEXTFRAME, CRunApp::QUIT_PREVFRAME}) {
        SCOPED_TRACE(quit);
        h->run().rhQuit = static_cast<int16_t>(quit);
        // A jump names its target in the parameter, with bit 0x8000 set beside the frame number;
        // giving the current frame makes it a restart. The frames run are thus 0, 0 again, 1 and
        // 0.
        h->run().rhQuitParam = quit == CRunApp::QUIT_JUMP ? 0x8000 | app.currentFrame : 0;
        ASSERT_TRUE(app.playApplication(false));
        // The four old programs are gone and four new ones exist. If the old ones had stayed, the
        // first pass would already give before + 8.
        EXPECT_EQ(programs(), before + 4);
    }
    // Ending the application must release the last frame's programs while the harness and the
    // renderer still exist, so the count is taken before either is destroyed.
    h->run().rhQuit = static_cast<int16_t>(CRunApp::QUIT_APP);
    EXPECT_FALSE(app.playApplication(false));
    EXPECT_EQ(programs(), before);
}

// Reads one pixel inside each object and one outside them all, then changes the parameters of the
// tinted object while the frame runs.
TEST_F(EffectRun, ObjectsDrawThroughTheirEffects) {
    EffectGame g;
    GameFrame f = g.frame();
    f.place(g.backdrop, 40, 40);  // red under the background-reading object
    // The amount of 1 makes the tint cover the picture fully. The cast is needed because
    // 0xFF00FF00 doesn't fit a signed 32-bit value, and the braces would refuse the narrowing.
    f.place(g.addEffectActive(Tint, {floatBits(1.0f), static_cast<int32_t>(0xFF00FF00)}), 0, 0);
    f.place(g.addEffectActive(Under, {}), 40, 40);
    // The values are image handles here: -1 gives tA no image, and tB gets the yellow one.
    f.place(g.addEffectActive(Pattern, {-1, g.yellow}), 0, 40);
    g.game.addFrame(f);
    start(g.game);
    h->tick();
    expectColour(8, 8, {0, 255, 0});     // tinted green by the stored values
    expectColour(48, 48, {0, 0, 255});   // the red backdrop below, turned
    expectColour(8, 48, {255, 255, 0});  // the second image parameter, on unit 1
    // This point lies right of the first object, which covers x from 0 to 15, and above the
    // others, so the background shows.
    expectColour(30, 8, {0, 0, 0});

    // A parameter changed by an event shows in the next picture.
    CObject* tinted = h->object(0);
    ASSERT_TRUE(tinted->hoEffect);
    CEffectEx& effect = *tinted->hoEffect.get();
    // The low byte of a colour is red and the third byte is blue, so 0xFFFF0000 draws as (0, 0,
    // 255). The colour is passed as the integer argument, and the floating-point one stays 0.
    ASSERT_TRUE(
        effect.setParamValue(effect.getParamIndex("cTint"), static_cast<int32_t>(0xFFFF0000), 0.0));
    h->tick();
    expectColour(8, 8, {0, 0, 255});
    // Zero is passed in both forms, the integer and the floating-point one. With an amount of 0
    // the mix returns the picture's own colour, so the red image shows again whatever the tint is.
    ASSERT_TRUE(effect.setParamValue(effect.getParamIndex("fAmount"), 0, 0.0));
    h->tick();
    expectColour(8, 8, {255, 0, 0});
}

// One definition with a faulty shader is placed twice and drawn over two ticks, which gives the
// error several chances to be logged again.
TEST_F(EffectRun, EffectThatDoesNotCompileDrawsPlainlyAndIsReportedOnce) {
    EffectGame g;
    GameFrame f = g.frame();
    const int16_t broken = g.addEffectActive(Broken, {});
    f.place(broken, 0, 0).place(broken, 20, 0);
    g.game.addFrame(f);
    // Taken before the start, so that a message logged while the frame makes its objects is
    // counted as well.
    const auto errors = plog::errorCount();
    start(g.game);
    h->tick();
    h->tick();
    EXPECT_EQ(plog::errorCount(), errors + 1);
    for (int n = 0; n < 2; ++n) {
        // Both the object and its sprite must hold -1, the answer for no program, and the pixels
        // below show that the image is still drawn.
        EXPECT_EQ(h->object(n)->ros->rsEffectShader, -1);
        EXPECT_EQ(h->object(n)->roc->rcSprite->sprEffectShader, -1);
    }
    expectColour(8, 8, {255, 0, 0});
    expectColour(28, 8, {255, 0, 0});
}

// The holders' answers, against one instance each.
TEST_F(EffectRun, HoldersKeepOneInstanceAndRebuildItForAnotherName) {
    EffectGame g;
    GameFrame f = g.frame();
    f.place(g.addEffectActive(TintMore, {}), 0, 0);
    f.place(g.backdrop, 40, 40);
    g.game.addFrame(f);
    start(g.game);
    CObject& ho = *h->object(0);
    const int32_t first = ho.ros->rsEffectShader;
    ASSERT_NE(first, -1);
    // Kept to compare addresses. It is renewed after each request, before it is read, because a
    // replaced instance may no longer exist.
    const CEffectEx* instance = ho.hoEffect.get();
    const struct {
        const char* name;
        bool kept;
        const char* nowNamed;
    } cases[] = {
        {"Tint", true, "TintMore"},  // contained in the present name
        {"More", true, "TintMore"}, {"Under", false, "Under"},
        {"Absent", false, ""},  // no such effect: the instance has no program
        {"Tint", false, "Tint"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t answer = ho.checkOrCreateEffectIfNeededByName(c.name, -1);
        EXPECT_EQ(ho.hoEffect.get() == instance, c.kept);
        instance = ho.hoEffect.get();
        EXPECT_EQ(instance->getName(), c.nowNamed);
        EXPECT_EQ(answer, instance->getIndexShader());
    }
    // By index an existing instance answers, whatever the index.
    EXPECT_EQ(ho.checkOrCreateEffectIfNeededByIndex(Under, -1), instance->getIndexShader());
    // The frame was written without an effect, so this request by name is what makes its instance.
    const int32_t frameAnswer = h->run().rhFrame->checkOrCreateEffectIfNeeded(&h->app, "Pattern");
    EXPECT_EQ(frameAnswer, h->run().rhFrame->effectEx.getIndexShader());
    EXPECT_EQ(h->run().rhFrame->effectEx.get()->getName(), "Pattern");
    // A definition's instance serves every backdrop of it.
    COI* oi = h->app.OIList->getOIFromHandle(g.backdrop);
    ASSERT_TRUE(oi && oi->oiOC);
    // The backdrop was added without an effect, so its bank index is set by hand. Asking twice
    // must give the same number, which shows that the second call reuses the first one's instance.
    oi->oiIndexEffect = Tint;
    const int32_t definition = oi->oiOC->checkOrCreateEffectIfNeeded(&h->app, *oi);
    EXPECT_NE(definition, -1);
    EXPECT_EQ(oi->oiOC->checkOrCreateEffectIfNeeded(&h->app, *oi), definition);
}

// A shown active with a fade-in and a fade-out, the fade-in coloured.
int16_t addFadingActive(GameWriter& game, int16_t image) {
    // Writes the whole definition by hand, as it needs both fades: one animation with a single
    // direction of one frame, and one movement. The returned handle is what a frame places.
    objw::ObjectCommonRecord oc;
    oc.oeFlags = 0x0220;  // sprites, animations
    oc.flags2 = 0x0008;   // visible at start
    oc.movements = objw::movementBlock({objw::MovementRecord{}}, false);
    objw::AnimDirRecord dir;
    dir.frames = {image};
    oc.animations = objw::animationBlock(1, {{0, objw::AnimRecord{{0, dir}}}});
    // The name is stored with its extension here, and the test below expects to find it as "Fade"
    // after loading.
    oc.fadeIn = transitionData({1, 500, 1, 255, 0, 0, "Fade.dll", {}});
    oc.fadeOut = transitionData({2, 0, 0, 0, 0, 0, "Wipe", {}});
    objw::ObjectInfoRecord oi;
    oi.type = 2;
    oi.name = "Fading";
    oi.definition = objw::objectCommon(oc);
    return game.addObject(std::move(oi));
}

// One tick after the start, the fades must have left neither a flag on the object nor a render
// target, and the object must be fully drawn.
TEST_F(EffectRun, ObjectFadesEndAtOnceAndLeaveNoRenderTarget) {
    EffectGame g;
    GameFrame f = g.frame();
    const int16_t fading = addFadingActive(g.game, g.red);
    f.place(fading, 20, 20);
    g.game.addFrame(f);
    start(g.game);
    h->tick();
    CObject& ho = *h->object(0);
    ASSERT_TRUE(ho.hoCommon);
    ASSERT_TRUE(ho.hoCommon->ocFadeIn && ho.hoCommon->ocFadeOut);
    EXPECT_EQ(ho.hoCommon->ocFadeIn->dllName, "Fade");
    EXPECT_EQ(ho.hoFlags & (CObject::HOF_FADEIN | CObject::HOF_FADEOUT), 0);
    EXPECT_EQ(renderer->liveRenderTargets, 0);
    expectColour(28, 28, {255, 0, 0});  // shown at once
    // Fades asked again, with a sprite and without one: nothing is left behind.
    for (bool withSprite : {true, false}) {
        SCOPED_TRACE(withSprite);
        // The sprite is put aside for the second round and given back after it, so the object is
        // whole again for the steps that follow.
        CSprite* sprite = ho.roc->rcSprite;
        if (!withSprite) ho.roc->rcSprite = nullptr;
        for (bool fadeOut : {false, true}) {
            // The argument picks the direction, false for the fade-in and true for the fade-out.
            // With the outer loop this tries four combinations, and each must answer false.
            EXPECT_FALSE(ho.ros->createFadeSprite(fadeOut));
            EXPECT_EQ(ho.hoFlags & (CObject::HOF_FADEIN | CObject::HOF_FADEOUT), 0);
            EXPECT_EQ(renderer->liveRenderTargets, 0);
        }
        ho.roc->rcSprite = sprite;
    }
    // An object of no size gets no target, and a log line.
    ho.hoImgWidth = 0;
    // Taken again right before the call, so the one expected message can't come from the earlier
    // attempts.
    const auto errors = plog::errorCount();
    EXPECT_FALSE(ho.ros->createFadeSprite(true));
    EXPECT_EQ(plog::errorCount(), errors + 1);
    EXPECT_EQ(renderer->liveRenderTargets, 0);
}

// Two frames whose objects fade and draw through an effect; with fades, both frames also fade
// in and out. The frame changes when the test asks, at the same ticks with fades as without.
TEST_F(EffectRun, GameWithFadesChangesFramesOnTheSameTicks) {
    // Plays the game for eight ticks and returns the ticks at which the current frame was another
    // than before. The objects fade in both variants; the argument adds fades to the frames alone,
    // so any difference in the result comes from those.
    auto ticksOfFrameChanges = [this](bool fades) {
        EffectGame g;
        GameFrame f = g.frame();
        f.place(addFadingActive(g.game, g.red), 20, 20);
        f.place(g.addEffectActive(Tint, {floatBits(1.0f), static_cast<int32_t>(0xFF00FF00)}), 40,
                0);
        if (fades) {
            f.extraChunks.push_back(
                {CRunFrame::CHUNK_FRAMEFADEIN, transitionData({1, 300, 1, 0, 0, 255})});
            f.extraChunks.push_back({CRunFrame::CHUNK_FRAMEFADEOUT, transitionData({2, 0, 0})});
        }
        g.game.addFrame(f);
        g.game.addFrame(f);
        h = std::make_unique<RunHarness>(g.game.build());
        // These checks are EXPECT and not ASSERT because the lambda returns a value, and a failing
        // ASSERT would need to return nothing.
        EXPECT_TRUE(h->loaded);
        h->app.renderer = renderer.get();
        CRunApp& app = h->app;
        EXPECT_TRUE(app.startApplication());
        std::vector<int> changes;
        // Differs from the frame number after the first call, so tick 1 is recorded as a change.
        int frame = -2;
        for (int tick = 1; tick <= 8; ++tick) {
            // The request is set before the application is played, so the change must show in the
            // same tick. The expected list is therefore 1 for the first frame, then 3 and 6.
            if (tick == 3 || tick == 6)
                h->run().rhQuit = static_cast<int16_t>(tick == 3 ? CRunApp::QUIT_NEXTFRAME
                                                                 : CRunApp::QUIT_PREVFRAME);
            app.playApplication(false);
            // playApplication() is called directly and doesn't go through the harness's tick(), so
            // the fake clock has to be moved here.
            h->now += 20;
            if (app.currentFrame != frame) changes.push_back(tick);
            frame = app.currentFrame;
            EXPECT_EQ(app.appRunningState, CRunApp::STATE_RUNNING) << tick;
            EXPECT_EQ(h->run().rhNObjects, 2) << tick;  // the fading object is there at once
        }
        EXPECT_EQ(h->run().rhFrame->fade, fades);
        // With frame fades one target remains in use at this point; without them there must be
        // none.
        EXPECT_EQ(renderer->liveRenderTargets, fades ? 1 : 0);  // the old picture is kept
        // The objects were made by the application's own frame changes, so they have no image set
        // yet. The tick after it draws them for the two colour checks.
        showImages();
        h->tick();
        expectColour(48, 8, {0, 255, 0});   // the effect's colour at the object
        expectColour(28, 28, {255, 0, 0});  // the faded-in object, shown
        return changes;
    };
    const std::vector<int> plain = ticksOfFrameChanges(false);
    EXPECT_EQ(plain, (std::vector<int>{1, 3, 6}));
    EXPECT_EQ(ticksOfFrameChanges(true), plain);
}

// The image-parameter actions of the frame (34) and of objects (67), with picture files in the
// game's Documents folder.
struct ImageFileRun : public EffectRun {
    static constexpr int16_t FRAME = -3, ACTIVE = 2, CODE_FILE_NAME = 40, CODE_STRING = 45;

    // Each test gets a folder named after it, emptied first, so that files of an earlier run or of
    // another test can't change the result.
    void SetUp() override {
        EffectRun::SetUp();
        root = std::filesystem::path(PLAYER_TEST_TMP) / "effect-files" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Documents");
        std::filesystem::create_directories(root / "bundle");
    }
    void startGame(const GameWriter& game) {
        start(game);
        // A failed ASSERT inside start() leaves only that function, so the harness may be absent
        // here.
        if (!h) return;
        // The folders are replaced once the game runs, so the actions called afterwards look for
        // their files in the test's own folder.
        h->app.folders.documents = root / "Documents";
        h->app.folders.caches = root / "Caches";
        h->app.folders.bundle = root / "bundle";
        h->app.folders.applicationSupport = root / "Application Support";
    }
    // Sixteen opaque pixels of one colour make a 4 by 4 picture, so any sampled point gives that
    // colour.
    void writePng(const std::string& name, Colour c) {
        std::vector<uint8_t> rgba;
        for (int i = 0; i < 16; ++i)
            rgba.insert(rgba.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                     static_cast<uint8_t>(c.b), 255});
        std::string error;
        ASSERT_TRUE(writePngFile(root / "Documents" / name, 4, 4, rgba, error)) << error;
    }
    // Writes the bytes as they are, which allows a file whose contents don't match its name.
    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(root / "Documents" / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // A string constant of the program, as the assembled program holds it.
    ParamRecord text(const std::string& value) {
        // The expression refers to the string by its position, which after the append is the size
        // less one. The running game holds the list, so a game has to be started before this is
        // called.
        h->events().allocatedStrings.push_back(value);
        const auto index = static_cast<uint16_t>(h->events().allocatedStrings.size() - 1);
        return expressionParam(ExpressionWriter().textIndex(index), CODE_STRING);
    }
    // The file name: stored in the parameter (code 40) or a string expression.
    ParamRecord file(const std::string& name, bool stored) {
        // Both forms must lead to the same file handling, so the tests mix them: the name lies in
        // the parameter's own bytes, or it is computed from an expression.
        if (!stored) return text(name);
        ByteWriter w;
        w.string(name);
        return {CODE_FILE_NAME, w.bytes};
    }
    // The action on the frame, or on one object as its action loop would call it.
    void act(int16_t type, int16_t number, std::vector<ParamRecord> params, CObject* ho = nullptr) {
        // Calls one action routine without a whole event group. For an object, the counters are
        // raised as for a new group and a new action, and the object is made the selected one of
        // its list; the record must name that same list before it is turned into bytes.
        EventRecord r = action(type, number, std::move(params));
        if (ho) {
            const auto list = static_cast<int16_t>(ho->hoOiList->oilIndex);
            ++h->events().rh2EventCount;
            h->events().evt_ForceOneObject(list, ho);
            ++h->events().rh2ActionCount;
            h->events().rh2ActionLoopCount = 0;
            r.oiList = list;
        }
        // The routine works on a pointer into these bytes, so they have to live until the call
        // returns.
        Bytes bytes = eventRecordBytes(r, false);
        // Types start below zero, so 7 is added to reach the table: the frame's -3 becomes row 4
        // and an active's 2 becomes row 9.
        actionDispatch[static_cast<size_t>(type + 7)](tagEVT(bytes.data()), &h->run());
    }
    // The index follows the effect's parameter list, so for Pattern 0 is tA and 1 is tB. The
    // result is -1 while the parameter has no image.
    static int16_t imageOf(const CEffectEx& effect, int index) {
        return effect.params()[static_cast<size_t>(index)].img_handle;
    }

    std::filesystem::path root;
};

TEST_F(ImageFileRun, ObjectImageParameterShowsTheFileThroughTheEffect) {
    EffectGame g;
    GameFrame f = g.frame();
    f.place(g.addEffectActive(Pattern, {-1, g.yellow}), 0, 40);  // shows its parameter tB
    g.game.addFrame(f);
    startGame(g.game);
    writePng("blue.png", {0, 0, 255});
    writePng("green.png", {0, 255, 0});
    // 48 bytes are 4 by 4 pixels of three channels, each at 128.
    writeFile("grey.jpg", bankwriters::jpegFile(4, 4, std::vector<uint8_t>(48, 128)));
    // Has a picture's extension but plain text inside, so it can be found and read and must fail
    // at decoding.
    writeFile("text.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    CObject* ho = h->object(0);
    ASSERT_TRUE(ho && ho->hoEffect);
    const CEffectEx& effect = *ho->hoEffect.get();
    h->tick();
    expectColour(8, 48, {255, 255, 0});

    act(ACTIVE, 67, {text("tB"), file("blue.png", true)}, ho);
    h->tick();
    expectColour(8, 48, {0, 0, 255});
    // The other image parameter takes a unit of its own: tB still shows blue.
    act(ACTIVE, 67, {text("tA"), file("green.png", false)}, ho);
    h->tick();
    expectColour(8, 48, {0, 0, 255});
    // The shader multiplies tA by 0, so the pixel can't tell whether the picture arrived. The
    // handle can, as it started at -1.
    EXPECT_NE(imageOf(effect, 0), -1);

    // Names that leave the folder, missing or undecodable files and unknown parameters change
    // nothing; a file that is read and refused is one log line.
    const struct {
        const char* parameter;
        const char* file;
        bool stored;
        int logLines;
    } refused[] = {
        {"tB", "../outside.png", true, 1}, {"tB", "/etc/hostname", false, 1},
        {"tB", "missing.png", false, 1},   {"tB", "text.png", true, 1},
        {"nothing", "blue.png", true, 0},  {"tB", "", false, 0},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.file);
        // Three things are noted before each refused request: the parameter's image, the number of
        // images in the bank and the error count. A refused file must not leave an unused image in
        // the bank either.
        const int16_t before = imageOf(effect, 1);
        const int32_t images = h->app.imageBank->getNImages();
        const auto errors = plog::errorCount();
        act(ACTIVE, 67, {text(c.parameter), file(c.file, c.stored)}, ho);
        EXPECT_EQ(plog::errorCount(), errors + c.logLines);
        EXPECT_EQ(imageOf(effect, 1), before);
        EXPECT_EQ(h->app.imageBank->getNImages(), images);
        h->tick();
        expectColour(8, 48, {0, 0, 255});
    }

    // After the refusals a good file must still be taken, this time a JPEG.
    act(ACTIVE, 67, {text("tB"), file("grey.jpg", true)}, ho);
    h->tick();
    expectColour(8, 48, {128, 128, 128});
}

// Without an object, act() leaves the selection alone and just runs the routine. Nothing is drawn
// in this test; the image is looked up in the bank by the handle that the parameter now holds.
TEST_F(ImageFileRun, FrameImageParameterTakesTheFile) {
    EffectGame g;
    GameFrame f = g.frame();
    f.effect = GameFrame::Effect{13, 0, Pattern, {-1, g.yellow}};
    g.game.addFrame(f);
    startGame(g.game);
    writePng("blue.png", {0, 0, 255});
    ASSERT_TRUE(h->run().rhFrame->effectEx);
    const CEffectEx& effect = *h->run().rhFrame->effectEx.get();
    act(FRAME, 34, {text("tB"), file("blue.png", true)});
    const int16_t handle = imageOf(effect, 1);
    ASSERT_NE(handle, g.yellow);
    CImage* image = h->app.imageBank->getImageFromHandle(handle);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 4);
    // The mask drops the alpha byte. In what is left, red is the lowest byte and blue the highest,
    // so blue reads as 0xFF0000.
    EXPECT_EQ(static_cast<uint32_t>(image->getPixel(1, 1)) & 0xFFFFFF, 0xFF0000u);  // blue

    const auto errors = plog::errorCount();
    act(FRAME, 34, {text("tB"), file("../../blue.png", false)});
    EXPECT_EQ(plog::errorCount(), errors + 1);
    EXPECT_EQ(imageOf(effect, 1), handle);
    // Without a shader ink the frame's effect is not set.
    h->run().rhFrame->effect = 0;
    act(FRAME, 34, {text("tA"), file("blue.png", true)});
    // The same file was accepted for tB above, so it is the missing ink that keeps tA at -1.
    EXPECT_EQ(imageOf(effect, 0), -1);
}

// The object's image parameter given each name of the confinement cases, over Documents with
// blue pictures inside and a red one outside: only the inside pictures are taken.
TEST_F(ImageFileRun, ImageFilesAreReadOnlyBelowTheFolders) {
    EffectGame g;
    GameFrame f = g.frame();
    f.place(g.addEffectActive(Pattern, {-1, g.yellow}), 0, 40);
    g.game.addFrame(f);
    startGame(g.game);
    CObject* ho = h->object(0);
    ASSERT_TRUE(ho && ho->hoEffect);
    const CEffectEx& effect = *ho->hoEffect.get();
    // The cases run on one object, so tB keeps the last picture taken. Each case is therefore
    // judged by whether the handle changes, not by a fixed value.
    for (const LinkCase& c : linkCases()) {
        SCOPED_TRACE(c.what);
        LinkedFolders tree(root / "links", "", "", root / "links" / "Documents");
        h->app.folders.documents = tree.root;
        std::string error;
        // Two channels are enough to tell the pictures apart: blue for those inside, red for the
        // one outside.
        const auto picture = [](uint8_t r, uint8_t b) {
            std::vector<uint8_t> rgba;
            for (int i = 0; i < 16; ++i) rgba.insert(rgba.end(), {r, 0, b, 255});
            return rgba;
        };
        // The pictures replace the tree's text files under their old names, so a file that is
        // taken here has no picture extension.
        for (const std::filesystem::path& inside :
             {tree.root / "real.txt", tree.root / "sub" / "r.txt"})
            ASSERT_TRUE(writePngFile(inside, 4, 4, picture(0, 255), error)) << error;
        ASSERT_TRUE(writePngFile(tree.outside / "secret.txt", 4, 4, picture(255, 0), error));
        // The picture has just replaced the file's former contents, so the tree's copy is read
        // again before outsideUntouched() is asked at the end of the case.
        tree.secret = LinkedFolders::read(tree.outside / "secret.txt");

        const int16_t before = imageOf(effect, 1);
        act(ACTIVE, 67, {text("tB"), file(caseName(c, tree), true)}, ho);
        const int16_t after = imageOf(effect, 1);
        EXPECT_EQ(after != before, c.readsInside);
        if (after != before) {
            CImage* image = h->app.imageBank->getImageFromHandle(after);
            ASSERT_TRUE(image);
            // The outside picture would give 0x0000FF here, so this also tells which of the files
            // was read.
            EXPECT_EQ(static_cast<uint32_t>(image->getPixel(1, 1)) & 0xFFFFFF, 0xFF0000u);
        }
        EXPECT_TRUE(tree.outsideUntouched());
    }
}

// The game has no effect bank, and no window or renderer is set up. Requests with and without a
// name must answer -1, and the holders must still be empty afterwards.
TEST(EffectHolder, EmptyBankAnswersNone) {
    RunHarness h(applicationBytes({FrameLayout{}}));
    ASSERT_TRUE(h.start());
    CRunFrame& frame = *h.run().rhFrame;
    EXPECT_EQ(frame.checkOrCreateEffectIfNeeded(&h.app), -1);
    EXPECT_EQ(frame.checkOrCreateEffectIfNeeded(&h.app, "Tint"), -1);
    // The default layout has one layer; the check stops the test before the first layer is used if
    // loading gave none.
    ASSERT_FALSE(frame.layers.empty());
    EXPECT_EQ(frame.layers[0]->checkOrCreateEffectIfNeeded(&h.app), -1);
    EXPECT_EQ(frame.layers[0]->effectShader, -1);
    EXPECT_FALSE(frame.effectEx);
    EXPECT_FALSE(frame.layers[0]->effectEx);
}

}  // namespace
