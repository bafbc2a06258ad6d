// Moving from frame to frame of a generated game: definitions are read, kept or freed as each
// frame needs them, load-on-call actives count their images at creation, and a frame start
// reads nothing of what the frame does not use.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "GameLoadTest.h"
#include "app/CChunk.h"
#include "app/COI.h"
#include "app/COIList.h"
#include "graphics/CImageBank.h"

using namespace gametest;

namespace {

TEST(GameLoadFrameChange, DefinitionsAreReadKeptAndFreedAsFramesNeedThem) {
    const struct {
        int frame;
        std::set<int16_t> loaded;
        std::set<int16_t> kept;  // the same definition as in the frame before
        std::set<int16_t> current;
        std::set<int16_t> images;
    } steps[] = {
        {0, {Ground, Hero, Score, Sky}, {}, {Hero, Score}, {0, 1, 2, 5}},
        {1, {Ground, Hero, Enemy, Ghost}, {Ground, Hero}, {Hero, Enemy, Ghost}, {0, 1, 2, 3, 4}},
        {2, {Score}, {}, {Score}, {}},
        {3, {Hero, Enemy}, {}, {Hero, Enemy}, {1, 2, 3}},
        {3, {Hero, Enemy}, {Hero, Enemy}, {Hero, Enemy}, {1, 2, 3}},  // the same frame again
    };
    Game game(makeGame().build());
    COIList& ois = game.ois();
    std::map<int16_t, const COC*> before;
    for (const auto& step : steps) {
        ASSERT_TRUE(game.start(step.frame)) << game.log;
        std::map<int16_t, const COC*> now;
        for (int16_t h = 0; h < ois.oiMaxHandle; ++h) {
            const COI* oi = ois.getOIFromHandle(h);
            EXPECT_EQ(oi->oiOC != nullptr, step.loaded.count(h) == 1)
                << "frame " << step.frame << ", object info " << h;
            EXPECT_EQ(ois.oiLoaded[static_cast<size_t>(h)] != 0, oi->oiOC != nullptr);
            if (oi->oiOC) now[h] = oi->oiOC.get();
            if (step.kept.count(h)) {
                EXPECT_EQ(now[h], before[h]) << "frame " << step.frame << ", " << h;
            }
        }
        std::set<int16_t> current;
        for (COI* oi = ois.getFirstOI(); oi; oi = ois.getNextOI()) current.insert(oi->oiHandle);
        EXPECT_EQ(current, step.current) << "frame " << step.frame;
        EXPECT_EQ(ois.getNextOI(), nullptr);
        std::set<int16_t> images;
        for (int16_t image = 0; image < 6; ++image)
            if (game.app().imageBank->getImageFromHandle(image)) images.insert(image);
        EXPECT_EQ(images, step.images) << "frame " << step.frame;
        before = now;
    }
}

TEST(GameLoadFrameChange, KeptDefinitionKeepsItsChangesAndAReReadOneStartsAfresh) {
    Game game(makeGame().build());
    ASSERT_TRUE(game.start(0)) << game.log;
    COI* hero = game.ois().getOIFromHandle(Hero);
    hero->oiOC->ocCx = 77;  // a change made while frame 0 runs
    ASSERT_TRUE(game.start(1)) << game.log;
    EXPECT_EQ(hero->oiOC->ocCx, 77);
    ASSERT_TRUE(game.start(2)) << game.log;
    EXPECT_EQ(hero->oiOC, nullptr);
    ASSERT_TRUE(game.start(3)) << game.log;
    ASSERT_NE(hero->oiOC, nullptr);
    EXPECT_EQ(hero->oiOC->ocCx, 0);
}

TEST(GameLoadFrameChange, ReloadRequestReadsAKeptDefinitionAgain) {
    Game game(makeGame().build());
    ASSERT_TRUE(game.start(0)) << game.log;
    COI* hero = game.ois().getOIFromHandle(Hero);
    hero->oiOC->ocCx = 77;
    game.ois().setToReload(Hero);
    ASSERT_TRUE(game.start(1)) << game.log;
    EXPECT_EQ(hero->oiOC->ocCx, 0);
    EXPECT_EQ(hero->oiLoadFlags & COI::OILF_TORELOAD, 0);
}

TEST(GameLoadFrameChange, LoadOnCallActiveCountsItsImagesOnceWhenCreated) {
    Game game(makeGame(0x1).build());
    ASSERT_TRUE(game.start(1)) << game.log;
    CImageBank& images = *game.app().imageBank;
    COI* ghost = game.ois().getOIFromHandle(Ghost);
    ASSERT_NE(ghost->oiOC, nullptr);  // the definition is read with the frame
    EXPECT_EQ(ghost->oiLoadFlags & COI::OILF_ELEMENTSLOADED, 0);
    EXPECT_EQ(images.getUseCount(4), 0);
    EXPECT_EQ(images.getImageFromHandle(4), nullptr);

    ghost->loadOnCall(game.app());  // the first object is created
    EXPECT_EQ(images.getUseCount(4), 1);
    const ImageInfo info = images.getImageInfoEx(4, 0, 1, 1);
    EXPECT_TRUE(info.isFound);
    EXPECT_EQ(info.width, 12);
    ghost->loadOnCall(game.app());  // a second instance counts nothing more
    EXPECT_EQ(images.getUseCount(4), 1);

    ghost->discard(game.app());  // the last instance goes
    EXPECT_EQ(images.getUseCount(4), 0);
    EXPECT_EQ(images.getImageFromHandle(4), nullptr);
    // The hero's images, marked by the frame, stay.
    EXPECT_NE(images.getImageFromHandle(1), nullptr);
}

// Overwrites [at, at + size) of the file with 0xFF.
void poison(std::vector<uint8_t>& bytes, uint64_t at, uint64_t size) {
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at),
              bytes.begin() + static_cast<std::ptrdiff_t>(at + size), 0xFF);
}

// Overwrites the data of every inner chunk of the frame at `at`, leaving the chunk headers
// (which the application load walks) alone.
void poisonFrame(std::vector<uint8_t>& bytes, uint64_t at) {
    CFile file = CFile::initWithNSDataNoRelease(bytes);
    file.seek(at);
    for (;;) {
        CChunk chunk;
        if (chunk.readHeader(file) == CChunk::CHUNK_LAST || file.hasError()) return;
        const uint64_t data = file.getFilePointer();
        poison(bytes, data, static_cast<uint64_t>(chunk.chSize));
        file.seek(data + static_cast<uint64_t>(chunk.chSize));
    }
}

TEST(GameLoadFrameChange, FrameStartReadsNothingTheFrameDoesNotUse) {
    const std::vector<uint8_t> clean = makeGame().build();
    Game reference(clean);
    ASSERT_TRUE(reference.start(0)) << reference.log;

    // Spoil every definition that frame 0 does not place and the chunk data of the other
    // frames.
    std::vector<uint8_t> spoilt = clean;
    for (int16_t h : {Enemy, Ghost}) {
        const COI* oi = reference.ois().getOIFromHandle(h);
        poison(spoilt, oi->oiFileOffset, oi->oiDefinitionSize);
    }
    for (int i = 1; i < 4; ++i)
        poisonFrame(spoilt, reference.app().frameOffsets[static_cast<size_t>(i)]);
    Game game(spoilt);
    ASSERT_TRUE(game.start(0)) << game.log;
    EXPECT_EQ(game.frame->LOList->nIndex, 4);
    EXPECT_EQ(game.frame->frameName, "Title");
    for (int16_t image : {0, 1, 2, 5})
        EXPECT_NE(game.app().imageBank->getImageFromHandle(image), nullptr);
    // The spoilt parts were really in the way of the other frames.
    EXPECT_FALSE(game.start(1));
}

}  // namespace
