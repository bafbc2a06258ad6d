#include "EventWriter.h"
#include "SelectionFixture.h"

using selfix::QualifiedGame;

namespace {

// A (oi, oiList) pair list ended by an oi of -1, as a child-objects parameter holds it.
Bytes pairList(const std::vector<std::pair<int16_t, int16_t>>& pairs) {
    ByteWriter w;
    for (auto [oi, oiList] : pairs) {
        w.i16(oi);
        w.i16(oiList);
    }
    w.i16(-1);
    w.i16(-1);
    return w.bytes;
}

}  // namespace

// The parent's selections are saved when its child events run; each child group gets them back
// with the objects destroyed meanwhile left out and the others still chained in their order.
TEST(ChildEvents, RestoredSelectionLeavesOutObjectsDestroyedByEarlierChildren) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    CEventProgram& ev = g.events();
    CRun& rh = g.run();
    const std::vector<int> cs = g.instances(g.c), bs = g.instances(g.b);
    const Bytes pairs = pairList({{g.c, g.index(g.c)}, {g.b, g.index(g.b)}, {g.d, g.index(g.d)}});
    g.nextEvent();
    ev.deselectThem(g.index(g.c));
    for (int n : {cs[2], cs[0], cs[1]}) ev.evt_AddCurrentObject(rh.getObject(n));
    ev.deselectThem(g.index(g.b));  // current and empty: saved as such; D untouched: not saved
    ChildSelectionLevel level;
    ev.evt_SaveSelectedObjects(pairs.data(), level);
    ASSERT_EQ(level.size(), 2u);

    // An earlier child destroys one object of the saved selection, kills another at once.
    rh.getObject(cs[0])->hoFlags |= CObject::HOF_DESTROYED;
    g.nextEvent();
    ev.evt_RestoreSelectedObjects(pairs.data(), level);
    EXPECT_EQ(g.walk(g.index(g.c)), (std::vector<int>{cs[2], cs[1]}));
    EXPECT_EQ(g.oil(g.c).oilNumOfSelected, 2);
    EXPECT_TRUE(g.walk(g.index(g.b)).empty()) << "the empty saved selection is current again";
    EXPECT_EQ(g.walk(g.index(g.d)), g.instances(g.d)) << "not saved: left stale";

    rh.f_KillObject(cs[2], false);
    g.nextEvent();
    ev.evt_RestoreSelectedObjects(pairs.data(), level);
    EXPECT_EQ(g.walk(g.index(g.c)), std::vector<int>{cs[1]});

    // Saving into a level that already holds the object info replaces its objects.
    ev.evt_SaveSelectedObjects(pairs.data(), level);
    EXPECT_EQ(level.size(), 2u);
    const Bytes none = pairList({});
    g.nextEvent();
    ev.evt_RestoreSelectedObjects(none.data(), level);
    EXPECT_EQ(g.walk(g.index(g.c)).size(), 2u) << "an empty pair list restores nothing";
}

// The shuffle buffer holds fixed values: two of its objects exchange their positions, and an
// object destroyed in between leaves every position as it was.
TEST(Shuffle, TwoObjectsExchangeTheirPositionsOnce) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    CEventProgram& ev = g.events();
    CRun& rh = g.run();
    const std::vector<int> bs = g.instances(g.b);
    CObject* first = rh.getObject(bs[0]);
    CObject* second = rh.getObject(bs[1]);
    const int32_t x1 = first->hoX, x2 = second->hoX;
    ev.rh2ShuffleBuffer.addInt(first->fixedValue());
    ev.rh2ShuffleBuffer.addInt(second->fixedValue());
    ev.endShuffle();
    EXPECT_EQ(first->hoX, x2);
    EXPECT_EQ(second->hoX, x1);
    EXPECT_EQ(ev.rh2ShuffleBuffer.size(), 0);

    ev.rh2ShuffleBuffer.addInt(first->fixedValue());
    ev.endShuffle();  // one object: nothing to exchange
    EXPECT_EQ(first->hoX, x2);

    ev.rh2ShuffleBuffer.addInt(first->fixedValue());
    ev.rh2ShuffleBuffer.addInt(second->fixedValue());
    rh.f_KillObject(bs[1], false);
    ev.endShuffle();
    EXPECT_EQ(first->hoX, x2);
    EXPECT_EQ(ev.rh2ShuffleBuffer.size(), 0);
}

TEST(EventLists, OffsetsOutsideTheBlocksAreNone) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    CEventProgram& ev = g.events();
    const CObjInfo& c = g.oil(g.c);
    for (int32_t number : {0, 2000, INT32_MIN}) EXPECT_EQ(ev.listOffset(c, number), 0u) << number;
    for (int32_t code : {eventCode(-8, -1), eventCode(0, -1), eventCode(-1, 0), eventCode(-1, 5),
                         eventCode(-1, -2000)})
        EXPECT_EQ(ev.globalListOffset(code), 0u) << code;
    EXPECT_FALSE(ev.handle_Event(nullptr, eventCode(2, -33)));
}
