// The object grid gives object collisions the same hits in the same order as the walk over every
// instance: random layouts of three object infos, with objects moved, resized, made huge, put
// beyond the level, created and destroyed between queries.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <random>
#include <span>
#include <vector>

#include "CollisionFixture.h"
#include "run/CObjInfo.h"

using namespace collfix;

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;

struct ObjectGrid : public ::testing::Test {
    void SetUp() override {
        square = pictureImage(game, solid(8, 8));
        corner = pictureImage(game, openCorner(16));
        for (const char* name : {"A", "B", "C"})
            ois.push_back(game.addActive(name, {square}, 0, true));
        GameFrame f = frameOf(kWidth, kHeight, 1);
        // Objects are made only of the object infos the frame holds: it holds all three.
        for (int16_t oi : ois) f.place(oi, 10, 10);
        game.addFrame(f);
        g = std::make_unique<Game>(game);
        ASSERT_TRUE(g->ok);
    }
    CRun& run() { return g->run(); }
    // The index in the run's object infos of the k-th object info made, as collision lists give it.
    int16_t listIndex(size_t k) {
        return static_cast<int16_t>(run().getOIListFromHandle(ois[k])->oilIndex);
    }
    std::vector<CObject*> live() {
        std::vector<CObject*> out;
        for (auto& ho : run().rhObjectList)
            if (ho) out.push_back(ho.get());
        return out;
    }

    void create(std::mt19937& rng) {
        const int16_t oi = ois[rng() % ois.size()];
        const int n = run().f_CreateObject(-1, oi, static_cast<int32_t>(rng() % kWidth),
                                           static_cast<int32_t>(rng() % kHeight), 0, 0, 0, -1);
        if (n >= 0) run().getObject(n)->roc->rcImage = rng() % 4 == 0 ? corner : square;
    }
    // A tick gives new objects their sprites; then every object shows its image and collides,
    // half of them by box.
    void settle(std::mt19937& rng) {
        g->h->tick();
        for (auto& ho : run().rhObjectList) {
            if (!ho || !ho->roc) continue;
            showImage(*ho);
            if (!ho->roc->rcSprite) continue;
            ho->roc->rcSprite->sprFlags |= CSprite::SPR_COLLIDES;
            if (rng() % 2 == 0)
                ho->roc->rcSprite->sprFlags |= CSprite::SPR_BOXCOL;
            else
                ho->roc->rcSprite->sprFlags &= ~CSprite::SPR_BOXCOL;
        }
    }
    // Changes through the paths that say so: moves (some beyond the level), sizes (some huge),
    // creations and destructions.
    void mutate(std::mt19937& rng) {
        for (CObject* ho : live()) {
            switch (rng() % 10) {
                case 0:
                    ho->setPosition(static_cast<int32_t>(rng() % 900) - 130,
                                    static_cast<int32_t>(rng() % 700) - 110);
                    break;
                case 1:
                    ho->setPosition(ho->hoX + static_cast<int32_t>(rng() % 9) - 4, ho->hoY + 3);
                    break;
                case 2:
                    ho->setWidth(static_cast<int32_t>(rng() % 40));
                    break;
                case 3:
                    ho->setHeight(rng() % 8 == 0 ? 2000 : static_cast<int32_t>(rng() % 40));
                    break;
                case 4:
                    if (rng() % 3 == 0) run().f_KillObject(ho->hoNumber, false);
                    break;
                case 5:
                    // Moved by its own step, then through the collision pass.
                    ho->hoX += 5;
                    run().newHandle_Collisions(ho);
                    break;
                default:
                    break;
            }
        }
        for (int i = static_cast<int>(rng() % 12); i > 0; --i) create(rng);
    }

    using Hits = std::vector<std::vector<CObject*>>;
    // Every object's hits with each collision list, in the grid's way or the walk's.
    Hits allHits(bool grid) {
        run().rhObjectGridMinObjects = grid ? 0 : INT32_MAX;
        auto pair = [this](int16_t oi) {
            return std::array<int16_t, 2>{
                oi, static_cast<int16_t>(run().getOIListFromHandle(oi)->oilIndex)};
        };
        const auto a = pair(ois[0]), b = pair(ois[1]), c = pair(ois[2]);
        const std::vector<std::vector<int16_t>> lists{{a[0], a[1], -1},
                                                      {c[0], c[1], a[0], a[1], -1},
                                                      {b[0], b[1], b[0], b[1], c[0], c[1], -1}};
        Hits out;
        for (auto& ho : run().rhObjectList) {
            if (!ho || !ho->roc) continue;
            for (size_t k = 0; k <= lists.size(); ++k) {
                std::vector<CObject*> hits;
                const std::span<const int16_t> span = k < lists.size()
                                                          ? std::span<const int16_t>(lists[k])
                                                          : std::span<const int16_t>();
                run().objectAllCol_IXY(ho.get(), ho->roc->rcImage, 0, 1, 1, ho->hoX, ho->hoY,
                                       k < lists.size() ? &span : nullptr, hits);
                out.push_back(hits);
            }
        }
        return out;
    }

    GameWriter game;
    int16_t square = 0, corner = 0;
    std::vector<int16_t> ois;
    std::unique_ptr<Game> g;
};

TEST_F(ObjectGrid, SameHitsInTheSameOrderAsTheWalk) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        for (int i = 0; i < 60 + static_cast<int>(seed * 7); ++i) create(rng);
        size_t total = 0;
        for (int round = 0; round < 6; ++round) {
            settle(rng);
            allHits(true);  // the grid files everything
            mutate(rng);    // and follows the changes from here
            const Hits byGrid = allHits(true);
            const Hits byWalk = allHits(false);
            ASSERT_EQ(byGrid, byWalk) << "seed " << seed << " round " << round;
            for (const auto& h : byWalk) total += h.size();
        }
        EXPECT_GT(total, 0u) << "seed " << seed;  // the layouts do collide
        for (auto& ho : run().rhObjectList)
            if (ho) run().f_KillObject(ho->hoNumber, false);
    }
}

// Wide objects filed in several cells, and huge ones in the overflow list, stepping a few pixels
// at a time: most steps keep their cells and only change the rectangles they are filed with,
// some cross into other cells, and objects leave and join in between.
TEST_F(ObjectGrid, SmallStepsOfObjectsInSeveralCells) {
    std::mt19937 rng(7);
    // A tick shows every object at its image's size: then they are widened.
    auto settleWide = [&] {
        settle(rng);
        for (CObject* ho : live())
            ho->setWidth(rng() % 16 == 0 ? 900 : 20 + static_cast<int32_t>(rng() % 60));
    };
    for (int i = 0; i < 120; ++i) create(rng);
    settleWide();
    allHits(true);
    for (int round = 0; round < 25; ++round) {
        for (CObject* ho : live()) {
            if (rng() % 40 == 0)
                run().f_KillObject(ho->hoNumber, false);
            else
                ho->setPosition(ho->hoX + static_cast<int32_t>(rng() % 7) - 3,
                                ho->hoY + static_cast<int32_t>(rng() % 7) - 3);
        }
        if (round % 5 == 4) {
            for (int i = 0; i < 4; ++i) create(rng);
            settleWide();
        }
        ASSERT_EQ(allHits(true), allHits(false)) << "round " << round;
    }
}

// Objects 3 and 4 cells a side (cells of the small images' size), whose item positions the grid
// keeps apart from their slot's entry, stepping across cells, shrinking to 2 x 2 cells or fewer
// and growing again, destroyed and made in between.
TEST_F(ObjectGrid, StepsOfObjectsSpanningThreeAndFourCells) {
    std::mt19937 rng(11);
    auto resize = [&](CObject& ho) {
        ho.setWidth(static_cast<int32_t>(rng() % 130));
        ho.setHeight(static_cast<int32_t>(rng() % 130));
    };
    for (int i = 0; i < 150; ++i) create(rng);
    settle(rng);
    allHits(true);  // the cells are laid out for the images' size
    for (CObject* ho : live()) resize(*ho);
    for (int round = 0; round < 30; ++round) {
        for (CObject* ho : live()) {
            const uint32_t r = rng() % 20;
            if (r == 0)
                run().f_KillObject(ho->hoNumber, false);
            else if (r < 4)
                resize(*ho);
            else
                ho->setPosition(ho->hoX + static_cast<int32_t>(rng() % 19) - 9,
                                ho->hoY + static_cast<int32_t>(rng() % 19) - 9);
        }
        if (round % 6 == 5) {
            for (int i = 0; i < 8; ++i) create(rng);
            settle(rng);
            for (CObject* ho : live()) resize(*ho);
        }
        ASSERT_EQ(allHits(true), allHits(false)) << "round " << round;
    }
}

// An object info with many objects for the level's cells is filed in cells of its own; it gives
// them up when most of its objects are gone, and another takes its own. The hits stay the walk's
// through every change: objects of every size (some huge) step, are made in bulk and destroyed.
TEST_F(ObjectGrid, ObjectInfosWithManyObjectsInCellsOfTheirOwn) {
    std::mt19937 rng(5);
    auto createOf = [&](size_t info, int count) {
        for (int i = 0; i < count; ++i) {
            const int n = run().f_CreateObject(-1, ois[info], static_cast<int32_t>(rng() % kWidth),
                                               static_cast<int32_t>(rng() % kHeight), 0, 0, 0, -1);
            if (n >= 0) run().getObject(n)->roc->rcImage = rng() % 4 == 0 ? corner : square;
        }
    };
    auto reshape = [&] {
        for (CObject* ho : live())
            if (rng() % 8 == 0)
                ho->setWidth(rng() % 30 == 0 ? 900 : static_cast<int32_t>(rng() % 70));
    };
    auto own = [this](size_t info) {
        return run().objectGrid().hasOwnCells(*run().getOIListFromHandle(ois[info]));
    };
    auto check = [&](int round) {
        settle(rng);
        reshape();
        allHits(true);  // the grid follows the new counts
        for (CObject* ho : live())
            if (rng() % 3 != 0)
                ho->setPosition(ho->hoX + static_cast<int32_t>(rng() % 41) - 20,
                                ho->hoY + static_cast<int32_t>(rng() % 41) - 20);
        ASSERT_EQ(allHits(true), allHits(false)) << "round " << round;
    };
    // A crowds the level, B and C are few.
    createOf(0, 260);
    createOf(1, 20);
    createOf(2, 12);
    for (int round = 0; round < 4; ++round) check(round);
    EXPECT_TRUE(own(0));
    EXPECT_FALSE(own(1));
    // Most of A goes and B crowds the level.
    for (CObject* ho : live())
        if (ho->hoOi == ois[0] && rng() % 10 != 0) run().f_KillObject(ho->hoNumber, false);
    createOf(1, 240);
    for (int round = 4; round < 10; ++round) {
        if (round % 2 == 1) createOf(2, 60);  // C grows by steps past the threshold
        check(round);
    }
    EXPECT_FALSE(own(0));
    EXPECT_TRUE(own(1));
    EXPECT_TRUE(own(2));
}

// Crowds that gather in one cell and scatter again: a cell's items outgrow their room many times
// over (moving to longer runs while the others keep theirs), shrink as objects leave, and take
// objects from other cells, with objects destroyed and made in between.
TEST_F(ObjectGrid, CrowdsGatheringInOneCellAndScattering) {
    std::mt19937 rng(23);
    for (int i = 0; i < 180; ++i) create(rng);
    settle(rng);
    allHits(true);
    for (int round = 0; round < 12; ++round) {
        // Most objects gather about one point (a different one each round), the rest scatter.
        const int32_t cx = static_cast<int32_t>(rng() % kWidth),
                      cy = static_cast<int32_t>(rng() % kHeight);
        for (CObject* ho : live()) {
            const uint32_t r = rng() % 16;
            if (r == 0)
                run().f_KillObject(ho->hoNumber, false);
            else if (r < 4)
                ho->setPosition(static_cast<int32_t>(rng() % kWidth),
                                static_cast<int32_t>(rng() % kHeight));
            else
                ho->setPosition(cx + static_cast<int32_t>(rng() % 5) - 2,
                                cy + static_cast<int32_t>(rng() % 5) - 2);
        }
        if (round % 3 == 2) {
            for (int i = 0; i < 30; ++i) create(rng);
            settle(rng);
        }
        ASSERT_EQ(allHits(true), allHits(false)) << "round " << round;
    }
}

// Objects written behind the grid's back (here the position fields) are found again from the
// next tick on.
TEST_F(ObjectGrid, UnannouncedMovesAreCaughtNextTick) {
    std::mt19937 rng(99);
    for (int i = 0; i < 80; ++i) create(rng);
    settle(rng);
    allHits(true);
    for (auto& ho : run().rhObjectList)
        if (ho) ho->hoX = static_cast<int32_t>(rng() % kWidth);
    settle(rng);
    EXPECT_EQ(allHits(true), allHits(false));
}

// An object asks about places other than its own (a movement trying where a step would take
// it) right after it moved: the grid files it where it is, not where it asked about, so that the
// queries after it meet it at its place. Each object steps and asks in turn, once through the
// grid and once through the walk from the same positions.
TEST_F(ObjectGrid, AskingAboutAnotherPlaceLeavesTheAskerWhereItIs) {
    std::mt19937 rng(5);
    for (int i = 0; i < 150; ++i) create(rng);
    settle(rng);
    for (CObject* ho : live()) ho->setWidth(24 + static_cast<int32_t>(rng() % 40));
    allHits(true);
    struct Offset {
        int32_t dx, dy;
    };
    const Offset offsets[] = {{6, 0}, {0, -9}, {-30, 14}, {70, 70}, {0, 0}};
    std::vector<int32_t> steps;
    for (int round = 0; round < 8; ++round)
        for (const Offset& off : offsets) {
            const std::vector<CObject*> objects = live();
            steps.clear();
            for (size_t k = 0; k < 2 * objects.size(); ++k)
                steps.push_back(static_cast<int32_t>(rng() % 11) - 5);
            std::vector<std::array<int32_t, 2>> start;
            for (CObject* ho : objects) start.push_back({ho->hoX, ho->hoY});
            auto stepAndAsk = [&](bool grid) {
                run().rhObjectGridMinObjects = grid ? 0 : INT32_MAX;
                for (size_t k = 0; k < objects.size(); ++k)
                    objects[k]->setPosition(start[k][0], start[k][1]);
                std::vector<std::vector<CObject*>> out;
                for (size_t k = 0; k < objects.size(); ++k) {
                    CObject& ho = *objects[k];
                    ho.setPosition(ho.hoX + steps[2 * k], ho.hoY + steps[2 * k + 1]);
                    std::vector<CObject*> hits;
                    run().objectAllCol_IXY(&ho, ho.roc->rcImage, 0, 1, 1, ho.hoX + off.dx,
                                           ho.hoY + off.dy, nullptr, hits);
                    out.push_back(hits);
                }
                return out;
            };
            const auto byGrid = stepAndAsk(true);
            const auto byWalk = stepAndAsk(false);
            ASSERT_EQ(byGrid, byWalk) << "round " << round << " offset " << off.dx << "," << off.dy;
        }
}

// Collision lists that name object infos in every way a list can: pairs whose index names no
// object info (past the list of object infos, or negative) before, between and after the others,
// an object info named twice, the end before the last pairs, and no object info at all. The grid
// asks about each object info named in turn, as the walk does.
TEST_F(ObjectGrid, CollisionListsNamingObjectInfosInEveryWay) {
    std::mt19937 rng(11);
    for (int i = 0; i < 120; ++i) create(rng);
    settle(rng);
    allHits(true);
    const int16_t a = ois[0], b = ois[1], c = ois[2];
    const auto past = static_cast<int16_t>(run().rhOiList.size());
    const std::vector<std::vector<int16_t>> lists{
        {a, past, b, listIndex(1), -1},
        {c, listIndex(2), a, -3, a, listIndex(0), -1},
        {b, listIndex(1), b, listIndex(1), a, past},
        {c, listIndex(2), -1, a, listIndex(0), -1},
        {a, past, b, -1, -1},
        {a, listIndex(0), b},
    };
    for (int round = 0; round < 3; ++round) {
        mutate(rng);
        settle(rng);
        size_t total = 0;
        for (size_t k = 0; k < lists.size(); ++k) {
            const std::span<const int16_t> list(lists[k]);
            for (CObject* ho : live()) {
                std::vector<CObject*> byGrid, byWalk;
                for (auto* hits : {&byGrid, &byWalk}) {
                    run().rhObjectGridMinObjects = hits == &byGrid ? 0 : INT32_MAX;
                    run().objectAllCol_IXY(ho, ho->roc->rcImage, 0, 1, 1, ho->hoX, ho->hoY, &list,
                                           *hits);
                }
                ASSERT_EQ(byGrid, byWalk) << "round " << round << " list " << k;
                total += byWalk.size();
            }
        }
        EXPECT_GT(total, 0u) << "round " << round;  // the lists do meet objects
    }
}

// Consecutive queries whose lists begin alike: the same handle with the index of another object
// info, the same pair in another list, a list rewritten in place between two queries, and first
// pairs that name nothing. Each query names the object info its first pair's index gives, as the
// walk reads it, whatever the query before named.
TEST_F(ObjectGrid, EachQueryReadsItsListsFirstPairAgain) {
    std::mt19937 rng(23);
    for (int i = 0; i < 120; ++i) create(rng);
    settle(rng);
    allHits(true);
    const int16_t a = ois[0], b = ois[1];
    const auto past = static_cast<int16_t>(run().rhOiList.size());
    std::vector<int16_t> rewritten{a, listIndex(0), -1, -1};
    const std::vector<std::vector<int16_t>> lists{
        {a, listIndex(0), -1, -1}, {a, listIndex(1), -1, -1}, {a, listIndex(0), -1, -1},
        {b, listIndex(0), -1, -1}, {-1, listIndex(0)},        {a, past, a, listIndex(1), -1, -1},
    };
    for (int round = 0; round < 2; ++round) {
        mutate(rng);
        settle(rng);
        size_t total = 0;
        for (CObject* ho : live()) {
            // All of an object's queries through the grid one after the other, then through the
            // walk (whose queries leave the grid to check every slot again).
            auto ask = [&](bool grid) {
                run().rhObjectGridMinObjects = grid ? 0 : INT32_MAX;
                std::vector<std::vector<CObject*>> out;
                for (size_t k = 0; k < lists.size() + 2; ++k) {
                    // The rewritten list is asked about twice in a row, naming A, then B.
                    if (k >= lists.size())
                        rewritten[1] = k == lists.size() ? listIndex(0) : listIndex(1);
                    const std::span<const int16_t> list(k < lists.size() ? lists[k] : rewritten);
                    out.emplace_back();
                    run().objectAllCol_IXY(ho, ho->roc->rcImage, 0, 1, 1, ho->hoX, ho->hoY, &list,
                                           out.back());
                }
                return out;
            };
            const auto byGrid = ask(true);
            const auto byWalk = ask(false);
            ASSERT_EQ(byGrid, byWalk) << "round " << round;
            for (const auto& hits : byWalk) total += hits.size();
        }
        EXPECT_GT(total, 0u) << "round " << round;  // the lists do meet objects
    }
}

// Two squares one to nine pixels apart on each axis, inside the level, beyond it and across its
// border: squares that share an edge or a corner are not hits, one pixel of overlap on both axes
// is, on every side, the same through the grid as through the walk.
TEST_F(ObjectGrid, EdgesThatTouchDoNotMeetOnEverySide) {
    std::mt19937 rng(3);
    settle(rng);
    std::vector<CObject*> pair = live();
    ASSERT_GE(pair.size(), 2u);
    // The others wait far from every place tried.
    for (size_t k = 2; k < pair.size(); ++k) pair[k]->setPosition(-900000, 900000);
    const int32_t side = pair[0]->hoImgWidth;
    ASSERT_EQ(side, 8);
    const std::array<int32_t, 2> places[] = {
        {300, 200}, {-50000, -70000}, {kWidth + 90000, 40}, {kWidth - 4, kHeight - 4}};
    for (const auto& [x, y] : places)
        for (int32_t dy = -side - 1; dy <= side + 1; ++dy)
            for (int32_t dx = -side - 1; dx <= side + 1; ++dx) {
                pair[0]->setPosition(x, y);
                pair[1]->setPosition(x + dx, y + dy);
                const Hits byGrid = allHits(true);
                const Hits byWalk = allHits(false);
                ASSERT_EQ(byGrid, byWalk) << x << "," << y << " apart " << dx << "," << dy;
                std::vector<CObject*> hits;
                run().objectAllCol_IXY(pair[0], pair[0]->roc->rcImage, 0, 1, 1, x, y, nullptr,
                                       hits);
                const bool meet = std::abs(dx) < side && std::abs(dy) < side;
                EXPECT_EQ(hits, meet ? std::vector<CObject*>{pair[1]} : std::vector<CObject*>{})
                    << dx << "," << dy;
            }
}

// A moved object asking about its own place right away (the one change since the last query),
// at rectangles about the edges of the level and of the cells: from one pixel before the level
// to one past it, one to five cells wide (the widest in the overflow list), no pixel wide, and
// back inside. Squares overlap it by one pixel on every side; the asker finds the same of them
// as the walk does, and each of them finds the asker where it now is.
TEST_F(ObjectGrid, AskerAtTheEdgesOfTheLevelAndOfTheCells) {
    std::mt19937 rng(17);
    for (int i = 0; i < 8; ++i) create(rng);
    settle(rng);
    std::vector<CObject*> objects = live();
    ASSERT_GE(objects.size(), 9u);
    for (CObject* ho : objects) {
        ho->roc->rcImage = square;
        ho->roc->rcSprite->sprFlags |= CSprite::SPR_BOXCOL;
    }
    settle(rng);
    for (CObject* ho : objects) ho->roc->rcSprite->sprFlags |= CSprite::SPR_BOXCOL;
    CObject& asker = *objects[0];
    const std::span<CObject*> squares(objects.begin() + 1, 8);
    const int32_t side = squares[0]->hoImgWidth;
    ASSERT_EQ(side, 8);
    struct Span {
        int32_t start, size;
    };
    // Along either axis: the level's first and last pixels, a cell's first and last (cells are
    // a power of two, 32 or more, a side), and spans of 4 and 5 cells of 32 and of 64.
    const Span spans[] = {{-1, 8},  {0, 8},   {0, 1},    {31, 2},   {32, 32},  {33, 31},
                          {0, 128}, {0, 129}, {64, 256}, {64, 257}, {-1, 130}, {200, 0},
                          {-5, 1},  {-1, 1},  {100, 96}, {5, 160}};
    const std::array<int32_t, 2> level{kWidth, kHeight};
    // The spans at the level's far side too: ending at its last pixel, and one past it.
    auto along = [&](int axis) {
        std::vector<Span> out(std::begin(spans), std::end(spans));
        for (const Span& s : spans) {
            out.push_back({level[axis] - s.size, s.size});
            out.push_back({level[axis] - s.size + 1, s.size});
        }
        return out;
    };
    const std::vector<Span> xs = along(0), ys = along(1);
    size_t total = 0;
    for (size_t k = 0; k < xs.size() * ys.size(); k += 5) {
        const Span x = xs[k % xs.size()], y = ys[k / xs.size()];
        SCOPED_TRACE(::testing::Message()
                     << "x " << x.start << "+" << x.size << " y " << y.start << "+" << y.size);
        // The squares overlap the rectangle by one pixel, at its corners and its sides' middles.
        const int32_t xAt[] = {x.start - side + 1, x.start + x.size / 2, x.start + x.size - 1};
        const int32_t yAt[] = {y.start - side + 1, y.start + y.size / 2, y.start + y.size - 1};
        for (size_t n = 0, i = 0; n < 9; ++n) {
            if (n == 4) continue;  // the middle is the rectangle's
            squares[i++]->setPosition(xAt[n % 3] + squares[0]->hoImgXSpot,
                                      yAt[n / 3] + squares[0]->hoImgYSpot);
        }
        asker.setWidth(x.size);
        asker.setHeight(y.size);
        allHits(true);  // every change but the asker's move is filed
        asker.setPosition(x.start + asker.hoImgXSpot, y.start + asker.hoImgYSpot);
        std::vector<CObject*> byGrid, byWalk;
        for (auto* hits : {&byGrid, &byWalk}) {
            run().rhObjectGridMinObjects = hits == &byGrid ? 0 : INT32_MAX;
            run().objectAllCol_IXY(&asker, asker.roc->rcImage, 0, 1, 1, asker.hoX, asker.hoY,
                                   nullptr, *hits);
        }
        ASSERT_EQ(byGrid, byWalk);
        ASSERT_EQ(allHits(true), allHits(false));
        total += byWalk.size();
    }
    EXPECT_GT(total, 0u);  // the squares do meet the asker
}

}  // namespace
