// Fade records, the base transition's timing and the transition manager, which gives none.

#include <gtest/gtest.h>

#include "FrameWriters.h"
#include "base/CFile.h"
#include "graphics/CTrans.h"
#include "graphics/CTransitionData.h"
#include "graphics/CTransitionManager.h"

namespace {

// Each name is written and read in both or either character width, and the module name stops at
// the first dot: "a.b.c" gives "a", and ".hidden" gives an empty name that still loads.
TEST(TransitionData, RecordsKeepTheModuleNameUpToTheFirstDot) {
    const struct {
        const char* name;
        bool unicode;
        const char* dllName;
    } cases[] = {
        {"Fade.dll", false, "Fade"}, {"Fade.dll", true, "Fade"}, {"a.b.c", true, "a"},
        {"NoDot", false, "NoDot"},   {".hidden", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.unicode ? " (16-bit)" : " (8-bit)"));
        TransitionRecord record{7, 1500, 1, 0x11, 0x22, 0x33, c.name, {1, 2, 3}};
        Bytes data(6, 0xEE);  // the record lies inside a larger block
        const Bytes bytes = transitionData(record, c.unicode);
        data.insert(data.end(), bytes.begin(), bytes.end());
        CFile file = CFile::initWithNSData(data);
        // The width has to be set before the load, to match the one the record was written in.
        file.setUnicode(c.unicode);
        file.seek(6);
        CTransitionData t;
        ASSERT_TRUE(t.load(file));
        EXPECT_EQ(t.dllName, c.dllName);
        EXPECT_EQ(t.transID, 7);
        EXPECT_EQ(t.transDuration, 1500);
        EXPECT_EQ(t.transFlags, 1);
        EXPECT_EQ(t.transColor, 0x332211);      // 0x00BBGGRR
        EXPECT_EQ(t.targetColour(), 0x112233);  // 0x00RRGGBB for render targets
        // The offset counts from the start of the file, not of the record: the three parameter
        // bytes end the data, so they start at size - 3, the six leading bytes included.
        EXPECT_EQ(t.dataOffset, static_cast<int32_t>(data.size() - 3));
    }
}

TEST(TransitionData, NameOutsideTheRecordIsRefused) {
    Bytes data = transitionData({});
    CFile cut = CFile::initWithNSData(Bytes(data.begin(), data.begin() + 24));
    CTransitionData t;
    EXPECT_FALSE(t.load(cut));
    data[20] = 0xFF;  // name offset far past the end
    CFile far = CFile::initWithNSData(data);
    EXPECT_FALSE(t.load(far));
}

// A transition whose start and end the test's clock decides.
struct Timed {
    // The clock captures this, so a Timed must stay where it was built. It is set before start so
    // that the run begins at the test's 5000 and not at real time.
    explicit Timed(int32_t duration) {
        data.transDuration = duration;
        trans.setClock([this] { return now; });
        trans.start(data, nullptr, TransPictures{}, CTrans::TYPE_OBJECT);
    }
    double now = 5000;
    CTransitionData data;
    CTrans trans;
};

TEST(Trans, TimingOnTheRunsClock) {
    Timed t(100);
    EXPECT_FALSE(t.trans.isCompleted());
    const struct {
        double at;
        bool completed;
        int32_t delta;
    } steps[] = {{5000, false, 0}, {5099, false, 99}, {5100, true, 100}, {9000, true, 100}};
    // The end is inclusive: 5000 + 100 = 5100 already counts as completed, and the delta then
    // stays at the duration even at 9000.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        t.now = s.at;
        EXPECT_EQ(t.trans.isCompleted(), s.completed);
        EXPECT_EQ(t.trans.getDeltaTime(), s.delta);
        EXPECT_EQ(t.trans.getTimePos(), s.delta);
    }
    // The reading at 9000 leaves no trace, since the run had completed at 5100. The start moves to
    // 5100 - 40 = 5060, so the end comes at 5160.
    t.trans.setTimePos(40);  // as if started 40 ms before the last clock reading
    t.now = 5100 + 59;
    EXPECT_FALSE(t.trans.isCompleted());
    t.now = 5100 + 60;
    EXPECT_TRUE(t.trans.isCompleted());
    EXPECT_EQ(t.trans.description(), "Transition");
}

TEST(Trans, DurationZeroLastsOneMillisecond) {
    Timed t(0);
    // With the length raised to 1, the run is still open at 5000 and ends at 5001.
    EXPECT_EQ(t.trans.m_duration, 1);
    EXPECT_FALSE(t.trans.isCompleted());
    t.now += 1;
    EXPECT_TRUE(t.trans.isCompleted());
    EXPECT_EQ(t.trans.getDeltaTime(), 1);
}

TEST(TransitionManager, AnswersNoneToEveryRequest) {
    CTransitionManager manager(nullptr);
    CTransitionData data;
    data.dllName = "Fade";
    for (int type : {CTrans::TYPE_FRAME, CTrans::TYPE_OBJECT})
        EXPECT_EQ(manager.createTransition(data, nullptr, TransPictures{}, type), nullptr);
    EXPECT_EQ(manager.startObjectFade(nullptr, false), nullptr);
}

}  // namespace
