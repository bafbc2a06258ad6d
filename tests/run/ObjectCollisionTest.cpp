// Object collisions and the play area: the sides a rectangle crosses, the objects an object
// overlaps (by box or by mask, within a collision list), its background test, and the
// no-repeat lists that make a lasting event fire once.

#include <gtest/gtest.h>

#include <set>
#include <span>

#include "CollisionFixture.h"
#include "events/routines/CollisionRoutines.h"

using namespace collfix;

namespace {

TEST(PlayAreaSides, SideTableDropsOppositeSides) {
    const std::array<int16_t, 16> expected{0, 1, 2, 0, 4, 5, 6, 0, 8, 9, 10, 0, 0, 0, 0, 0};
    EXPECT_EQ(CRun::sideTable, expected);
}

TEST(PlayAreaSides, OutAndInByRectangle) {
    GameWriter game;
    game.addFrame(frameOf(640, 480, 1));
    Game g(game);
    ASSERT_TRUE(g.ok);
    CRun& rh = g.run();
    rh.rhLevelSx = 640;
    rh.rhLevelSy = 480;
    struct Case {
        const char* what;
        int32_t x1, y1, x2, y2;
        int32_t out, in;
    };
    const Case cases[] = {
        {"inside", 0, 0, 640, 480, 0, 0},
        {"past the left", -1, 10, 20, 20, 1, 0},
        {"wholly left", -30, 10, 0, 20, 1, 1},
        {"wholly right", 640, 10, 700, 20, 2, 2},
        {"wholly above and left", -30, -30, -10, -10, 5, 5},
        {"past the bottom", 10, 470, 20, 481, 8, 0},
        {"wholly below", 10, 480, 20, 500, 8, 8},
        {"wider than the level", -10, 10, 700, 20, 0, 0},
        {"wider and past the top", -10, -5, 700, 20, 0, 0},
        {"higher than the level and past the right", 630, -5, 650, 500, 0, 0},
        {"higher than the level and wholly right", 650, -5, 660, 500, 0, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rh.quadran_Out(c.x1, c.y1, c.x2, c.y2), c.out) << c.what;
        EXPECT_EQ(rh.quadran_In(c.x1, c.y1, c.x2, c.y2), c.in) << c.what;
    }
}

// Two actives: A (16 x 16, its top-left quarter transparent) and B (8 x 8 solid), placed so
// that B covers A's box only at A's transparent corner.
struct ObjectCollision : public ::testing::Test {
    void SetUp() override {
        corner = pictureImage(game, openCorner(16));
        square = pictureImage(game, solid(8, 8));
        wallImage = pictureImage(game, solid(20, 20));
        oiA = game.addActive("A", {corner}, 0, true);
        oiB = game.addActive("B", {square}, 0, true);
        wall = game.addBackdrop("Wall", {OBSTACLE, BY_BOX, 20, 20, wallImage});
        GameFrame f = frameOf(640, 480, 1);
        f.place(oiA, 100, 100).place(oiB, 94, 94).place(wall, 300, 300);
        game.addFrame(f);
        g = std::make_unique<Game>(game);
        ASSERT_TRUE(g->ok);
        for (CObject* ho : {object(oiA), object(oiB)}) {
            ASSERT_NE(ho, nullptr);
            ho->roc->rcImage = ho->hoOi == oiA ? corner : square;
            showImage(*ho);
        }
        g->h->tick();
        for (CObject* ho : {object(oiA), object(oiB)}) {
            ASSERT_NE(ho->roc->rcSprite, nullptr);
            ho->roc->rcSprite->sprFlags |= CSprite::SPR_COLLIDES;
        }
        ASSERT_EQ(object(oiA)->hoImgWidth, 16);
    }
    CObject* object(int16_t oi) {
        for (auto& ho : g->run().rhObjectList)
            if (ho && ho->hoOi == oi) return ho.get();
        return nullptr;
    }
    bool collides(CObject* ho, const std::span<const int16_t>* list = nullptr) {
        hits.clear();
        return g->run().objectAllCol_IXY(ho, ho->roc->rcImage, 0, 1, 1, ho->hoX, ho->hoY, list,
                                         hits);
    }
    // The collision list pair of an object info.
    std::array<int16_t, 3> pairOf(int16_t oi) {
        CObject* ho = object(oi);
        return {oi, static_cast<int16_t>(ho->hoOiList->oilIndex), -1};
    }

    GameWriter game;
    int16_t corner = 0, square = 0, wallImage = 0, oiA = 0, oiB = 0, wall = 0;
    std::unique_ptr<Game> g;
    std::vector<CObject*> hits;
};

TEST_F(ObjectCollision, BoxAgainstFineAtATransparentCorner) {
    CObject* a = object(oiA);
    CObject* b = object(oiB);
    EXPECT_FALSE(collides(a));  // masks: B lies on A's transparent corner
    EXPECT_FALSE(collides(b));
    a->roc->rcSprite->sprFlags |= CSprite::SPR_BOXCOL;
    EXPECT_TRUE(collides(b));  // A's box decides now
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], a);
    EXPECT_TRUE(collides(a));  // and A, tested by its box, takes B's box
    b->roc->rcSprite->sprFlags &= ~CSprite::SPR_COLLIDES;
    EXPECT_FALSE(collides(a));  // a candidate with collisions off is never hit
}

// The bank keeps the two latest masks from cleaning: after a query tested the masks of two
// candidates they are the moving object's, the latest, and the last candidate's.
TEST_F(ObjectCollision, MaskTestsLeaveTheMoversMaskLatest) {
    CRun& rh = g->run();
    rh.f_CreateObject(-1, oiA, 104, 104, 0, 0, 0, -1);
    CObject* second = nullptr;
    for (auto& ho : rh.rhObjectList)
        if (ho && ho->hoOi == oiA && ho.get() != object(oiA)) second = ho.get();
    ASSERT_NE(second, nullptr);
    second->roc->rcImage = corner;
    showImage(*second);
    g->h->tick();
    ASSERT_NE(second->roc->rcSprite, nullptr);
    second->roc->rcSprite->sprFlags |= CSprite::SPR_COLLIDES;
    CObject* b = object(oiB);
    b->hoX = 108;  // on the opaque part of both A
    b->hoY = 108;
    EXPECT_TRUE(collides(b));
    EXPECT_EQ(hits.size(), 2u);
    CImageBank& bank = *rh.rhApp->imageBank;
    EXPECT_EQ(bank.firstMask, bank.getImageFromHandle(square)->builtMask());
    EXPECT_EQ(bank.secondMask, bank.getImageFromHandle(corner)->builtMask());
}

TEST_F(ObjectCollision, EmptyCollisionListLeavesTheObjectAPartner) {
    CObject* a = object(oiA);
    CObject* b = object(oiB);
    a->roc->rcSprite->sprFlags |= CSprite::SPR_BOXCOL;
    const std::array<int16_t, 1> empty{-1};
    const std::span<const int16_t> none(empty);
    EXPECT_FALSE(collides(a, &none));
    EXPECT_EQ(a->hoFlags & CObject::HOF_NOCOLLISION, 0);
    const auto pairB = pairOf(oiB);
    const auto pairA = pairOf(oiA);
    const std::span<const int16_t> listB(pairB), listA(pairA);
    EXPECT_TRUE(collides(b, &listA));  // A is still a partner
    EXPECT_TRUE(collides(a, &listB));
    EXPECT_FALSE(collides(a, &listA));  // only its own kind listed: itself is never one
    EXPECT_EQ(a->hoFlags & CObject::HOF_NOCOLLISION, 0);
}

TEST_F(ObjectCollision, BackgroundTestAnswersTheBackdropEventOfTheType) {
    CObject* a = object(oiA);
    CRun& rh = g->run();
    const auto code = static_cast<int32_t>((uint32_t{0xFFF3} << 16) | 2);
    EXPECT_EQ(rh.colMask_TestObject_IXY(a, corner, 0, 1, 1, 290, 290, 0, 1), code);
    EXPECT_EQ(rh.colMask_TestObject_IXY(a, corner, 0, 1, 1, 100, 100, 0, 1), 0);
    // Its bottom rows only: over the wall's top by 4 rows, a foot of 2 rows misses it.
    EXPECT_EQ(rh.colMask_TestObject_IXY(a, corner, 0, 1, 1, 300, 288, 0, 1), code);
    a->ros->rsCreaFlags |= CRSpr::SF_COLBOX;
    EXPECT_EQ(rh.colMask_TestObject_IXY(a, corner, 0, 1, 1, 300, 288, 0, 1), code);
    EXPECT_EQ(rh.colMask_TestObject_IXY(a, corner, 0, 1, 1, 300, 280, 2, 1), 0);
    EXPECT_EQ(rh.colMask_TestObject_IXY(a, corner, 0, 1, 1, 300, 286, 2, 1), code);
}

TEST(NoRepeat, LastingEventFiresOnceAndAgainAfterAGap) {
    CObject ho;
    // Steps: the event is raised in steps 1 to 3, not in step 4, again in step 5.
    const bool raised[] = {true, true, true, false, true, true};
    const bool fires[] = {true, false, false, false, true, false};
    for (size_t step = 0; step < std::size(raised); ++step) {
        ho.rotateNoRepeat();
        if (!raised[step]) continue;
        EXPECT_EQ(checkNoRepeat(0x00050007, ho), fires[step]) << "step " << step + 1;
        EXPECT_FALSE(checkNoRepeat(0x00050007, ho)) << "twice in one step";
        EXPECT_TRUE(step != 0 || checkNoRepeat(0x00060007, ho)) << "another partner";
    }
}

// Many events at once, past the room a record keeps for its first ones: each step raises a
// window of identifiers (some twice) that slides and changes size, and every answer is the one a
// plain pair of sets gives.
TEST(NoRepeat, ManyEventsAnswerAsTwoSets) {
    CObject ho;
    std::set<int32_t> previous, current;
    struct Step {
        int32_t first, count;
    };
    const Step steps[] = {{0, 3},  {0, 6},   {2, 7},  {0, 20}, {5, 20}, {30, 1},
                          {30, 0}, {25, 13}, {0, 40}, {3, 2},  {0, 6},  {6, 6}};
    for (size_t n = 0; n < std::size(steps); ++n) {
        ho.rotateNoRepeat();
        previous = std::move(current);
        current.clear();
        for (int32_t k = 0; k < 2 * steps[n].count; ++k) {
            // Each identifier of the window twice: up the window, then down it.
            const int32_t at = k < steps[n].count ? k : 2 * steps[n].count - 1 - k;
            const int32_t id = (steps[n].first + at) << 16 | 0x0007;
            const bool expected = current.insert(id).second && previous.count(id) == 0;
            EXPECT_EQ(checkNoRepeat(id, ho), expected) << "step " << n << ", event " << k;
        }
        EXPECT_EQ(ho.isAtRest(), current.empty() && previous.empty()) << "step " << n;
    }
}

}  // namespace
