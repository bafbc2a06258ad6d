/*
 * Feeds the object directory with bytes built by the test writers and checks parsing, refusal of
 * malformed data, loading per frame and counting of images. preLoad reads headers, names and
 * effects and notes where the definitions lie; load goes back to the same file for the definitions
 * a frame asks for. Tests of image counts therefore run preLoad, a frame and then the marking,
 * which a counting bank records by handle. Handles may have gaps while indices follow the order in
 * the file, and several tests use differing numbers to keep the two apart.
 */
#include <gtest/gtest.h>

#include <map>

#include "ObjectWriters.h"
#include "PxtWriter.h"
#include "app/COCBackground.h"
#include "app/COIList.h"
#include "app/CObjectCommon.h"
#include "base/CFile.h"
#include "base/Log.h"

namespace {

using objw::Bytes;
using objw::ObjectInfoRecord;

// An image bank that counts uses by handle, with the snapshot of loading on call.
class CountingBank : public IImageUseCounts {
  public:
    // `snapshot` is the state at the last copyUseCount, against which unloadLoaded measures what
    // was counted since.
    std::map<int16_t, int> useCount, snapshot;
    int loadUnloadedCalls = 0;
    int16_t enumerate(int16_t handle) override {
        ++useCount[handle];
        return -1;
    }
    void copyUseCount() override { snapshot = useCount; }
    void loadUnloaded() override { ++loadUnloadedCalls; }
    // Turns the uses counted since the snapshot into uses given back: a count of 1 that was copied
    // and then marked again to 2 becomes 1 - (2 - 1) = 0. The snapshot takes the same value, so a
    // second call changes nothing.
    void unloadLoaded() override {
        for (auto& [handle, count] : useCount) {
            const int before = snapshot[handle];
            if (count != before) count = snapshot[handle] = before - (count - before);
        }
    }
};

// One animation with a single entry showing the given image handles, wrapped as the content of a
// definition chunk. Marking such an object should count exactly these handles.
Bytes activeWithImages(std::vector<int16_t> frames) {
    std::map<int, objw::AnimRecord> anims;
    anims[0][0] = {.frames = frames};
    objw::ObjectCommonRecord rec;
    rec.animations = objw::animationBlock(1, anims);
    return objw::objectCommon(rec);
}

// A directory read from its chunk data; the same bytes serve as the application file.
struct Directory {
    explicit Directory(const std::vector<ObjectInfoRecord>& ois, bool unicode = false) {
        std::vector<Bytes> runs;
        for (const auto& oi : ois) runs.push_back(objw::objectInfoRun(oi, unicode));
        file = CFile::initWithNSData(objw::objectDirectory(runs));
        // Must come before preLoad: the names are read in the width the file is set to, which has
        // to match the width the runs were written in.
        file.setUnicode(unicode);
        ok = list.preLoad(file);
    }
    // Loads the definitions of one frame placing the given handles.
    bool frame(std::initializer_list<int> handles) {
        // The order matters: the wishes of the previous frame are dropped before the new handles
        // are marked, and load then acts on the marks. Setting them first would lose them.
        list.resetToLoad();
        for (int h : handles) list.setToLoad(h);
        // The list keeps offsets into the file, not the definitions' bytes, so the same file has
        // to be passed again.
        return list.load(file);
    }
    CFile file;
    COIList list;
    bool ok = false;
};

TEST(COIList, DirectoryMapsHandlesToObjectInfos) {
    Directory dir({{.handle = 0, .type = 1, .name = "Floor", .definition = objw::backdrop({})},
                   {.handle = 5,
                    .type = 2,
                    .flags = 0x5,
                    .inkEffect = 0x1001,
                    .inkEffectParam = -2,
                    .name = "Hero",
                    .definition = activeWithImages({1}),
                    .effect = objw::EffectRecord{.index = 3, .values = {10, -20}}},
                   {.handle = 2, .type = 7, .name = "Score"}});
    ASSERT_TRUE(dir.ok);
    const COIList& list = dir.list;
    // Both limits are one past the last: three infos give 3, and the highest handle, 5, gives 6.
    // The handle table thus has six slots, with -1 at 1, 3 and 4, which no info uses.
    EXPECT_EQ(list.oiMaxIndex, 3);
    EXPECT_EQ(list.oiMaxHandle, 6);
    EXPECT_EQ(list.oiHandleToIndex, (std::vector<int16_t>{0, -1, 2, -1, -1, 1}));
    EXPECT_EQ(list.oiToLoad, std::vector<uint8_t>(6, 0));
    EXPECT_EQ(list.oiLoaded, std::vector<uint8_t>(6, 0));

    COI* hero = list.getOIFromHandle(5);
    // Hero has handle 5 but stands second in the file, hence index 1.
    ASSERT_EQ(hero, list.getOIFromIndex(1));
    EXPECT_EQ(hero->oiHandle, 5);
    EXPECT_EQ(hero->oiType, 2);
    EXPECT_EQ(hero->oiFlags, 0x5);
    EXPECT_EQ(hero->oiInkEffect, 0x1001);
    EXPECT_EQ(hero->oiInkEffectParam, -2);
    EXPECT_EQ(hero->oiName, "Hero");
    EXPECT_EQ(hero->oiIndexEffect, 3);
    EXPECT_EQ(hero->oiEffectData, (std::vector<int32_t>{10, -20}));
    // The exact offsets depend on how the writer lays out the chunks. Non-zero means that the
    // object has such a chunk; Score, written without them, keeps 0.
    EXPECT_NE(hero->oiEffectOffset, 0u);
    EXPECT_NE(hero->oiFileOffset, 0u);
    // preLoad notes where the definition is but does not read it.
    EXPECT_EQ(hero->oiOC, nullptr);
    EXPECT_EQ(hero->oiLoadFlags, 0);

    COI* score = list.getOIFromHandle(2);
    EXPECT_EQ(score->oiName, "Score");
    EXPECT_EQ(score->oiFileOffset, 0u);
    EXPECT_EQ(score->oiEffectOffset, 0u);
    EXPECT_TRUE(score->oiEffectData.empty());

    // Handle 1 is a gap inside the table, 6 lies just past its end and -1 before its start; all
    // three must answer null.
    EXPECT_EQ(list.getOIFromHandle(1), nullptr);
    EXPECT_EQ(list.getOIFromHandle(6), nullptr);
    EXPECT_EQ(list.getOIFromHandle(-1), nullptr);
    EXPECT_EQ(list.getOIFromIndex(3), nullptr);
}

TEST(COIList, LoadOnCallIsKeptForActivesOnly) {
    Directory dir({{.handle = 0, .type = 3, .flags = 0x3}, {.handle = 1, .type = 2, .flags = 0x3}});
    ASSERT_TRUE(dir.ok);
    // Bit 0x1 asks for loading on call. It is dropped from the type 3 object while reading and
    // stays on the type 2 object, and 0x2 survives in both.
    EXPECT_EQ(dir.list.getOIFromHandle(0)->oiFlags, 0x2);
    EXPECT_EQ(dir.list.getOIFromHandle(1)->oiFlags, 0x3);
    dir.list.clearLoadOnCall();
    EXPECT_EQ(dir.list.getOIFromHandle(1)->oiFlags, 0x2);
}

TEST(COIList, EffectWithoutValuesKeepsItsIndex) {
    Directory dir({{.handle = 0, .effect = objw::EffectRecord{.index = 4}}});
    ASSERT_TRUE(dir.ok);
    const COI* oi = dir.list.getOIFromHandle(0);
    EXPECT_EQ(oi->oiIndexEffect, 4);
    // The chunk exists even though it carries no values, so its offset is noted.
    EXPECT_NE(oi->oiEffectOffset, 0u);
    EXPECT_TRUE(oi->oiEffectData.empty());
}

TEST(COIList, EmptyDirectoryHasNoTables) {
    Directory dir({});
    ASSERT_TRUE(dir.ok);
    EXPECT_EQ(dir.list.oiMaxHandle, 0);
    EXPECT_TRUE(dir.list.oiHandleToIndex.empty());
    EXPECT_EQ(dir.list.getOIFromHandle(0), nullptr);
    // Handle 0 has no slot in the empty tables, so asking for it is ignored, and a frame with
    // nothing to load counts as a success.
    EXPECT_TRUE(dir.frame({0}));
}

TEST(COIList, RunChunksBeforeTheHeaderOrUnknownAreSkipped) {
    ObjectInfoRecord oi{.handle = 3, .type = 2};
    ByteWriter name;
    name.string("Early");
    // A name, a definition and an unknown chunk come before the header, when there is no object to
    // give them to. Were they kept, the name would be "Early" and the definition offset would not
    // be 0.
    Bytes run;
    for (const Bytes& c :
         {objw::chunk(objw::kNameChunk, name.bytes),
          objw::chunk(objw::kDefinitionChunk, Bytes(70, 0)), objw::chunk(0x1234, Bytes(5, 9)),
          objw::chunk(objw::kHeaderChunk, objw::objectInfoHeader(oi)),
          objw::chunk(objw::kNameChunk, {}), objw::chunk(objw::kLastChunk, {})})
        run.insert(run.end(), c.begin(), c.end());
    CFile file = CFile::initWithNSData(objw::objectDirectory({run}));
    COIList list;
    ASSERT_TRUE(list.preLoad(file));
    const COI* read = list.getOIFromHandle(3);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->oiName, "");
    EXPECT_EQ(read->oiFileOffset, 0u);
    // Skipped chunks must be passed over by their full size, which leaves the reader exactly at
    // the end.
    EXPECT_EQ(file.getFilePointer(), file.length());
}

TEST(COIList, UnicodeNames) {
    Directory dir({{.handle = 0, .name = "Ünïcode ★"}}, true);
    ASSERT_TRUE(dir.ok);
    EXPECT_EQ(dir.list.getOIFromHandle(0)->oiName, "Ünïcode ★");
}

TEST(COIList, MalformedDirectoriesFailWithALogLine) {
    const Bytes header = objw::objectInfoHeader({.handle = 1});
    // Joins chunks as given, so that a case can leave out the header or the end chunk, or put them
    // in the wrong order.
    auto run = [](std::initializer_list<Bytes> chunks) {
        Bytes out;
        for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
        return out;
    };
    const Bytes last = objw::chunk(objw::kLastChunk, {});
    Bytes badEffectCount = objw::effectData({.index = 1, .values = {1}});
    // The number of values lies at offset 4: the chunk carries one value and claims two.
    objw::patch32(badEffectCount, 4, 2);
    Bytes negativeEffectCount = badEffectCount;
    objw::patch32(negativeEffectCount, 4, -1);
    Bytes oversized = objw::chunk(objw::kNameChunk, Bytes(4, 'a'));
    // In a whole chunk, offset 4 holds the size of the content: 1000 is claimed where four bytes
    // follow.
    objw::patch32(oversized, 4, 1000);
    Bytes negativeSize = objw::chunk(0x1111, Bytes(4, 0));
    objw::patch32(negativeSize, 4, -8);
    Bytes negativeCount(4);
    objw::patch32(negativeCount, 0, -1);
    Bytes hugeCount(4);
    // The count comes first in a directory, so four bytes are enough for these two cases. 40000 is
    // above 32767, the largest index the int16_t handle table can hold.
    objw::patch32(hugeCount, 0, 40000);
    Bytes countBeyondRuns = objw::objectDirectory({objw::objectInfoRun({.handle = 1})});
    objw::patch32(countBeyondRuns, 0, 2);

    struct Case {
        const char* what;
        Bytes data;
    };
    const Case cases[] = {
        {"negative count", negativeCount},
        {"count above the 16-bit range", hugeCount},
        {"count beyond the runs", countBeyondRuns},
        {"negative handle",
         objw::objectDirectory({run(
             {objw::chunk(objw::kHeaderChunk, objw::objectInfoHeader({.handle = -2})), last})})},
        {"duplicate handle", objw::objectDirectory({objw::objectInfoRun({.handle = 1}),
                                                    objw::objectInfoRun({.handle = 1})})},
        {"effect before header",
         objw::objectDirectory({run({objw::chunk(objw::kEffectChunk, objw::effectData({})),
                                     objw::chunk(objw::kHeaderChunk, header), last})})},
        {"effect values beyond the chunk",
         objw::objectDirectory({run({objw::chunk(objw::kHeaderChunk, header),
                                     objw::chunk(objw::kEffectChunk, badEffectCount), last})})},
        {"negative effect count",
         objw::objectDirectory(
             {run({objw::chunk(objw::kHeaderChunk, header),
                   objw::chunk(objw::kEffectChunk, negativeEffectCount), last})})},
        {"short header chunk",
         objw::objectDirectory({run(
             {objw::chunk(objw::kHeaderChunk, Bytes(header.begin(), header.end() - 1)), last})})},
        {"chunk beyond the data",
         objw::objectDirectory({run({objw::chunk(objw::kHeaderChunk, header), oversized, last})})},
        {"negative chunk size", objw::objectDirectory({run({objw::chunk(objw::kHeaderChunk, header),
                                                            negativeSize, last})})},
        {"run without header", objw::objectDirectory({run({last})})},
        {"run without end",
         objw::objectDirectory({run({objw::chunk(objw::kHeaderChunk, header)})})},
    };
    for (const Case& c : cases) {
        // The count of errors runs on through the whole program, so it is taken anew before every
        // case and compared, not expected to be a fixed number.
        const auto errors = plog::errorCount();
        CFile file = CFile::initWithNSData(c.data);
        COIList list;
        EXPECT_FALSE(list.preLoad(file)) << c.what;
        EXPECT_GT(plog::errorCount(), errors) << c.what;
    }
}

// Standard base64 without line breaks; padding ends the data.
Bytes fromBase64(std::string_view text) {
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    Bytes out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        const size_t value = alphabet.find(c);
        // The padding sign is not in the alphabet, so it ends the loop; leftover bits that do not
        // fill a byte are dropped.
        if (value == std::string_view::npos) break;
        // Six bits enter per character and eight leave once there are enough. For "TW", 19 and 22
        // make 1238 in 12 bits; shifted right by 4 that is 77, the letter M, and 4 bits wait for
        // the next character. Bits already written stay above and are cut off by the cast to
        // uint8_t.
        bits = (bits << 6) | static_cast<uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<uint8_t>(bits >> count));
        }
    }
    return out;
}

// A directory found by fuzzing: one object info of handle 0x7FFF, one past the handles the
// 16-bit tables can hold. The first byte is the fuzz target's string-width choice.
TEST(COIList, FuzzedDirectoryWithHandle7FFFIsRefused) {
    const Bytes input = fromBase64(
        "CgEAAABEREREIwAAAP9/AAAAIAAAebQ7AAAA/wCBADsAAAAAgQC0AAICAACAAAQAuru+RCMAAAAgAAAAIAAALrQ7"
        "AAAA/wBggQA7AAAAAIEAtAACAgAAgMaAgH9/f39/IwMAAw==");
    ASSERT_EQ(input.size(), 100u);
    CFile file = CFile::initWithNSData(Bytes(input.begin() + 1, input.end()));
    COIList list;
    const auto errors = plog::errorCount();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(list.preLoad(file));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_GT(plog::errorCount(), errors);
    // Other checks could refuse these bytes too, so the text of the log line is needed to show
    // that the handle was the reason.
    EXPECT_NE(log.find("handle 32767 outside 0 to 32766"), std::string::npos) << log;
    // A refused directory must not leave a handle table behind.
    EXPECT_TRUE(list.oiHandleToIndex.empty());
}

TEST(COIList, DefinitionsFollowTheFramesThatPlaceThem) {
    Directory dir({{.handle = 0, .type = 1, .definition = objw::backdrop({.image = 4})},
                   {.handle = 1, .type = 2, .definition = activeWithImages({1})}});
    ASSERT_TRUE(dir.ok);
    COI* hero = dir.list.getOIFromHandle(1);

    ASSERT_TRUE(dir.frame({1}));
    ASSERT_NE(hero->oiOC, nullptr);
    const COC* first = hero->oiOC.get();
    // load turns wishes into results: oiToLoad is back to 0 and oiLoaded tells which definitions
    // are in memory.
    EXPECT_EQ(dir.list.oiLoaded, (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(dir.list.oiToLoad, (std::vector<uint8_t>{0, 0}));
    hero->oiOC->ocCx = 77;  // a change made while the frame runs

    ASSERT_TRUE(dir.frame({1, 0}));
    // The address and the changed field are both checked, since a definition read again would have
    // lost the 77.
    EXPECT_EQ(hero->oiOC.get(), first);  // kept, with its change
    EXPECT_EQ(hero->oiOC->ocCx, 77);
    EXPECT_NE(dir.list.getOIFromHandle(0)->oiOC, nullptr);

    // Hero is not asked for in this frame, so its definition is released. `first` points to
    // nothing valid from here on and must not be used again.
    ASSERT_TRUE(dir.frame({0}));
    EXPECT_EQ(hero->oiOC, nullptr);
    EXPECT_EQ(dir.list.oiLoaded, (std::vector<uint8_t>{1, 0}));

    ASSERT_TRUE(dir.frame({1}));
    ASSERT_NE(hero->oiOC, nullptr);
    EXPECT_EQ(hero->oiOC->ocCx, 0);  // read again from the file
    EXPECT_EQ(dir.list.getOIFromHandle(0)->oiOC, nullptr);
}

TEST(COIList, ReloadRequestReadsTheDefinitionAgain) {
    Directory dir({{.handle = 0, .type = 2, .definition = activeWithImages({1})}});
    ASSERT_TRUE(dir.frame({0}));
    COI* oi = dir.list.getOIFromHandle(0);
    oi->oiOC->ocCx = 5;
    // Set by hand as if the images had been counted, so that the 0 below shows the flag being
    // cleared along with the old definition.
    oi->oiLoadFlags |= COI::OILF_ELEMENTSLOADED;
    // The request is made before frame() and has to outlast the resetToLoad inside it; otherwise
    // the loaded definition would simply be kept.
    dir.list.setToReload(0);
    dir.list.setToReload(9);  // unknown handles are ignored
    ASSERT_TRUE(dir.frame({0}));
    EXPECT_EQ(oi->oiOC->ocCx, 0);
    EXPECT_EQ(oi->oiLoadFlags, 0);
}

TEST(COIList, LoadFailsForMissingOrMalformedDefinitions) {
    Bytes broken = activeWithImages({1});
    // Sends the offset of the animations far past the end of this small definition.
    objw::patch16(broken, objw::ocOffset::animations, 2000);
    Directory dir({{.handle = 0, .type = 2},
                   {.handle = 1, .type = 2, .definition = broken},
                   {.handle = 2, .type = 1, .definition = Bytes(6, 0)},
                   {.handle = 3, .type = 0, .definition = objw::quickBackdrop({})}});
    // Handle 0 has no definition, 1 a broken one and 2 just six bytes, yet the directory is
    // accepted: definitions are not looked at until a frame asks for them.
    ASSERT_TRUE(dir.ok);
    for (int handle : {0, 1, 2}) {
        const auto errors = plog::errorCount();
        EXPECT_FALSE(dir.frame({handle})) << handle;
        EXPECT_GT(plog::errorCount(), errors) << handle;
        EXPECT_EQ(dir.list.getOIFromHandle(handle)->oiOC, nullptr) << handle;
        EXPECT_EQ(dir.list.oiLoaded[static_cast<size_t>(handle)], 0) << handle;
    }
    // The three failures leave the list usable: a sound definition still loads afterwards.
    EXPECT_TRUE(dir.frame({3}));
}

TEST(COIList, CurrentObjectInfosWalkInIndexOrder) {
    Directory dir({{.handle = 4, .type = 2},
                   {.handle = 1, .type = 1},
                   {.handle = 2, .type = 7},
                   {.handle = 0, .type = 3}});
    ASSERT_TRUE(dir.ok);
    COIList& list = dir.list;
    list.resetOICurrent();
    // The frame loader sets only objects (type 2 and up), not backdrops.
    for (int handle : {2, 4}) list.setOICurrent(handle);
    list.setOICurrent(30);
    // The walk follows indices, not handles or the order of marking: handle 4 stands at index 0
    // and handle 2 at index 2, so 4 comes first although it was marked last.
    EXPECT_EQ(list.getFirstOI(), list.getOIFromHandle(4));
    EXPECT_EQ(list.getNextOI(), list.getOIFromHandle(2));
    EXPECT_EQ(list.getNextOI(), nullptr);
    // Asking again past the end stays null and does not start over.
    EXPECT_EQ(list.getNextOI(), nullptr);
    EXPECT_EQ(list.getOIFromHandle(1)->oiFlags & COI::OIF_CURRENT, 0);

    list.resetOICurrent();
    EXPECT_EQ(list.getFirstOI(), nullptr);
    EXPECT_EQ(list.getNextOI(), nullptr);
}

TEST(COIList, FrameMarkingSkipsObjectsLoadedOnCall) {
    Directory dir({{.handle = 0, .type = 2, .definition = activeWithImages({10, 11})},
                   {.handle = 1,
                    .type = 2,
                    .flags = COI::OIF_LOADONCALL,
                    .definition = activeWithImages({20})},
                   {.handle = 2, .type = 1, .definition = objw::backdrop({.image = 30})}});
    ASSERT_TRUE(dir.frame({0, 1, 2}));
    CountingBank images;
    dir.list.enumElements(&images, nullptr);
    // Image 20 belongs to the object loaded on call: it is not counted here and its flag stays 0,
    // so that its first loadOnCall can still count it.
    EXPECT_EQ(images.useCount, (std::map<int16_t, int>{{10, 1}, {11, 1}, {30, 1}}));
    EXPECT_EQ(dir.list.getOIFromHandle(0)->oiLoadFlags, COI::OILF_ELEMENTSLOADED);
    EXPECT_EQ(dir.list.getOIFromHandle(1)->oiLoadFlags, 0);
    EXPECT_EQ(dir.list.getOIFromHandle(2)->oiLoadFlags, COI::OILF_ELEMENTSLOADED);
}

TEST(COIList, LoadOnCallCountsOncePerLoadingAndDiscardGivesBack) {
    Directory dir({{.handle = 0,
                    .type = 2,
                    .flags = COI::OIF_LOADONCALL | COI::OIF_DISCARDABLE,
                    .definition = activeWithImages({20, 21})}});
    ASSERT_TRUE(dir.frame({0}));
    COI* oi = dir.list.getOIFromHandle(0);
    CountingBank images;
    dir.list.enumElements(&images, nullptr);
    EXPECT_TRUE(images.useCount.empty());

    // Without OILF_ELEMENTSLOADED a discard must do nothing; otherwise counts would fall below
    // zero for images that were never counted.
    oi->discard(images);  // nothing counted yet: nothing to give back
    EXPECT_TRUE(images.useCount.empty());

    oi->loadOnCall(images, nullptr);  // the first object is created
    EXPECT_EQ(images.useCount, (std::map<int16_t, int>{{20, 1}, {21, 1}}));
    EXPECT_EQ(images.loadUnloadedCalls, 1);
    // The flag set by the first call stops a second count, so one discard is enough to bring both
    // images back to 0.
    oi->loadOnCall(images, nullptr);  // a second instance counts nothing more
    EXPECT_EQ(images.useCount, (std::map<int16_t, int>{{20, 1}, {21, 1}}));
    EXPECT_EQ(images.loadUnloadedCalls, 1);

    oi->discard(images);  // the last instance goes
    // The handles stay in the map with a count of 0, so the expected map is not empty.
    EXPECT_EQ(images.useCount, (std::map<int16_t, int>{{20, 0}, {21, 0}}));
    EXPECT_EQ(oi->oiLoadFlags & COI::OILF_ELEMENTSLOADED, 0);

    // The discard cleared the flag, so this call counts again, from 0 to 1.
    oi->loadOnCall(images, nullptr);  // created again
    EXPECT_EQ(images.useCount, (std::map<int16_t, int>{{20, 1}, {21, 1}}));
}

}  // namespace
