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
// full check of every slot can be asked for (invalidate). An object whose cells stay the same
// has only its rectangle written again; one that changes cells is unfiled and filed anew.
//
// A query reads the items of its cells as dense arrays: each carries the rectangle and the
// object info the object is linked in, so that the box test and the object-info filter load no
// object; only a slot taken is read (its object and rank, from a dense per-slot array). Queries
// allocate nothing once their scratch lists have grown.
//
// Queries give candidates, never hits: the caller's hit test decides. Their order is the order
// of the plain walk: an object info's instances in instance-list order (newest first, as
// instances are linked at the head of their list), or every object in slot order.

#include <array>
#include <cstdint>
#include <memory>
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
    void markChanged(int32_t slot);
    // The slot's object joined its object info's instance list at the head (rank: a count that
    // grows with each insertion), or left it (rank 0).
    // Its filing is written again before the next query.
    void setListRank(int32_t slot, uint64_t rank);

    // The candidates that may overlap rect: the instances of oil linked in its list, in list
    // order, or every object in slot order when oil is null. The result lives until the next
    // query.
    const std::vector<CObject*>& candidates(const std::vector<std::unique_ptr<CObject>>& objects,
                                            int32_t levelWidth, int32_t levelHeight,
                                            const CRect& rect, const CObjInfo* oil);

    // The object's rectangle with its current hot spot and size placed at (x, y), clamped to
    // the 32-bit range.
    static CRect rectAt(const CObject& ho, int32_t x, int32_t y);

  private:
    // A filing of an object in a cell or the overflow list: everything a query's walk reads
    // before it takes a candidate, so that the walk reads the cell's items as one dense array
    // and loads no object it does not take. The rectangle is the object's current one; list is
    // the object info whose instance list holds the object (null while it is in none); an
    // object filed in several cells is taken only in the first of them the query meets (x0, y0).
    struct Item {
        CRect rect{};
        const CObjInfo* list = nullptr;
        int16_t slot = 0;
        uint16_t x0 = 0, y0 = 0;
    };
    // An object spanning more cells than this on either axis goes to the overflow list.
    static constexpr int32_t MAX_SPAN = 4;
    // What a query reads of a slot it takes, and the check of every slot compares: the object
    // filed there (compared with the list before use), its place in its object info's list
    // (0: not linked) and the rectangle it was filed with.
    struct Slot {
        CObject* object = nullptr;
        uint64_t rank = 0;
        CRect rect{};
    };
    // The rest of a slot's filing, read when it is filed again. Where its items sit in its
    // cells, row by row (or in the overflow list, first), is kept here for an object within 2 x 2
    // cells, the common case, and in a row of wideAt for a wider one.
    static constexpr uint32_t NOT_WIDE = UINT32_MAX;
    static constexpr int32_t INLINE_ITEMS = 4;
    struct Entry {
        const CObjInfo* list = nullptr;  // the list its items name
        uint16_t at[INLINE_ITEMS] = {};
        uint32_t wide = NOT_WIDE;                 // its row of wideAt, or NOT_WIDE
        uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // its cells, inclusive, when inCells
        bool inCells = false;
        bool overflow = false;
    };
    using WideAt = std::array<uint16_t, MAX_SPAN * MAX_SPAN>;
    struct Span {
        int32_t first, last;
    };
    struct Pick {
        uint64_t key;  // the rank in an object info's list, or the slot
        int16_t slot;
    };

    void build(const std::vector<std::unique_ptr<CObject>>& objects, int32_t levelWidth,
               int32_t levelHeight);
    void refile(const std::vector<std::unique_ptr<CObject>>& objects, int32_t slot);
    void unfile(int32_t slot);
    uint16_t& itemAt(Entry& e, int32_t x, int32_t y) {
        const auto i = static_cast<size_t>((y - e.y0) * (e.x1 - e.x0 + 1) + (x - e.x0));
        return e.wide == NOT_WIDE ? e.at[i] : wideAt[e.wide][i];
    }
    void drop(std::vector<Item>& list, size_t at, int32_t x, int32_t y);
    // Makes room for the slot in slots and marks.
    void reach(int32_t slot);
    // The slot's entry, made when the slot is first filed: a frame that asks no query files
    // nothing and keeps no entries.
    Entry& entryOf(int32_t slot);
    Span cellSpan(int64_t a, int64_t b) const;
    std::vector<Item>& cellAt(int32_t x, int32_t y) {
        return cells[static_cast<size_t>(y) * static_cast<size_t>(cols) + static_cast<size_t>(x)];
    }

    bool valid = false;
    int32_t levelW = -1, levelH = -1;
    int32_t cols = 0, rows = 0;  // none before the cells are laid out
    int32_t cellShift = 0;       // a cell is 1 << cellShift a side
    std::vector<std::vector<Item>> cells;
    std::vector<Item> overflowList;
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
    std::vector<Pick> picked;      // scratch of a query
    std::vector<CObject*> result;  // scratch of a query
};
