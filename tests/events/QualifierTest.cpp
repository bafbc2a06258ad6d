/*
 * Checks how a running frame resolves qualifiers, the handles with the high bit set that stand for
 * several object infos at once. At frame start the event program builds a full list for each
 * qualifier and type, and a current list holding the object infos that have objects; creation and
 * destruction change the current one. Walks, collision lists and limit pairs then expand a
 * qualifier into its object infos. The tests need a started game, since the lists are filled by
 * the start.
 */
#include "EventWriter.h"
#include "SelectionFixture.h"

using selfix::QualifiedGame;

namespace {
// nQoi counts 16-bit values, not pairs: three object infos give 6. The closing -1 values lie
// beyond it and are left out.
std::vector<int16_t> pairs(const CQualToOiList& list) {
    return std::vector<int16_t>(list.qoiList.begin(), list.qoiList.begin() + list.nQoi);
}
}  // namespace

TEST(Qualifier, FrameStartListsTheObjectInfosOfTheQualifiersType) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    CEventProgram& ev = g.events();
    // A list belongs to a qualifier and a type together, so qualifier 3 has one list for actives
    // and another for counters.
    ASSERT_EQ(ev.qualToOiListFull.size(), 3u);
    EXPECT_EQ(pairs(ev.qualToOiListFull[0]),
              (std::vector<int16_t>{g.a, g.index(g.a), g.b, g.index(g.b), g.c, g.index(g.c)}))
        << "the counter carrying 3 is not an active";
    // K is the counter that carries qualifier 3.
    EXPECT_EQ(pairs(ev.qualToOiListFull[1]), (std::vector<int16_t>{g.k, g.index(g.k)}));
    // A qualifier that nobody carries still has its list, an empty one, so the list numbers stay
    // in step.
    EXPECT_TRUE(pairs(ev.qualToOiListFull[2]).empty());
    EXPECT_EQ(ev.qualToOiListFull[0].qoiList.back(), -1) << "ended by a (-1, -1) pair";
    EXPECT_EQ(ev.qualToOiListFull[0].qoiActionCount, -1);
    // The current list holds the object infos that got objects at frame start, in full order.
    EXPECT_EQ(pairs(ev.qualToOiList[0]),
              (std::vector<int16_t>{g.b, g.index(g.b), g.c, g.index(g.c)}));
    // K has no object at the start, so it is in the full list but not in the current one.
    EXPECT_TRUE(pairs(ev.qualToOiList[1]).empty());
    // These are indexes of qualifier lists, not qualifier numbers: B belongs to list 0, K to list
    // 1 and D to none.
    EXPECT_EQ(g.oil(g.b).oilRealQualifiers, std::vector<int16_t>{0});
    EXPECT_EQ(g.oil(g.k).oilRealQualifiers, std::vector<int16_t>{1});
    EXPECT_TRUE(g.oil(g.d).oilRealQualifiers.empty());
}

TEST(Qualifier, CurrentListFollowsCreationAndTheLastDestruction) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    CEventProgram& ev = g.events();
    // A gets its first object after B and C, yet its pair goes in front of theirs, because the
    // current list keeps the full list's order.
    ASSERT_GE(g.run().f_CreateObject(-1, g.a, 5, 5, 0, 0, 0, -1), 0);
    EXPECT_EQ(pairs(ev.qualToOiList[0]),
              (std::vector<int16_t>{g.a, g.index(g.a), g.b, g.index(g.b), g.c, g.index(g.c)}));
    const std::vector<int> bs = g.instances(g.b);
    g.run().destroy_Add(bs[0]);
    g.run().destroy_List();
    EXPECT_EQ(pairs(ev.qualToOiList[0]).size(), 6u) << "B still has an object";
    g.run().destroy_Add(bs[1]);
    g.run().destroy_List();
    // With B's last object gone its pair is taken out and C's pair moves down to places 2 and 3.
    // The end mark must move too, to place 4, or a reader would run on into old values.
    EXPECT_EQ(pairs(ev.qualToOiList[0]),
              (std::vector<int16_t>{g.a, g.index(g.a), g.c, g.index(g.c)}));
    EXPECT_EQ(ev.qualToOiList[0].qoiList[4], -1);
}

TEST(Qualifier, ObjectListOffsetsAndWalks) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    CEventProgram& ev = g.events();
    // A qualifier becomes its list number with the high bit set, here list 1 for counters. A plain
    // object info gives the index of its own object list.
    EXPECT_EQ(ev.get_OiListOffset(static_cast<int16_t>(0x8003), selfix::TYPE_COUNTER),
              static_cast<int16_t>(0x8001));
    EXPECT_EQ(ev.get_OiListOffset(g.c, selfix::TYPE_ACTIVE), g.index(g.c));
    std::vector<int> walked;
    // The walk keeps its place in the event program, so First must come before Next, and 0xFFFF
    // ends it. It follows the full list: A is visited though it has no object yet.
    for (uint16_t i = ev.qual_GetFirstOiList(QualifiedGame::QUAL_ACTIVES); i != 0xFFFF;
         i = ev.qual_GetNextOiList()) {
        walked.push_back(i);
        // The second walk runs inside the first without disturbing it.
        EXPECT_EQ(ev.qual_GetFirstOiList2(g.index(g.d)), g.index(g.d));
        EXPECT_EQ(ev.qual_GetNextOiList2(), 0xFFFF);
    }
    EXPECT_EQ(walked, (std::vector<int>{g.index(g.a), g.index(g.b), g.index(g.c)}));
    EXPECT_EQ(ev.qual_GetFirstOiList(-1), 0xFFFF);
    EXPECT_EQ(ev.qual_GetFirstOiList(QualifiedGame::QUAL_NOBODY), 0xFFFF);
    // A plain object list is a walk of one step: itself, then the end.
    EXPECT_EQ(ev.qual_GetFirstOiList(g.index(g.b)), g.index(g.b));
    EXPECT_EQ(ev.qual_GetNextOiList(), 0xFFFF);
}

TEST(Qualifier, CollisionListsHoldEachPairOnce) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    CEventProgram& ev = g.events();
    for (int repeat = 0; repeat < 3; ++repeat) {
        // The arguments are list then object info for each side, while the stored pairs have the
        // object info first. Both directions are added, three times over, and the repeats must
        // leave no second pair.
        ev.addColList(QualifiedGame::QUAL_ACTIVES, static_cast<int16_t>(0x8003), g.index(g.d), g.d);
        ev.addColList(g.index(g.d), g.d, QualifiedGame::QUAL_ACTIVES, static_cast<int16_t>(0x8003));
    }
    // Writes the (-1, -1) pair that ends each list in use; K's list, which got no pairs, stays
    // empty.
    ev.finaliseColList();
    for (int16_t h : {g.a, g.b, g.c})
        EXPECT_EQ(g.oil(h).oilColList, (std::vector<int16_t>{g.d, g.index(g.d), -1, -1}));
    EXPECT_EQ(g.oil(g.d).oilColList, (std::vector<int16_t>{g.a, g.index(g.a), g.b, g.index(g.b),
                                                           g.c, g.index(g.c), -1, -1}));
    EXPECT_TRUE(g.oil(g.k).oilColList.empty());
}

TEST(Qualifier, CollisionListsStayEmptyWhileAFadeInFrameStarts) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    g.run().rhGameFlags |= CRun::GAMEFLAGS_FIRSTLOOPFADEIN;
    g.events().addColList(g.index(g.b), g.b, g.index(g.c), g.c);
    EXPECT_TRUE(g.oil(g.b).oilColList.empty());
    // Once the flag is cleared the same call is accepted. The cast is needed because ~ widens the
    // flag to int.
    g.run().rhGameFlags &= static_cast<uint16_t>(~CRun::GAMEFLAGS_FIRSTLOOPFADEIN);
    g.events().addColList(g.index(g.b), g.b, g.index(g.c), g.c);
    EXPECT_EQ(g.oil(g.b).oilColList, (std::vector<int16_t>{g.c, g.index(g.c)}));
}

TEST(Qualifier, RealSpriteTypesFollowTheirFirstObjectInfo) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    EXPECT_FALSE(g.events().isTypeRealSprite(selfix::TYPE_ACTIVE)) << "A has no sprite flag";
    EXPECT_TRUE(g.events().isTypeRealSprite(40)) << "a type nobody has";
    // Only A's flags change, yet the answer for the whole type changes, as A is its first object
    // info. Bit 0x200 makes it true, and adding 0x1000 makes it false again.
    g.oil(g.a).oilOEFlags = 0x200;
    EXPECT_TRUE(g.events().isTypeRealSprite(selfix::TYPE_ACTIVE));
    g.oil(g.a).oilOEFlags = 0x1200;
    EXPECT_FALSE(g.events().isTypeRealSprite(selfix::TYPE_ACTIVE));
}

TEST(Qualifier, FrameWithoutQualifiersHasNoLists) {
    GameWriter w;
    // X carries qualifier 3, but the frame is given no events that use it, so no list is built.
    const int16_t x = w.addObject(selfix::carrying("X", selfix::TYPE_ACTIVE, {3}));
    GameFrame frame;
    frame.place(x);
    w.addFrame(frame);
    runfix::RunHarness h(w.build());
    ASSERT_TRUE(h.loaded && h.start());
    EXPECT_TRUE(h.runner->events().qualToOiListFull.empty());
    EXPECT_TRUE(h.run().getOIListFromHandle(x)->oilRealQualifiers.empty());
    ++h.runner->events().rh2EventCount;
    // The qualifier handle asks for list 0, which does not exist here; the answer is null.
    EXPECT_EQ(h.runner->events().evt_FirstObject(static_cast<int16_t>(0x8000)), nullptr);
}

namespace {
// A condition of an active whose object list assembly has already resolved.
EventRecord resolved(int16_t number, int16_t oi, int16_t oiList, std::vector<ParamRecord> params) {
    // The group below is handed over without being assembled, so the list index that assembly
    // would fill in is set by hand.
    EventRecord cnd = condition(selfix::TYPE_ACTIVE, number, std::move(params), oi);
    cnd.oiList = oiList;
    return cnd;
}
ParamRecord resolvedObject(int16_t oi, int16_t oiList) {
    ByteWriter w;
    w.i16(oiList);
    w.i16(oi);
    w.i16(selfix::TYPE_ACTIVE);
    return {1, w.bytes};
}
}  // namespace

TEST(Qualifier, LimitPairsOfAGroupForOneObjectInfo) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    const int16_t qual = static_cast<int16_t>(0x8003);
    GroupRecord group;
    group.conditions = {
        resolved(-12, g.b, g.index(g.b), {shortParam(41, 5)}),
        resolved(-14, g.b, g.index(g.b), {resolvedObject(qual, QualifiedGame::QUAL_ACTIVES)}),
        resolved(-13, g.c, g.index(g.c), {}),
    };
    group.actions = {action(selfix::TYPE_ACTIVE, 4, {}, g.b),
                     action(selfix::TYPE_ACTIVE, 9, {}, g.c)};
    Bytes bytes = groupBytes(group);
    tagEVG evg(bytes.data());
    CEventProgram& ev = g.events();
    // Writes pairs of B and a limit from the given place and returns the place of the closing -1,
    // here 8. The parameter 5 is stored as 5 - 0x8000, and the qualifier in condition -14 expands
    // to A, B and C.
    const size_t endB = ev.make_ColList1(evg, 0, g.b);
    EXPECT_EQ(std::vector<int16_t>(ev.colBuffer.begin(), ev.colBuffer.begin() + endB + 1),
              (std::vector<int16_t>{g.b, static_cast<int16_t>(5 - 0x8000), g.b, g.a, g.b, g.b, g.b,
                                    g.c, -1}));
    // Repeating the group adds no pair the list already holds, but the play-area pair again.
    const size_t again = ev.make_ColList1(evg, endB, g.b);
    EXPECT_EQ(again, endB + 2);
    // Starting at 0 again overwrites B's pairs. C gets the pair with B because condition -14 is
    // also read from the other side: C is among the object infos of its qualifier.
    const size_t endC = ev.make_ColList1(evg, 0, g.c);
    EXPECT_EQ(std::vector<int16_t>(ev.colBuffer.begin(), ev.colBuffer.begin() + endC + 1),
              (std::vector<int16_t>{g.c, g.b, g.c, static_cast<int16_t>(0x8010), -1}));
    EXPECT_EQ(ev.evg_FindAction(evg, 0).evtNum(), 4);
    // The group has two actions, so index 2 is already one past the end and gives the last one.
    EXPECT_EQ(ev.evg_FindAction(evg, 2).evtNum(), 9);
    EXPECT_EQ(ev.evg_FindAction(evg, 7).evtNum(), 9) << "never past the last action";
}
