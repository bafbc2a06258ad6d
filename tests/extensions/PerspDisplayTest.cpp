// The perspective object drawn headless over the whole 64 by 64 window: two-coloured stripes
// are drawn on the screen, the object takes them as its picture and draws them back through its
// effect program, and chosen pixels show each effect's shift.
#include <gtest/gtest.h>

#include "../run/ScreenFixture.h"
#include "ExtensionFixture.h"
#include "GameWriter.h"
#include "PerspWriter.h"
#include "extensions/persp/CRunPersp.h"
#include "graphics/CRenderer.h"

using namespace extfix;
using screenfix::Colour;
using screenfix::kWindow;

namespace {

constexpr ExtensionClass kClasses[] = {{"Perspective", &CRunPerspective::make}};
constexpr int32_t kRedBGR = 0x0000FF, kBlueBGR = 0xFF0000, kGreyBGR = 0x808080;
constexpr Colour kRed{255, 0, 0}, kBlue{0, 0, 255};

// The pictures under the object: red over blue (halves split across or down), or a red band
// over rows (columns) 16 to 47 of a blue screen.
enum class Stripes { TopRed, LeftRed, RowBand, ColumnBand };

struct PerspectiveScreen : public screenfix::Screen {
    // A frame with one perspective object over the whole window, and with `block` a green
    // active of the window's size under it, started and drawn once.
    void start(const PerspectiveRecord& r, bool block = false) {
        GameWriter game;
        PxtAppHeader header;
        header.widthSetting = kWindow;
        header.heightSetting = kWindow;
        game.pxt.header = header;
        const int16_t handle = game.addObject(perspectiveObject(perspectiveData(r)));
        GameFrame f;
        f.width = f.height = kWindow;
        f.background = kGreyBGR;
        f.virtualRect = std::array<int32_t, 4>{0, 0, kWindow, kWindow};
        if (block)
            f.place(game.addActive("Block", {game.addImage(kWindow, kWindow, 0, 255, 0)}, 0, true));
        f.place(handle, 0, 0, 0);
        game.addFrame(f);
        h = std::make_unique<RunHarness>(game.build());
        ASSERT_TRUE(h->loaded);
        ASSERT_TRUE(installExtensions(h->app, kClasses, {listed(0, "Perspective")}));
        h->app.renderer = renderer.get();
        ASSERT_TRUE(h->start());
        const auto list = hosts(*h, handle);
        ASSERT_EQ(list.size(), 1u);
        p = dynamic_cast<CRunPerspective*>(list[0]->runObject());
        ASSERT_NE(p, nullptr);
        for (auto& ho : h->run().rhObjectList)
            if (ho && ho->hoType == 2) active = ho.get();
        h->tick();
    }
    // Draws the stripes on the screen, then the object over them.
    void drawOver(Stripes s) {
        renderer->setCurrentLayer(nullptr);
        const auto fill = [this](int32_t bgr, int x, int y, int w, int hh) {
            GradientColor c(bgr);
            renderer->renderGradient(c, x, y, w, hh, 0, 0);
        };
        const int half = kWindow / 2, quarter = kWindow / 4;
        fill(kBlueBGR, 0, 0, kWindow, kWindow);
        switch (s) {
            case Stripes::TopRed:
                fill(kRedBGR, 0, 0, kWindow, half);
                break;
            case Stripes::LeftRed:
                fill(kRedBGR, 0, 0, half, kWindow);
                break;
            case Stripes::RowBand:
                fill(kRedBGR, 0, quarter, kWindow, half);
                break;
            case Stripes::ColumnBand:
                fill(kRedBGR, quarter, 0, half, kWindow);
                break;
        }
        p->displayRunObject(renderer.get());
    }

    CRunPerspective* p = nullptr;
    CObject* active = nullptr;
};

PerspectiveRecord record(int8_t effect, uint8_t direction, int32_t zoom, int32_t waves = 1,
                         int32_t offset = 90, uint8_t side = 0) {
    return perspectiveRecord(effect, direction, zoom, kWindow, kWindow, waves, offset, side);
}

// Each effect moves the stripes as its formula says. Panorama (zoom 32 of 64): the edge column
// (row) shows the middle of its neighbourhood half as tall, the middle one is unchanged.
// Perspective (zoom 64): the far edge is shrunk by about a half, the near one not. Sine wave and
// sine offset (zoom 8, one wave, offset 90 degrees): the slice at the start of the wave moves
// 8 pixels forwards, the one half-way 8 pixels back, a quarter of the way not at all.
TEST_F(PerspectiveScreen, EachEffectShiftsTheStripesAsItsFormulaSays) {
    struct Point {
        int x, y;
        Colour c;
    };
    struct Case {
        const char* what;
        PerspectiveRecord r;
        Stripes stripes;
        std::vector<Point> points;
    } cases[] = {
        {"no zoom: the picture as it is",
         record(0, 0, 0),
         Stripes::TopRed,
         {{10, 31, kRed}, {10, 32, kBlue}, {60, 0, kRed}, {60, 63, kBlue}}},
        {"panorama across", record(0, 0, 32), Stripes::RowBand, {{1, 4, kRed}, {32, 4, kBlue}}},
        {"panorama down", record(0, 1, 32), Stripes::ColumnBand, {{4, 1, kRed}, {4, 32, kBlue}}},
        {"perspective across, far right",
         record(1, 0, 64),
         Stripes::RowBand,
         {{62, 4, kRed}, {1, 4, kBlue}}},
        {"perspective across, far left",
         record(1, 0, 64, 1, 90, 1),
         Stripes::RowBand,
         {{1, 4, kRed}, {62, 4, kBlue}}},
        {"perspective down, far bottom",
         record(1, 1, 64),
         Stripes::ColumnBand,
         {{4, 62, kRed}, {4, 1, kBlue}}},
        {"sine wave across",
         record(2, 0, 8),
         Stripes::TopRed,
         {{0, 27, kBlue}, {32, 36, kRed}, {16, 30, kRed}, {16, 33, kBlue}}},
        {"sine wave down",
         record(2, 1, 8),
         Stripes::LeftRed,
         {{27, 0, kBlue}, {36, 32, kRed}, {30, 16, kRed}, {33, 16, kBlue}}},
        {"sine offset across",
         record(3, 0, 8),
         Stripes::LeftRed,
         {{27, 0, kBlue}, {36, 32, kRed}, {30, 16, kRed}, {33, 16, kBlue}}},
        {"sine offset down",
         record(3, 1, 8),
         Stripes::TopRed,
         {{0, 27, kBlue}, {32, 36, kRed}, {16, 30, kRed}, {16, 33, kBlue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.r);
        ASSERT_NE(p, nullptr);
        drawOver(c.stripes);
        EXPECT_NE(p->idxShader, -1);
        for (const Point& pt : c.points) expectColour(pt.x, pt.y, pt.c);
    }
}

// An effect outside 0-3 makes no program and draws nothing until an action sets an effect; an
// object with no area draws nothing and makes no picture.
TEST_F(PerspectiveScreen, UnknownEffectOrNoAreaDrawsNothing) {
    start(record(5, 0, 32));
    ASSERT_NE(p, nullptr);
    const size_t programs = renderer->effectSlotCount();
    drawOver(Stripes::RowBand);
    EXPECT_EQ(p->idxShader, -1);
    EXPECT_EQ(renderer->effectSlotCount(), programs);
    expectColour(1, 4, kBlue);
    p->actSetEffect(CRunPerspective::EFFECT_PANORAMA);
    drawOver(Stripes::RowBand);
    EXPECT_NE(p->idxShader, -1);
    expectColour(1, 4, kRed);

    PerspectiveRecord empty = record(0, 0, 32);
    empty.width = 0;
    start(empty);
    ASSERT_NE(p, nullptr);
    drawOver(Stripes::RowBand);
    EXPECT_EQ(p->TempImage, nullptr);
    expectColour(1, 4, kBlue);
}

// Paused, the object keeps drawing the picture it took last, whatever is under it now.
TEST_F(PerspectiveScreen, PausedPictureStaysFrozen) {
    start(record(0, 0, 0));
    ASSERT_NE(p, nullptr);
    drawOver(Stripes::TopRed);
    p->actPausePerspective();
    drawOver(Stripes::LeftRed);
    expectColour(60, 10, kRed);
    expectColour(10, 60, kBlue);
    p->actResumePerspective();
    drawOver(Stripes::LeftRed);
    expectColour(60, 10, kBlue);
    expectColour(10, 60, kRed);
}

// With an object chosen, its image is the picture; once the object is destroyed the perspective
// object finds none and draws nothing, and back on the screen it shows the screen again.
TEST_F(PerspectiveScreen, ObjectPictureIsDrawnUntilTheObjectGoes) {
    start(record(0, 0, 0), true);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(active, nullptr);
    p->actUseObject(active);
    drawOver(Stripes::TopRed);
    expectColour(10, 10, {0, 255, 0});
    expectColour(50, 50, {0, 255, 0});
    active->destroy();
    h->tick();
    EXPECT_EQ(p->pictureObject(), nullptr);
    drawOver(Stripes::TopRed);
    expectColour(10, 10, kRed);
    expectColour(50, 50, kBlue);
    p->actResumePerspective();
    drawOver(Stripes::LeftRed);
    expectColour(10, 50, kRed);
    expectColour(50, 10, kBlue);
}

}  // namespace
