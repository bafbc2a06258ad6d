#pragma once

// A uniform grid of cells over the level that files every object by its rectangle, so that an
// object-collision test looks only at the objects near the rectangle it asks about instead of
// walking every instance. Objects much larger than a cell are kept in an overflow list that every
// query includes. Objects partly or wholly outside the level are filed in the border cells, and
// queries are clamped the same way, so no overlap is lost (clamping keeps ranges that meet
// meeting) and objects leaving the level are not seen by every query.
//
// The grid holds slot numbers and checks each slot's object pointer against the object list
// before using it, so an object destroyed without notice is never read. Filing is brought up to
// date lazily: changed slots are queued (markChanged) and filed again at the next query, and a
// full check of every slot can be asked for (invalidate). A filing keeps the place its object was
// filed from (position, hot spot and size, of which the rectangle follows), so that the check
// compares what it reads of the object without working the rectangle out. An object whose cells
// stay the same has only its rectangle written again, through the pool positions its entry
// keeps; one that moves to other cells has its items dropped from the cells it leaves and added
// to those it enters, and rewritten in place in the others.
//
// A query reads the items of its cells as dense arrays: each carries the rectangle and the
// object info the object is linked in, so that the box test and the object-info filter load no
// object; only a slot taken is read (its object and rank, from a dense per-slot array). An object
// info with many objects for the level's cells files them in cells of its own, so that a query
// about one object info reads the items of that one only. The cells of a set keep their items in
// runs of one pool, so that filing every object at once allocates a few times, not once or more
// per cell. Queries allocate nothing once their scratch lists have grown, and filing nothing once
// each cell has room for the most items it has held.
//
// Queries give candidates, never hits: the caller's hit test decides. Their order is the order
// of the plain walk: an object info's instances in instance-list order (newest first, as
// instances are linked at the head of their list), or every object in slot order.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "graphics/RenderTypes.h"

class CObject;
class CObjInfo;

class CObjectGrid {
  public:
    // Forgets every object and the geometry (a new frame).
    void clear();
    // Every slot is checked again at the next query.
    void invalidate() { valid = false; }
    // The object in the slot may have a new rectangle, or the slot a new object or none.
    // Inline: a moving object says so once or twice a tick.
    void markChanged(int32_t slot) {
        if (!valid || static_cast<uint32_t>(slot) > static_cast<uint32_t>(INT16_MAX)) return;
        reach(slot);
        uint8_t& mark = marks[static_cast<size_t>(slot)];
        if (mark & QUEUED) return;
        mark |= QUEUED;
        changed.push_back(static_cast<int16_t>(slot));
        // Its filing is read at the next query, most often its own after its step. A fetch
        // never faults: the address is worked out as an integer, before entries exist too.
        const uintptr_t at =
            reinterpret_cast<uintptr_t>(entries.data()) + static_cast<size_t>(slot) * sizeof(Entry);
        __builtin_prefetch(reinterpret_cast<const void*>(at));
        __builtin_prefetch(reinterpret_cast<const void*>(at + sizeof(Entry) - 1));
    }
    // The slot's object joined its object info's instance list at the head (rank: a count that
    // grows with each insertion), or left it (rank 0).
    // Its filing is written again before the next query.
    void setListRank(int32_t slot, uint64_t rank);

    // A candidate of a query, with its place in the query's order.
    struct Candidate {
        uint64_t key;  // the rank in an object info's list, or the slot
        CObject* object;
    };
    // The candidates that may overlap rect: the instances of oil linked in its list, in list
    // order, or every object in slot order when oil is null. The result lives until the next
    // query. asker, when not null, is an object whose current rectangle is rect (the object
    // asking about its own place): filing it again takes the query's rectangle and cells
    // rather than working them out again.
    std::span<const Candidate> candidates(const std::vector<std::unique_ptr<CObject>>& objects,
                                          int32_t levelWidth, int32_t levelHeight,
                                          const CRect& rect, const CObjInfo* oil,
                                          const CObject* asker = nullptr);
    // The candidates of each object info of a collision list, one object info after the
    // other in the list's order, each as candidates gives them: what asking about each in turn
    // gives, with the filing brought up to date and rect's cells worked out once. The list holds
    // pairs of a handle and an index in oiList, up to a negative handle; an index of no object
    // info is passed over.
    std::span<const Candidate> candidatesOf(const std::vector<std::unique_ptr<CObject>>& objects,
                                            int32_t levelWidth, int32_t levelHeight,
                                            const CRect& rect, std::span<const int16_t> colList,
                                            const std::vector<std::unique_ptr<CObjInfo>>& oiList,
                                            const CObject* asker = nullptr);

    // Whether the object info's objects are filed in cells of their own.
    bool hasOwnCells(const CObjInfo& oil) const { return groupOf(listKey(&oil)) != 0; }

  private:
    // A rectangle in the form the scan compares with one vector test: an item's as left, top,
    // ~right, ~bottom, and a query's as right, bottom, ~left, ~top, so that they overlap (as the
    // hit test takes it) when each value of the item's is below the query's. The complement
    // reverses the order as a negation would, without its overflow at INT32_MIN.
    struct Box {
        int32_t v[4];
    };
    static Box itemBox(const CRect& r);
    // A filing of an object in a cell or an overflow list: everything a query's walk reads
    // before it takes a candidate, so that the walk reads the cell's items as one dense array
    // and loads no object it does not take. The box is the object's current rectangle; list is
    // the key of the object info whose instance list holds the object (0 while it is in none).
    struct Item {
        Box box{};
        uint16_t list = 0;
        int16_t slot = 0;
    };
    // An object spanning more cells than this on either axis goes to the overflow list.
    static constexpr int32_t MAX_SPAN = 4;
    // What the object's rectangle is worked out from: its position, hot spot and size. The
    // same place gives the same rectangle.
    struct Place {
        int32_t x = 0, y = 0, spotX = 0, spotY = 0, width = 0, height = 0;
    };
    static Place placeOf(const CObject& o);
    static bool samePlace(const Place& p, const CObject& o);
    // What a query reads of a slot it takes, and the check of every slot compares: the object
    // filed there (compared with the list before use) and its place in its object info's list
    // (0: not linked). Every slot of the run has one, in frames that ask no query too.
    struct Slot {
        CObject* object = nullptr;
        uint64_t rank = 0;
    };
    // The rest of a slot's filing, kept once the grid files (see `filing`): the place its
    // rectangle was filed from, which the check of every slot compares, the key of the list its
    // items name, the group they are in, and where they sit in its group's pool, row by row of
    // its cells (or in the overflow list, first). The positions are kept here for an object
    // within 2 x 2 cells, the common case, and in a row of wideAt for a wider one.
    static constexpr uint32_t NOT_WIDE = UINT32_MAX;
    static constexpr int32_t INLINE_ITEMS = 4;
    struct Entry {
        Place place{};
        uint16_t list = 0, group = 0;
        uint32_t at[INLINE_ITEMS] = {};
        uint32_t wide = NOT_WIDE;                 // its row of wideAt, or NOT_WIDE
        uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // its cells, inclusive, when inCells
        bool inCells = false;
        bool overflow = false;
        uint8_t items = 0;  // its items in cells, when inCells: (x1 - x0 + 1) * (y1 - y0 + 1)
    };
    // A filing costs an entry per object and an item per cell it covers.
    static_assert(sizeof(Item) == 20 && sizeof(Entry) == 60 && sizeof(Slot) == 16);
    using WideAt = std::array<uint32_t, MAX_SPAN * MAX_SPAN>;
    // A cell's items: a run of its group's pool, of room for cap items. A cell that outgrows its
    // run moves to a run twice as long at the pool's end, leaving the old one unused: a cell's
    // abandoned runs hold fewer items than its run, so the pool stays within twice the room the
    // cells hold, and once each cell has room for its busiest tick nothing is allocated. The
    // entries of the items of a cell that moves are given their new positions.
    // A cell holds each slot at most once, and slots are 16-bit: size and cap fit 16 bits.
    struct Cell {
        uint32_t start = 0;
        uint16_t size = 0, cap = 0;
    };
    // A new cell's room, in items.
    static constexpr uint16_t FIRST_CAP = 4;
    // A set of cells and an overflow list. Group 0 files the objects of every object info
    // without a group of its own, and those in no list; an object info with many objects for the
    // level's cells gets its own group (owner: its key; 0 for a group given up), so that a query
    // about it reads its items only, and a query about another reads none of them. The cells
    // are laid out when the first object is filed in them.
    struct Group {
        std::vector<Cell> cells;
        std::vector<Item> pool;  // the cells' items
        std::vector<Item> overflow;
        uint16_t owner = 0;
        int32_t filed = 0;  // slots filed in it
    };
    // The cells an object covers, clamped to the level, and whether it is too wide for them;
    // packed holds x0, y0, x1 and y1 in 16 bits each, lowest first, as an entry keeps them.
    struct Cells {
        int32_t x0, x1, y0, y1;
        bool overflow;
        uint64_t packed;
    };
    // Whether the entry's cells are c's (one compare of the four).
    static bool sameCells(const Entry& e, const Cells& c);

    // The key of an object info in the items: its place in the run's lists, plus 1.
    static uint16_t listKey(const CObjInfo* oil);
    uint16_t groupOf(uint16_t list) const {
        return list < groupOfList.size() ? groupOfList[list] : uint16_t{0};
    }
    void build(const std::vector<std::unique_ptr<CObject>>& objects, int32_t levelWidth,
               int32_t levelHeight);
    // Decides which object infos have a group of their own, from the number of objects each has
    // (by key); true when one changes group, so that its objects are filed again.
    bool decideGroups(const std::vector<int32_t>& counts);
    // The check of every slot: each object whose rectangle, list or group changed is filed
    // again.
    void checkAll(const std::vector<std::unique_ptr<CObject>>& objects, bool regroup);
    // Files the slot's object again; known, when not null, is the rectangle and cells of the
    // object `with` (the query's, already worked out), used when the slot holds it. regroup:
    // the groups of the lists changed since the slot was filed; otherwise an object filed in a
    // list is in that list's group (the groups change only right before a check of every slot).
    struct Known {
        const CObject* with;
        const CRect& rect;
        const Cells& cells;
    };
    void refile(const std::vector<std::unique_ptr<CObject>>& objects, int32_t slot,
                const Known* known = nullptr, bool regroup = false);
    // Every other case of refile: a new object, list or group, or the overflow list.
    void refileMoved(const std::vector<std::unique_ptr<CObject>>& objects, int32_t slot,
                     const Known* known);
    void file(Entry& e, int32_t slot, const CRect& rect, uint16_t list, uint16_t group,
              const Cells& c);
    void rewrite(Entry& e, const CRect& rect);
    // An object that stays in its group's cells: its items in the cells it keeps are written
    // again in place, those in cells it leaves are dropped and those in cells it enters added.
    void move(Entry& e, int32_t slot, const CRect& rect, uint16_t list, const Cells& c);
    void unfile(int32_t slot);
    void countList(uint16_t list, int32_t by);
    Cells cellsOf(const CRect& rect) const;
    uint32_t& itemAt(Entry& e, int32_t x, int32_t y) {
        const auto i = static_cast<size_t>((y - e.y0) * (e.x1 - e.x0 + 1) + (x - e.x0));
        return e.wide == NOT_WIDE ? e.at[i] : wideAt[e.wide][i];
    }
    // Takes the item at pool position `at` out of cell (x, y), or the item `at` out of the
    // overflow list, by moving the last of the cell's (the list's) items into its place.
    void dropFromCell(Group& g, int32_t x, int32_t y, uint32_t at);
    void dropFromOverflow(Group& g, uint32_t at);
    // Adds the item at the end of the cell's items, and gives its pool position.
    uint32_t addToCell(Group& g, int32_t x, int32_t y, const Item& item);
    // Inline: most filings keep their kind.
    void setWide(Entry& e, bool wide) {
        if (wide != (e.wide != NOT_WIDE)) changeWide(e, wide);
    }
    void changeWide(Entry& e, bool wide);
    void setCells(Entry& e, const Cells& c, int32_t items);
    // Makes room for the slot in slots and marks, and in entries once the grid files: every
    // slot filed again has been reached (marked, or checked with every slot), so the filing
    // indexes all three directly.
    void reach(int32_t slot) {
        if (static_cast<size_t>(slot) >= slots.size()) grow(slot);
    }
    void grow(int32_t slot);
    bool cellSpan(int32_t a, int32_t b, int32_t n, int32_t& first, int32_t& last) const;
    Cell& cellAt(Group& g, int32_t x, int32_t y) {
        return g.cells[static_cast<size_t>(y) * static_cast<size_t>(cols) + static_cast<size_t>(x)];
    }
    // Adds the slot's object to the candidates when the slot still holds the object it filed.
    [[gnu::noinline]] void takeSlot(const std::vector<std::unique_ptr<CObject>>& objects,
                                    int16_t slot, bool byRank);
    // Brings the filing up to date for a query about rect (see candidates) and gives rect's
    // cells, and the key and group of oil (0 when null).
    struct Prepared {
        Cells range;
        uint16_t key, group;
    };
    // The object info named by the first pair of the collision list asked about last, when the
    // pair names one, with its key and group: a list with the same first pair names the same
    // object info while oiList holds it at that index with the same oilIndex, and the group
    // holds until the groups are decided again (which sets pair back to NO_PAIR). NO_PAIR has a
    // negative index, which names no object info.
    static constexpr uint32_t NO_PAIR = UINT32_MAX;
    struct FirstListed {
        uint32_t pair = NO_PAIR;  // the list's first two values, as they lie in memory
        int32_t oilIndex = 0;
        const CObjInfo* oil = nullptr;
        uint16_t key = 0, group = 0;
    };
    FirstListed firstListed;
    // The first object info of colList as the cache gives it: true with its key and group when
    // the cache holds it.
    bool cachedFirst(std::span<const int16_t> colList,
                     const std::vector<std::unique_ptr<CObjInfo>>& oiList, uint16_t& key,
                     uint16_t& group) const;
    // Lays the cells out or checks every slot when the level changed or the filing is not
    // valid: true when it did (the groups may have changed).
    bool refresh(const std::vector<std::unique_ptr<CObject>>& objects, int32_t levelWidth,
                 int32_t levelHeight);
    // Files the queued objects again for a query about rect, whose cells are range.
    void reviseQueued(const std::vector<std::unique_ptr<CObject>>& objects, const CObject* asker,
                      const CRect& rect, const Cells& range);
    // Files the queued asker again, when it is the one queued object and the common case holds
    // (see refile); false, leaving it queued, otherwise.
    bool reviseAsker(const std::vector<std::unique_ptr<CObject>>& objects, int16_t slot,
                     const CObject* asker, const CRect& rect, const Cells& range);
    // Files every queued object again (the asker, when not null, at rect and range).
    [[gnu::noinline]] void refileChanged(const std::vector<std::unique_ptr<CObject>>& objects,
                                         const CObject* asker, const CRect& rect,
                                         const Cells& range);
    Prepared prepare(const std::vector<std::unique_ptr<CObject>>& objects, int32_t levelWidth,
                     int32_t levelHeight, const CRect& rect, const CObjInfo* oil,
                     const CObject* asker);
    // Adds the candidates of the object info of key, filed in group, within the query's cells,
    // in its list order, after the result's first `from` (its count so far, which a caller that
    // knows it passes as a constant).
    void addListed(const std::vector<std::unique_ptr<CObject>>& objects, const CRect& rect,
                   const Cells& range, uint16_t key, uint16_t group, size_t from);
    // candidatesOf past its first object info: the candidates of the others, from pair k on.
    [[gnu::noinline]] void addRest(const std::vector<std::unique_ptr<CObject>>& objects,
                                   const CRect& rect, const Cells& range,
                                   std::span<const int16_t> colList,
                                   const std::vector<std::unique_ptr<CObjInfo>>& oiList, size_t k);
    // Adds the candidates of one group within the query's cells (and its overflow list); only
    // items of list `key` when filter is set.
    void pick(const std::vector<std::unique_ptr<CObject>>& objects, const Group& g,
              const CRect& rect, const Cells& range, bool filter, uint16_t key, bool byRank);

    bool valid = false;
    // Entries are kept (beside slots) from the first check of every slot on: a frame that asks
    // no query files nothing and keeps no entries.
    bool filing = false;
    int32_t levelW = -1, levelH = -1;
    int32_t cols = 0, rows = 0;  // none before the cells are laid out
    int32_t cellShift = 0;       // a cell is 1 << cellShift a side
    // cellsOf's lanes, set with the cells: the low bits of a pixel's place in its cell, and the
    // last column and row (left, top, right, bottom).
    std::array<int32_t, 4> cellLow{}, cellBound{};
    // The fast case of cellsOf's lanes: past the last of the cells' pixels, plus 1 (right and
    // bottom; left and top take no limit there).
    std::array<int32_t, 4> cellLimit{};
    std::vector<Group> groups;          // group 0 first
    std::vector<uint16_t> groupOfList;  // by key: its group, 0 for the shared one
    std::vector<int32_t> listFiled;     // by key: the slots filed with it
    // By slot, side by side so that each is dense for the pass that reads it.
    std::vector<Entry> entries;
    std::vector<Slot> slots;
    // The item positions of the objects filed in more than 2 x 2 cells, and the rows free.
    std::vector<WideAt> wideAt;
    std::vector<uint32_t> wideFree;
    // By slot: QUEUED, it is in changed; RELIST, its list rank changed, so the list its items
    // name is read again.
    static constexpr uint8_t QUEUED = 1, RELIST = 2;
    std::vector<uint8_t> marks;
    std::vector<int16_t> changed;
    // The result of a query: its first pickedCount entries. Kept at its size, so that taking a
    // candidate only writes it; grown (doubled) out of line.
    std::vector<Candidate> picked;
    size_t pickedCount = 0;
    static constexpr size_t FIRST_PICKED = 16;
    [[gnu::noinline]] void growPicked();
};
