#include <gtest/gtest.h>

#include "FrameWriters.h"
#include "LoadTestSupport.h"
#include "ObjectWriters.h"
#include "PxtWriter.h"
#include "app/COCBackground.h"
#include "app/COI.h"
#include "app/COIList.h"
#include "app/CRunFrame.h"
#include "base/Log.h"
#include "events/CEventProgram.h"

namespace {

// Object infos of the fixture: 0 an obstacle backdrop collided by rectangle, 1 an active,
// 2 a backdrop that is not placed in the frames, 3 a counter.
std::vector<uint8_t> directory() {
    objw::BackdropRecord obstacle{1, 1, 32, 32, 0};
    objw::BackdropRecord plain{0, 0, 8, 8, 0};
    return objw::objectDirectory({
        objw::objectInfoRun({0, 1, 0, 0, 0, "Wall", objw::backdrop(obstacle)}),
        objw::objectInfoRun({1, 2, 0, 0, 0, "Hero", objw::objectCommon({})}),
        objw::objectInfoRun({2, 1, 0, 0, 0, "Unused", objw::backdrop(plain)}),
        objw::objectInfoRun({3, 7, 0, 0, 0, "Score", objw::objectCommon({})}),
    });
}

std::vector<uint8_t> frame(const std::vector<LevelObjectRecord>& objects, int32_t width = 400) {
    return frameInnerChunks({
        {CRunFrame::CHUNK_FRAMEHEADER, frameHeaderData(width, 300, 0, 0)},
        {CRunFrame::CHUNK_FRAMELAYERS, layersData({LayerRecord{}, LayerRecord{}})},
        {CRunFrame::CHUNK_FRAMEINSTANCES, levelObjectsData(objects)},
        {CRunFrame::CHUNK_FRAMEEVENTS, eventsChunkData({}, {})},
    });
}

// An application of two frames: the second places the counter only.
struct App {
    explicit App(int16_t options2 = 0, int32_t secondWidth = 300) {
        PxtWriter w;
        PxtAppHeader h;
        h.gaFlags = 0x10;
        h.widthSetting = 800;
        h.heightSetting = 600;
        w.header = h;
        PxtAppHeader2 h2;
        h2.hdr2Options2 = static_cast<uint16_t>(options2);
        w.header2 = h2;
        w.chunk(CRunApp::CHUNK_OBJECTDEFS, directory());
        w.addFrame(frame({{0, 0, 0, 0, 0, 0, 0}, {1, 1, 10, 10, 0, 0, 1}, {2, 3, 0, 0, 0, 0, 1}}));
        w.addFrame(frame({{0, 3, 0, 0, 0, 0, 1}}, secondWidth));
        loaded = std::make_unique<LoadedApp>(w.build());
        EXPECT_TRUE(loaded->load()) << loaded->log;
    }
    CRunApp& app() { return loaded->app; }
    bool load(CRunFrame& f, int index) {
        testing::internal::CaptureStderr();
        bool ok = f.loadFullFrame(index, &events, 1024, 768);
        log = testing::internal::GetCapturedStderr();
        return ok;
    }
    std::unique_ptr<LoadedApp> loaded;
    CEventProgram events;
    std::string log;
};

TEST(FrameFullLoad, LoadsPlacedDefinitionsAndMarksCurrentObjects) {
    App a;
    CRunFrame f(&a.app());
    ASSERT_TRUE(a.load(f, 0)) << a.log;
    COIList& ois = *a.app().OIList;
    EXPECT_NE(ois.getOIFromHandle(0)->oiOC, nullptr);
    EXPECT_NE(ois.getOIFromHandle(1)->oiOC, nullptr);
    EXPECT_EQ(ois.getOIFromHandle(2)->oiOC, nullptr);  // not placed
    EXPECT_NE(ois.getOIFromHandle(3)->oiOC, nullptr);
    EXPECT_EQ(f.LOList->list[1].loType, 2);
    // The current object infos are the placed objects, not the backdrops.
    EXPECT_EQ(ois.getFirstOI(), ois.getOIFromHandle(1));
    EXPECT_EQ(ois.getNextOI(), ois.getOIFromHandle(3));
    EXPECT_EQ(ois.getNextOI(), nullptr);
    // A smaller frame with the follow flag sets the application's window.
    EXPECT_EQ(a.app().gaCxWin, 400);
    EXPECT_EQ(a.app().gaCyWin, 300);
    EXPECT_EQ(f.maxObjects, 500);
    // Without the option the rectangle collision stays.
    EXPECT_EQ(ois.getOIFromHandle(0)->oiOC->ocColMode, 1);
}

TEST(FrameFullLoad, OptionMakesBackdropObstaclesCollideByMask) {
    App a(0x2);
    CRunFrame f(&a.app());
    ASSERT_TRUE(a.load(f, 0)) << a.log;
    EXPECT_EQ(a.app().OIList->getOIFromHandle(0)->oiOC->ocColMode, 0);
}

TEST(FrameFullLoad, MaskBitsComeFromFirstLayerBackdrops) {
    App a;
    CRunFrame f(&a.app());
    ASSERT_TRUE(a.load(f, 0)) << a.log;
    EXPECT_EQ(f.getMaskBits(), 0x1);
    // A frame whose first level object lies on layer 1 needs no plane.
    f.LOList->list[0].loLayer = 1;
    EXPECT_EQ(f.getMaskBits(), 0);
}

TEST(FrameFullLoad, NextFrameKeepsItsDefinitionsAndFreesTheOthers) {
    App a;
    CRunFrame first(&a.app());
    ASSERT_TRUE(a.load(first, 0)) << a.log;
    COC* counter = a.app().OIList->getOIFromHandle(3)->oiOC.get();
    CRunFrame second(&a.app());
    ASSERT_TRUE(a.load(second, 1)) << a.log;
    COIList& ois = *a.app().OIList;
    EXPECT_EQ(ois.getOIFromHandle(0)->oiOC, nullptr);
    EXPECT_EQ(ois.getOIFromHandle(1)->oiOC, nullptr);
    EXPECT_EQ(ois.getOIFromHandle(3)->oiOC.get(), counter);
    EXPECT_EQ(ois.getFirstOI(), ois.getOIFromHandle(3));
    EXPECT_EQ(ois.getNextOI(), nullptr);
}

TEST(FrameFullLoad, RefusedFrameLeavesDefinitionsAlone) {
    App a(0, 0);
    CRunFrame first(&a.app());
    ASSERT_TRUE(a.load(first, 0)) << a.log;
    CRunFrame second(&a.app());
    // The second frame has width 0: it is refused before its definitions are touched.
    EXPECT_FALSE(a.load(second, 1));
    EXPECT_NE(a.log.find("frame 1: chunk 0x3334"), std::string::npos) << a.log;
    EXPECT_NE(a.app().OIList->getOIFromHandle(1)->oiOC, nullptr);
}

// Handle tables hold highest handle + 1 entries in 16 signed bits: 0x7FFE is the last handle
// they can hold. A file with a larger or negative handle, placed in its frame, is refused with a
// line naming the handle instead of sizing a table from it.
TEST(FrameFullLoad, ObjectInfoHandlesOutsideTheTableRangeAreRefused) {
    struct Case {
        int16_t handle;
        bool loads;
    } cases[] = {{0x7FFE, true}, {0x7FFF, false}, {-1, false}, {-0x8000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        PxtWriter w;
        w.chunk(CRunApp::CHUNK_OBJECTDEFS,
                objw::objectDirectory({objw::objectInfoRun(
                    {c.handle, 7, 0, 0, 0, "Score", objw::objectCommon({})})}));
        w.addFrame(frame({{0, c.handle, 10, 10, 0, 0, 0}}));
        LoadedApp loaded(w.build());
        const auto errors = plog::errorCount();
        ASSERT_EQ(loaded.load(), c.loads) << loaded.log;
        if (!c.loads) {
            EXPECT_GT(plog::errorCount(), errors);
            EXPECT_NE(loaded.log.find("handle " + std::to_string(c.handle) + " outside 0 to 32766"),
                      std::string::npos)
                << loaded.log;
            continue;
        }
        CEventProgram events;
        CRunFrame f(&loaded.app);
        ASSERT_TRUE(f.loadFullFrame(0, &events, 640, 480));
        const COI* oi = loaded.app.OIList->getOIFromHandle(c.handle);
        ASSERT_NE(oi, nullptr);
        EXPECT_NE(oi->oiOC, nullptr);
        EXPECT_EQ(loaded.app.OIList->getFirstOI(), oi);
    }
}

TEST(FrameFullLoad, FrameIndexOutsideTheTableFails) {
    App a;
    for (int index : {-1, 2, 100}) {
        CRunFrame f(&a.app());
        EXPECT_FALSE(a.load(f, index)) << index;
        EXPECT_NE(a.log.find("frame " + std::to_string(index)), std::string::npos) << a.log;
    }
}

}  // namespace
