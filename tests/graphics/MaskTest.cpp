/*
 * Builds masks from text pictures and checks them pixel by pixel, first CMask alone and then the
 * masks an image hands out. The CMask tests follow pixels into bits, cut masks to platform bands,
 * turn and scale them, and place rectangles and masks against each other up to the ends of the
 * 32-bit range. The later tests go through getMask, where the image caches its masks and the image
 * bank records the two handed out last, so the order of the calls decides which masks survive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>

#include "BankWriters.h"
#include "ImageFixture.h"
#include "MaskFixture.h"

using namespace maskfixture;

namespace {

TEST(Mask, RowsHoldSixteenPixelsPerWordLeftmostInTheTopBit) {
    CMask m = solidMask(20, 3);
    EXPECT_EQ(m.lineWidth, 2);
    ASSERT_EQ(m.mask.size(), 7u);  // 3 rows of 2 words and a spare word
    EXPECT_EQ(m.mask[0], 0xFFFF);
    EXPECT_EQ(m.mask[1], 0xF000);  // pixel 16 is bit 0x8000; the bits past the width stay 0
    EXPECT_EQ(m.mask[6], 0);
}

TEST(Mask, SolidityFollowsThePixelFormat) {
    struct Case {
        int16_t format;
        std::vector<uint8_t> row;  // two pixels, padded to 4 bytes
        bool first, second;
    };
    // The 16-bit pixels are little-endian: in format 1 the bytes F0 FF make 0xFFF0, whose low
    // nibble is 0. The clear pixels have colour bits set, so colour taken for alpha would show up
    // as a wrong answer.
    const Case cases[] = {
        {0, {1, 2, 3, 1, 9, 9, 9, 0}, true, false},  // alpha 1 solid, alpha 0 not
        {1, {0x01, 0xFF, 0xF0, 0xFF}, true, false},  // alpha nibble in bits 0-3
        {2, {0x01, 0x00, 0xFE, 0xFF}, true, false},  // alpha in bit 0
        {3, {0, 0, 0, 0, 0, 0, 0, 0}, true, true},   // no alpha: every pixel solid
        {4, {0, 0, 0, 0}, true, true},
    };
    for (const Case& c : cases) {
        RecordImage r(bankwriters::zlibImage(1, c.format, 2, 1, c.row));
        ASSERT_TRUE(r.load()) << "format " << c.format;
        CMask m;
        m.createMask(r.image, 0);
        EXPECT_EQ(m.testPoint(0, 0), c.first) << "format " << c.format;
        EXPECT_EQ(m.testPoint(1, 0), c.second) << "format " << c.format;
    }
}

// Flag 1 asks for the platform mask. Both columns start at row 3, so the window is rows 3 to 8.
// Six rows are counted from the top pixel, not six solid pixels: in column 0 the gap after row 4
// stays clear and row 10 is lost.
TEST(Mask, PlatformMaskKeepsSixRowsFromEachColumnsTop) {
    std::vector<std::string> rows(22, "..");
    for (int y : {3, 4, 10}) rows[static_cast<size_t>(y)][0] = '#';
    for (int y = 3; y <= 20; ++y) rows[static_cast<size_t>(y)][1] = '#';
    CMask m = pictureMask(rows, 1);
    for (int y = 0; y < 22; ++y) {
        EXPECT_EQ(m.testPoint(0, y), y == 3 || y == 4) << "row " << y;
        EXPECT_EQ(m.testPoint(1, y), y >= 3 && y <= 8) << "row " << y;
    }
}

// The first two pictures are all clear, so the set bits come from the size alone. testRect is true
// as soon as one pixel is hit, so its false answer proves that rows 6 to 9 are empty.
TEST(Mask, OpaquePlatformMaskIsSixRowsOrTheWholeImage) {
    CMask tall;
    tall.createOpaqueMask(*pictureImage(std::vector<std::string>(10, "..........")), 1);
    EXPECT_TRUE(tall.testRect(0, 0, 0, 10, 6) && tall.testPoint(9, 5));
    EXPECT_FALSE(tall.testRect(0, 0, 6, 10, 4));
    CMask flat;
    flat.createOpaqueMask(*pictureImage(std::vector<std::string>(4, "..........")), 1);
    for (int y = 0; y < 4; ++y) EXPECT_TRUE(flat.testPoint(9, y));
    CMask wide;
    wide.createOpaqueMask(*pictureImage(solidRows(20, 2)), 0);
    EXPECT_EQ(wide.mask[1], 0xF000);
}

// The arguments are changed in place. After the quarter turn the 20-pixel side points up from the
// hot spot, so the new box has 20 rows above it and the hot spot moves to (0, 20).
TEST(Mask, RotateRectTurnsAboutTheHotSpot) {
    int32_t w = 20, h = 10, hx = 0, hy = 0;
    CMask::rotateRect(&w, &h, &hx, &hy, 90);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(hx, 0);
    EXPECT_EQ(hy, 20);
    int32_t w2 = 20, h2 = 10;
    CMask::rotateRect(&w2, &h2, nullptr, nullptr, 180);
    EXPECT_EQ(w2, 20);
    EXPECT_EQ(h2, 10);
}

TEST(Mask, TurnedMaskMovesPixelsCounterClockwise) {
    // The top two rows of an 8 x 8 picture.
    std::vector<std::string> picture(8, "........");
    picture[0] = picture[1] = "########";
    CMask m;
    ASSERT_TRUE(m.createRotatedMask(pictureMask(picture), 90, 1, 1));
    EXPECT_EQ(m.width, 8);
    EXPECT_EQ(m.height, 8);
    // Turned counter-clockwise on screen, the top rows become the left columns.
    for (int y = 2; y < 7; ++y) {
        EXPECT_TRUE(m.testPoint(0, y) && m.testPoint(1, y)) << y;
        EXPECT_FALSE(m.testPoint(2, y) || m.testPoint(7, y)) << y;
    }
    // Doubling makes each source pixel a 2 x 2 block: (7, 1) comes from (3, 0) and (1, 7) from (0,
    // 3), both set, while (2, 2) comes from (1, 1), which is clear.
    CMask twice;
    ASSERT_TRUE(twice.createRotatedMask(pictureMask({"####", "#...", "#...", "#..."}), 0, 2, 2));
    EXPECT_EQ(twice.width, 8);
    EXPECT_EQ(twice.height, 8);
    EXPECT_TRUE(twice.testPoint(7, 1) && twice.testPoint(1, 7) && twice.testPoint(1, 1));
    EXPECT_FALSE(twice.testPoint(2, 2) || twice.testPoint(7, 7));
}

TEST(Mask, TurnedMaskWithoutPixelsIsEmptyAndNeverHit) {
    const CMask source = solidMask(8, 8);
    // An 8-pixel side scaled by 0.05 is 0.4 pixel, less than one whole pixel. The failed call
    // leaves a mask of width 0, which the tests below must answer with false without reading any
    // words.
    for (float scale : {0.0f, -2.0f, 0.05f}) {
        CMask m;
        EXPECT_FALSE(m.createRotatedMask(source, 30, scale, scale)) << scale;
        EXPECT_EQ(m.width, 0);
        EXPECT_FALSE(m.testPoint(0, 0));
        EXPECT_FALSE(m.testRect(0, -10, -10, 100, 100));
        EXPECT_FALSE(m.testMask(0, 0, 0, source, 0, 0, 0));
    }
    // That would be 8 million pixels a side; the call has to report failure.
    CMask huge;
    EXPECT_FALSE(huge.createRotatedMask(source, 0, 1.0e6f, 1.0e6f));
}

TEST(Mask, RectangleTestsStayInsideTheMaskForEveryPlacement) {
    std::vector<std::string> rows(4, std::string(64, '.'));
    rows[2][40] = '#';
    const CMask m = pictureMask(rows);
    struct Case {
        int32_t yBase, x, y, w, h;
        bool hit;
    };
    // Right and bottom ends are exclusive. From -1000, a width of 1041 ends at 41 and a height of
    // 1003 at 3, just enough to cover (40, 2). INT32_MIN + INT32_MAX is -1, still left of the
    // mask, while INT32_MAX + INT32_MAX does not fit in 32 bits. The base is added to y, so base 2
    // with y 0 looks at row 2.
    const Case cases[] = {
        {0, 0, 0, 64, 4, true},
        {0, 40, 2, 1, 1, true},
        {0, 41, 0, 23, 4, false},
        {0, 0, 0, 40, 4, false},
        {0, 39, 2, 2, 1, true},
        {0, -1000, -1000, 1041, 1003, true},
        {0, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, false},
        {0, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, false},
        {0, 40, 2, -5, 3, false},
        {2, 40, 0, 1, 1, true},   // starts two rows lower and reaches the bottom
        {3, 40, 0, 1, 1, false},  // starts at row 3
        {INT32_MAX, 40, 0, 1, 1, false},
        {0, 64, 2, 10, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.testRect(c.yBase, c.x, c.y, c.w, c.h), c.hit)
            << c.yBase << " " << c.x << " " << c.y << " " << c.w << " " << c.h;
}

TEST(Mask, MaskAgainstMaskForEdgePlacements) {
    const CMask a = solidMask(16, 16);
    const CMask b = solidMask(16, 16);
    std::vector<std::string> dotRows(32, std::string(40, '.'));
    dotRows[31][39] = '#';
    const CMask dot = pictureMask(dotRows);  // one pixel at (39, 31)
    struct Case {
        const CMask* first;
        int32_t yBase1, x1, y1;
        const CMask* second;
        int32_t yBase2, x2, y2;
        bool hit;
    };
    // testMask puts row yBase of a mask at its y and ignores the rows above. The pair at INT32_MAX
    // - 8 and INT32_MAX - 4 overlaps by 12 pixels each way although its far edges do not fit in 32
    // bits. Against dot, b at (24, 16) reaches (39, 31) with its last pixel; at (23, 15) it ends
    // one short.
    const Case cases[] = {
        {&a, 0, 0, 0, &b, 0, 15, 0, true},
        {&a, 0, 0, 0, &b, 0, 16, 0, false},
        {&a, 0, 15, 0, &b, 0, 0, 0, true},
        {&a, 0, 0, 15, &b, 0, 0, 0, true},
        {&a, 0, 0, 16, &b, 0, 0, 0, false},
        {&a, 0, 0, 0, &b, 15, 0, 0, true},   // one row of b left, at y 0
        {&a, 0, 0, 0, &b, 16, 0, 0, false},  // no row of b left
        {&a, 0, 0, 0, &b, -5, 0, 15, true},  // a negative base counts as 0
        {&a, 0, -100, -100, &b, 0, 0, 0, false},
        {&a, 0, INT32_MIN, INT32_MIN, &b, 0, INT32_MAX, INT32_MAX, false},
        {&a, 0, INT32_MAX - 8, INT32_MAX - 8, &b, 0, INT32_MAX - 4, INT32_MAX - 4, true},
        {&dot, 0, 0, 0, &b, 0, 39, 31, true},
        {&dot, 0, 0, 0, &b, 0, 24, 16, true},
        {&dot, 0, 0, 0, &b, 0, 23, 15, false},
        {&b, 0, 39, 31, &dot, 0, 0, 0, true},
        {&b, 0, 40, 31, &dot, 0, 0, 0, false},
        {&b, 0, 7, 0, &dot, 0, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.first->testMask(c.yBase1, c.x1, c.y1, *c.second, c.yBase2, c.x2, c.y2), c.hit)
            << c.x1 << "," << c.y1 << " / " << c.x2 << "," << c.y2 << " bases " << c.yBase1 << ","
            << c.yBase2;
}

TEST(Mask, ShiftedComparisonFindsEveryColumn) {
    // A single column of one mask against a single column of the other, at every offset.
    for (int col = 0; col < 40; ++col) {
        std::vector<std::string> rows(1, std::string(40, '.'));
        rows[0][static_cast<size_t>(col)] = '#';
        const CMask line = pictureMask(rows);
        const CMask pixel = solidMask(1, 1);
        // The columns 0 to 39 cross the word edges at 16 and 32, and x runs two steps past both
        // sides of the line, where nothing may be hit.
        for (int x = -2; x < 42; ++x)
            EXPECT_EQ(line.testMask(0, 0, 0, pixel, 0, x, 0), x == col) << col << " " << x;
    }
}

// Whether the two placed masks share a set pixel, pixel by pixel: what testMask answers.
bool sharePixel(const CMask& a, int32_t yBase1, int32_t x1, int32_t y1, const CMask& b,
                int32_t yBase2, int32_t x2, int32_t y2) {
    const int32_t base1 = std::clamp(yBase1, 0, a.height), base2 = std::clamp(yBase2, 0, b.height);
    for (int32_t ay = base1; ay < a.height; ++ay)
        for (int32_t ax = 0; ax < a.width; ++ax) {
            // Row base1 of a lies at y1 and row base2 of b at y2. With bases 0 and 2 and equal y,
            // row 0 of a meets row 2 of b.
            const int32_t bx = x1 + ax - x2, by = y1 + ay - base1 - y2 + base2;
            // Rows of b above base2 are cut off and need their own check; places outside b are
            // left to testPoint, which has to answer false there.
            if (by >= base2 && a.testPoint(ax, ay) && b.testPoint(bx, by)) return true;
        }
    return false;
}

TEST(Mask, MasksWithEveryPixelSetAnswerAsTheirPixels) {
    // Solid: every pixel of the mask's width and height, whatever made it; a hole anywhere, in a
    // full word, in the last part word or in the last row, or a platform band, is not.
    std::vector<std::string> holeFirst = solidRows(20, 3), holeLast = holeFirst,
                             holeBottom = holeFirst;
    holeFirst[0][3] = '.';
    holeLast[1][19] = '.';
    holeBottom[2][0] = '.';
    CMask opaque;
    opaque.createOpaqueMask(*pictureImage(std::vector<std::string>(3, std::string(20, '.'))), 0);
    CMask band;
    band.createOpaqueMask(*pictureImage(solidRows(5, 9)), 1);
    const CMask source = solidMask(20, 3);
    // A quarter turn of the full mask fills its 3 x 20 box, while 45 degrees leaves the corners of
    // the box empty.
    CMask quarter, eighth;
    ASSERT_TRUE(quarter.createRotatedMask(source, 90, 1, 1));
    ASSERT_TRUE(eighth.createRotatedMask(source, 45, 1, 1));
    const CMask solid16 = solidMask(16, 2), solid20 = solidMask(20, 3),
                first = pictureMask(holeFirst), last = pictureMask(holeLast),
                bottom = pictureMask(holeBottom), platform = pictureMask(solidRows(4, 9), 1);
    struct Kind {
        const CMask* mask;
        bool solid;
    };
    const Kind kinds[] = {{&solid16, true}, {&solid20, true}, {&opaque, true},  {&quarter, true},
                          {&first, false},  {&last, false},   {&bottom, false}, {&platform, false},
                          {&band, false},   {&eighth, false}};
    for (const Kind& k : kinds) EXPECT_EQ(k.mask->isSolid(), k.solid) << k.mask->width;
    // Every pair, at placements around and across each other's edges, with row bases.
    const std::array<int32_t, 2> bases[] = {{0, 0}, {0, 2}, {7, 1}};
    // No mask here is wider or taller than 20 pixels, so offsets of 21 move a pair fully apart.
    // Base 7 lies past the end of the 2- and 3-row masks and below the six rows of the bands.
    for (const Kind& a : kinds)
        for (const Kind& b : kinds)
            for (const auto& [base1, base2] : bases)
                for (int32_t dy = -21; dy <= 21; ++dy)
                    for (int32_t dx = -21; dx <= 21; ++dx) {
                        const int32_t x2 = 5 + dx, y2 = 5 + dy;
                        ASSERT_EQ(a.mask->testMask(base1, 5, 5, *b.mask, base2, x2, y2),
                                  sharePixel(*a.mask, base1, 5, 5, *b.mask, base2, x2, y2))
                            << a.mask->width << "x" << a.mask->height << " / " << b.mask->width
                            << "x" << b.mask->height << " at " << dx << "," << dy << " bases "
                            << base1 << "," << base2;
                    }
}

TEST(ImageMask, CacheKeepsTurnedMasksPerAngleAndScale) {
    MaskApp a;
    auto image = pictureImage(solidRows(10, 6), &a.app);
    CMask* plain = image->getMask(0);
    // Angle 0 at scale 1 gives the plain mask itself and adds no entry to the turned masks.
    EXPECT_EQ(image->getMask(0, 0, 1, 1), plain);
    CMask* turned = image->getMask(0, 45, 1, 1);
    EXPECT_NE(turned, plain);
    EXPECT_EQ(image->getMask(0, 45, 1, 1), turned);
    EXPECT_EQ(image->rotatedMasks().size(), 1u);
    // A fractional angle never matches its truncated entry.
    CMask* fractional = image->getMask(0, 45.5f, 1, 1);
    // The two calls at 45.5 make two entries, which with the one for 45 gives 3. The older mask is
    // still cached, so its address cannot have been reused.
    EXPECT_NE(image->getMask(0, 45.5f, 1, 1), fractional);
    EXPECT_EQ(image->rotatedMasks().size(), 3u);
    // Up to ten entries; then the oldest stamp goes, never one of the two latest masks.
    for (int angle = 1; image->rotatedMasks().size() < 10; ++angle) image->getMask(0, angle, 1, 1);
    // The cache is full, so the calls for 200 and 201 each push one entry out. The mask handed out
    // last, for 201, becomes firstMask and the one for 200 secondMask.
    CMask* latest = image->getMask(0, 200, 1, 1);
    CMask* beforeLatest = image->getMask(0, 201, 1, 1);
    EXPECT_EQ(image->rotatedMasks().size(), 10u);
    EXPECT_EQ(a.app.imageBank->firstMask, beforeLatest);
    EXPECT_EQ(a.app.imageBank->secondMask, latest);
    bool keptLatest = false;
    for (const RotatedMask& e : image->rotatedMasks()) keptLatest |= e.mask.get() == latest;
    EXPECT_TRUE(keptLatest);
    // The platform mask is never turned.
    EXPECT_EQ(image->getMask(1, 90, 2, 2), image->getMask(1));
}

TEST(ImageMask, CleaningKeepsTheTwoLatestMasks) {
    MaskApp a;
    auto imageA = pictureImage(solidRows(4, 4), &a.app);
    auto imageB = pictureImage(solidRows(4, 4), &a.app);
    auto imageC = pictureImage(solidRows(4, 4), &a.app);
    // Asked for in the order C, A, B: the bank ends with B as firstMask and A as secondMask, and C
    // has dropped out.
    CMask* maskC = imageC->getMask(0);
    CMask* maskA = imageA->getMask(0);
    imageB->getMask(0);
    imageA->cleanMemory();
    EXPECT_EQ(imageA->getMask(0), maskA);  // A's mask is the one before the latest
    // With both records cleared, neither holds a mask back from cleaning. The rebuilt mask is
    // checked by a pixel, not by its address, since a new mask may be given the old one's address.
    a.app.imageBank->firstMask = a.app.imageBank->secondMask = nullptr;
    imageC->cleanMemory();
    CMask* rebuilt = imageC->getMask(0);
    (void)maskC;
    EXPECT_TRUE(rebuilt->testPoint(3, 3));
    EXPECT_EQ(imageC->rotatedMasks().size(), 0u);
}

TEST(ImageMask, OpaqueImagesGiveSolidMasks) {
    // No application is passed, so getMask has to work without an image bank to record in. The
    // pixels are all clear; only setOpaqueMask makes them count as solid.
    auto image = pictureImage(std::vector<std::string>(10, ".........."));
    image->setOpaqueMask(true);
    EXPECT_TRUE(image->getMask(0)->testPoint(9, 9));
    EXPECT_TRUE(image->getMask(1)->testPoint(9, 5));
    EXPECT_FALSE(image->getMask(1)->testPoint(9, 6));
}

}  // namespace
