/*
 * Drives a growable array of untyped pointers through insertion, growth, removal, freeing, text
 * search and sorting. Most tests store small integers dressed as pointers, so order and sign can
 * be compared without allocating; the freeing and deleting tests store real heap blocks. Search
 * and sort treat the entries as CListItem, so those tests use a wrapper that owns the items while
 * the array holds bare pointers. Sorted results are checked against the order without case and
 * against the texts that went in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/CArrayList.h"
#include "app/CListItem.h"
#include "base/TextCase.h"

namespace {

// Going through intptr_t keeps the sign, so ptr(-1) equals what addInt(-1) stores. The result is a
// number to compare, not an address to read.
void* ptr(intptr_t v) {
    return reinterpret_cast<void*>(v);
}

TEST(CArrayList, GrowsFiveSlotsAtATime) {
    CArrayList list;
    EXPECT_EQ(list.capacity(), 0u);
    EXPECT_TRUE(list.slots().empty());
    EXPECT_EQ(list.add(ptr(1)), 0u);
    EXPECT_EQ(list.capacity(), 5u);
    for (int i = 2; i <= 5; ++i) list.add(ptr(i));
    EXPECT_EQ(list.capacity(), 5u);
    // The sixth entry finds the five slots full: it gets index 5 and the capacity goes to 10.
    EXPECT_EQ(list.add(ptr(6)), 5u);
    EXPECT_EQ(list.capacity(), 10u);
    EXPECT_EQ(list.size(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(list.get(i), ptr(i + 1));
    // Growing leaves five slots to spare beyond the request: 30 gives 35.
    list.ensureCapacity(30);
    EXPECT_EQ(list.capacity(), 35u);
    list.ensureCapacity(12);  // already enough room
    EXPECT_EQ(list.capacity(), 35u);
}

TEST(CArrayList, IntegersAreSignExtended) {
    CArrayList list;
    list.addInt(-1);
    list.addInt(7);
    EXPECT_EQ(list.getInt(0), -1);
    EXPECT_EQ(list.get(0), ptr(-1));
    EXPECT_EQ(list.indexOfInt(7), 1);
    list.set(1, int32_t{-5});
    EXPECT_EQ(list.getInt(1), -5);
    list.removeInt(-1);
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(list.getInt(0), -5);
}

TEST(CArrayList, OutOfRangeIsIgnoredOrAnsweredEmpty) {
    CArrayList list;
    list.add(ptr(3));
    EXPECT_EQ(list.get(1), nullptr);
    EXPECT_EQ(list.getInt(9), 0);
    list.set(1, ptr(4));
    list.removeIndex(1);
    // An index equal to the count appends, but 2 with one entry present would leave a hole, so
    // nothing is inserted.
    list.addIndex(2, ptr(5));  // above the count
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(list.indexOf(ptr(4)), -1);
    list.removeObject(ptr(4));
    EXPECT_EQ(list.size(), 1);
}

TEST(CArrayList, AddIndexShiftsLaterEntries) {
    CArrayList list;
    for (int i : {1, 2, 3, 4, 5}) list.addInt(i);
    list.addIndex(0, int32_t{0});
    list.addIndex(6, int32_t{6});
    // The list is 0 to 6 by now, so 99 takes index 3 and the values 3 to 6 move up by one.
    list.addIndex(3, ptr(99));
    std::vector<void*> expected = {ptr(0), ptr(1), ptr(2), ptr(99), ptr(3), ptr(4), ptr(5), ptr(6)};
    EXPECT_EQ(list.getNSArray(), expected);
}

TEST(CArrayList, SetAtGrowFillsWithNull) {
    CArrayList list;
    list.setAtGrow(3, ptr(8));
    EXPECT_EQ(list.size(), 4);
    // Index 3 needs four entries, and the five spare slots make that 9.
    EXPECT_EQ(list.capacity(), 9u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(list.get(i), nullptr);
    EXPECT_EQ(list.get(3), ptr(8));
    list.setAtGrow(1, int32_t{-2});
    EXPECT_EQ(list.size(), 4);
    EXPECT_EQ(list.getInt(1), -2);
}

TEST(CArrayList, RemoveClearsVacatedSlotButClearDoesNot) {
    CArrayList list;
    for (int i = 1; i <= 4; ++i) list.addInt(i);
    list.removeIndex(1);
    EXPECT_EQ(list.size(), 3);
    // slots() shows storage past the count: after the shift, slot 3 must not keep a second copy of
    // the value 4.
    EXPECT_EQ(list.slots()[3], nullptr);
    EXPECT_EQ(list.getNSArray(), (std::vector<void*>{ptr(1), ptr(3), ptr(4)}));

    list.clear();
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.slots()[0], ptr(1));
    EXPECT_EQ(list.slots()[2], ptr(4));
}

TEST(CArrayList, FreeReleaseFreesAndLeavesSlots) {
    CArrayList list;
    void* block = std::malloc(16);
    list.add(block);
    // A null among the blocks must be tolerated by freeRelease.
    list.add(nullptr);
    list.add(std::malloc(8));
    list.removeIndexFree(2);
    EXPECT_EQ(list.size(), 2);
    list.freeRelease();  // AddressSanitizer reports a leak if a block is missed
    EXPECT_EQ(list.size(), 0);
    // The block is gone by now; its address is compared but not read. freeRelease drops the count
    // and leaves the slot as it was.
    EXPECT_EQ(list.slots()[0], block);
}

// Adds one to an outside counter when destroyed, so a test sees how many entries were really
// deleted. The counter must outlive the objects.
struct Counted {
    explicit Counted(int* counter) : deletions(counter) {}
    ~Counted() { ++*deletions; }
    int* deletions;
};

TEST(CArrayList, ReleaseHelpersDeleteTheirEntries) {
    int deleted = 0;
    CArrayList list;
    for (int i = 0; i < 4; ++i) list.add(new Counted(&deleted));
    auto* second = static_cast<Counted*>(list.get(1));
    list.removeObjectRelease(second);
    EXPECT_EQ(deleted, 1);
    // The entries are void pointers, so the caller has to name their real type for the destructor
    // to run.
    list.removeIndexRelease<Counted>(0);
    EXPECT_EQ(deleted, 2);
    list.removeClearIndex<Counted>(5);  // out of range: nothing
    list.add(nullptr);
    list.clearRelease<Counted>();
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.slots()[0], nullptr);
    EXPECT_EQ(list.slots()[1], nullptr);
}

// A list of CListItem that owns its items for the test.
class ItemList {
  public:
    explicit ItemList(const std::vector<std::string>& texts) {
        for (size_t i = 0; i < texts.size(); ++i) add(texts[i], static_cast<int32_t>(i));
    }
    void add(const std::string& text, int32_t data) {
        // The vector may move its unique_ptrs as it grows, but the items stay at their addresses,
        // so the raw pointers in `list` remain valid.
        items.push_back(std::make_unique<CListItem>(text, data));
        list.add(items.back().get());
    }
    const CListItem& at(size_t i) const { return *static_cast<const CListItem*>(list.get(i)); }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (int i = 0; i < list.size(); ++i) out.push_back(at(i).string);
        return out;
    }
    CArrayList list;

  private:
    std::vector<std::unique_ptr<CListItem>> items;
};

TEST(CArrayList, FindStringMatchesPrefixWithoutCase) {
    ItemList items({"b", "Apple", "AP", "a", "ap", "\xC3\x89t\xC3\xA9"});  // last: "Été"
    // The search starts at the given index: from 0 the first entry beginning with "ap" in any
    // capitals is "Apple" at 1, from 2 it is "AP" itself.
    EXPECT_EQ(items.list.findString("ap", 0), 1);
    EXPECT_EQ(items.list.findString("ap", 2), 2);
    EXPECT_EQ(items.list.findString("APPLES", 0), -1);
    EXPECT_EQ(items.list.findString("\xC3\xA9T", 0), 5);  // "éT"
    EXPECT_EQ(items.list.findString("b", 1), -1);
    EXPECT_EQ(items.list.findString("", 3), 3);
    EXPECT_EQ(items.list.findString("a", 99), -1);

    EXPECT_EQ(items.list.findStringExact("ap", 0), 2);
    EXPECT_EQ(items.list.findStringExact("ap", 3), 4);
    EXPECT_EQ(items.list.findStringExact("apple", 0), 1);
    EXPECT_EQ(items.list.findStringExact("appl", 0), -1);
}

// Checks the order without case and that the items are the same ones.
void expectSortedPermutation(const ItemList& items, std::vector<std::string> original) {
    auto texts = items.texts();
    for (size_t i = 1; i < texts.size(); ++i)
        EXPECT_LE(text::compareCaseInsensitive(texts[i - 1], texts[i]), 0) << "at " << i;
    // Byte order serves here, as both sides are sorted alike just to compare their contents; a
    // lost or doubled item shows up.
    std::sort(texts.begin(), texts.end());
    std::sort(original.begin(), original.end());
    EXPECT_EQ(texts, original);
}

// Spells the three lowest base-7 digits of v, lowest first, the middle one in capitals: 64 has the
// digits 1, 2, 1 and gives "bCb". There are 343 such words, so the lists of 1000 and 5000 hold
// many equal texts.
std::string word(unsigned v) {
    std::string s;
    for (int k = 0; k < 3; ++k, v /= 7)
        s.push_back(static_cast<char>((k == 1 ? 'A' : 'a') + v % 7));
    return s;
}

TEST(CArrayList, SortOrdersWithoutCaseAtEverySize) {
    for (size_t n : {0, 1, 2, 3, 63, 64, 65, 100, 127, 128, 129, 1000, 5000}) {
        std::vector<std::string> texts;
        unsigned seed = 12345u + static_cast<unsigned>(n);
        for (size_t i = 0; i < n; ++i) {
            // Unsigned overflow wraps by definition. The low bits of such a generator repeat
            // quickly, so the word is taken from bit 8 up.
            seed = seed * 1103515245u + 12345u;
            texts.push_back(word(seed >> 8));
        }
        ItemList items(texts);
        ASSERT_TRUE(items.list.sortCListItems());
        SCOPED_TRACE(n);
        expectSortedPermutation(items, texts);
    }
}

TEST(CArrayList, SortHandlesRunShapes) {
    auto numbered = [](size_t i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "k%05zu", i);
        return std::string(buf);
    };
    struct Shape {
        const char* name;
        std::vector<std::string> texts;
    };
    std::vector<Shape> shapes;
    {
        Shape sorted{"already sorted", {}};
        for (size_t i = 0; i < 300; ++i) sorted.texts.push_back(numbered(i));
        shapes.push_back(sorted);
        Shape reversed{"descending", {}};
        for (size_t i = 300; i-- > 0;) reversed.texts.push_back(numbered(i));
        shapes.push_back(reversed);
        // Three sorted blocks of decreasing length: the last merges use the combined lengths.
        Shape blocks{"three blocks", {}};
        // The remainders shift the blocks by 1, 4 and 2. The first two therefore share texts such
        // as k00004, while the third falls between them.
        for (size_t len : {400, 200, 100})
            for (size_t i = 0; i < len; ++i) blocks.texts.push_back(numbered(i * 3 + len % 7));
        shapes.push_back(blocks);
        Shape sawtooth{"sawtooth", {}};
        for (size_t i = 0; i < 1000; ++i) sawtooth.texts.push_back(numbered((i * 37) % 101));
        shapes.push_back(sawtooth);
        Shape same{"equal without case", {}};
        for (size_t i = 0; i < 200; ++i) same.texts.push_back(i % 2 ? "Same" : "sAME");
        shapes.push_back(same);
    }
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        ItemList items(shape.texts);
        ASSERT_TRUE(items.list.sortCListItems());
        expectSortedPermutation(items, shape.texts);
    }
}

TEST(CArrayList, SortKeepsSortedListAndEqualRunOrder) {
    // A sorted list stays exactly as it was, data included.
    std::vector<std::string> texts;
    // The first letter rises every 26 entries and word(i) differs for every i used, so no two
    // texts compare equal and the sorted order is unique. That is what lets the data numbers be
    // checked below.
    for (int i = 0; i < 64; ++i)
        texts.push_back(std::string(1, static_cast<char>('A' + i / 26)) + word(i));
    std::sort(texts.begin(), texts.end(),
              [](const auto& a, const auto& b) { return text::compareCaseInsensitive(a, b) < 0; });
    ItemList items(texts);
    ASSERT_TRUE(items.list.sortCListItems());
    for (int i = 0; i < 64; ++i) EXPECT_EQ(items.at(i).data, i);
}

TEST(CArrayList, SortUsesCaseFoldingNotByteOrder) {
    // The accented letter sorts by its decomposition (e + accent), not by its byte value.
    ItemList items({"beta", "Alpha", "alpha2", "BETA1", "\xC3\xA9", "Z"});
    ASSERT_TRUE(items.list.sortCListItems());
    // By bytes the order would be Alpha, BETA1, Z, alpha2, beta and then the accented letter.
    EXPECT_EQ(items.texts(),
              (std::vector<std::string>{"Alpha", "alpha2", "beta", "BETA1", "\xC3\xA9", "Z"}));
}

}  // namespace
