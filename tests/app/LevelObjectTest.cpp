/*
 * Builds level object lists as raw bytes, loads them through CLOList and checks the records,
 * lookup by handle and index, iteration and the refusal of malformed data. The load helper wraps
 * the bytes in a CFile and hands the list typeOf, which resolves object-info handles against
 * kTypes. It reports success only if the list accepts the data and the file has met no error. The
 * tests share nothing that changes: kTypes is constant and each list is local.
 */
#include <gtest/gtest.h>

#include <map>

#include "FrameWriters.h"
#include "app/CLOList.h"
#include "base/CFile.h"

namespace {

// Object-info directory of the fixtures: handle -> type.
const std::map<int16_t, int16_t> kTypes = {{0, 1}, {1, 2}, {2, 7}, {5, 0}};

std::optional<int16_t> typeOf(int16_t oi) {
    auto it = kTypes.find(oi);
    return it == kTypes.end() ? std::nullopt : std::optional<int16_t>(it->second);
}

bool load(CLOList& list, const Bytes& data, std::string* problemOut = nullptr) {
    CFile file = CFile::initWithNSData(data);
    std::string problem;
    bool ok = list.load(file, typeOf, problem);
    if (problemOut) *problemOut = problem;
    return ok && !file.hasError();
}

TEST(LevelObjects, RecordsRoundTrip) {
    std::vector<LevelObjectRecord> records = {
        {3, 0, -10, 20, 0, 7, 0},
        {7, 1, 100000, -5, 1, -2, 2},
    };
    CLOList list;
    ASSERT_TRUE(load(list, levelObjectsData(records)));
    ASSERT_EQ(list.nIndex, 2);
    for (size_t i = 0; i < records.size(); ++i) {
        const CLO& lo = list.list[i];
        const LevelObjectRecord& r = records[i];
        EXPECT_EQ(lo.loHandle, r.handle);
        EXPECT_EQ(lo.loOiHandle, r.oiHandle);
        EXPECT_EQ(lo.loX, r.x);
        EXPECT_EQ(lo.loY, r.y);
        EXPECT_EQ(lo.loParentType, r.parentType);
        EXPECT_EQ(lo.loValue, r.value);
        EXPECT_EQ(lo.loLayer, r.layer);
        EXPECT_EQ(lo.loType, *typeOf(r.oiHandle));
        for (CSprite* s : lo.loSpr) EXPECT_EQ(s, nullptr);
    }
}

TEST(LevelObjects, HandleTableCoversHighestHandle) {
    CLOList list;
    ASSERT_TRUE(load(list, levelObjectsData({{4, 0}, {1, 1}})));
    // The table runs to the highest handle, not to the number of objects: handle 4 needs 4 + 1 = 5
    // slots although two objects are loaded.
    EXPECT_EQ(list.lHandleToIndex, 5);
    EXPECT_EQ(list.getLOFromHandle(4), &list.list[0]);
    EXPECT_EQ(list.getLOFromHandle(1), &list.list[1]);
    EXPECT_EQ(list.getLOFromHandle(2), nullptr);  // no level object has it
    EXPECT_EQ(list.getLOFromHandle(5), nullptr);  // equal to lHandleToIndex
    EXPECT_EQ(list.getLOFromHandle(-1), nullptr);
    EXPECT_EQ(list.getLOFromIndex(1), &list.list[1]);
    EXPECT_EQ(list.getLOFromIndex(2), nullptr);
    EXPECT_EQ(list.getLOFromIndex(-1), nullptr);
}

TEST(LevelObjects, EmptyListHasNoTable) {
    CLOList list;
    ASSERT_TRUE(load(list, levelObjectsData({})));
    EXPECT_EQ(list.nIndex, 0);
    EXPECT_EQ(list.lHandleToIndex, 0);
    EXPECT_EQ(list.getLOFromHandle(0), nullptr);
    EXPECT_EQ(list.first_LevObj(), nullptr);
}

TEST(LevelObjects, IterationSkipsBackdrops) {
    // backdrop, active, backdrop, counter
    CLOList list;
    // Through kTypes these four objects get types 1, 2, 0 and 7. Types 0 and 1 are passed over, so
    // the walk stops at entries 1 and 3.
    ASSERT_TRUE(load(list, levelObjectsData({{0, 0}, {1, 1}, {2, 5}, {3, 2}})));
    EXPECT_EQ(list.first_LevObj(), &list.list[1]);
    EXPECT_EQ(list.next_LevObj(), &list.list[3]);
    EXPECT_EQ(list.next_LevObj(), nullptr);
    // The list keeps the position of the walk, and first_LevObj must reset it even after
    // next_LevObj has run off the end.
    EXPECT_EQ(list.first_LevObj(), &list.list[1]);
}

TEST(LevelObjects, MalformedListsAreRefused) {
    Bytes countBeyond = levelObjectsData({{0, 0}});
    countBeyond[0] = 2;  // two records announced, one written
    Bytes hugeCount = levelObjectsData({});
    hugeCount[3] = 0x10;  // 0x10000000 records
    Bytes negativeCount = levelObjectsData({});
    // Byte 3 is the top byte of the little-endian count, so this makes it 0xFF000000, which is
    // below zero as a signed 32-bit number.
    negativeCount[3] = 0xFF;
    // A table up to handle 0x7FFF would need 0x8000 slots, one more than a signed 16-bit number
    // can express.
    struct Case {
        const char* name;
        Bytes data;
    } cases[] = {
        {"count beyond the chunk", countBeyond},
        {"huge count", hugeCount},
        {"negative count", negativeCount},
        {"negative handle", levelObjectsData({{-3, 0}})},
        {"unknown object info", levelObjectsData({{0, 9}})},
        {"negative object info", levelObjectsData({{0, -1}})},
        {"handle too large for the table", levelObjectsData({{0x7FFF, 0}})},
        {"no count", {1, 0}},
    };
    for (const Case& c : cases) {
        CLOList list;
        std::string problem;
        EXPECT_FALSE(load(list, c.data, &problem)) << c.name;
    }
}

}  // namespace
