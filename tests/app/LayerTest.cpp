/*
 * Checks a layer from its stored record to the geometry derived from it. One helper writes a
 * record, reads it back through CLayer::load and hands over the layer; the other tests set
 * coefficients, offsets or options by hand and call a single calculation. Scroll rounding comes
 * first because the visible rectangle and the transform expect the same rounded offsets. Each test
 * builds its own layer, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "FrameWriters.h"
#include "app/CLayer.h"
#include "base/CFile.h"

namespace {

CLayer loadOne(const LayerRecord& record, bool unicode = false) {
    Bytes data = layersData({record}, unicode);
    // The four bytes ahead of the first record are cut off, as load reads one record and the
    // end-of-file check below demands that it consumes exactly that.
    CFile file = CFile::initWithNSData(Bytes(data.begin() + 4, data.end()));
    file.setUnicode(unicode);
    CLayer layer;
    layer.load(file);
    EXPECT_FALSE(file.hasError());
    EXPECT_TRUE(file.IsEOF());
    return layer;
}

TEST(Layer, RecordRoundTripsWithBackups) {
    for (bool unicode : {false, true}) {
        // The accented name must come back as the same UTF-8 bytes from both string formats.
        LayerRecord r{0x20030, 0x00008000, 0x00010000, 4, 2, "Fond \xC3\xA9t\xC3\xA9"};
        CLayer layer = loadOne(r, unicode);
        EXPECT_EQ(layer.dwOptions, 0x20030u);
        EXPECT_DOUBLE_EQ(layer.xCoef, 0.5);
        EXPECT_DOUBLE_EQ(layer.yCoef, 1.0);
        EXPECT_EQ(layer.nBkdLOs, 4);
        EXPECT_EQ(layer.nFirstLOIndex, 2);
        EXPECT_EQ(layer.pName, r.name);
        EXPECT_EQ(layer.backUp_dwOptions, layer.dwOptions);
        EXPECT_DOUBLE_EQ(layer.backUp_xCoef, 0.5);
        EXPECT_DOUBLE_EQ(layer.backUp_yCoef, 1.0);
        EXPECT_EQ(layer.backUp_nBkdLOs, 4);
        EXPECT_EQ(layer.backUp_nFirstLOIndex, 2);
        EXPECT_EQ(layer.effectShader, -1);
        EXPECT_FLOAT_EQ(layer.scaleX, 1.0f);
    }
}

TEST(Layer, ScrollRoundsHalvesAwayFromZero) {
    CLayer layer;
    layer.xCoef = 0.5;
    layer.scrollToX(101, 0);
    // 101 * 0.5 is 50.5, rounded to 51. At -101 it gives -51, and dx is the change since the last
    // call: -51 - 51 = -102.
    EXPECT_EQ(layer.xOff, 51);
    EXPECT_EQ(layer.dx, 51);
    layer.scrollToX(-101, 10);
    EXPECT_EQ(layer.xOff, -51);
    EXPECT_EQ(layer.dx, -102);
    EXPECT_EQ(layer.yOff, 10);
    EXPECT_EQ(layer.dy, 10);
}

TEST(Layer, HandleRectFallsBackToKillLimitsAtFrameEdges) {
    CLayerView view;
    view.windowSx = 480;
    view.windowSy = 320;
    view.levelSx = 2000;
    view.levelSy = 1000;
    view.kill = CRect(-480, -300, 2480, 1300);
    view.appWindowCx = 480;
    view.appWindowCy = 320;
    CLayer layer;
    layer.updateVisibleRect(view);
    // Right is 480 + 64 and bottom 320 + 16; left and top lie at the level's edge and take the
    // kill limits.
    EXPECT_EQ(layer.handleRect, CRect(-480, -300, 544, 336));
    EXPECT_EQ(layer.visibleRect, CRect(0, 0, 480, 320));
    EXPECT_EQ(layer.killRect, view.kill);
    view.windowX = 1600;
    view.windowY = 700;
    layer.updateVisibleRect(view);
    EXPECT_EQ(layer.handleRect, CRect(1536, 684, 2480, 1300));
    EXPECT_EQ(layer.visibleRect, CRect(1600, 700, 2080, 1020));
}

TEST(Layer, VisibleRectFollowsCoefficientAndOwnOffset) {
    CLayerView view;
    view.windowX = 101;
    view.appWindowCx = 100;
    view.appWindowCy = 50;
    CLayer layer;
    layer.xCoef = 0.5;
    layer.yCoef = 0;
    layer.x = 3;
    layer.y = -2;
    layer.updateVisibleRect(view);
    // Left is 50.5 rounded to 51, plus 3; top is 0 - 2.
    EXPECT_EQ(layer.visibleRect, CRect(54, -2, 154, 48));
}

TEST(Layer, VisibleToObjectsNeedsShownAndNoHideRequest) {
    struct Case {
        uint32_t options;
        // Bit 0x10 must be set and 0x20000 clear; 0x40000 changes nothing.
        bool visible;
    } cases[] = {{0x10, true}, {0x20010, false}, {0x0, false}, {0x40010, true}, {0x20000, false}};
    CLayer layer;
    for (const Case& c : cases) {
        layer.dwOptions = c.options;
        EXPECT_EQ(layer.isVisibleToObjects(), c.visible) << std::hex << c.options;
    }
}

TEST(Layer, TransformTranslatesByScrollAndOffset) {
    CLayer layer;
    layer.xCoef = 0.5;
    layer.x = 4;
    layer.y = 6;
    Mat3f m = layer.getTransformMatrix(CScreenTransform{}, 101, 10);
    Vec2f p = Mat3f::transformPoint(m, 100, 100);
    EXPECT_FLOAT_EQ(p.x, 100 - (51 + 4));
    EXPECT_FLOAT_EQ(p.y, 100 - (10 + 6));
}

}  // namespace
