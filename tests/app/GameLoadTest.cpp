// A whole generated game loads, and each of its frames loads on demand, field by field.
#include "GameLoadTest.h"

#include <gtest/gtest.h>

#include "app/CDefCounter.h"
#include "app/COCBackground.h"
#include "app/COI.h"
#include "app/COIList.h"
#include "app/CObjectCommon.h"
#include "graphics/CImageBank.h"
#include "movements/CAnim.h"
#include "movements/CAnimDir.h"
#include "movements/CMoveDef.h"

using namespace gametest;

namespace {

// The game is built and loaded but no frame is started, so what is checked here is the state the
// constructor's load alone leaves behind. Definitions and images have to be absent at this point,
// because the frame tests rely on a start being what brings them in.
TEST(GameLoad, WholeGameLoadsDirectoryFramesAndBanksWithoutDefinitions) {
    Game game(makeGame().build());
    CRunApp& app = game.app();
    EXPECT_EQ(app.frameMaxIndex, 4);
    // makeGame adds its frames in index order, so their file offsets must strictly rise; a
    // repeated or swapped offset would make a start read another frame's chunks.
    for (int i = 1; i < 4; ++i) EXPECT_LT(app.frameOffsets[i - 1], app.frameOffsets[i]);
    COIList& ois = game.ois();
    ASSERT_EQ(ois.oiMaxIndex, 6);
    // Rows follow the handle order of makeGame. Type 1 goes with addBackdrop, 2 with addActive and
    // 7 with addCounter.
    const struct {
        Oi handle;
        const char* name;
        int16_t type;
    } expected[] = {{Ground, "Ground", 1}, {Hero, "Hero", 2},   {Enemy, "Enemy", 2},
                    {Score, "Score", 7},   {Ghost, "Ghost", 2}, {Sky, "Sky", 1}};
    for (const auto& e : expected) {
        const COI* oi = ois.getOIFromHandle(e.handle);
        ASSERT_NE(oi, nullptr) << e.name;
        EXPECT_EQ(oi->oiName, e.name);
        EXPECT_EQ(oi->oiType, e.type) << e.name;
        // The directory must leave an offset behind even though the definition itself stays
        // unread, since a later frame start needs it to find the data.
        EXPECT_NE(oi->oiFileOffset, 0u) << e.name;
        EXPECT_EQ(oi->oiOC, nullptr) << e.name << ": read before a frame needs it";
    }
    // Six handles are known from the bank while no image is held yet: images come in when a
    // started frame needs them.
    EXPECT_EQ(app.imageBank->getNHandlesReel(), 6);
    EXPECT_EQ(app.imageBank->getNImages(), 0);
}

// Ghost is written with load flag 0x1 in every case, so what varies is the second header's option
// word and its place in the file. Bit 0x1 there permits the flag, but it has to be read before the
// object directory, where the flag is kept or dropped.
TEST(GameLoad, LoadOnCallFlagKeptOnlyWhenTheSecondHeaderAllowsItFirst) {
    const struct {
        const char* what;
        uint16_t options2;
        bool late;
        bool kept;
    } cases[] = {
        {"not allowed", 0, false, false},
        {"allowed", 0x1, false, true},
        {"allowed by a header after the directory", 0x1, true, false},
    };
    for (const auto& c : cases) {
        Game game(makeGame(c.options2, c.late).build());
        // The option word must arrive even from the late header. That shows the third case loses
        // the flag through chunk order and not through a missing value.
        EXPECT_EQ(game.app().hdr2Options2, c.options2) << c.what;
        const COI* ghost = game.ois().getOIFromHandle(Ghost);
        EXPECT_EQ((ghost->oiFlags & COI::OIF_LOADONCALL) != 0, c.kept) << c.what;
        // Without the flag the active's image is loaded with its frame.
        ASSERT_TRUE(game.start(1)) << game.log;
        // Image 4 belongs to Ghost alone, which frame 1 places. With the flag kept it stays out of
        // the bank, as no object has been created yet; with the flag dropped the start loads it.
        EXPECT_EQ(game.app().imageBank->getImageFromHandle(4) != nullptr, !c.kept) << c.what;
    }
}

TEST(GameLoad, FirstFrameReadsEveryChunkFieldByField) {
    Game game(makeGame().build());
    ASSERT_TRUE(game.start(0)) << game.log;
    const CRunFrame& f = *game.frame;
    EXPECT_EQ(f.frameName, "Title");
    EXPECT_EQ(f.leWidth, 640);
    EXPECT_EQ(f.leHeight, 480);
    EXPECT_EQ(f.leBackground, 0x00332211);
    EXPECT_EQ(f.leFlags, 0x8000u);
    EXPECT_EQ(f.leEditWinWidth, 640);
    EXPECT_EQ(f.leEditWinHeight, 480);
    EXPECT_EQ(f.m_wRandomSeed, 42);
    EXPECT_EQ(f.m_dwMvtTimerBase, 7);
    // These two values are the mobile options pair {1, 0x3} of makeGame, in that order.
    EXPECT_EQ(f.joystick, 1);
    EXPECT_EQ(f.iPhoneOptions, 0x3);
    EXPECT_EQ(f.maxObjects, 300);
    EXPECT_EQ(f.effect, 13u);
    EXPECT_EQ(f.effectParam, 5u);
    EXPECT_EQ(f.effectIndex, 0);
    EXPECT_EQ(f.effectData, (std::vector<int32_t>{1, 2}));

    ASSERT_EQ(f.nLayers, 2);
    const CLayer& back = *f.layers[0];
    const CLayer& front = *f.layers[1];
    EXPECT_EQ(back.pName, "Back");
    EXPECT_EQ(front.pName, "Front");
    // Coefficients are stored as 16.16 fixed point: 0x8000 / 0x10000 gives 0.5.
    EXPECT_DOUBLE_EQ(front.xCoef, 0.5);
    EXPECT_EQ(front.effect, 13u);
    EXPECT_EQ(front.effectParam, 9u);
    EXPECT_EQ(front.effectData, (std::vector<int32_t>{4, 5}));
    // The back layer's effect record carries no parameters, so its list must stay empty and not
    // pick up the {4, 5} of the front layer.
    EXPECT_TRUE(back.effectData.empty());

    // Level objects by layer, backdrops first; each layer names its backdrops.
    const struct {
        Oi oi;
        int32_t x, y;
        int16_t layer, type;
    } placed[] = {
        {Ground, 0, 464, 0, 1}, {Hero, 100, 200, 0, 2}, {Sky, 0, 0, 1, 1}, {Score, 10, 10, 1, 7}};
    // makeGame places Score, Hero, Ground, Sky, yet the list is expected as Ground, Hero, Sky,
    // Score. The count is asserted first because the loop indexes the list directly.
    ASSERT_EQ(f.LOList->nIndex, 4);
    for (size_t i = 0; i < 4; ++i) {
        const CLO& lo = f.LOList->list[i];
        // Handles match positions in the ordered list, not the order of the place calls.
        EXPECT_EQ(lo.loHandle, static_cast<int16_t>(i));
        EXPECT_EQ(lo.loOiHandle, placed[i].oi) << i;
        EXPECT_EQ(lo.loX, placed[i].x) << i;
        EXPECT_EQ(lo.loY, placed[i].y) << i;
        EXPECT_EQ(lo.loLayer, placed[i].layer) << i;
        EXPECT_EQ(lo.loType, placed[i].type) << i;
    }
    EXPECT_EQ(back.nFirstLOIndex, 0);
    EXPECT_EQ(back.nBkdLOs, 1);
    // Ground and Hero take entries 0 and 1 for the back layer, so the front layer begins at 2 with
    // Sky as its one backdrop.
    EXPECT_EQ(front.nFirstLOIndex, 2);
    EXPECT_EQ(front.nBkdLOs, 1);
    EXPECT_EQ(f.getMaskBits(), 0x1);  // the ground is an obstacle on the first layer
}

TEST(GameLoad, FrameStartReadsThePlacedDefinitionsFieldByField) {
    Game game(makeGame().build());
    ASSERT_TRUE(game.start(0)) << game.log;
    COIList& ois = game.ois();

    // The cast also checks that the type in the directory chose the right definition class; a
    // different class would give null and stop the test before the fields are read.
    auto* ground = dynamic_cast<COCBackground*>(ois.getOIFromHandle(Ground)->oiOC.get());
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->ocObstacleType, 1);
    EXPECT_EQ(ground->ocColMode, 1);
    EXPECT_EQ(ground->ocCx, 64);
    EXPECT_EQ(ground->ocCy, 16);
    EXPECT_EQ(ground->ocImage, 0);

    auto* hero = dynamic_cast<CObjectCommon*>(ois.getOIFromHandle(Hero)->oiOC.get());
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->ocMovements, nullptr);
    ASSERT_EQ(hero->ocMovements->moveList.size(), 1u);
    EXPECT_EQ(hero->ocMovements->moveList[0]->mvType, 0);
    EXPECT_EQ(hero->ocMovements->moveList[0]->mvMoveAtStart, 1);
    ASSERT_NE(hero->ocAnimations, nullptr);
    ASSERT_EQ(hero->ocAnimations->ahAnimMax, 1);
    const CAnimDir* stopped = hero->ocAnimations->ahAnims[0]->anDirs[0].get();
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->adMaxSpeed, 50);
    EXPECT_EQ(stopped->adMinSpeed, 50);  // the stopped animation plays at one speed
    EXPECT_EQ(stopped->adFrames, (std::vector<int16_t>{1, 2}));

    auto* score = dynamic_cast<CObjectCommon*>(ois.getOIFromHandle(Score)->oiOC.get());
    ASSERT_NE(score, nullptr);
    // A counter keeps its range in a nested object of the definition, hence the second cast.
    // Initial value 5 and maximum 99 come from the addCounter call.
    auto* range = dynamic_cast<CDefCounter*>(score->ocObject.get());
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->ctInit, 5);
    EXPECT_EQ(range->ctMaxi, 99);

    // The images of the placed definitions are in the bank, the others are not.
    for (int16_t image = 0; image < 6; ++image) {
        // Ground uses image 0, Hero 1 and 2, Sky 5. Images 3 and 4 belong to Enemy and Ghost,
        // which frame 0 does not place.
        const bool needed = image == 0 || image == 1 || image == 2 || image == 5;
        EXPECT_EQ(game.app().imageBank->getImageFromHandle(image) != nullptr, needed) << image;
    }
}

// One application serves all four starts, in the order 3, 1, 2, 0, so values left over from the
// previous frame would show up. For example, frame 2 must report 0 objects right after frame 1
// reported 500, and frame 0 must return to an empty virtual rectangle. A seed of -1 is expected
// wherever makeGame sets none.
TEST(GameLoad, FramesLoadOnDemandInAnyOrder) {
    const struct {
        int index;
        const char* name;
        int32_t width, height;
        int32_t levelObjects;
        int16_t seed, maxObjects;
        CRect virtualRect;
    } frames[] = {
        {3, "", 640, 480, 2, -1, 500, CRect()},
        {1, "Level", 2000, 600, 4, -1, 500, CRect(0, 0, 2000, 600)},
        {2, "Scores", 640, 480, 1, -1, 0, CRect()},  // no events chunk
        {0, "Title", 640, 480, 4, 42, 300, CRect()},
    };
    Game game(makeGame().build());
    for (const auto& e : frames) {
        ASSERT_TRUE(game.start(e.index)) << game.log;
        const CRunFrame& f = *game.frame;
        EXPECT_EQ(f.description(), e.name) << e.index;
        EXPECT_EQ(f.leWidth, e.width) << e.index;
        EXPECT_EQ(f.leHeight, e.height) << e.index;
        EXPECT_EQ(f.LOList->nIndex, e.levelObjects) << e.index;
        EXPECT_EQ(f.m_wRandomSeed, e.seed) << e.index;
        EXPECT_EQ(f.maxObjects, e.maxObjects) << e.index;
        EXPECT_EQ(f.leVirtualRect.right, e.virtualRect.right) << e.index;
        EXPECT_EQ(f.leVirtualRect.bottom, e.virtualRect.bottom) << e.index;
    }
}

}  // namespace
