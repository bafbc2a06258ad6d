/*
 * Puts sprites into a manager and checks which one its point, rectangle and image tests return.
 * Each test builds a small scene with the fixture's add, queries gen and compares the answer with
 * the expected sprite or null. The fixture starts in collision mode 1, where solid pixels decide,
 * and add sets the collision flag unless told otherwise. Changes made by modifSpriteEx are
 * pending, so spriteUpdate commits them before a query.
 */
#include <gtest/gtest.h>

#include "SpriteFixture.h"

using namespace spritefixture;
using S = CSprite;

namespace {

// The images are member initialisers, which run after the SpriteFixture base is built, so the bank
// that receives them already exists.
struct SpriteCollision : public ::testing::Test, public SpriteFixture {
    // A 10 x 10 ring: its border is solid, its inside transparent.
    int16_t ring = addImage({"##########", "#........#", "#........#", "#........#", "#........#",
                             "#........#", "#........#", "#........#", "#........#", "##########"});
    int16_t solid = addImage(maskfixture::solidRows(10, 10));
};

// The point (7, 7) lies in both rear (0..9) and front (5..14). Passing the previous hit resumes
// the search in front of it, while null starts at the back. The sprite at 100 is passed over, so
// the walk ends with null.
TEST_F(SpriteCollision, PointTestWalksBackToFront) {
    CSprite* rear = add(0, 0, solid, 0, 1);
    CSprite* front = add(5, 5, solid, 0, 2);
    add(100, 100, solid, 0, 3);
    EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, -1, 7, 7, 0), rear);
    EXPECT_EQ(gen.spriteCol_TestPoint(rear, -1, 7, 7, 0), front);
    EXPECT_EQ(gen.spriteCol_TestPoint(front, -1, 7, 7, 0), nullptr);
}

TEST_F(SpriteCollision, PointTestCases) {
    struct Case {
        const char* what;
        int colMode, spriteFlags, extraFlag, x, y, testFlags;
        bool hit;
    };
    const int col = S::SPR_COLLIDES;
    // The ring stands at (10, 10), so its box runs to 20 exclusive. The point (15, 15) falls on
    // its clear pixel (5, 5), and (10, 10) on its solid corner.
    const Case cases[] = {
        {"left and top edges are inside", 1, col, 0, 10, 10, 0, true},
        {"x2 is outside", 1, col, 0, 20, 15, 0, false},
        {"y2 is outside", 1, col, 0, 15, 20, 0, false},
        {"a clear pixel misses", 1, col, 0, 15, 15, 0, false},
        {"a box-only sprite is hit on clear pixels", 1, col | S::SPR_BOXCOL, 0, 15, 15, 0, true},
        {"mode 0 uses boxes", 0, col, 0, 15, 15, 0, true},
        {"without the collision flag: not tested", 1, 0, 0, 10, 10, 0, false},
        {"flag 4 tests every sprite", 1, 0, 0, 10, 10, 4, true},
        {"a hidden sprite is hit", 1, col, S::SPR_HIDDEN, 10, 10, 0, true},
        {"flag 8 asks for background sprites", 1, col, 0, 10, 10, 8, false},
    };
    for (const Case& c : cases) {
        // Each row gets a sprite of its own and removes it at once with delSpriteFast, so that no
        // earlier sprite can answer a later row.
        CSprite* s = add(10, 10, ring, 0, 1, c.spriteFlags);
        s->sprFlags |= c.extraFlag;
        gen.winSetColMode(static_cast<int16_t>(c.colMode));
        EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, -1, c.x, c.y, c.testFlags) == s, c.hit)
            << c.what;
        // The single-sprite test must agree with the search of the list in every row.
        EXPECT_EQ(gen.spriteCol_TestPointOne(s, 0, c.x, c.y, c.testFlags), c.hit) << c.what;
        gen.delSpriteFast(s);
    }
}

// delSprite clears the collision flag but leaves the sprite in the list until spriteClear. Flag 4
// ignores the collision flag and so still finds it by point, yet the rectangle test passes over it
// even with flag 4.
TEST_F(SpriteCollision, DeletedSpritesAnswerOnlyTestsIgnoringTheCollisionFlag) {
    CSprite* s = add(0, 0, solid, 0, 1);
    gen.delSprite(s);
    EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, -1, 5, 5, 0), nullptr);
    EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, -1, 5, 5, 4), s);
    EXPECT_EQ(gen.spriteCol_TestRect(nullptr, -1, 0, 0, 5, 5, 4), nullptr);
    gen.spriteClear();
    EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, -1, 5, 5, 4), nullptr);
}

TEST_F(SpriteCollision, PointIsMovedIntoEachSpritesLayer) {
    frame.layers[1]->xCoef = 0.5;
    frame.layers[1]->x = 3;
    frame.layers[2]->yCoef = 0;
    gen.setWindowPosition(101, 40);
    CSprite* onOne = add(60, 40, solid, 1, 1);    // point x + round(50.5) + 3 = x + 54
    CSprite* onTwo = add(101, 0, solid, 2, 1);    // x + 101; y unscrolled
    CSprite* onZero = add(101, 40, solid, 0, 1);  // x + 101, y + 40
    // On layer 1 the x of 6 becomes 60, the sprite's first column; 5 becomes 59 and misses by one
    // pixel.
    EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, 1, 6, 5, 0), onOne);
    EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, 1, 5, 5, 0), nullptr);
    EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, 2, 0, 9, 0), onTwo);
    EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, 0, 0, 0, 0), onZero);
    // Here (9, 9) meets all three sprites: it becomes (110, 49) on layer 0, (63, 49) on layer 1
    // and (110, 9) on layer 2. The answer is the one furthest back.
    EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, -1, 9, 9, 0), onZero);
    // Layer 3 has no sprite; layer 2 is never looked at from there, and nothing lies behind.
    EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, 3, 0, 9, 0), nullptr);
}

// The list is sorted by a key of twice the layer, plus one for a sprite that is not background. A
// search of layer 2 wants keys up to 5, so the key 7 of a sprite on layer 3 ends it without a hit.
TEST_F(SpriteCollision, GivenLayerEndsAtTheFirstGreaterKey) {
    add(0, 0, solid, 3, 1);
    EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, 2, 5, 5, 0), nullptr);
    EXPECT_EQ(gen.spriteCol_TestRect(nullptr, 2, 0, 0, 10, 10, 0), nullptr);
    // The fixture makes layers 0 to 3, so a sprite may name a layer the frame lacks. It is never
    // hit, whether its layer is asked for or, in the single test, -1 is given.
    CSprite* onLayerNine = add(0, 0, solid, 9, 1);  // no such layer in the frame
    EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, 9, 5, 5, 0), nullptr);
    EXPECT_FALSE(gen.spriteCol_TestPointOne(onLayerNine, -1, 5, 5, 0));
}

TEST_F(SpriteCollision, TurnedSpritesAreTestedOnTheirPixels) {
    const int16_t bar = addImage(maskfixture::solidRows(8, 2));
    CSprite* s = add(20, 20, bar, 0, 1);
    gen.modifSpriteEx(s, 20, 20, bar, 1, 1, false, 90, false);
    gen.spriteUpdate();
    // The bar now points up from (20, 20): x 20..21, y 12..19.
    EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, -1, 20, 13, 0), s);
    // This point is inside the bar as it lay before the turn (x 20..27, y 20..21), so a hit would
    // mean the angle was ignored.
    EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, -1, 25, 21, 0), nullptr);
    gen.modifSpriteEx(s, 20, 20, bar, 0, 0, false, 90, false);  // no pixel left
    gen.spriteUpdate();
    // The point was solid in the turned bar at full scale, so only the zero scale explains the
    // miss.
    EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, -1, 20, 19, 0), nullptr);
}

// Boxes count as meeting when the rectangle starts exactly at x2 = 20, unlike the point test,
// which leaves x2 out. By pixels it must reach column 19, the ring's solid right border.
TEST_F(SpriteCollision, RectangleTouchingTheRightEdgeMeetsTheBox) {
    CSprite* s = add(10, 10, ring, 0, 1);
    gen.winSetColMode(0);
    EXPECT_EQ(gen.spriteCol_TestRect(nullptr, -1, 20, 12, 5, 5, 0), s);
    gen.winSetColMode(1);
    EXPECT_EQ(gen.spriteCol_TestRect(nullptr, -1, 20, 12, 5, 5, 0), nullptr);
    EXPECT_EQ(gen.spriteCol_TestRect(nullptr, -1, 19, 12, 5, 5, 0), s);
    EXPECT_EQ(gen.spriteCol_TestRect(nullptr, -1, 12, 12, 6, 6, 0), nullptr);  // inside the ring
    // The far edge is INT32_MIN + INT32_MAX = -1, so the sum does not overflow and the rectangle
    // ends before the sprite.
    EXPECT_EQ(gen.spriteCol_TestRect(nullptr, -1, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0),
              nullptr);
}

// Bit 8 asks for background sprites and the low bits choose among them: with 1 the platform is
// passed over, with 2 it is found, but only in a band at its top. Row 8 is solid too, yet lies
// below that band.
TEST_F(SpriteCollision, PlatformBackdropsByTestFlags) {
    std::vector<std::string> rows(12, "####");
    const int16_t block = addImage(rows);
    CSprite* platform =
        add(0, 0, block, 1, 1, S::SPR_COLLIDES | S::SPR_BACKGROUND | S::SPR_PLATFORM);
    EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, -1, 1, 1, 9), nullptr);
    EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, -1, 1, 1, 10), platform);
    EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, -1, 1, 8, 10), nullptr);  // below the band
    EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, -1, 1, 1, 0), nullptr);   // not an ordinary sprite
}

TEST_F(SpriteCollision, ImageTestComparesMasksFromTheFoot) {
    // A 4 x 32 image solid only in its top row; the candidate lies under its lowest rows.
    std::vector<std::string> rows(32, "....");
    rows[0] = "####";
    const int16_t tall = addImage(rows);
    CSprite* mover = add(0, 0, tall, 0, 1);
    CSprite* floor = add(0, 28, solid, 0, 2);
    // At y 0 the boxes overlap in rows 28..31, where the mover's image is clear. The mover's own
    // sprite fills the tested place but is not reported.
    EXPECT_EQ(gen.spriteCol_TestSprite(mover, tall, 0, 0, 0, 1, 1, 0, 0), nullptr);
    // The solid row lands on y 27, just above the floor; one pixel lower it meets it.
    EXPECT_EQ(gen.spriteCol_TestSprite(mover, tall, 0, 27, 0, 1, 1, 0, 0), nullptr);
    EXPECT_EQ(gen.spriteCol_TestSprite(mover, tall, 0, 28, 0, 1, 1, 0, 0), floor);
    // With a foot of 6 rows only the band from row 26 down is compared: the top row is out.
    EXPECT_EQ(gen.spriteCol_TestSprite(mover, tall, 0, 28, 0, 1, 1, 6, 0), nullptr);
    // The foot of this 10-row image is its rows 4..9, placed at y 24..29, which reaches the floor
    // at 28.
    EXPECT_EQ(gen.spriteCol_TestSprite(mover, solid, 0, 20, 0, 1, 1, 6, 0), floor);
    // A box-only mover answers by boxes for that call only.
    mover->sprFlags |= S::SPR_BOXCOL;
    EXPECT_EQ(gen.spriteCol_TestSprite(mover, tall, 0, 0, 0, 1, 1, 0, 0), floor);
    mover->sprFlags &= ~S::SPR_BOXCOL;
    EXPECT_EQ(gen.spriteCol_TestSprite(mover, tall, 0, 0, 0, 1, 1, 0, 0), nullptr);
    // The mover's pixel here is clear, so a miss shows that the box test above did not leave the
    // manager in box mode.
    EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, -1, 1, 5, 0), nullptr);
}

TEST_F(SpriteCollision, MoverWithoutMaskIsTestedByBoxes) {
    RecordingDrawable owner;  // answers no mask
    CSprite* mover =
        gen.addOwnerDrawSprite(0, 0, 10, 10, 0, 1, 0, S::SPR_COLLIDES, nullptr, &owner);
    CSprite* first = add(12, 12, ring, 0, 2);
    CSprite* second = add(12, 12, ring, 0, 3);
    // The mover is tried at 5..14 on both axes and the rings start at 12, so both overlap it. This
    // test returns the rearmost, while the _All form collects both.
    EXPECT_EQ(gen.spriteCol_TestSprite(mover, -1, 5, 5, 0, 1, 1, 0, 0), first);
    std::vector<CObject*> owners = gen.spriteCol_TestSprite_All(mover, -1, 5, 5, 0, 1, 1, 0);
    EXPECT_EQ(owners.size(), 2u);
    (void)second;
    // A mover without the collision flag meets nothing, and a null mover is answered with null.
    mover->sprFlags &= ~S::SPR_COLLIDES;
    EXPECT_EQ(gen.spriteCol_TestSprite(mover, -1, 5, 5, 0, 1, 1, 0, 0), nullptr);
    EXPECT_EQ(gen.spriteCol_TestSprite(nullptr, -1, 5, 5, 0, 1, 1, 0, 0), nullptr);
}

TEST_F(SpriteCollision, TurnedMoverKeepsItsMaskWhileCandidatesFetchTheirs) {
    // Mover and candidates share one image, so the candidates' angles churn the image's cache
    // of turned masks while the mover's mask is in use.
    const int16_t centred =
        addImage({"##########", "#........#", "#........#", "#........#", "#........#",
                  "#........#", "#........#", "#........#", "#........#", "##########"},
                 5, 5);
    for (int i = 0; i < 12; ++i) {
        CSprite* c = add(40, 40, centred, 0, i + 2);
        gen.modifSpriteEx(c, 40, 40, centred, 1, 1, false, static_cast<float>(10 + i), false);
    }
    gen.spriteUpdate();
    CSprite* mover = add(0, 0, centred, 0, 1);
    // At scale 0.2 the mover is about 2 pixels wide, while the hollow reaches 4 pixels from the
    // shared centre at every angle. Were its mask replaced by a candidate's, a full-size ring
    // would be compared and could hit.
    for (int angle = 1; angle < 30; ++angle) {
        // A small ring in the hollow of the others: boxes overlap, pixels do not.
        EXPECT_EQ(gen.spriteCol_TestSprite(mover, centred, 40, 40, static_cast<float>(angle), 0.2f,
                                           0.2f, 0, 0),
                  nullptr);
    }
    // Moved by 4 pixels at full size, the borders cross, which proves that the candidates can be
    // hit at all.
    EXPECT_NE(gen.spriteCol_TestSprite(mover, centred, 36, 36, 0, 1, 1, 0, 0), nullptr);
}

}  // namespace
