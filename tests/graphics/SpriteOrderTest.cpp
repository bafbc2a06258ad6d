#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "SpriteFixture.h"

using namespace spritefixture;
using S = CSprite;

namespace {

struct SpriteOrder : public ::testing::Test, public SpriteFixture {
    // Clears the changed flags, as a drawn tick leaves them.
    void settle() {
        for (CSprite* s : order()) s->sprFlags &= ~S::SPR_CHANGED;
    }
    int16_t image = addImage(maskfixture::solidRows(10, 10), 5, 5);
};

TEST_F(SpriteOrder, SortedByLayerKeyThenZOrder) {
    CSprite* first = add(0, 0, image, 1, 5);
    CSprite* second = add(0, 0, image, 1, 5);
    CSprite* behind = add(0, 0, image, 1, 2);
    CSprite* upper = add(0, 0, image, 2, 0);
    CSprite* background = add(0, 0, image, 1, 1000, S::SPR_BACKGROUND);
    CSprite* lower = add(0, 0, image, 0, 99);
    EXPECT_EQ(order(), (std::vector<CSprite*>{lower, background, behind, first, second, upper}));
    EXPECT_EQ(background->sprLayer, 2);
    EXPECT_EQ(first->sprLayer, 3);
    EXPECT_EQ(gen.getNSprites(), 6);
}

TEST_F(SpriteOrder, FrontAndBackSwapZOrdersWithinTheLayer) {
    CSprite* other = add(0, 0, image, 0, 1);
    CSprite* a = add(0, 0, image, 1, 1);
    CSprite* b = add(0, 0, image, 1, 2);
    CSprite* c = add(0, 0, image, 1, 3);
    CSprite* next = add(0, 0, image, 2, 1);
    settle();
    gen.moveSpriteToFront(a);
    EXPECT_EQ(order(), (std::vector<CSprite*>{other, b, c, a, next}));
    EXPECT_EQ(zOrders(), (std::vector<int>{1, 1, 2, 3, 1}));
    EXPECT_NE(a->sprFlags & S::SPR_CHANGED, 0);
    gen.moveSpriteToBack(a);
    EXPECT_EQ(order(), (std::vector<CSprite*>{other, a, b, c, next}));
    EXPECT_EQ(zOrders(), (std::vector<int>{1, 1, 2, 3, 1}));
}

TEST_F(SpriteOrder, BeforeAndAfterMoveOnlyWithinALayerAndTheRightWay) {
    CSprite* a = add(0, 0, image, 1, 1);
    CSprite* b = add(0, 0, image, 1, 2);
    CSprite* c = add(0, 0, image, 1, 3);
    CSprite* d = add(0, 0, image, 1, 4);
    CSprite* elsewhere = add(0, 0, image, 0, 1);
    settle();
    gen.moveSpriteBefore(a, b);          // the reference is in front: nothing
    gen.moveSpriteBefore(d, elsewhere);  // another layer: nothing
    gen.moveSpriteAfter(d, a);           // the reference is behind: nothing
    EXPECT_EQ(order(), (std::vector<CSprite*>{elsewhere, a, b, c, d}));
    EXPECT_EQ(a->sprFlags & S::SPR_CHANGED, 0);
    EXPECT_EQ(d->sprFlags & S::SPR_CHANGED, 0);

    gen.moveSpriteBefore(d, b);
    EXPECT_EQ(order(), (std::vector<CSprite*>{elsewhere, a, d, b, c}));
    EXPECT_EQ(zOrders(), (std::vector<int>{1, 1, 2, 3, 4}));
    EXPECT_NE(d->sprFlags & S::SPR_CHANGED, 0);
    gen.moveSpriteAfter(a, c);
    EXPECT_EQ(order(), (std::vector<CSprite*>{elsewhere, d, b, c, a}));
}

TEST_F(SpriteOrder, SwapExchangesPlacesAndZOrders) {
    CSprite* a = add(0, 0, image, 1, 1);
    CSprite* b = add(0, 0, image, 1, 2);
    CSprite* c = add(0, 0, image, 1, 3);
    CSprite* d = add(0, 0, image, 1, 4);
    gen.swapSprites(a, d);  // the two ends
    EXPECT_EQ(order(), (std::vector<CSprite*>{d, b, c, a}));
    EXPECT_EQ(gen.firstSprite, d);
    EXPECT_EQ(gen.lastSprite, a);
    gen.swapSprites(c, b);  // neighbours, given front first
    EXPECT_EQ(order(), (std::vector<CSprite*>{d, c, b, a}));
    EXPECT_EQ(zOrders(), (std::vector<int>{1, 2, 3, 4}));
    gen.swapSprites(b, b);
    EXPECT_EQ(gen.lastSprite->objPrev, b);
    for (CSprite* s = gen.lastSprite; s->objPrev != nullptr; s = s->objPrev)
        EXPECT_EQ(s->objPrev->objNext, s);
}

// A run is relinked in the order given between its neighbours, the list's ends following when
// the run holds them; an order that does not fit the run leaves the list alone.
TEST_F(SpriteOrder, RelinkRunReordersBetweenItsNeighbours) {
    CSprite* a = add(0, 0, image, 1, 1);
    CSprite* b = add(0, 0, image, 1, 2);
    CSprite* c = add(0, 0, image, 1, 3);
    CSprite* d = add(0, 0, image, 1, 4);
    using List = std::vector<CSprite*>;
    struct Case {
        const char* what;
        CSprite *back, *front;
        List order;
        bool done;
        List after;
    };
    const Case cases[] = {
        {"inside", b, c, {c, b}, true, {a, c, b, d}},
        {"from the first", a, b, {b, a}, true, {b, a, c, d}},
        {"to the last", c, d, {d, c}, true, {a, b, d, c}},
        {"the whole list", a, d, {d, c, b, a}, true, {d, c, b, a}},
        {"a run of one", c, c, {c}, true, {a, b, c, d}},
        {"an order too short", a, c, {c, a}, false, {a, b, c, d}},
        {"an order too long", b, c, {c, b, d}, false, {a, b, c, d}},
        {"a front behind the back", c, b, {b, c}, false, {a, b, c, d}},
        {"an empty order", a, a, {}, false, {a, b, c, d}},
    };
    for (const Case& t : cases) {
        gen.relinkRun(gen.firstSprite, gen.lastSprite, List{a, b, c, d});
        EXPECT_EQ(gen.relinkRun(t.back, t.front, t.order), t.done) << t.what;
        EXPECT_EQ(order(), t.after) << t.what;
        EXPECT_EQ(gen.firstSprite, t.after.front()) << t.what;
        EXPECT_EQ(gen.lastSprite, t.after.back()) << t.what;
        for (CSprite* s = gen.lastSprite; s->objPrev != nullptr; s = s->objPrev)
            EXPECT_EQ(s->objPrev->objNext, s) << t.what;
        EXPECT_EQ((std::vector<int>{a->sprZOrder, b->sprZOrder, c->sprZOrder, d->sprZOrder}),
                  (std::vector<int>{1, 2, 3, 4}))
            << t.what;
    }
}

TEST_F(SpriteOrder, SetLayerPutsTheSpriteInFrontOfItsNewLayer) {
    CSprite* a = add(0, 0, image, 0, 1);
    CSprite* b = add(0, 0, image, 2, 7);
    CSprite* c = add(0, 0, image, 3, 1);
    settle();
    gen.setSpriteLayer(a, 0);
    EXPECT_EQ(order(), (std::vector<CSprite*>{a, b, c}));
    EXPECT_EQ(a->sprZOrder, 1);
    EXPECT_NE(a->sprFlags & S::SPR_CHANGED, 0);
    gen.setSpriteLayer(a, 2);
    EXPECT_EQ(order(), (std::vector<CSprite*>{b, a, c}));
    EXPECT_EQ(a->sprZOrder, 8);
    gen.setSpriteLayer(c, 1);  // backwards, into an empty layer
    EXPECT_EQ(order(), (std::vector<CSprite*>{c, b, a}));
    EXPECT_EQ(c->sprZOrder, 1);
    EXPECT_EQ(c->getSpriteLayer(), 1);
}

TEST_F(SpriteOrder, QueriesByLayerAndKind) {
    CSprite* back0 = add(0, 0, image, 0, 1, S::SPR_BACKGROUND);
    CSprite* a = add(0, 0, image, 0, 1);
    CSprite* b = add(0, 0, image, 0, 2);
    CSprite* back1 = add(0, 0, image, 1, 1, S::SPR_BACKGROUND);
    EXPECT_EQ(gen.getFirstSprite(0, 0), a);
    EXPECT_EQ(gen.getFirstSprite(0, 1), back0);
    EXPECT_EQ(gen.getLastSprite(0, 0), b);
    EXPECT_EQ(gen.getFirstSprite(1, 0), nullptr);
    EXPECT_EQ(gen.getFirstSprite(-1, 0), back0);
    EXPECT_EQ(CSpriteGen::getNextSprite(b, 1), back1);
    EXPECT_EQ(CSpriteGen::getNextSprite(b, 3), nullptr);
    EXPECT_EQ(CSpriteGen::getPrevSprite(b, 2), a);
    EXPECT_EQ(CSpriteGen::getPrevSprite(a, 0), nullptr);
    EXPECT_TRUE(CSpriteGen::isSpriteBefore(a, b) && CSpriteGen::isSpriteAfter(back1, b));
}

TEST_F(SpriteOrder, BoundingBoxFollowsHotSpotAngleAndScale) {
    struct Case {
        float angle, scale;
        int flags;
        CRect box;
    };
    const Case cases[] = {
        {0, 1, 0, {95, 95, 105, 105}},   {90, 1, 0, {95, 96, 105, 106}},
        {180, 1, 0, {96, 96, 106, 106}}, {270, 1, 0, {96, 95, 106, 105}},
        {0, 2, 0, {90, 90, 110, 110}},   {0, 1, S::SPR_NOHOTSPOT, {100, 100, 110, 110}},
        {-90, 1, 0, {96, 95, 106, 105}}, {0, -2, 0, {100, 100, 100, 100}},
        {45, 1, 0, {93, 94, 106, 107}},
    };
    for (const Case& c : cases) {
        CSprite* s = add(100, 100, image, 0, 1, c.flags);
        gen.modifSpriteEx(s, 100, 100, image, c.scale, c.scale, false, c.angle, false);
        EXPECT_EQ(s->getSpriteRect(), c.box) << c.angle << " " << c.scale;
        gen.delSpriteFast(s);
    }
    CSprite* s = add(100, 100, image, 0, 1);
    gen.modifSpriteEx(s, 100, 100, image, -2, 1, false, -90, false);
    EXPECT_EQ(s->sprAngle, 270.0f);
    EXPECT_EQ(s->sprScaleX, 0.0f);
    gen.modifSprite(s, 7, 8, 999);  // no such image: a 1 x 1 box at the position
    EXPECT_EQ(s->getSpriteRect(), CRect(7, 8, 8, 9));
}

// A change of position and image keeps the transform the sprite holds: the values the change
// gives are stored as a full change would store them, at the edges of the ranges too, and the
// box of a plain sprite near the 32-bit limits stays at the limits.
TEST_F(SpriteOrder, ChangesKeepOrReplaceTheTransformAsStored) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* name;
        float firstAngle, firstScale;  // the transform set first
        float angle, scale;            // then the change
        int x, y;
        float storedAngle, storedScale;
        bool angleSignBit;
        CRect box;
    };
    // -0.000001 is reduced to 360 (the sum rounds up), which a change to 360 reduces to 0.
    const Case cases[] = {
        {"plain", 0, 1, 0, 1, 100, 100, 0, 1, false, {95, 95, 105, 105}},
        {"minus zero keeps the stored zero",
         0,
         1,
         -0.0f,
         1,
         100,
         100,
         0,
         1,
         false,
         {95, 95, 105, 105}},
        {"stored minus zero", -0.0f, 2, -0.0f, 2, 100, 100, 0, 2, true, {90, 90, 110, 110}},
        {"rounded to 360, then 360",
         -0.000001f,
         1,
         360,
         1,
         100,
         100,
         0,
         1,
         false,
         {95, 95, 105, 105}},
        {"rounded to 360, kept",
         -0.000001f,
         1,
         -0.000001f,
         1,
         100,
         100,
         360,
         1,
         false,
         {95, 96, 105, 106}},
        {"zero scale, again", 0, -1, 0, 0, 100, 100, 0, 0, false, {100, 100, 100, 100}},
        {"near the top limits",
         0,
         1,
         0,
         1,
         kMax - 2,
         kMax - 2,
         0,
         1,
         false,
         {kMax - 7, kMax - 7, kMax, kMax}},
        {"near the bottom limits",
         0,
         1,
         0,
         1,
         kMin + 2,
         kMin + 2,
         0,
         1,
         false,
         {kMin, kMin, kMin + 7, kMin + 7}},
    };
    for (const Case& c : cases) {
        CSprite* s = add(100, 100, image, 0, 1);
        gen.modifSpriteEx(s, 100, 100, image, c.firstScale, c.firstScale, false, c.firstAngle,
                          false);
        gen.modifSpriteEx(s, c.x, c.y, image, c.scale, c.scale, false, c.angle, false);
        EXPECT_EQ(s->sprAngle, c.storedAngle) << c.name;
        EXPECT_EQ(std::signbit(s->sprAngle), c.angleSignBit) << c.name;
        EXPECT_EQ(s->sprScaleX, c.storedScale) << c.name;
        EXPECT_EQ(s->isTransformed(), c.storedAngle != 0 || c.storedScale != 1) << c.name;
        EXPECT_EQ(s->getSpriteRect(), c.box) << c.name;
        gen.delSpriteFast(s);
    }
}

// More sprites change in a tick than the commit's queue first holds, fewer and more than the
// commit fetches ahead for: each one is committed.
TEST_F(SpriteOrder, CommitReachesManyMoreSpritesThanABlock) {
    for (const int count : {700, 2100}) {
        std::vector<CSprite*> sprites;
        for (int i = 0; i < count; ++i) sprites.push_back(add(i, 0, image, 0, i + 1));
        for (int pass = 1; pass <= 2; ++pass) {
            for (CSprite* s : sprites) gen.modifSprite(s, s->sprXnew, pass, image);
            gen.spriteUpdate();
            for (size_t i = 0; i < sprites.size(); ++i) {
                ASSERT_EQ(sprites[i]->sprY, pass) << count << " " << i;
                ASSERT_EQ(sprites[i]->sprY2, pass + 5) << count << " " << i;
                ASSERT_FALSE(sprites[i]->sprCommitQueued) << count << " " << i;
            }
        }
        for (CSprite* s : sprites) gen.delSpriteFast(s);
    }
}

// Sprites changed, freed and made again in their places many times between two commits, across
// more than one block: the queue, which holds one entry for each slot, takes every change (a
// slot is filed once however often it is reused), and the last values are committed.
TEST_F(SpriteOrder, SlotsReusedBetweenCommitsAreCommittedOnce) {
    std::vector<CSprite*> sprites;
    for (int round = 0; round < 6; ++round) {
        for (CSprite* s : sprites) gen.delSpriteFast(s);
        sprites.clear();
        for (int i = 0; i < 300; ++i) sprites.push_back(add(i, 0, image, 0, i + 1));
        for (CSprite* s : sprites) gen.modifSprite(s, s->sprXnew, round + 1, image);
        for (size_t i = 0; i < sprites.size(); i += 3) gen.delSprite(sprites[i]);
    }
    gen.spriteUpdate();
    for (size_t i = 0; i < sprites.size(); ++i) {
        ASSERT_EQ(sprites[i]->sprY, 6) << i;
        ASSERT_EQ(sprites[i]->sprY1, 1) << i;
        ASSERT_FALSE(sprites[i]->sprCommitQueued) << i;
    }
    gen.spriteClear();
    EXPECT_EQ(gen.getNSprites(), 200);
    // The next change is filed again.
    gen.modifSprite(sprites[1], 40, 50, image);
    EXPECT_TRUE(sprites[1]->sprCommitQueued);
    gen.spriteUpdate();
    EXPECT_EQ(sprites[1]->sprX1, 35);
}

// What the commit copies for each kind of sprite: an image sprite its position, box and image;
// a turned one the same, its redraw mark cleared; an owner-drawn one its box but never an image.
TEST_F(SpriteOrder, CommitCopiesWhatEachKindOfSpriteShows) {
    RecordingDrawable owner;
    const int16_t other = addImage(maskfixture::solidRows(4, 6), 1, 2);
    struct Case {
        const char* what;
        bool ownerDrawn;
        float angle;
        int16_t committedImage;
        CRect box;
    };
    const Case cases[] = {
        {"image sprite", false, 0, other, {39, 48, 43, 54}},
        {"turned image sprite", false, 90, other, {38, 48, 44, 52}},
        {"owner-drawn sprite", true, 0, 0, {39, 48, 43, 54}},
    };
    for (const Case& c : cases) {
        CSprite* s = c.ownerDrawn ? gen.addOwnerDrawSprite(0, 0, 5, 5, 0, 2, 0, 0, nullptr, &owner)
                                  : add(10, 10, image, 0, 1);
        gen.modifSpriteEx(s, 10, 10, image, 1, 1, false, c.angle, false);
        gen.spriteUpdate();
        gen.modifSprite(s, 40, 50, other);
        EXPECT_EQ((s->sprFlags & S::SPR_RECALC) != 0, c.angle != 0) << c.what;
        gen.spriteUpdate();
        EXPECT_EQ(s->sprX, 40) << c.what;
        EXPECT_EQ(s->sprY, 50) << c.what;
        EXPECT_EQ(CRect(s->sprX1, s->sprY1, s->sprX2, s->sprY2), c.box) << c.what;
        EXPECT_EQ(s->sprImg, c.committedImage) << c.what;
        EXPECT_EQ(s->sprImgNew, other) << c.what;
        EXPECT_EQ(s->sprFlags & S::SPR_RECALC, 0) << c.what;
        gen.delSpriteFast(s);
    }
}

// Ticks in which every sprite, then few of them, then every one again move, with sprites made
// (in a new block too) and freed along the way: whichever way the commit finds the changes,
// each tick commits the values of that tick and nothing before the update.
TEST_F(SpriteOrder, EachTickCommitsItsChangesHoweverManyMove) {
    struct Tick {
        const char* what;
        size_t moved;  // the first sprites of the list moved this tick
        int made, freed;
    };
    const Tick ticks[] = {
        {"every sprite", 1000, 0, 0},
        {"every sprite again", 1000, 0, 0},
        {"every sprite, more made", 1000, 300, 0},
        {"every sprite, some freed", 1300, 0, 40},
        {"a few", 20, 0, 0},
        {"a few again", 20, 0, 0},
        {"every sprite at last", 1260, 0, 0},
        {"and again", 1260, 5, 5},
    };
    std::vector<CSprite*> sprites;
    for (int i = 0; i < 1000; ++i) sprites.push_back(add(i, 0, image, 0, i + 1));
    gen.spriteUpdate();
    int y = 0;
    for (const Tick& t : ticks) {
        ++y;
        for (int k = 0; k < t.freed; ++k) {
            gen.delSpriteFast(sprites.back());
            sprites.pop_back();
        }
        const size_t moved = std::min(t.moved, sprites.size());
        for (size_t i = 0; i < moved; ++i)
            gen.modifSprite(sprites[i], sprites[i]->sprXnew, y, image);
        for (int k = 0; k < t.made; ++k) sprites.push_back(add(-k, y, image, 0, 5000 + k));
        for (size_t i = 0; i < moved; ++i)
            ASSERT_NE(sprites[i]->sprY, y) << t.what << ": committed early " << i;
        gen.spriteUpdate();
        for (size_t i = 0; i < sprites.size(); ++i) {
            ASSERT_EQ(sprites[i]->sprY, sprites[i]->sprYnew) << t.what << " " << i;
            ASSERT_EQ(sprites[i]->sprY1, sprites[i]->sprYnew - 5) << t.what << " " << i;
            ASSERT_EQ(sprites[i]->sprX2, sprites[i]->sprXnew + 5) << t.what << " " << i;
            ASSERT_FALSE(sprites[i]->sprCommitQueued) << t.what << " " << i;
        }
        EXPECT_EQ(sprites.front()->sprY, y) << t.what;
    }
    EXPECT_EQ(gen.getNSprites(), static_cast<int>(sprites.size()));
}

// The shorter change of a sprite neither scaled nor turned leaves it as the full change does,
// and is taken only where it may be.
TEST_F(SpriteOrder, PlainChangesMatchTheFullChange) {
    RecordingDrawable owner;
    const int16_t other = addImage(maskfixture::solidRows(4, 6), 1, 2);
    struct Case {
        const char* what;
        std::function<CSprite*()> make;
        float scale, angle;
        bool resample;
        bool plain;
    };
    const Case cases[] = {
        {"plain", [&] { return add(10, 10, image, 0, 1); }, 1, 0, false, true},
        {"stored angle -0",
         [&] {
             CSprite* s = add(10, 10, image, 0, 1);
             gen.modifSpriteEx(s, 10, 10, image, 2, 2, false, -0.0f, false);
             gen.modifSpriteEx(s, 10, 10, image, 1, 1, false, -0.0f, false);
             EXPECT_TRUE(std::signbit(s->sprAngle));
             return s;
         },
         1, 0, false, true},
        {"no hot spot", [&] { return add(10, 10, image, 0, 1, S::SPR_NOHOTSPOT); }, 1, 0, false,
         false},
        // The transform's bit is the sprite's own: creation flags that carry it are not kept.
        {"created with the transform's bit",
         [&] { return add(10, 10, image, 0, 1, S::SPR_TRANSFORMED); }, 1, 0, false, true},
        {"resampled", [&] { return add(10, 10, image, 0, 1); }, 1, 0, true, false},
        {"stored resample",
         [&] {
             CSprite* s = add(10, 10, image, 0, 1);
             gen.modifSpriteEx(s, 10, 10, image, 1, 1, true, 0, false);
             return s;
         },
         1, 0, false, false},
        {"scaled", [&] { return add(10, 10, image, 0, 1); }, 2, 0, false, false},
        {"turned", [&] { return add(10, 10, image, 0, 1); }, 1, 90, false, false},
        {"stored turn",
         [&] {
             CSprite* s = add(10, 10, image, 0, 1);
             gen.modifSpriteEx(s, 10, 10, image, 1, 1, false, 90, false);
             return s;
         },
         1, 0, false, false},
        {"owner-drawn",
         [&] { return gen.addOwnerDrawSprite(0, 0, 5, 5, 0, 2, 0, 0, nullptr, &owner); }, 1, 0,
         false, false},
    };
    for (const Case& c : cases) {
        CSprite* full = c.make();
        CSprite* shorter = c.make();
        const int32_t quality = c.resample ? S::SPR_RESAMPLE : 0;
        EXPECT_EQ(
            CSpriteGen::staysPlain(*shorter, S::scaleBits(c.scale, c.scale), c.angle, quality),
            c.plain)
            << c.what;
        gen.modifSpriteEx(full, 40, 50, other, c.scale, c.scale, c.resample, c.angle, false);
        if (c.plain)
            gen.modifPlainSprite(*shorter, 40, 50, other);
        else
            gen.modifSpriteEx(shorter, 40, 50, other, c.scale, c.scale, c.resample, c.angle, false);
        EXPECT_EQ(shorter->getSpriteRect(), full->getSpriteRect()) << c.what;
        EXPECT_EQ(shorter->sprFlags, full->sprFlags) << c.what;
        EXPECT_EQ(shorter->sprImgNew, full->sprImgNew) << c.what;
        EXPECT_EQ(shorter->sprAngle, full->sprAngle) << c.what;
        gen.spriteUpdate();
        EXPECT_EQ(CRect(shorter->sprX1, shorter->sprY1, shorter->sprX2, shorter->sprY2),
                  CRect(full->sprX1, full->sprY1, full->sprX2, full->sprY2))
            << c.what;
        gen.delSpriteFast(full);
        gen.delSpriteFast(shorter);
    }
}

TEST_F(SpriteOrder, PendingValuesWaitForTheUpdate) {
    CSprite* s = add(100, 100, image, 0, 1);
    settle();
    gen.modifSprite(s, 120, 130, image);
    EXPECT_EQ(s->sprX, 100);
    EXPECT_EQ(s->sprX1, 95);
    EXPECT_NE(s->sprFlags & S::SPR_CHANGED, 0);
    gen.spriteUpdate();
    EXPECT_EQ(s->sprX, 120);
    EXPECT_EQ(s->sprY1, 125);
    // Unchanged values leave the sprite alone.
    settle();
    gen.modifSpriteEx(s, 120, 130, image, 1, 1, false, 0, false);
    EXPECT_EQ(s->sprFlags & S::SPR_CHANGED, 0);
}

// The commit visits the sprites changed since the last one: every one of many moved sprites,
// the last values of a sprite changed twice, and a sprite made in the place of one freed after
// its change.
TEST_F(SpriteOrder, CommitReachesEverySpriteChangedSinceTheLast) {
    std::vector<CSprite*> sprites;
    for (int i = 0; i < 40; ++i) sprites.push_back(add(i, 0, image, 0, i + 1));
    gen.spriteUpdate();
    for (CSprite* s : sprites) gen.modifSprite(s, s->sprX + 100, 7, image);
    gen.modifSprite(sprites[3], 1, 2, image);
    CSprite* gone = sprites[5];
    gen.delSpriteFast(gone);
    CSprite* reused = add(50, 60, image, 0, 99);
    ASSERT_EQ(reused, gone) << "the freed place is taken again";
    gen.modifSprite(reused, 51, 61, image);
    gen.spriteUpdate();
    for (int i = 0; i < 40; ++i) {
        if (i == 3 || i == 5) continue;
        EXPECT_EQ(sprites[static_cast<size_t>(i)]->sprX, i + 100) << i;
        EXPECT_EQ(sprites[static_cast<size_t>(i)]->sprY, 7) << i;
    }
    EXPECT_EQ(sprites[3]->sprX, 1);
    EXPECT_EQ(sprites[3]->sprY, 2);
    EXPECT_EQ(reused->sprX, 51);
    EXPECT_EQ(reused->sprY1, 56);
    // Showing every sprite again commits the whole list.
    gen.activeSprite(nullptr, 1, CRect());
    gen.spriteUpdate();
    EXPECT_EQ(reused->sprX, 51);
}

// The passes skip the list when nothing is pending; each change made after a quiet pass still
// reaches the next one.
TEST_F(SpriteOrder, ChangesAfterAQuietPassAreCommitted) {
    RecordingDrawable owner;
    struct Case {
        const char* what;
        std::function<void(CSpriteGen&, CSprite*)> change;
        int x, x1, x2;
    };
    const Case cases[] = {
        {"moved", [&](CSpriteGen& g, CSprite* s) { g.modifSprite(s, 20, 0, image); }, 20, 15, 25},
        {"scaled",
         [&](CSpriteGen& g, CSprite* s) {
             g.modifSpriteEx(s, 10, 0, image, 2, 1, false, 0, false);
         },
         10, 0, 20},
        {"scaled alone", [](CSpriteGen& g, CSprite* s) { g.setSpriteScale(s, 2, 1, false); }, 10, 0,
         20},
    };
    for (const Case& c : cases) {
        CSprite* s = add(10, 0, image, 0, 1);
        gen.spriteUpdate();
        gen.spriteUpdate();  // nothing pending
        c.change(gen, s);
        gen.spriteUpdate();
        EXPECT_EQ(s->sprX, c.x) << c.what;
        EXPECT_EQ(s->sprX1, c.x1) << c.what;
        EXPECT_EQ(s->sprX2, c.x2) << c.what;
        gen.delSpriteFast(s);
    }
    CSprite* box = gen.addOwnerDrawSprite(0, 0, 5, 5, 0, 2, 0, 0, nullptr, &owner);
    gen.spriteUpdate();
    gen.spriteClear();
    gen.spriteUpdate();
    gen.modifOwnerDrawSprite(box, 1, 2, 30, 40);
    gen.spriteUpdate();
    EXPECT_EQ(box->sprX2, 30);
    EXPECT_EQ(box->sprY2, 40);
    gen.delSprite(box);
    gen.spriteClear();
    EXPECT_EQ(gen.getNSprites(), 0) << "a deletion after a quiet clear";
    EXPECT_EQ(owner.kills, 1);
}

TEST_F(SpriteOrder, InkDecidesInvisibility) {
    CSprite* s = add(0, 0, image, 0, 1);
    struct Step {
        int ink, param;
        bool invisible;
    };
    const Step steps[] = {{1, 128, true},
                          {9, 0, true},
                          {1, 0, false},
                          {1, 127, false},
                          {0x1000, 0x00FFFFFF, true},
                          {0x1000, 0x01FFFFFF, false}};
    for (const Step& step : steps) {
        gen.modifSpriteEffect(s, step.ink, step.param, -1);
        EXPECT_EQ((s->sprFlags & S::SPR_INVISIBLE) != 0, step.invisible)
            << step.ink << " " << step.param;
    }
}

TEST_F(SpriteOrder, HidingShowingAndDeleting) {
    RecordingDrawable owner;
    CSprite* s = add(0, 0, image, 0, 1, S::SPR_STATIC | S::SPR_COLLIDES);
    settle();
    gen.showSprite(s, false);
    EXPECT_EQ(s->sprFlags & (S::SPR_HIDDEN | S::SPR_CHANGED), S::SPR_HIDDEN);
    gen.showSprite(s, true);
    EXPECT_EQ(s->sprFlags & (S::SPR_HIDDEN | S::SPR_CHANGED), S::SPR_CHANGED);

    CSprite* drawn = gen.addOwnerDrawSprite(0, 0, 5, 5, 0, 2, 0, S::SPR_COLLIDES, nullptr, &owner);
    CSprite* quiet = gen.addOwnerDrawSprite(0, 0, 5, 5, 0, 3, 0, S::SPR_NOKILL, nullptr, &owner);
    gen.delSprite(s);
    gen.delSprite(drawn);
    gen.delSprite(quiet);
    EXPECT_EQ(s->sprFlags & S::SPR_COLLIDES, 0);
    EXPECT_EQ(gen.getNSprites(), 3);
    gen.spriteClear();
    EXPECT_EQ(gen.getNSprites(), 0);
    EXPECT_EQ(owner.kills, 1);
    CSprite* fast = gen.addOwnerDrawSprite(0, 0, 5, 5, 0, 2, 0, 0, nullptr, &owner);
    gen.delSpriteFast(fast);
    EXPECT_EQ(owner.kills, 1);
    EXPECT_EQ(gen.firstSprite, nullptr);
    EXPECT_EQ(gen.lastSprite, nullptr);
}

TEST_F(SpriteOrder, KilledSpritesAreReusedWithoutNewStorage) {
    std::vector<CSprite*> first;
    for (int i = 0; i < 300; ++i) first.push_back(add(i, 0, image, 0, i));
    for (CSprite* s : first) gen.delSprite(s);
    gen.spriteClear();
    std::vector<CSprite*> second;
    for (int i = 0; i < 300; ++i) second.push_back(add(i, 0, image, 0, i));
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    EXPECT_EQ(first, second);
}

TEST_F(SpriteOrder, OwnerDrawSpritesTakeTheOwnersInk) {
    RecordingDrawable owner;
    const SpriteInk ink{1, 64, 3};
    auto* object = reinterpret_cast<CObject*>(&owner);  // only stored, never used
    CSprite* s = gen.addOwnerDrawSprite(1, 2, 11, 12, 0, 1, 0, 0xB, object, &owner, &ink);
    EXPECT_EQ(s->sprEffect, 1);
    EXPECT_EQ(s->sprEffectParam, 64);
    EXPECT_EQ(s->sprEffectShader, 3);
    EXPECT_EQ(s->sprFlags, S::SPR_STATIC | S::SPR_OWNERDRAW | S::SPR_CHANGED);
    CSprite* plain = gen.addOwnerDrawSprite(1, 2, 11, 12, 0, 1, 0, 0, nullptr, &owner, &ink);
    EXPECT_EQ(plain->sprEffect, 0x10000000);
    EXPECT_EQ(plain->sprEffectShader, -1);
}

}  // namespace

// A commit of an image sprite takes its image, position and box together, the fields around
// them left as they were, both when the changes are filed and when nearly every slot changed
// and the commit walks the blocks; until then the committed values are the old ones.
TEST_F(SpriteOrder, CommitTakesImagePositionAndBoxAlone) {
    const int16_t wide = addImage(maskfixture::solidRows(8, 20), 3, 2);
    std::vector<CSprite*> sprites;
    for (int i = 0; i < 1000; ++i) sprites.push_back(add(i, 0, image, 2, i + 1));
    gen.spriteUpdate();
    for (int tick = 1; tick <= 3; ++tick) {
        const int16_t shown = tick % 2 != 0 ? wide : image;
        const int16_t before = tick % 2 != 0 ? image : wide;
        for (CSprite* s : sprites) gen.modifSprite(s, s->sprXnew + 1, tick, shown);
        ASSERT_EQ(sprites[7]->sprImg, before) << tick;
        ASSERT_EQ(sprites[7]->sprY, tick - 1) << tick;
        gen.spriteUpdate();
        for (size_t i = 0; i < sprites.size(); ++i) {
            const CSprite& s = *sprites[i];
            const int x = static_cast<int>(i) + tick;
            const CRect box = shown == wide ? CRect(x - 3, tick - 2, x + 5, tick + 18)
                                            : CRect(x - 5, tick - 5, x + 5, tick + 5);
            ASSERT_EQ(s.sprImg, shown) << tick << " " << i;
            ASSERT_EQ(s.sprImgNew, shown) << tick << " " << i;
            ASSERT_EQ(CRect(s.sprX, s.sprY, s.sprX, s.sprY), CRect(x, tick, x, tick)) << i;
            ASSERT_EQ(CRect(s.sprX1, s.sprY1, s.sprX2, s.sprY2), box) << tick << " " << i;
            ASSERT_EQ(s.getSpriteRect(), box) << tick << " " << i;
            ASSERT_EQ(s.sprLayer, 5) << tick << " " << i;
            ASSERT_FALSE(s.sprCommitQueued) << tick << " " << i;
        }
    }
}

// A manager without an image bank makes sprites that the tick's plain change never takes
// (it reads the bank): their changes give a pixel box at the position, as any change does
// without an image; a sprite of a bank takes it.
TEST_F(SpriteOrder, SpritesWithoutABankTakeTheGeneralChange) {
    const uint64_t unit = S::scaleBits(1, 1);
    EXPECT_FALSE(CSpriteGen::staysPlain(CSprite(), unit, 0, 0));
    EXPECT_TRUE(CSpriteGen::staysPlain(CSprite(&bank()), unit, 0, 0));
    CSpriteGen bankless(nullptr, &app.app);
    CSprite* s = bankless.addSprite(10, 20, image, 0, 1, 0, 0, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(CSpriteGen::staysPlain(*s, unit, 0, 0));
    bankless.modifSprite(s, 30, 40, image);
    EXPECT_EQ(s->getSpriteRect(), CRect(30, 40, 31, 41));
    bankless.spriteUpdate();
    EXPECT_EQ(CRect(s->sprX1, s->sprY1, s->sprX2, s->sprY2), CRect(30, 40, 31, 41));
    EXPECT_TRUE(CSpriteGen::staysPlain(*add(0, 0, image, 0, 1), unit, 0, 0));
}
