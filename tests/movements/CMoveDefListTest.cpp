/*
 * Checks that a movement block loads into typed definitions and that a damaged block is refused
 * with a log line. Each test has ObjectWriters build the bytes, may patch a field in place, and
 * passes them through loadBlock into a fresh CMoveDefList. The patches rely on one layout: a
 * 32-bit count, one 16-byte entry per movement, then the records, each a 12-byte header followed
 * by its type data. Within an entry the name offset lies at 0, the record offset at 8 and the
 * record length at 12.
 */
#include <gtest/gtest.h>

#include "ObjectWriters.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "movements/CMoveDefList.h"

namespace {

using objw::Bytes;
using objw::MovementRecord;

// The dynamic cast checks the class the loader built, not just the stored type number. The
// reference points into the list, so it must not outlive it. EXPECT is used because ASSERT needs a
// function that returns void.
template <typename T>
const T& as(const CMoveDefList& list, size_t i) {
    auto* def = dynamic_cast<const T*>(list.moveList.at(i).get());
    EXPECT_NE(def, nullptr) << "movement " << i;
    return *def;
}

// The unicode setting must be in place before load and match the encoding the block was written
// with.
bool loadBlock(CMoveDefList& list, const Bytes& bytes, bool unicode = false) {
    CFile file = CFile::initWithNSData(bytes);
    file.setUnicode(unicode);
    return list.load(file);
}

TEST(CMoveDefList, ReadsEveryMovementTypeFieldByField) {
    std::vector<MovementRecord> records(8);
    records[0] = {.control = 1, .type = 0, .moveAtStart = 0, .opt = 1, .dirAtStart = 0x80000001u};
    records[1] = {.type = 1, .typeData = objw::shortFields({-10, 20, -30, 40, 5})};
    records[2] = {.type = 2, .typeData = objw::shortFields({50, 10, 20, 30, 4, 3, 1})};
    records[3] = {.type = 3, .typeData = objw::genericData(60, 11, 12, 13, 0xF0F0F0F0u)};
    records[4] = {.type = 4, .typeData = objw::shortFields({70, 50, 2, 80, 9})};
    // Cosine and sine fit the step: 3/5 and -4/5 of 16384 are 9830.4 and -13107.2, cut to 9830 and
    // -13107.
    records[5] = {.type = 5,
                  .typeData = objw::pathData(5, 95, 1, 0, 1,
                                             {{.speed = 40,
                                               .dir = 8,
                                               .dx = 3,
                                               .dy = -4,
                                               .cosinus = 9830,
                                               .sinus = -13107,
                                               .length = 5,
                                               .pause = 7,
                                               .name = "Gate"}})};
    records[6] = {.type = 9, .typeData = objw::shortFields({30, 40, 50, 2, 20, 60})};
    records[7] = {.type = 14,
                  .typeData = objw::moduleData({1, 2, 3}),
                  .moduleName = "Spinner.ext",
                  .moduleId = 0x12345678};
    CMoveDefList list;
    ASSERT_TRUE(loadBlock(list, objw::movementBlock(records)));
    ASSERT_EQ(list.nMovements, 8);
    ASSERT_EQ(list.moveList.size(), 8u);

    const auto& stat = as<CMoveDefStatic>(list, 0);
    EXPECT_EQ(stat.mvControl, 1);
    EXPECT_EQ(stat.mvMoveAtStart, 0);
    EXPECT_EQ(stat.mvOpt, 1);
    EXPECT_EQ(stat.mvDirAtStart, 0x80000001u);
    EXPECT_EQ(stat.mvRuntimeFlags, 0);

    const auto& mouse = as<CMoveDefMouse>(list, 1);
    EXPECT_EQ(mouse.mvType, 1);
    EXPECT_EQ(mouse.mvMoveAtStart, 1);
    EXPECT_EQ(mouse.mmDx, -10);
    EXPECT_EQ(mouse.mmFx, 20);
    EXPECT_EQ(mouse.mmDy, -30);
    EXPECT_EQ(mouse.mmFy, 40);
    EXPECT_EQ(mouse.mmFlags, 5);

    const auto& race = as<CMoveDefRace>(list, 2);
    EXPECT_EQ(race.mrSpeed, 50);
    EXPECT_EQ(race.mrAcc, 10);
    EXPECT_EQ(race.mrDec, 20);
    EXPECT_EQ(race.mrRot, 30);
    EXPECT_EQ(race.mrBounceMult, 4);
    EXPECT_EQ(race.mrAngles, 3);
    EXPECT_EQ(race.mrOkReverse, 1);

    const auto& generic = as<CMoveDefGeneric>(list, 3);
    EXPECT_EQ(generic.mgSpeed, 60);
    EXPECT_EQ(generic.mgAcc, 11);
    EXPECT_EQ(generic.mgDec, 12);
    EXPECT_EQ(generic.mgBounceMult, 13);
    EXPECT_EQ(generic.mgDir, 0xF0F0F0F0u);

    const auto& ball = as<CMoveDefBall>(list, 4);
    EXPECT_EQ(ball.mbSpeed, 70);
    EXPECT_EQ(ball.mbBounce, 50);
    EXPECT_EQ(ball.mbAngles, 2);
    EXPECT_EQ(ball.mbSecurity, 80);
    EXPECT_EQ(ball.mbDecelerate, 9);

    const auto& path = as<CMoveDefPath>(list, 5);
    EXPECT_EQ(path.mtNumber, 1);
    EXPECT_EQ(path.mtMinSpeed, 5);
    EXPECT_EQ(path.mtMaxSpeed, 95);
    EXPECT_EQ(path.mtLoop, 1);
    EXPECT_EQ(path.mtRepos, 0);
    EXPECT_EQ(path.mtReverse, 1);
    ASSERT_EQ(path.steps.size(), 1u);
    const CPathStep& step = path.steps[0];
    EXPECT_EQ(step.mdSpeed, 40);
    EXPECT_EQ(step.mdDir, 8);
    EXPECT_EQ(step.mdDx, 3);
    EXPECT_EQ(step.mdDy, -4);
    EXPECT_EQ(step.mdCosinus, 9830);
    EXPECT_EQ(step.mdSinus, -13107);
    EXPECT_EQ(step.mdLength, 5);
    EXPECT_EQ(step.mdPause, 7);
    EXPECT_EQ(step.mdName, "Gate");

    const auto& platform = as<CMoveDefPlatform>(list, 6);
    EXPECT_EQ(platform.mpSpeed, 30);
    EXPECT_EQ(platform.mpAcc, 40);
    EXPECT_EQ(platform.mpDec, 50);
    EXPECT_EQ(platform.mpJumpControl, 2);
    EXPECT_EQ(platform.mpGravity, 20);
    EXPECT_EQ(platform.mpJump, 60);

    const auto& module = as<CMoveDefExtension>(list, 7);
    EXPECT_EQ(module.moduleName, "Spinner");
    EXPECT_EQ(module.mvtID, 0x12345678);
    EXPECT_EQ(module.length, 3);
    EXPECT_EQ(module.data, (Bytes{1, 2, 3}));
    EXPECT_EQ(module.mvRuntimeFlags, 0);
}

// Neither count is an error: load succeeds and nMovements keeps the raw number. Loops over the
// movements must go by moveList.size(), since nMovements can be -3.
TEST(CMoveDefList, EmptyOrNegativeCountGivesEmptyList) {
    for (int32_t count : {0, -3}) {
        Bytes block(4);
        objw::patch32(block, 0, count);
        CMoveDefList list;
        ASSERT_TRUE(loadBlock(list, block));
        EXPECT_EQ(list.nMovements, count);
        EXPECT_TRUE(list.moveList.empty());
    }
}

TEST(CMoveDefList, FixedLayoutIgnoresRecordLength) {
    // A ball record declared 4 bytes short still reads its five fields.
    Bytes block =
        objw::movementBlock({{.type = 4, .typeData = objw::shortFields({1, 2, 3, 4, 5})}});
    // Offset 16 is the record length of the first entry. 12 + 6 = 18 covers the header and three
    // shorts, while a ball takes 12 + 10 = 22.
    objw::patch32(block, 16, 12 + 6);
    CMoveDefList list;
    ASSERT_TRUE(loadBlock(list, block));
    EXPECT_EQ(as<CMoveDefBall>(list, 0).mbDecelerate, 5);
}

// Nine spare bytes follow the first step, so a reader that expected the next step right behind the
// name would get a wrong speed for step two.
TEST(CMoveDefList, PathStepsFollowTheirDistanceAndKeepNames) {
    Bytes data = objw::pathData(
        0, 100, 0, 0, 0,
        {{.speed = 1, .name = "", .gap = 9}, {.speed = 2, .name = "NoDe"}, {.speed = 3}});
    CMoveDefList list;
    ASSERT_TRUE(loadBlock(list, objw::movementBlock({{.type = 5, .typeData = data}})));
    const auto& path = as<CMoveDefPath>(list, 0);
    ASSERT_EQ(path.steps.size(), 3u);
    EXPECT_EQ(path.steps[0].mdSpeed, 1);
    EXPECT_TRUE(path.steps[0].mdName.empty());
    EXPECT_EQ(path.steps[1].mdSpeed, 2);
    EXPECT_EQ(path.steps[1].mdName, "NoDe");
    EXPECT_EQ(path.steps[2].mdSpeed, 3);
}

TEST(CMoveDefList, PhysicsModulesAreRecognisedWithoutRegardToCase) {
    struct Case {
        const char* stored;
        const char* name;
        bool physics;
    };
    // Names lose their last four characters, whatever those are, before they are compared:
    // box2dbackgroundXXXX still counts. A box2d prefix alone is not enough, as BOX2DBALLISTIC
    // shows. A name shorter than four characters becomes empty and does not fail the load.
    const Case cases[] = {
        {"box2dplatform.mvx", "box2dplatform", true},
        {"BOX2DBALLISTIC.mvx", "BOX2DBALLISTIC", false},
        {"Box2DBouncingBall.mvx", "Box2DBouncingBall", true},
        {"box2dbackgroundXXXX", "box2dbackground", true},
        {"invaders.mvx", "invaders", false},
        {"ab", "", false},
    };
    for (bool unicode : {false, true}) {
        for (const Case& c : cases) {
            CMoveDefList list;
            ASSERT_TRUE(loadBlock(list,
                                  objw::movementBlock({{.type = 14,
                                                        .typeData = objw::moduleData({}),
                                                        .moduleName = c.stored,
                                                        .moduleId = 7}},
                                                      unicode),
                                  unicode));
            const auto& module = as<CMoveDefExtension>(list, 0);
            EXPECT_EQ(module.moduleName, c.name) << c.stored;
            EXPECT_EQ(module.mvRuntimeFlags, c.physics ? 1 : 0) << c.stored;
            EXPECT_EQ(module.length, 0);
        }
    }
}

TEST(CMoveDefList, MovementsSharingARecordGetTheirOwnDefinitions) {
    Bytes block = objw::movementBlock(
        {{.type = 4, .typeData = objw::shortFields({9, 0, 0, 0, 0})}, {.type = 0}});
    // The second entry points at the first record.
    objw::patch32(block, 4 + 16 + 8, 36);
    // The second entry starts at 4 + 16 = 20, so its record offset is at 28 and its length at 32.
    // The first record begins after two entries, at 4 + 2 x 16 = 36, and is 12 + 5 x 2 = 22 bytes
    // long.
    objw::patch32(block, 4 + 16 + 12, 22);
    CMoveDefList list;
    ASSERT_TRUE(loadBlock(list, block));
    ASSERT_EQ(list.moveList.size(), 2u);
    // Each list slot owns its own object even when the bytes are shared. The second one is a ball
    // although it was written as type 0, because the type comes from the record.
    EXPECT_NE(list.moveList[0].get(), list.moveList[1].get());
    EXPECT_EQ(as<CMoveDefBall>(list, 1).mbSpeed, 9);
}

// A type without fields of its own does not fail the load; its entry stays in the list with the
// header values alone.
TEST(CMoveDefList, UnknownTypeKeepsItsHeader) {
    CMoveDefList list;
    ASSERT_TRUE(loadBlock(list, objw::movementBlock({{.control = 2, .type = 7, .dirAtStart = 4}})));
    ASSERT_EQ(list.moveList.size(), 1u);
    EXPECT_EQ(list.moveList[0]->mvType, 7);
    EXPECT_EQ(list.moveList[0]->mvControl, 2);
    EXPECT_EQ(list.moveList[0]->mvDirAtStart, 4u);
}

TEST(CMoveDefList, MalformedBlocksFailWithALogLine) {
    const Bytes ball =
        objw::movementBlock({{.type = 4, .typeData = objw::shortFields({1, 2, 3, 4, 5})}});
    const Bytes module = objw::movementBlock(
        {{.type = 14, .typeData = objw::moduleData({1, 2}), .moduleName = "abcdefgh"}});
    const Bytes path = objw::movementBlock(
        {{.type = 5, .typeData = objw::pathData(0, 0, 0, 0, 0, {{.speed = 1}})}});
    struct Case {
        const char* what;
        Bytes block;
        size_t at;
        int32_t value;
        bool wide;
    };
    // With a count of 2 the second entry would start at 20, on top of the first record. 0x7FFFFFFF
    // entries of 16 bytes exceed 32 bits, so a table size worked out in 32 bits would wrap. The
    // last row rewrites the count with the 1 it already holds, which leaves the four missing bytes
    // as the only damage.
    const Case cases[] = {
        {"count beyond the block", ball, 0, 2, true},
        {"huge count", ball, 0, 0x7FFFFFFF, true},
        {"negative record offset", ball, 12, -4, true},
        {"record offset beyond the block", ball, 12, 4000, true},
        {"record shorter than its header", ball, 16, 11, true},
        {"record longer than the block", ball, 16, 200, true},
        {"module record shorter than its reserved bytes", module, 16, 12 + 10, true},
        {"module name offset beyond the block", module, 4, 4000, true},
        {"negative module name offset", module, 4, -1, true},
        {"negative path step count", path, 20 + 12, -1, false},
        {"path step count beyond the block", path, 20 + 12, 40, false},
        {"fields beyond the block", Bytes(ball.begin(), ball.end() - 4), 0, 1, true},
    };
    for (const Case& c : cases) {
        Bytes block = c.block;
        // The path step count is 16 bits wide; a 32-bit write would also change the field after
        // it.
        if (c.wide)
            objw::patch32(block, c.at, c.value);
        else
            objw::patch16(block, c.at, static_cast<int16_t>(c.value));
        // Taken afresh for each case, so a line logged by an earlier one cannot satisfy the check
        // below.
        const auto errors = plog::errorCount();
        CMoveDefList list;
        EXPECT_FALSE(loadBlock(list, block)) << c.what;
        EXPECT_GT(plog::errorCount(), errors) << c.what;
    }
}

}  // namespace
