/*
 * Exercises the object selections of CEventProgram: which objects of an object info or qualifier
 * an event still works on. A selection counts as current only within the event that touched it;
 * nextEvent makes all of them stale, and a stale one normally stands for every instance. The tests
 * therefore start a new event, narrow selections by walks, deletions, forced objects or filters,
 * and then walk again to read what is left. Later tests compare the one-loop filters with the
 * plain walk and cover values kept in columns or in separate parts.
 */
#include <array>

#include "SelectionFixture.h"
#include "events/EventObjects.h"
#include "events/routines/ConditionTools.h"

using selfix::QualifiedGame;

// Three instances of C exist, and the count is already 3 after evt_FirstObject, before the walk
// has reached the others. Conditions rely on that when they count down from it.
TEST(Selection, UntouchedObjectInfoYieldsAllItsObjectsNewestFirst) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    g.nextEvent();
    EXPECT_EQ(g.walk(g.index(g.c)), g.instances(g.c));
    EXPECT_EQ(g.instances(g.c).size(), 3u);
    g.events().evt_FirstObject(g.index(g.c));
    EXPECT_EQ(g.events().evtNSelectedObjects, 3);
}

TEST(Selection, AfterAFailedOrBlockAStaleSelectionIsEmpty) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    g.nextEvent();
    g.events().rh4ConditionsFalse = true;
    EXPECT_EQ(g.events().evt_FirstObject(g.index(g.c)), nullptr);
    EXPECT_EQ(g.events().evtNSelectedObjects, 0);
    // The flag is lowered within the same event. The failed call has already made the selection
    // current, so it isn't taken as stale and refilled with all instances.
    g.events().rh4ConditionsFalse = false;
    EXPECT_TRUE(g.walk(g.index(g.c)).empty()) << "the empty selection is now current";
}

TEST(Selection, NoObjectListAndObjectInfoWithoutObjectsYieldNothing) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    g.nextEvent();
    EXPECT_EQ(g.events().evt_FirstObject(-1), nullptr);
    EXPECT_EQ(g.events().evt_FirstObject(g.index(g.a)), nullptr);
    // The first index past the object info list, followed by a qualifier index of 40 where the
    // frame's header holds three entries. Both must yield null instead of reading beyond the
    // tables.
    EXPECT_EQ(g.events().evt_FirstObject(static_cast<int16_t>(g.run().rhOiList.size())), nullptr);
    EXPECT_EQ(g.events().evt_FirstObject(static_cast<int16_t>(0x8000 | 40)), nullptr);
}

// The protocol of an object condition: walk, delete what fails, count down.
TEST(Selection, ConditionKeepsWhatPassesUntilTheNextEvent) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    g.nextEvent();
    CEventProgram& ev = g.events();
    const std::vector<int> all = g.instances(g.c);
    CObject* ho = ev.evt_FirstObject(g.index(g.c));
    // The count is copied at the start and lowered by the caller. With C's objects at x 30, 40 and
    // 50, two deletions take it from 3 to 1.
    int n = ev.evtNSelectedObjects;
    for (; ho; ho = ev.evt_NextObject())
        if (ho->hoX != 40) {
            ev.evt_DeleteCurrentObject();
            --n;
        }
    EXPECT_EQ(n, 1);
    const std::vector<int> kept = g.walk(g.index(g.c));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(g.run().getObject(kept[0])->hoX, 40);
    EXPECT_EQ(ev.evtNSelectedObjects, 1);
    g.nextEvent();
    // The deletions only unlinked objects from the selection; the instances themselves remain, so
    // the next event sees all three in their old order.
    EXPECT_EQ(g.walk(g.index(g.c)), all) << "a stale selection stands for all objects again";
}

TEST(Selection, DeletingTheFirstObjectContinuesWithTheFormerSecond) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    g.nextEvent();
    const std::vector<int> all = g.instances(g.c);
    CEventProgram& ev = g.events();
    EXPECT_EQ(ev.evt_FirstObject(g.index(g.c))->hoNumber, all[0]);
    // The walk stands on the head of the list here, so there is no previous object to link past.
    // The next call must still find all[1], which then becomes the head and is deleted the same
    // way.
    ev.evt_DeleteCurrentObject();
    EXPECT_EQ(ev.evt_NextObject()->hoNumber, all[1]);
    ev.evt_DeleteCurrentObject();
    ev.evt_DeleteCurrentObject();  // nothing before the deleted first one: a no-op
    EXPECT_EQ(ev.evt_NextObject()->hoNumber, all[2]);
    EXPECT_EQ(ev.evt_NextObject(), nullptr);
    EXPECT_EQ(g.walk(g.index(g.c)), std::vector<int>{all[2]});
}

TEST(Selection, AddingAnObjectTwiceKeepsOneEntry) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    g.nextEvent();
    CEventProgram& ev = g.events();
    const std::vector<int> all = g.instances(g.c);
    CObject* second = g.run().getObject(all[1]);
    // C is stale at this point. Adding to a stale selection starts it afresh with this object
    // alone, not with all instances plus this one.
    ev.evt_AddCurrentObject(second);
    ev.evt_AddCurrentObject(second);
    EXPECT_EQ(g.oil(g.c).oilNumOfSelected, 1);
    EXPECT_EQ(g.walk(g.index(g.c)), std::vector<int>{all[1]});
    ev.evt_AddCurrentObject(g.run().getObject(all[0]));
    EXPECT_EQ(g.walk(g.index(g.c)), (std::vector<int>{all[1], all[0]})) << "appended at the end";
    // Emptying makes the selection current with a count of 0. The following add must take that as
    // a real, empty selection, and all[1] and all[0] must not come back.
    ev.deselectThem(g.index(g.c));
    ev.evt_AddCurrentObject(g.run().getObject(all[2]));
    EXPECT_EQ(g.walk(g.index(g.c)), std::vector<int>{all[2]}) << "an empty current one takes it";
}

TEST(Selection, QualifierWalkSpansItsObjectInfosWithObjects) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    g.nextEvent();
    CEventProgram& ev = g.events();
    // The expected order is all of B, then all of C, each newest first: 2 + 3 = 5 objects. The
    // counter K has qualifier 3 too, but belongs to the header's separate entry for counters.
    std::vector<int> expected = g.instances(g.b);
    for (int n : g.instances(g.c)) expected.push_back(n);
    CObject* first = ev.evt_FirstObject(QualifiedGame::QUAL_ACTIVES);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->hoOiList, &g.oil(g.b)) << "A has no object, the walk starts in B";
    EXPECT_EQ(ev.evtNSelectedObjects, 5);
    EXPECT_EQ(g.walk(QualifiedGame::QUAL_ACTIVES), expected);
    EXPECT_TRUE(g.walk(QualifiedGame::QUAL_NOBODY).empty());
}

TEST(Selection, QualifierWalkSkipsObjectInfosEmptiedByAnEarlierCondition) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    g.nextEvent();
    CEventProgram& ev = g.events();
    // Keep only C's objects: everything of B fails.
    for (CObject* ho = ev.evt_FirstObject(QualifiedGame::QUAL_ACTIVES); ho;
         ho = ev.evt_NextObject())
        if (ho->hoOiList == &g.oil(g.b)) ev.evt_DeleteCurrentObject();
    // B is now current with nothing selected, which differs from being stale: the second walk has
    // to pass over it and start in C, and the count is 0 + 3.
    EXPECT_EQ(g.oil(g.b).oilNumOfSelected, 0);
    EXPECT_EQ(g.walk(QualifiedGame::QUAL_ACTIVES), g.instances(g.c));
    EXPECT_EQ(ev.evtNSelectedObjects, 3);
}

TEST(Selection, QualifierDeselectionsMakeItsObjectInfosCurrentAndEmpty) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    g.nextEvent();
    CEventProgram& ev = g.events();
    const int keptInC = g.instances(g.c)[0];
    // This makes C current with one object while B remains stale, so the next call meets both
    // states under one qualifier.
    ev.evt_AddCurrentObject(g.run().getObject(keptInC));
    ev.evt_AddCurrentQualifier(QualifiedGame::QUAL_ACTIVES);
    EXPECT_TRUE(g.walk(g.index(g.b)).empty()) << "stale B became current and empty";
    EXPECT_EQ(g.walk(g.index(g.c)), std::vector<int>{keptInC}) << "current C is left alone";
    // Unlike the call before it, this one empties current selections as well, so C loses keptInC.
    // D lies outside the qualifier and still yields its single instance.
    ev.evt_DeleteCurrentQualifier(QualifiedGame::QUAL_ACTIVES);
    EXPECT_TRUE(g.walk(QualifiedGame::QUAL_ACTIVES).empty());
    EXPECT_EQ(g.walk(g.index(g.d)).size(), 1u) << "D carries no qualifier";
}

TEST(Selection, ForcingOneObjectEmptiesTheListsSelections) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    g.nextEvent();
    CEventProgram& ev = g.events();
    const int chosen = g.instances(g.c)[1];
    // Forcing through the qualifier empties B as well as C before the object is selected;
    // otherwise the walk would also yield B's two instances.
    ev.evt_ForceOneObject(QualifiedGame::QUAL_ACTIVES, g.run().getObject(chosen));
    EXPECT_EQ(g.walk(QualifiedGame::QUAL_ACTIVES), std::vector<int>{chosen});
    EXPECT_EQ(ev.evtNSelectedObjects, 1);
    ev.evt_ForceOneObject(-1, g.run().getObject(g.instances(g.b)[0]));
    EXPECT_EQ(g.walk(QualifiedGame::QUAL_ACTIVES), std::vector<int>{chosen}) << "-1 does nothing";
}

TEST(Selection, SelectObjectsReplacesSelectionsByTheList) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    g.nextEvent();
    CEventProgram& ev = g.events();
    const std::vector<int> bs = g.instances(g.b), cs = g.instances(g.c);
    // The list mixes two object infos and isn't in instance order. Each object must land in the
    // selection of its own object info, and C's two keep the order of the list, cs[2] before
    // cs[0].
    std::array<CObject*, 3> list{g.run().getObject(cs[2]), g.run().getObject(cs[0]),
                                 g.run().getObject(bs[1])};
    ev.SelectObjects(QualifiedGame::QUAL_ACTIVES, list);
    EXPECT_EQ(g.walk(g.index(g.c)), (std::vector<int>{cs[2], cs[0]}));
    EXPECT_EQ(g.walk(g.index(g.b)), std::vector<int>{bs[1]});
    ev.SelectObjects(g.index(g.c), {});
    EXPECT_EQ(g.walk(g.index(g.c)), (std::vector<int>{cs[2], cs[0]})) << "an empty list leaves it";
}

TEST(Selection, TypeWideWalkResetsEachTypeOnce) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    g.nextEvent();
    CEventProgram& ev = g.events();
    // The pick flags remember which types were already reset in this event. Clearing them makes
    // the first type-wide walk start from all instances.
    ev.rh4PickFlags.fill(0);
    std::vector<int> seen;
    for (CObject* ho = ev.evt_FirstObjectFromType(selfix::TYPE_ACTIVE); ho;
         ho = ev.evt_NextObjectFromType())
        seen.push_back(ho->hoNumber);
    // B gives 2, C gives 3 and D gives 1. A has no instance.
    EXPECT_EQ(seen.size(), 6u);
    // Narrow C down; a second type-wide walk of the same event keeps that selection.
    ev.evt_ForceOneObject(g.index(g.c), g.run().getObject(g.instances(g.c)[0]));
    seen.clear();
    // Type -1 walks all types. The flag for actives is still set, so C stays narrowed to one
    // object: 2 + 1 + 1 = 4. The counter adds none, having no instance.
    for (CObject* ho = ev.evt_FirstObjectFromType(-1); ho; ho = ev.evt_NextObjectFromType())
        seen.push_back(ho->hoNumber);
    EXPECT_EQ(seen.size(), 4u);
    ev.evt_DeleteCurrentType(selfix::TYPE_ACTIVE);
    EXPECT_EQ(ev.evt_FirstObjectFromType(selfix::TYPE_ACTIVE), nullptr);
    // With flags cleared and a new event begun, a type-wide walk would take every instance again.
    // The null below shows that evt_DeleteCurrent also keeps the walk from resetting what it
    // emptied.
    ev.rh4PickFlags.fill(0);
    g.nextEvent();
    ev.evt_DeleteCurrent();
    EXPECT_EQ(ev.evt_FirstObjectFromType(-1), nullptr);
}

TEST(Selection, OrMarksBecomeTheSelections) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    CEventProgram& ev = g.events();
    const std::vector<int> cs = g.instances(g.c), bs = g.instances(g.b);
    // The value stays the same from the marking to the branch, so both work within one evaluation
    // of an OR group.
    ev.rh4EventCountOR = 7;
    // First block true: C keeps its second object, B is emptied.
    g.nextEvent();
    ev.evt_ForceOneObject(g.index(g.c), g.run().getObject(cs[1]));
    ev.deselectThem(g.index(g.b));
    ev.evt_MarkSelectedObjects();
    // A later block selects some of B but is false: nothing is marked.
    g.nextEvent();
    // Selecting bs[0] without marking it must leave no trace: the branch gives B the empty
    // selection marked by the first block.
    ev.evt_AddCurrentObject(g.run().getObject(bs[0]));
    g.nextEvent();
    // Called in a fresh event, where the earlier selections are stale, so what the walks find for
    // B and C can come only from the marks.
    ev.evt_BranchSelectedObjects();
    EXPECT_EQ(g.walk(g.index(g.c)), std::vector<int>{cs[1]});
    EXPECT_TRUE(g.walk(g.index(g.b)).empty());
    EXPECT_EQ(g.walk(g.index(g.d)).size(), 1u) << "unmarked object infos stay stale";
}

TEST(Selection, BitSetAnswersThePreviousBit) {
    std::array<uint32_t, 4> bits{};
    // Bit 37 lies in word 37 / 32 = 1 at position 37 % 32 = 5. The first call sets it and answers
    // its former state, the second finds it set.
    EXPECT_FALSE(CEventProgram::bts(bits, 37));
    EXPECT_TRUE(CEventProgram::bts(bits, 37));
    EXPECT_EQ(bits[1], 1u << 5);
    EXPECT_TRUE(CEventProgram::bts(bits, 128)) << "outside the array counts as set";
    EXPECT_TRUE(CEventProgram::bts(bits, -3));
}

TEST(Selection, KilledObjectLeavesTheQualifierWalkWithItsObjectInfo) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    for (int n : g.instances(g.b)) g.run().destroy_Add(n);
    // Done before nextEvent, so the walk begins with B having no instances left. B comes before C
    // under the qualifier, and the walk must go straight on to C.
    g.run().destroy_List();
    g.nextEvent();
    EXPECT_EQ(g.walk(QualifiedGame::QUAL_ACTIVES), g.instances(g.c));
    EXPECT_EQ(g.events().evtNSelectedObjects, 3);
}

// A reset selection gets its links written by the walks as they go: a walk stopped after the
// first object leaves the others to be found by every other reader.
TEST(Selection, AWalkStoppedEarlyLeavesTheWholeSelectionToOtherReaders) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    g.nextEvent();
    CEventProgram& ev = g.events();
    const std::vector<int> all = g.instances(g.c);
    ASSERT_EQ(ev.evt_FirstObject(g.index(g.c))->hoNumber, all[0]);
    // The walk has only reached all[0], yet all[2] counts as selected. An add that trusted
    // unfinished links would append it a second time or cut off all[1].
    ev.evt_AddCurrentObject(g.run().getObject(all[2]));
    EXPECT_EQ(g.oil(g.c).oilNumOfSelected, 3) << "the last object was selected already";
    // A raised action count marks a new action, so get_CurrentObjects starts iterating from the
    // selection's first object.
    ++ev.rh2ActionCount;
    std::vector<int> iterated;
    // The loop count tells which round of the action is running, and repeatFlag whether another
    // must follow. The limit of 5 exceeds the three objects, so a flag that never clears ends in a
    // failed comparison, not an endless loop.
    for (ev.rh2ActionLoopCount = 0; ev.rh2ActionLoopCount < 5; ++ev.rh2ActionLoopCount) {
        CObject* ho = ev.get_CurrentObjects(g.index(g.c));
        ASSERT_NE(ho, nullptr);
        iterated.push_back(ho->hoNumber);
        if (!ev.repeatFlag) break;
    }
    EXPECT_EQ(iterated, all);
    EXPECT_EQ(g.walk(g.index(g.c)), all);
}

// The one-loop filters of the value comparisons (by object, and by values part alone) leave
// what the condition walk leaves: the same answer, walk position, selections and counts, for an
// object info and for a qualifier spanning two, and a later walk or filter in the same event
// reaches the same objects.
TEST(Selection, FilterLeavesWhatTheConditionWalkLeaves) {
    // 0 is just a marker for C's object info, whose real index is looked up in each game; the
    // other entry is the qualifier covering B and C.
    for (const int16_t list : {int16_t{0}, QualifiedGame::QUAL_ACTIVES}) {
        // Every subset of kept objects is tried: 2^3 = 8 for C's three objects, 2^5 = 32 for the
        // five under the qualifier.
        const unsigned masks = list == 0 ? 8 : 32;  // three objects, or five
        for (unsigned keepMask = 0; keepMask < masks; ++keepMask) {
            for (const bool byValues : {false, true}) {
                // Two separate games of identical build, so both ways start from the same state
                // and object numbers can be compared between them.
                QualifiedGame walked, filtered;
                ASSERT_TRUE(walked.started && filtered.started);
                const int16_t oiList = list == 0 ? walked.index(walked.c) : list;
                walked.nextEvent();
                filtered.nextEvent();
                // The position of each object in the walk decides whether it stays.
                int position = 0;
                // Bit n of the mask decides on the nth object asked about: mask 5, binary 101,
                // keeps the first and third. As the answer depends on the number of calls, a
                // filter asking twice or in another order would give a different selection.
                auto kept = [&] { return ((keepMask >> position++) & 1u) != 0; };
                auto keep = [&](CObject&) { return kept(); };
                CEventProgram& ev = walked.events();
                const bool walkAnswer = cndtools::filterSelection(&walked.run(), oiList, keep);
                // The counter is shared by both runs. Without this the second run would continue
                // at a later bit and judge its objects by the wrong ones.
                position = 0;
                // The values variant gets the same decisions: its predicate ignores the pointer it
                // is handed and goes by position alone.
                const bool answer = byValues ? filtered.events().filterSelectedValues(
                                                   oiList, [&](const CRVal*) { return kept(); })
                                             : filtered.events().filterSelected(oiList, keep);
                SCOPED_TRACE("list " + std::to_string(list) + " mask " + std::to_string(keepMask) +
                             (byValues ? " by values" : ""));
                EXPECT_EQ(answer, walkAnswer);
                auto number = [](const CObject* o) { return o ? int{o->hoNumber} : -1; };
                // The position after filtering matters as well as the selection, because
                // evt_NextObject and evt_DeleteCurrentObject carry on from it. A null on either
                // side is compared as -1.
                EXPECT_EQ(number(filtered.events().rh2EventPos), number(ev.rh2EventPos));
                EXPECT_EQ(number(filtered.events().rh2EventPrev), number(ev.rh2EventPrev));
                EXPECT_EQ(filtered.walk(oiList), walked.walk(oiList));
                // A second filter in the same event starts from the linked selection.
                auto keepEven = [](const CObject& ho) { return ho.hoNumber % 2 == 0; };
                // Judged by object number, so this round needs no counter reset and no fixed order
                // of calls.
                cndtools::filterSelection(&walked.run(), oiList, keepEven);
                filtered.events().filterSelected(oiList, keepEven);
                EXPECT_EQ(filtered.walk(oiList), walked.walk(oiList));
                EXPECT_EQ(filtered.oil(filtered.c).oilNumOfSelected,
                          walked.oil(walked.c).oilNumOfSelected);
                EXPECT_EQ(filtered.oil(filtered.b).oilNumOfSelected,
                          walked.oil(walked.b).oilNumOfSelected);
            }
        }
    }
}

// A values filter over a whole instance list reads each object's own values part, and only
// the objects kept are linked: a walk after it, an action's iteration and a removal in a
// further walk reach exactly them.
TEST(Selection, ValuesFilterKeepsTheObjectsWhoseValuesPass) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    CEventProgram& ev = g.events();
    const std::vector<int> cs = g.instances(g.c);
    // The fixture's objects have no values part: C's get one, with value 0 alternating 0 and 1.
    for (size_t i = 0; i < cs.size(); ++i) {
        CObject* ho = g.run().getObject(cs[i]);
        // Each instance gets its own values part, so the three objects hold 0, 1 and 0 and the
        // filter should keep the first and last.
        ho->rov = std::make_unique<CRVal>();
        ho->rov->rvValues.resize(1);
        ho->rov->rvValues[0].forceInt(static_cast<int32_t>(i % 2));
    }
    // The values parts were attached by hand, so the change count is raised by hand too, before a
    // filter looks at the instances.
    ++g.oil(g.c).oilInstanceChanges;
    g.nextEvent();
    // The predicate checks the pointer first because an object without a values part is passed as
    // null, as D shows at the end.
    EXPECT_TRUE(ev.filterSelectedValues(
        g.index(g.c), [](const CRVal* v) { return v && v->getValue(0).getInt() == 0; }));
    EXPECT_EQ(g.walk(g.index(g.c)), (std::vector<int>{cs[0], cs[2]}));
    EXPECT_EQ(g.oil(g.c).oilNumOfSelected, 2);
    // Begins a new action; the loop count is then set to 0 and 1 by hand to ask for its first and
    // second object. After the second no kept object remains, so repeatFlag must be false.
    ++ev.rh2ActionCount;
    ev.rh2ActionLoopCount = 0;
    EXPECT_EQ(ev.get_CurrentObjects(g.index(g.c))->hoNumber, cs[0]);
    ev.rh2ActionLoopCount = 1;
    EXPECT_EQ(ev.get_CurrentObjects(g.index(g.c))->hoNumber, cs[2]);
    EXPECT_FALSE(ev.repeatFlag);
    ev.evt_FirstObject(g.index(g.c));
    // Deleting right after evt_FirstObject removes cs[0] from the filtered list; cs[2] must still
    // be linked behind it.
    ev.evt_DeleteCurrentObject();
    EXPECT_EQ(g.walk(g.index(g.c)), std::vector<int>{cs[2]});
    // An object without values is removed.
    g.nextEvent();
    EXPECT_FALSE(
        ev.filterSelectedValues(g.index(g.d), [](const CRVal* v) { return v != nullptr; }));
}

// The compare of one value goes down the object info's column store when every instance keeps
// its values there, and through the values parts otherwise (an index past the store's width,
// an instance whose values lie apart): each way keeps the objects whose value passes, reading 0
// past an object's values.
TEST(Selection, ValueFilterKeepsTheSameObjectsFromColumnsOrParts) {
    struct Case {
        const char* what;
        int32_t index;
        std::array<int32_t, 3> values;  // value at index of C's instances; -1 not grown to it
        bool lastApart;
        std::array<bool, 3> kept;  // value == 0
    };
    // The columns are made 26 wide, so index 0 can be read from them while 27 can't. In the second
    // case the third object keeps 26 values, so index 27 reads as 0 and the object stays. The last
    // case stores one instance outside the columns, which forces the other way for an index that
    // would fit.
    const Case cases[] = {
        {"down the column", 0, {1, 0, 1}, false, {false, true, false}},
        {"past the columns", 27, {0, 1, -1}, false, {true, false, true}},
        {"one object's values apart", 0, {0, 1, 0}, true, {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QualifiedGame g;
        ASSERT_TRUE(g.started);
        const std::vector<int> cs = g.instances(g.c);
        std::vector<int> expected;
        for (size_t i = 0; i < cs.size(); ++i) {
            CObject* ho = g.run().getObject(cs[i]);
            ho->rov = std::make_unique<CRVal>();
            // Only the last instance can be set apart: it sizes its own storage, while the others
            // are placed in the object info's shared columns.
            if (c.lastApart && i + 1 == cs.size())
                ho->rov->rvValues.resize(26);
            else
                ho->rov->rvValues.place(g.oil(g.c).valueColumns(26), 26);
            if (c.values[i] >= 0) {
                // Grown to 30 so that index 27 exists before it is written. An object marked -1
                // skips this and stays at 26.
                ho->rov->rvValues.resize(30);
                ho->rov->rvValues[static_cast<size_t>(c.index)].forceInt(c.values[i]);
            }
            if (c.kept[i]) expected.push_back(cs[i]);
        }
        // Raised after all instances have their storage, so that the filter doesn't go by what
        // held before the values were attached.
        ++g.oil(g.c).oilInstanceChanges;
        g.nextEvent();
        const bool any = g.events().filterSelectedValueAt(
            g.index(g.c), c.index, [](const CValue& v) { return v.getInt() == 0; });
        EXPECT_EQ(any, !expected.empty());
        EXPECT_EQ(g.walk(g.index(g.c)), expected);
        EXPECT_EQ(g.oil(g.c).oilNumOfSelected, static_cast<int32_t>(expected.size()));
    }
}
