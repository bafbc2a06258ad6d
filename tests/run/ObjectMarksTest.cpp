// The run's sets of object slots and the changed mark that fills them.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "run/CObjectMarks.h"
#include "run/CRCom.h"

namespace {

std::vector<int32_t> walk(CSlotSet& set,
                          const std::vector<std::pair<int32_t, int32_t>>& addWhile = {},
                          const std::vector<int32_t>& kept = {}) {
    std::vector<int32_t> visited;
    set.drain([&](int32_t slot) {
        visited.push_back(slot);
        for (const auto& [at, added] : addWhile)
            if (at == slot) set.add(added);
        for (int32_t k : kept)
            if (k == slot) return true;
        return false;
    });
    return visited;
}

TEST(SlotSet, VisitsInSlotOrderWithSlotsAddedOrKeptDuringTheWalk) {
    struct Case {
        const char* what;
        std::vector<int32_t> marked;
        std::vector<std::pair<int32_t, int32_t>> addWhile;  // while visiting first, add second
        std::vector<int32_t> kept;
        std::vector<int32_t> visited;
        std::vector<int32_t> nextWalk;
    };
    const Case cases[] = {
        {"slot order across words, once each",
         {130, 0, 64, 63, 7, 130},
         {},
         {},
         {0, 7, 63, 64, 130},
         {}},
        {"added above the visited slot: this walk",
         {3, 63},
         {{3, 5}, {5, 70}, {63, 64}},
         {},
         {3, 5, 63, 64, 70},
         {}},
        {"added at or below the visited slot: the next walk",
         {10, 70},
         {{10, 2}, {70, 65}, {70, 70}},
         {},
         {10, 70},
         {2, 65, 70}},
        {"kept slots wait for the next walk", {1, 63, 127}, {}, {1, 127}, {1, 63, 127}, {1, 127}},
        {"outside the room: ignored", {-1, 200, 256, 199}, {}, {}, {199}, {}},
    };
    for (const Case& c : cases) {
        CSlotSet set;
        set.reset(200);
        for (int32_t slot : c.marked) set.add(slot);
        EXPECT_EQ(walk(set, c.addWhile, c.kept), c.visited) << c.what;
        EXPECT_EQ(walk(set), c.nextWalk) << c.what;
    }
}

// Removing takes out that slot only, of its word and of the walk; slots outside the room and
// slots not in the set are ignored.
// The handle walk's visit: the slot stays in the set while it is visited, and the visit's answer
// alone decides whether it stays after; slots added above it are still visited in this walk.
TEST(SlotSet, VisitEachKeepsTheSlotWhileVisitedAndAfterOnlyWhenAnswered) {
    CSlotSet set;
    set.reset(200);
    for (int32_t slot : {2, 63, 64, 130}) set.add(slot);
    std::vector<int32_t> visited;
    set.visitEach([&](int32_t slot) {
        visited.push_back(slot);
        EXPECT_TRUE(set.contains(slot)) << slot;
        if (slot == 2) set.add(2);     // added to itself: the answer still decides
        if (slot == 63) set.add(100);  // above: this walk
        if (slot == 64) set.add(10);   // below: the next walk
        return slot == 63 || slot == 130;
    });
    EXPECT_EQ(visited, (std::vector<int32_t>{2, 63, 64, 100, 130}));
    EXPECT_EQ(walk(set), (std::vector<int32_t>{10, 63, 130}));
}

// The walk holds a word's bits across its visits: a visit that adds or removes a slot above the
// one visited, after quiet visits in the same word or in the next, still has its say in this
// walk, and a quiet visit after it sees the word as it was left.
TEST(SlotSet, VisitEachSeesSlotsAddedOrRemovedAboveDuringTheWalk) {
    CSlotSet set;
    set.reset(200);
    for (int32_t slot : {1, 2, 3, 5, 8, 64, 65, 70, 127}) set.add(slot);
    std::vector<int32_t> visited;
    set.visitEach([&](int32_t slot) {
        visited.push_back(slot);
        if (slot == 3) set.remove(5);     // above, in the same word: not visited
        if (slot == 8) set.add(9);        // next above, in the same word
        if (slot == 65) set.remove(127);  // the last of the word
        if (slot == 65) set.add(66);
        if (slot == 66) set.remove(70);
        return true;
    });
    EXPECT_EQ(visited, (std::vector<int32_t>{1, 2, 3, 8, 9, 64, 65, 66}));
    EXPECT_EQ(walk(set), (std::vector<int32_t>{1, 2, 3, 8, 9, 64, 65, 66}));
}

TEST(SlotSet, RemoveTakesOutOneSlot) {
    CSlotSet set;
    set.reset(200);
    for (int32_t slot : {0, 1, 63, 64, 199}) set.add(slot);
    for (int32_t slot : {1, 64, 2, -1, 200, 1000}) set.remove(slot);
    EXPECT_FALSE(set.contains(1));
    EXPECT_TRUE(set.contains(0));
    EXPECT_EQ(walk(set), (std::vector<int32_t>{0, 63, 199}));
}

// Removing unless the set is known to be empty takes out the slot whenever it is there: after
// an add, and after a drain that kept a slot or had one added while it ran.
TEST(SlotSet, RemoveUnlessEmptyTakesOutASlotHoweverItWasFiled) {
    struct Case {
        const char* what;
        std::vector<int32_t> marked;
        std::vector<std::pair<int32_t, int32_t>> addWhile;  // in a drain first
        std::vector<int32_t> kept;
        std::vector<int32_t> removed;
        std::vector<int32_t> left;
    };
    const Case cases[] = {
        {"added", {5, 70}, {}, {}, {5}, {70}},
        {"kept by a drain", {5, 70}, {{0, 0}}, {5, 70}, {70}, {5}},
        {"added during a drain, above and below", {3, 64}, {{3, 1}, {64, 90}}, {}, {1, 90}, {}},
        {"added to itself during a drain", {4}, {{4, 4}}, {}, {4}, {}},
        {"a drain that left nothing", {4, 9}, {{0, 0}}, {}, {4, 9}, {}},
    };
    for (const Case& c : cases) {
        CSlotSet set;
        set.reset(200);
        for (int32_t slot : c.marked) set.add(slot);
        if (!c.addWhile.empty()) walk(set, c.addWhile, c.kept);
        for (int32_t slot : c.removed) set.removeUnlessEmpty(slot);
        EXPECT_EQ(walk(set), c.left) << c.what;
    }
}

TEST(ObjectMarks, SettingTheChangedMarkFilesAndWakesItsSlotAndCopiesTakeTheValueOnly) {
    CObjectMarks marks;
    marks.reset(10);
    CRCom part;
    part.rcChanged.attach(&marks, 4);
    part.rcChanged = false;
    EXPECT_TRUE(walk(marks.changed).empty()) << "clearing files nothing";
    EXPECT_TRUE(walk(marks.awake).empty()) << "clearing wakes nothing";
    part.rcCheckCollides = part.rcChanged = true;
    EXPECT_TRUE(part.rcChanged);
    EXPECT_TRUE(part.rcCheckCollides);
    EXPECT_EQ(walk(marks.changed), std::vector<int32_t>{4});
    EXPECT_EQ(walk(marks.awake), std::vector<int32_t>{4});

    CRCom copy = part;
    EXPECT_TRUE(copy.rcChanged) << "the value is copied";
    copy.rcChanged = true;
    EXPECT_TRUE(walk(marks.changed).empty()) << "the copy is attached to nothing";
    EXPECT_TRUE(walk(marks.awake).empty()) << "the copy is attached to nothing";

    part.init();
    EXPECT_FALSE(part.rcChanged);
    part.rcChanged = true;
    EXPECT_EQ(walk(marks.changed), std::vector<int32_t>{4}) << "a new start keeps the attachment";
}

// During the handling of a slot, that slot's marks are only noted, once or many times; the other
// slots' marks are filed at once, and after the handling every mark is filed again.
TEST(ObjectMarks, MarksOfTheSlotBeingHandledAreHeldForTheWalk) {
    CObjectMarks marks;
    marks.reset(10);
    CRCom handled, other;
    handled.rcChanged.attach(&marks, 4);
    other.rcChanged.attach(&marks, 7);

    marks.beginHandling(4);
    EXPECT_FALSE(marks.endHandling()) << "no mark set";

    marks.beginHandling(4);
    handled.rcChanged = true;
    handled.rcChanged = true;
    other.rcChanged = true;
    EXPECT_TRUE(marks.endHandling());
    EXPECT_EQ(walk(marks.changed), std::vector<int32_t>{7});
    EXPECT_EQ(walk(marks.awake), std::vector<int32_t>{7});

    marks.beginHandling(4);
    EXPECT_FALSE(marks.endHandling()) << "a new handling starts with no mark";
    handled.rcChanged = true;
    EXPECT_EQ(walk(marks.changed), std::vector<int32_t>{4}) << "filed after the handling";
    EXPECT_EQ(walk(marks.awake), std::vector<int32_t>{4});
}

// A mark attached to the slot being handled belongs to an object made there during the handling
// (its object gone): the handling's notes tell it, apart from the handled object's own marks
// and wakes, so that the walk does not take the slot's state for the handled object's.
TEST(ObjectMarks, AMarkAttachedToTheSlotBeingHandledIsNotedApart) {
    CObjectMarks marks;
    marks.reset(10);
    CRCom handled;
    handled.rcChanged.attach(&marks, 4);
    marks.beginHandling(4);
    handled.rcChanged = true;
    marks.wake(4);
    EXPECT_EQ(marks.handlingNotes() & CObjectMarks::NOTED_NEW, 0) << "its own marks and wakes";
    CRCom elsewhere;
    elsewhere.rcChanged.attach(&marks, 5);
    EXPECT_EQ(marks.handlingNotes() & CObjectMarks::NOTED_NEW, 0) << "another slot";
    CRCom made;
    made.rcChanged.attach(&marks, 4);
    EXPECT_NE(marks.handlingNotes() & CObjectMarks::NOTED_NEW, 0);
    marks.beginHandling(4);
    EXPECT_EQ(marks.handlingNotes(), 0) << "a new handling starts with none";
}

}  // namespace
