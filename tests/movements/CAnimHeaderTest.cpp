/*
 * Builds animation blocks in memory, loads them through CAnimHeader and checks what ends up in the
 * header. Loading does more than parse: it fills the tables that lead a missing direction to a
 * stored one, points empty slots at a substitute animation and raises the minimum speed of certain
 * slots. Frame handles are renumbered afterwards, in a separate pass through an IEnum bank. Blocks
 * whose counts or offsets leave the data must fail to load and log an error.
 */
#include <gtest/gtest.h>

#include <map>

#include "ObjectWriters.h"
#include "app/IEnum.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "movements/CAnimHeader.h"

namespace {

using objw::AnimDirRecord;
using objw::AnimRecord;
using objw::Bytes;

// A bank that renumbers the handles it is given and remembers them.
class RenumberingBank : public IEnum {
  public:
    std::map<int16_t, int16_t> answers;  // handles not listed answer -1
    std::vector<int16_t> seen;
    // The handle is recorded before the lookup, so seen also lists handles that get -1, in the
    // order of the calls.
    int16_t enumerate(int16_t handle) override {
        seen.push_back(handle);
        auto it = answers.find(handle);
        return it == answers.end() ? -1 : it->second;
    }
};

// The CFile ends with this call, so the tests read afterwards only what load left in the header.
bool loadBlock(CAnimHeader& header, const Bytes& bytes) {
    CFile file = CFile::initWithNSData(bytes);
    return header.load(file);
}

// Directions not listed stay absent from the record, which is what makes load fill their table
// entries.
AnimRecord directions(std::initializer_list<int> dirs) {
    AnimRecord anim;
    for (int d : dirs) anim[d] = AnimDirRecord{.minSpeed = 10, .maxSpeed = 50, .frames = {1}};
    return anim;
}

TEST(CAnimHeader, ReadsAnimationsDirectionsAndFrames) {
    AnimRecord walk;
    walk[0] = {.minSpeed = 20, .maxSpeed = 60, .repeat = 2, .repeatFrame = 1, .frames = {7, 8, 9}};
    // Handles are signed: -2 has to come back as -2, not as 65534.
    walk[16] = {.minSpeed = 5, .maxSpeed = 6, .frames = {-2}};
    CAnimHeader header;
    ASSERT_TRUE(loadBlock(header, objw::animationBlock(3, {{1, walk}})));
    EXPECT_EQ(header.ahAnimMax, 3);
    // Only the stored slot counts as existing, even though slots 0 and 2 may borrow its animation.
    EXPECT_EQ(header.ahAnimExists, (std::vector<uint8_t>{0, 1, 0}));
    const CAnim* anim = header.ahAnims[1];
    ASSERT_NE(anim, nullptr);
    const CAnimDir* right = anim->anDirs[0].get();
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->adMinSpeed, 20);  // walking keeps its speed range
    EXPECT_EQ(right->adMaxSpeed, 60);
    EXPECT_EQ(right->adRepeat, 2);
    EXPECT_EQ(right->adRepeatFrame, 1);
    EXPECT_EQ(right->adNumberOfFrame, 3);
    EXPECT_EQ(right->adFrames, (std::vector<int16_t>{7, 8, 9}));
    ASSERT_NE(anim->anDirs[16], nullptr);
    EXPECT_EQ(anim->anDirs[16]->adFrames, (std::vector<int16_t>{-2}));
    // A direction that was not stored stays null here; its substitute is named only in anTrigo and
    // anAntiTrigo.
    for (int d = 1; d < 32; ++d) {
        if (d != 16) {
            EXPECT_EQ(anim->anDirs[d], nullptr) << d;
        }
    }
}

TEST(CAnimHeader, EmptyOrNegativeSlotCountGivesEmptyHeader) {
    for (int16_t slots : {0, -2}) {
        CAnimHeader header;
        ASSERT_TRUE(loadBlock(header, objw::animationBlock(slots, {})));
        // The count is kept as read, even -2, while both vectors stay empty. Code that indexes
        // them must treat a negative count like zero.
        EXPECT_EQ(header.ahAnimMax, slots);
        EXPECT_TRUE(header.ahAnims.empty());
        EXPECT_TRUE(header.ahAnimExists.empty());
    }
}

// Builds a stored animation with the given directions and returns its tables.
const CAnim& approximated(CAnimHeader& header, std::initializer_list<int> dirs) {
    // EXPECT rather than ASSERT, because ASSERT can only return from a void function. The returned
    // reference points into the header, so the header must outlive it.
    EXPECT_TRUE(loadBlock(header, objw::animationBlock(2, {{1, directions(dirs)}})));
    return *header.ahAnims[1];
}

TEST(CAnim, MissingDirectionsPointAtTheNearestOnes) {
    constexpr uint8_t N = CAnim::kNearer;
    struct Case {
        std::initializer_list<int> present;
        int dir;
        uint8_t trigo, antiTrigo;
    };
    // anTrigo holds the next stored direction counting up, anAntiTrigo the next counting down,
    // both wrapping at 32; N marks the closer one. With 0, 8, 16 and 24 stored, direction 3 is 5
    // steps below 8 and 3 above 0, giving 8 and 0 | N. Direction 4 is 4 from both, so neither is
    // marked. A stored direction such as 8 has zeros. With a single stored direction both entries
    // name it and the mark is always on anTrigo, even for 6, which is one step above 5.
    const Case cases[] = {
        {{0, 8, 16, 24}, 1, 8, 0 | N},
        {{0, 8, 16, 24}, 3, 8, 0 | N},
        {{0, 8, 16, 24}, 4, 8, 0},
        {{0, 8, 16, 24}, 5, 8 | N, 0},
        {{0, 8, 16, 24}, 7, 8 | N, 0},
        {{0, 8, 16, 24}, 20, 24, 16},
        {{0, 8, 16, 24}, 31, 0 | N, 24},
        {{0, 8, 16, 24}, 8, 0, 0},
        {{5}, 0, 5 | N, 5},
        {{5}, 6, 5 | N, 5},
        {{5}, 31, 5 | N, 5},
        {{3, 4}, 0, 3 | N, 4},
        {{3, 4}, 5, 3, 4 | N},
        {{3, 4}, 20, 3 | N, 4},
    };
    for (const Case& c : cases) {
        CAnimHeader header;
        const CAnim& anim = approximated(header, c.present);
        EXPECT_EQ(anim.anTrigo[c.dir], c.trigo) << "direction " << c.dir;
        EXPECT_EQ(anim.anAntiTrigo[c.dir], c.antiTrigo) << "direction " << c.dir;
    }
}

TEST(CAnim, AnimationWithoutDirectionsHasZeroTables) {
    CAnimHeader header;
    ASSERT_TRUE(loadBlock(header, objw::animationBlock(1, {{0, AnimRecord{}}})));
    // An animation without any direction still counts as stored.
    ASSERT_EQ(header.ahAnimExists[0], 1);
    for (int d = 0; d < 32; ++d) {
        EXPECT_EQ(header.ahAnims[0]->anTrigo[d], 0);
        EXPECT_EQ(header.ahAnims[0]->anAntiTrigo[d], 0);
    }
}

TEST(CAnim, OneShotAnimationsPlayAtTheirMaximumSpeed) {
    std::map<int, AnimRecord> anims;
    for (int a = 0; a <= 7; ++a) anims[a][3] = {.minSpeed = 20, .maxSpeed = 60, .frames = {1}};
    CAnimHeader header;
    ASSERT_TRUE(loadBlock(header, objw::animationBlock(8, anims)));
    for (int a = 0; a <= 7; ++a) {
        // In these four slots the minimum is raised to the maximum, 20 to 60; the others keep
        // their range.
        const bool oneSpeed = a == 0 || a == 3 || a == 4 || a == 6;
        EXPECT_EQ(header.ahAnims[a]->anDirs[3]->adMinSpeed, oneSpeed ? 60 : 20) << a;
        EXPECT_EQ(header.ahAnims[a]->anDirs[3]->adMaxSpeed, 60) << a;
    }
}

TEST(CAnimHeader, MissingAnimationsFallBackByTheTable) {
    struct Case {
        const char* what;
        int16_t slots;
        std::vector<int> stored;
        std::vector<int> expected;  // slot -> animation it uses, -1 none
    };
    // The order of substitutes depends on the slot. With 0 and 2 stored, slots 1 and 7 take 2 but
    // slots 3 to 6 take 0.
    const Case cases[] = {
        {"only walking", 5, {1}, {1, 1, 1, 1, 1}},
        {"only animation 5 of 13", 13, {5}, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
        {"one slot", 1, {0}, {0}},
        {"candidates beyond the slots", 2, {1}, {1, 1}},
        {"stopped and walking", 8, {0, 2}, {0, 2, 2, 0, 0, 0, 0, 2}},
        {"appearing missing", 4, {1, 3}, {3, 1, 1, 3}},
        {"nothing stored", 3, {}, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        std::map<int, AnimRecord> anims;
        for (int a : c.stored) anims[a] = directions({0});
        CAnimHeader header;
        ASSERT_TRUE(loadBlock(header, objw::animationBlock(c.slots, anims))) << c.what;
        for (int i = 0; i < c.slots; ++i) {
            // Pointers are compared, so a borrowing slot must share the very same CAnim rather
            // than hold a copy of it.
            const CAnim* expected = c.expected[i] >= 0 ? header.ahAnims[c.expected[i]] : nullptr;
            EXPECT_EQ(header.ahAnims[i], expected) << c.what << ", slot " << i;
            const bool isStored = std::find(c.stored.begin(), c.stored.end(), i) != c.stored.end();
            EXPECT_EQ(header.ahAnimExists[i], isStored ? 1 : 0) << c.what << ", slot " << i;
        }
    }
}

TEST(CAnimHeader, EnumElementsRenumbersStoredFramesOnce) {
    std::map<int, AnimRecord> anims;
    anims[1][0] = {.frames = {10, 11}};
    anims[1][8] = {.frames = {12}};
    CAnimHeader header;
    ASSERT_TRUE(loadBlock(header, objw::animationBlock(4, anims)));
    RenumberingBank bank;
    // 11 is left out on purpose: the bank answers -1 for it and the frame must keep its old
    // handle.
    bank.answers = {{10, 100}, {12, 120}};
    header.enumElements(&bank);
    // Slots 0, 2 and 3 only refer to animation 1: each frame is marked once.
    EXPECT_EQ(bank.seen, (std::vector<int16_t>{10, 11, 12}));
    EXPECT_EQ(header.ahAnims[1]->anDirs[0]->adFrames, (std::vector<int16_t>{100, 11}));
    EXPECT_EQ(header.ahAnims[1]->anDirs[8]->adFrames, (std::vector<int16_t>{120}));
    header.enumElements(nullptr);  // no bank: nothing happens
    EXPECT_EQ(header.ahAnims[1]->anDirs[0]->adFrames, (std::vector<int16_t>{100, 11}));
}

TEST(CAnimHeader, MalformedBlocksFailWithALogLine) {
    std::map<int, AnimRecord> anims;
    anims[0][2] = {.frames = {1, 2}};
    const Bytes good = objw::animationBlock(1, anims);
    // Layout: slot table at 4, animation at 6, direction 2's offset at 6 + 4, its record at 70.
    struct Case {
        const char* what;
        size_t at;
        int16_t value;
        size_t cut = 0;  // bytes removed from the end
    };
    // The word at 2 is the slot count: 400 slots of 2 bytes cannot fit in this block. The frame
    // count sits 6 bytes into the direction record, hence 70 + 6. An animation starting about 10
    // bytes before the end has no room for its 64-byte direction table. The last case patches
    // nothing and cuts 2 bytes, which is one frame.
    const Case cases[] = {
        {"slot table beyond the block", 2, 400},
        {"negative animation offset", 4, -6},
        {"animation offset beyond the block", 4, 4000},
        {"direction table beyond the block", 4, static_cast<int16_t>(good.size() - 10)},
        {"negative direction offset", 10, -2},
        {"direction offset beyond the block", 10, 3000},
        {"negative frame count", 70 + 6, -1},
        {"frames beyond the block", 70 + 6, 40},
        {"truncated frames", 0, 0, 2},
    };
    for (const Case& c : cases) {
        Bytes block = good;
        // Offset 0 means the block is left unpatched.
        if (c.at) objw::patch16(block, c.at, c.value);
        block.resize(block.size() - c.cut);
        // The error count runs on across cases, so each one compares with the value just before
        // its own load.
        const auto errors = plog::errorCount();
        CAnimHeader header;
        EXPECT_FALSE(loadBlock(header, block)) << c.what;
        EXPECT_GT(plog::errorCount(), errors) << c.what;
    }
}

}  // namespace
