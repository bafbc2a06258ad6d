// The stencil-mask extension: its creation data and image choice on a running frame, and its
// masking read back headless from frames that draw a red square after the mask.
#include <gtest/gtest.h>

#include "../run/ScreenFixture.h"
#include "ExtensionFixture.h"
#include "extensions/stencil/CRunStencilMask.h"
#include "graphics/CRenderer.h"

using namespace extfix;
using screenfix::Colour;
using screenfix::kWindow;

namespace {

// No entry of the built-in table makes the class: the tests name it through their own.
constexpr ExtensionClass kClasses[] = {{"StencilMask", &CRunStencilMask::make}};

// Width, height, mode, image count and the handles, little-endian.
objw::Bytes maskData(int16_t width, int16_t height, int32_t mode, int32_t count,
                     const std::vector<int16_t>& handles) {
    objw::Bytes b;
    auto put = [&b](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(static_cast<uint16_t>(width), 2);
    put(static_cast<uint16_t>(height), 2);
    put(static_cast<uint32_t>(mode), 4);
    put(static_cast<uint32_t>(count), 4);
    for (int16_t h : handles) put(static_cast<uint16_t>(h), 2);
    return b;
}

// One mask object whose first tick runs "choose image `choice`"; what it holds after it.
struct Outcome {
    int32_t width, height, numImages, currentImage, expression0, expression1, expression2;
};
Outcome runMask(const objw::Bytes& data, int32_t choice) {
    FrameLayout f;
    f.objects = {{10, OI_EXT, 4, 6, 0, 0, 0}};
    f.events = {eventGroup({always()}, {extAction(EXT_TYPE, 3, OI_EXT, {number(choice)})})};
    RunHarness h(applicationBytes(
        {f},
        directoryWith({extensionInfo(OI_EXT, EXT_TYPE, "Mask", CObject::OEFLAG_SPRITE, data)})));
    EXPECT_TRUE(installExtensions(h.app, kClasses, {listed(0, "StencilMask")}));
    EXPECT_TRUE(h.loaded && h.start());
    const auto list = hosts(h, OI_EXT);
    if (list.size() != 1) {
        ADD_FAILURE() << "no mask object";
        return {};
    }
    h.tick();
    CExtension* host = list[0];
    auto* mask = dynamic_cast<CRunStencilMask*>(host->runObject());
    EXPECT_EQ(mask->getNumberOfConditions(), 0);
    EXPECT_EQ(mask->shader, nullptr) << "no renderer, no program";
    return {host->getWidth(),
            host->getHeight(),
            mask->numImages,
            mask->currentImage,
            mask->expression(0)->getInt(),
            mask->expression(1)->getInt(),
            mask->expression(7)->getInt()};
}

// The count from the file is kept within 0 to 64 and the choice within the images; with none,
// choosing does nothing.
TEST(StencilMask, ImageCountAndChoiceStayInRange) {
    const std::vector<int16_t> hundred(100, 0);
    struct Case {
        const char* what;
        int32_t count;
        std::vector<int16_t> handles;
        int32_t choice;
        int32_t numImages, currentImage;
    } cases[] = {
        {"three images, the last chosen", 3, {0, 0, 0}, 2, 3, 2},
        {"a choice past the last", 3, {0, 0, 0}, 7, 3, 2},
        {"a negative choice", 3, {0, 0, 0}, -4, 3, 0},
        {"100 listed, 64 kept", 100, hundred, 70, 64, 63},
        {"a count past 64 with no handles after it", 0x7FFFFFFF, {}, 9, 64, 9},
        {"a negative count", -1, {0}, 1, 0, 0},
        {"no images", 0, {}, 5, 0, 0},
    };
    for (const Case& c : cases) {
        const Outcome o = runMask(maskData(30, 20, 0, c.count, c.handles), c.choice);
        EXPECT_EQ(o.numImages, c.numImages) << c.what;
        EXPECT_EQ(o.currentImage, c.currentImage) << c.what;
        EXPECT_EQ(o.expression0, c.currentImage) << c.what;
        EXPECT_EQ(o.expression1, c.numImages) << c.what;
        EXPECT_EQ(o.expression2, 0) << c.what;
        EXPECT_EQ(o.width, 30) << c.what;
        EXPECT_EQ(o.height, 20) << c.what;
    }
    // No creation data: no images, and the data's fields read as zeros.
    const Outcome empty = runMask({}, 3);
    EXPECT_EQ(empty.numImages, 0);
    EXPECT_EQ(empty.currentImage, 0);
}

constexpr Colour kRed{255, 0, 0};
constexpr Colour kGreen{0, 255, 0};
constexpr int32_t kSkyBGR = (200 << 16) | (40 << 8) | 20;

// A window of 64 by 64: a green backdrop over it all on layer 0, the mask objects on layer 0
// (after the backdrop), and a red active over it all on layer 1, drawn after them. The mask
// image is 16 by 16 shown at 32 by 32 from (16, 16): its left half more than half opaque
// (alpha 200), its right half not (alpha 100). The parameter has the renderer draw straight
// into the window's surface, whose own stencil then masks.
struct MaskScreen : screenfix::Screen, ::testing::WithParamInterface<bool> {
    void SetUp() override {
        gl = std::make_unique<GLTestContext>(kWindow, kWindow, 3, false, GetParam());
        ASSERT_TRUE(gl->ok()) << "no offscreen GL ES window (the log says why)";
        renderer = std::make_unique<CRenderer>(
            *gl, std::filesystem::path(PLAYER_SOURCE_RESOURCES) / "shaders");
        ASSERT_TRUE(renderer->isValid());
    }
    void start(const std::vector<int32_t>& modes) {
        GameWriter game;
        PxtAppHeader header;
        header.widthSetting = kWindow;
        header.heightSetting = kWindow;
        game.pxt.header = header;
        const int16_t red = game.addImage(kWindow, kWindow, 255, 0, 0);
        const int16_t green = game.addImage(kWindow, kWindow, 0, 255, 0);
        constexpr int kSide = 16;
        std::vector<uint8_t> rows(static_cast<size_t>(bankwriters::rowStride(0, kSide) * kSide));
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                uint8_t* p = &rows[static_cast<size_t>((y * kSide + x) * 4)];
                p[0] = p[1] = p[2] = 255;
                p[3] = x < kSide / 2 ? 200 : 100;
            }
        const int16_t shape = game.addImage(bankwriters::zlibImage(0, 0, kSide, kSide, rows));
        const int16_t backdrop = game.addBackdrop("Green", {0, 1, kWindow, kWindow, green});
        const int16_t active = game.addActive("Red", {red}, 0, true);
        GameFrame f;
        f.width = f.height = kWindow;
        f.background = kSkyBGR;
        f.virtualRect = std::array<int32_t, 4>{0, 0, kWindow, kWindow};
        f.layers = {LayerRecord{}, LayerRecord{}};
        f.place(backdrop, 0, 0, 0);
        for (int32_t mode : modes) {
            objw::ObjectCommonRecord oc;
            oc.oeFlags = CObject::OEFLAG_SPRITE;
            oc.flags2 = 0x8;  // visible at start
            oc.extension = objw::extensionBlock(0, 0, 0, maskData(32, 32, mode, 1, {shape}));
            objw::ObjectInfoRecord oi;
            oi.type = EXT_TYPE;
            oi.name = "Mask";
            oi.definition = objw::objectCommon(oc);
            f.place(game.addObject(std::move(oi)), 16, 16, 0);
        }
        f.place(active, 0, 0, 1);
        game.addFrame(f);
        h = std::make_unique<runfix::RunHarness>(game.build());
        ASSERT_TRUE(h->loaded);
        ASSERT_TRUE(installExtensions(h->app, kClasses, {listed(0, "StencilMask")}));
        h->app.renderer = renderer.get();
        ASSERT_TRUE(h->start());
        h->tick();
    }
};

// Points inside the opaque half, inside the faint half, and outside the object; the colour at
// each for the modes the frame's masks have.
TEST_P(MaskScreen, MasksLaterDrawsInsideOrOutsideOrNotAtAll) {
    struct Case {
        const char* what;
        std::vector<int32_t> modes;
        Colour opaque, faint, outside;
    } cases[] = {
        {"inside", {0}, kRed, kGreen, kGreen},
        {"outside", {1}, kGreen, kRed, kRed},
        {"ended", {0, 2}, kRed, kRed, kRed},
        {"ended by any other mode", {1, -3}, kRed, kRed, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.modes);
        // The second picture too: what comes before the mask starts unmasked again.
        for (int tick = 0; tick < 2; ++tick) {
            expectColour(20, 30, c.opaque);
            expectColour(40, 30, c.faint);
            expectColour(5, 5, c.outside);
            expectColour(60, 60, c.outside);
            h->tick();
        }
    }
}

TEST_P(MaskScreen, OnlyMaskingModesBuildAProgram) {
    start({0, 2});
    std::vector<const CRunStencilMask*> masks;
    for (auto& ho : h->run().rhObjectList)
        if (auto* host = dynamic_cast<CExtension*>(ho.get()))
            masks.push_back(dynamic_cast<const CRunStencilMask*>(host->runObject()));
    ASSERT_EQ(masks.size(), 2u);
    for (const CRunStencilMask* mask : masks)
        EXPECT_EQ(mask->shader != nullptr, mask->stencilMode == 0) << mask->stencilMode;
}

INSTANTIATE_TEST_SUITE_P(Targets, MaskScreen, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WindowSurface" : "OwnFramebuffer";
                         });

}  // namespace
