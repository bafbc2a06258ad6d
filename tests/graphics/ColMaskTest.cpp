/*
 * Draws rectangles and small pictures into a collision mask and reads the bits back with the
 * point, rectangle and mask tests. Positions are frame coordinates, negative in the margin around
 * the frame. Creation flags and fill values are bits (1 for obstacle, 2 for platform), while the
 * tests take a plane index (0 for obstacle, 1 for platform). Each test builds its own masks, so no
 * state passes between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "MaskFixture.h"
#include "graphics/CColMask.h"

using namespace maskfixture;

namespace {

// The margin is 64 columns and 16 rows on each side, so a 640 × 480 frame gives 640 + 128 = 768
// columns and 480 + 32 = 512 rows.
std::unique_ptr<CColMask> frameMask(int32_t flags, int w = 640, int h = 480) {
    return CColMask::create(-64, -16, w + 64, h + 16, flags);
}

TEST(ColMask, FrameMaskReachesPastTheFrame) {
    auto m = frameMask(3);
    EXPECT_EQ(m->mX1, -64);
    EXPECT_EQ(m->mY1, -16);
    EXPECT_EQ(m->width, 768);
    EXPECT_EQ(m->height, 512);
    // A plane row is held in 16-bit words: 768 / 16 = 48.
    EXPECT_EQ(m->lineWidth, 48);
    EXPECT_EQ(m->mX1Clip, -64);
    EXPECT_EQ(m->mY1Clip, -16);
    EXPECT_EQ(m->mX2Clip, 703);
    EXPECT_EQ(m->mY2Clip, 495);
    EXPECT_EQ(m->obstacle.size(), 48u * 512u);
    EXPECT_TRUE(frameMask(1)->platform.empty());
}

TEST(ColMask, FillRectangleWritesBothPlanes) {
    auto m = frameMask(3);
    m->fillRectangle(-64, -16, 703, 495, 2);  // platform everywhere the clip allows
    // The fill value replaces both planes: 1 sets the obstacle bit and clears the platform bit set
    // just before. The right and bottom edges are exclusive, so this writes columns and rows 0 to
    // 9.
    m->fillRectangle(0, 0, 10, 10, 1);
    EXPECT_TRUE(m->testPoint(0, 0, 0) && m->testPoint(9, 9, 0));
    EXPECT_FALSE(m->testPoint(10, 9, 0) || m->testPoint(9, 10, 0) || m->testPoint(-1, 0, 0));
    EXPECT_FALSE(m->testPoint(5, 5, 1));  // cleared in the platform plane
    EXPECT_TRUE(m->testPoint(10, 5, 1));
    m->fill(0);
    EXPECT_FALSE(m->testRect(-64, -16, 768, 512, 0) || m->testRect(-64, -16, 768, 512, 1));
}

TEST(ColMask, PlaneChoiceOfTheTests) {
    auto m = frameMask(1);
    m->fillRectangle(0, 0, 10, 10, 1);
    EXPECT_TRUE(m->testPoint(5, 5, 1));   // no platform plane: the obstacle plane
    EXPECT_FALSE(m->testPoint(5, 5, 2));  // no such plane
    EXPECT_FALSE(m->testPoint(5, 5, -1));
    auto platformsOnly = frameMask(2);
    platformsOnly->fillRectangle(0, 0, 10, 10, 3);
    EXPECT_FALSE(platformsOnly->testPoint(5, 5, 0));
    EXPECT_TRUE(platformsOnly->testPoint(5, 5, 1));
}

TEST(ColMask, OrMaskCopiesEveryColumnAndClearsWhatItSet) {
    auto m = frameMask(1);
    m->orMask(solidMask(40, 2), 0, 0, 1, 1);  // plane column 64, a word boundary
    for (int x = 0; x < 40; ++x) EXPECT_TRUE(m->testPoint(x, 1, 0)) << x;
    EXPECT_FALSE(m->testPoint(40, 0, 0) || m->testPoint(-1, 0, 0) || m->testPoint(0, 2, 0));

    auto n = frameMask(1);
    n->orMask(solidMask(10, 3), 5, 7, 1, 1);
    EXPECT_TRUE(n->testPoint(5, 7, 0) && n->testPoint(14, 9, 0));
    EXPECT_FALSE(n->testPoint(4, 7, 0) || n->testPoint(15, 7, 0));
    n->orMask(solidMask(10, 3), 5, 7, 1, 0);
    EXPECT_FALSE(n->testRect(-64, -16, 768, 512, 0));
}

TEST(ColMask, MaskCutByTheClipKeepsItsAlignment) {
    auto m = frameMask(1);
    std::vector<std::string> rows(1, std::string(101, '.'));
    rows[0][36] = rows[0][100] = rows[0][50] = '#';
    // At x = -100, 36 mask columns fall left of the clip. That is two 16-bit words and 4 bits, so
    // skipping whole words alone would leave the rest 4 columns off.
    m->orMask(pictureMask(rows), -100, 0, 1, 1);
    EXPECT_TRUE(m->testPoint(-64, 0, 0));  // mask column 36
    EXPECT_TRUE(m->testPoint(0, 0, 0));    // mask column 100
    EXPECT_TRUE(m->testPoint(-50, 0, 0));
    EXPECT_FALSE(m->testRect(-63, 0, 13, 1, 0));
    EXPECT_FALSE(m->testRect(-49, 0, 49, 1, 0));
}

TEST(ColMask, PlatformBandCoversSixRowsWhereTheMaskIsSolid) {
    auto m = frameMask(3);
    std::vector<std::string> rows(12, "..");
    for (int y = 2; y < 12; ++y) rows[static_cast<size_t>(y)][0] = '#';
    rows[2][1] = rows[5][1] = '#';
    // The top solid row is 2, so the band ends at row 2 + 6 - 1 = 7 although the first column is
    // solid down to row 11. The second column keeps its gaps, with only rows 2 and 5 set.
    m->orPlatformMask(pictureMask(rows), 100, 100);
    for (int y = 0; y < 12; ++y) {
        EXPECT_EQ(m->testPoint(100, 100 + y, 1), y >= 2 && y <= 7) << y;
        EXPECT_EQ(m->testPoint(101, 100 + y, 1), y == 2 || y == 5) << y;
    }
    EXPECT_FALSE(m->testRect(-64, -16, 768, 512, 0));  // the obstacle plane is untouched
}

TEST(ColMask, MaskTestFromTheLineBase) {
    auto m = frameMask(1);
    const CMask tall = solidMask(8, 32);
    m->fillRectangle(0, 111, 8, 112, 1);
    EXPECT_TRUE(m->testMask(tall, 20, 0, 100, 0));  // mask rows 20-31 on frame rows 100-111
    m->fill(0);
    m->fillRectangle(0, 112, 8, 113, 1);
    EXPECT_FALSE(m->testMask(tall, 20, 0, 100, 0));
    m->fillRectangle(0, 99, 8, 100, 1);
    EXPECT_FALSE(m->testMask(tall, 20, 0, 100, 0));
    EXPECT_TRUE(m->testMask(tall, 0, 0, 80, 0));
}

TEST(ColMask, PlacementsOutsideTheClipAreIgnored) {
    auto m = frameMask(3);
    const CMask block = solidMask(40, 40);
    // A 40-wide block at -104 ends on column -65, one short of the clip, and 703 and 495 are
    // already too far for a mask or rectangle to start. Near the int32 limits, adding the mask
    // size in 32 bits would overflow.
    const int32_t far[][2] = {{INT32_MIN, INT32_MIN},
                              {INT32_MAX, INT32_MAX},
                              {INT32_MIN, 0},
                              {0, INT32_MAX},
                              {-104, 0},
                              {703, 0},
                              {0, 495},
                              {INT32_MAX - 10, -16}};
    for (const auto& p : far) {
        m->orMask(block, p[0], p[1], 3, 3);
        m->orPlatformMask(block, p[0], p[1]);
        m->fillRectangle(p[0], p[1],
                         static_cast<int32_t>(std::min<int64_t>(int64_t{p[0]} + 10, INT32_MAX)),
                         static_cast<int32_t>(std::min<int64_t>(int64_t{p[1]} + 10, INT32_MAX)), 3);
    }
    EXPECT_FALSE(m->testRect(-64, -16, 768, 512, 0));
    EXPECT_FALSE(m->testRect(-64, -16, 768, 512, 1));
    m->fill(-1);
    for (const auto& p : far) {
        EXPECT_FALSE(m->testMask(block, 0, p[0], p[1], 0)) << p[0] << "," << p[1];
        EXPECT_FALSE(m->testRect(p[0], p[1], 0, 10, 0));
    }
    EXPECT_TRUE(m->testPoint(703, 495, 0));  // the point test accepts the last column and row
    EXPECT_FALSE(m->testPoint(704, 495, 0));
    // Only mask row 39 is tested, and its last column lands on -103 + 39 = -64, so the hit rests
    // on the one bit in the clip's top left corner.
    EXPECT_TRUE(m->testMask(block, 39, -103, -16, 0));
    EXPECT_TRUE(m->testRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0));
}

}  // namespace
