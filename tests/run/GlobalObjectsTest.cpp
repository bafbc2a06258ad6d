// Global objects kept between frames: a counter's value and limits and an active's alterable
// values and strings carried into the next frame by name and type.

#include <gtest/gtest.h>

#include "GameWriter.h"
#include "RunFixture.h"
#include "run/CCounter.h"
#include "run/CText.h"

using namespace runfix;

namespace {

constexpr uint16_t OIF_GLOBAL = 0x4;
constexpr int16_t TYPE_TEXT = 3, TYPE_ACTIVE = 2, TYPE_COUNTER = 7;

objw::ObjectInfoRecord global(const std::string& name, int16_t type, objw::ObjectCommonRecord oc) {
    objw::ObjectInfoRecord oi;
    oi.type = type;
    oi.flags = OIF_GLOBAL;
    oi.name = name;
    oi.definition = objw::objectCommon(oc);
    return oi;
}

// Frame 1 holds the global counter "Score" (0..100) and two global actives "Keeper" with
// values; frame 2 holds "Score", one "Keeper" and another object info named "Keeper" without
// values, and "Score" as an active.
struct TwoFrames {
    TwoFrames() {
        objw::ObjectCommonRecord counter;
        counter.oeFlags = 0x200;
        counter.flags2 = 0x8;
        counter.counter = objw::counterRecord(0, 0, 100);
        counter.ownData = objw::countersRecord({});
        score = w.addObject(global("Score", TYPE_COUNTER, counter));
        objw::ObjectCommonRecord values;
        values.oeFlags = 0x100;
        values.flags2 = 0x8;
        values.values = objw::valuesRecord({1, 2, 3}, std::nullopt);
        values.strings = objw::stringsRecord({"a"});
        keeper = w.addObject(global("Keeper", TYPE_ACTIVE, values));
        objw::ObjectCommonRecord bare;
        bare.flags2 = 0x8;
        bareKeeper = w.addObject(global("Keeper", TYPE_ACTIVE, bare));
        activeScore = w.addObject(global("Score", TYPE_ACTIVE, values));
        GameFrame first;
        first.place(score).place(keeper, 1).place(keeper, 2);
        w.addFrame(first);
        GameFrame second;
        second.place(score).place(keeper, 3).place(bareKeeper, 4).place(activeScore, 5);
        w.addFrame(second);
        h = std::make_unique<RunHarness>(w.build());
    }
    CObject& object(int16_t oi, int x = 0) {
        for (auto& ho : h->run().rhObjectList)
            if (ho && ho->hoOi == oi && (x == 0 || ho->hoX == x)) return *ho;
        throw std::runtime_error("no object of that object info");
    }
    void nextFrame() {
        h->runner->killRunLoop(1, false);
        ASSERT_TRUE(h->start(1));
    }

    GameWriter w;
    int16_t score = 0, keeper = 0, bareKeeper = 0, activeScore = 0;
    std::unique_ptr<RunHarness> h;
};

TEST(GlobalObjects, CounterAndValuesAreKeptIntoTheNextFrame) {
    TwoFrames g;
    ASSERT_TRUE(g.h->loaded && g.h->start(0));
    auto& counter = dynamic_cast<CCounter&>(g.object(g.score));
    counter.cpt_SetMax(CValue(50));
    counter.cpt_Change(CValue(42));
    // The newest keeper (x 2) heads the list: its state goes to frame 2's only keeper.
    CRVal& newest = *g.object(g.keeper, 2).rov;
    newest.rvValues.resize(40);
    newest.rvValues[30].forceInt(9);
    newest.rvValues[0].forceDouble(0.5);
    newest.rvValueFlags() = 0x6;
    newest.setString(0, "kept");
    g.object(g.keeper, 1).rov->rvValues[0].forceInt(77);
    g.nextFrame();

    const auto& kept = dynamic_cast<CCounter&>(g.object(g.score));
    EXPECT_EQ(kept.cpt_GetValue().getInt(), 42);
    EXPECT_EQ(kept.rsMaxi, 50);
    const CRVal& values = *g.object(g.keeper).rov;
    EXPECT_EQ(values.rvValues.size(), 40u);
    EXPECT_EQ(values.rvNumberOfValues, 40);
    EXPECT_EQ(values.getValue(0).getDouble(), 0.5);
    EXPECT_EQ(values.getValue(1).getInt(), 2);
    EXPECT_EQ(values.getValue(30).getInt(), 9);
    EXPECT_EQ(values.getValue(35).getType(), CValue::TYPE_INT) << "slots never written";
    EXPECT_EQ(values.getValue(35).getInt(), 0);
    EXPECT_EQ(values.rvValueFlags(), 0x6);
    EXPECT_EQ(values.getString(0), "kept");
    EXPECT_FALSE(g.object(g.bareKeeper).rov) << "an instance without values takes none";
    EXPECT_EQ(g.object(g.activeScore).rov->getValue(0).getInt(), 1) << "another type";
}

// A global string keeps its text and the paragraph it shows, beside a global counter, from one
// frame into the next: the free string typed in, or a paragraph of its own.
TEST(GlobalObjects, StringAndCounterAreKeptIntoTheNextFrame) {
    struct Case {
        const char* what;
        int32_t paragraph;  // shown in frame 1, -1 for the free string
        const char* shown;  // in frame 2
    } cases[] = {{"free string", -1, "typed"}, {"second paragraph", 1, "second"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameWriter w;
        objw::ObjectCommonRecord counter;
        counter.oeFlags = 0x200;
        counter.flags2 = 0x8;
        counter.counter = objw::counterRecord(0, 0, 100);
        counter.ownData = objw::countersRecord({});
        const int16_t score = w.addObject(global("Score", TYPE_COUNTER, counter));
        objw::ObjectCommonRecord text;
        text.flags2 = 0x8;
        text.ownData = objw::textsRecord(80, 20, {{.text = "first"}, {.text = "second"}});
        const int16_t name = w.addObject(global("Name", TYPE_TEXT, text));
        for (int i = 0; i < 2; ++i) {
            GameFrame frame;
            frame.place(score).place(name, 10, 10);
            w.addFrame(frame);
        }
        RunHarness h(w.build());
        ASSERT_TRUE(h.loaded && h.start(0));
        const auto objectOf = [&h](int16_t oi) -> CObject* {
            for (auto& ho : h.run().rhObjectList)
                if (ho && ho->hoOi == oi) return ho.get();
            return nullptr;
        };
        auto* string = dynamic_cast<CText*>(objectOf(name));
        ASSERT_NE(string, nullptr);
        string->txtChange(c.paragraph);
        if (c.paragraph < 0) string->txtSetString("typed");
        dynamic_cast<CCounter&>(*objectOf(score)).cpt_Change(CValue(42));
        h.runner->killRunLoop(1, false);
        ASSERT_TRUE(h.start(1));

        const auto* kept = dynamic_cast<CText*>(objectOf(name));
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->rsMini, c.paragraph);
        EXPECT_EQ(kept->shownText(), c.shown);
        EXPECT_EQ(dynamic_cast<CCounter&>(*objectOf(score)).cpt_GetValue().getInt(), 42);
    }
}

TEST(GlobalObjects, NothingIsLoadedBeforeTheFirstSave) {
    TwoFrames g;
    ASSERT_TRUE(g.h->loaded && g.h->start(1));
    EXPECT_EQ(dynamic_cast<CCounter&>(g.object(g.score)).cpt_GetValue().getInt(), 0);
    EXPECT_EQ(g.h->app.adGO, nullptr);
}

}  // namespace
