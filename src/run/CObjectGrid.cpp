// The object grid: filing objects by rectangle and answering candidate queries in the walk's
// order.

#include "run/CObjectGrid.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "run/CObjInfo.h"
#include "run/CObject.h"

namespace {

constexpr int32_t MIN_CELL = 32, MAX_CELL = 1024;
constexpr int64_t MAX_CELLS = 65536;
// An object info gets a group of its own from this many objects, and at least one for every
// OWN_PER_CELLS cells (its cells then cost no more than a few bytes per object); it gives it up
// below half of either, so that a count going up and down by one does not move it each tick.
constexpr int64_t OWN_MIN = 32, OWN_PER_CELLS = 4;

// Puts the candidates in order and drops the copies of an object taken in several cells, and
// gives how many are left. The keys of distinct objects are distinct (ranks in one list, or
// slots), so any sort gives the one order and puts an object's copies side by side; a query
// takes a handful of them, sorted in place by insertion.
template <typename Before>
size_t order(CObjectGrid::Candidate* c, size_t n, Before before) {
    constexpr size_t FEW = 16;
    if (n > FEW) {
        std::sort(c, c + n, before);
    } else {
        for (size_t i = 1; i < n; ++i) {
            const CObjectGrid::Candidate next = c[i];
            size_t j = i;
            for (; j > 0 && before(next, c[j - 1]); --j) c[j] = c[j - 1];
            c[j] = next;
        }
    }
    size_t kept = n > 0 ? 1 : 0;
    for (size_t i = 1; i < n; ++i)
        if (c[i].key != c[kept - 1].key) c[kept++] = c[i];
    return kept;
}

#if defined(__SSE2__)
// Cell numbers in lanes (x0, y0, x1, y1), each from 0 to 65535, in 16 bits each, lowest first.
[[gnu::always_inline]] inline uint64_t packCells(__m128i cells) {
    // Each 64-bit half: its low lane or'ed with its high lane 16 bits up.
    const __m128i pairs = _mm_or_si128(cells, _mm_srli_epi64(cells, 16));
    return static_cast<uint64_t>(
        _mm_cvtsi128_si64(_mm_shuffle_epi32(pairs, _MM_SHUFFLE(3, 1, 2, 0))));
}
#endif

}  // namespace

CObjectGrid::Place CObjectGrid::placeOf(const CObject& o) {
    return {o.hoX, o.hoY, o.hoImgXSpot, o.hoImgYSpot, o.hoImgWidth, o.hoImgHeight};
}

// Inline: the check of every slot compares each object's place.
[[gnu::always_inline]] inline bool CObjectGrid::samePlace(const Place& p, const CObject& o) {
#if defined(__SSE2__)
    // The object's six values in two loads where they lie side by side in its order (the
    // compiler knows: the test costs nothing).
    const auto* x = reinterpret_cast<const char*>(&o.hoX);
    if (reinterpret_cast<const char*>(&o.hoY) == x + 4 &&
        reinterpret_cast<const char*>(&o.hoImgXSpot) == x + 8 &&
        reinterpret_cast<const char*>(&o.hoImgYSpot) == x + 12 &&
        reinterpret_cast<const char*>(&o.hoImgWidth) == x + 16 &&
        reinterpret_cast<const char*>(&o.hoImgHeight) == x + 20) {
        static_assert(sizeof(Place) == 24 && offsetof(Place, width) == 16);
        const __m128i head = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x)),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(&p)));
        const __m128i tail =
            _mm_xor_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + 16)),
                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&p.width)));
        const __m128i same = _mm_cmpeq_epi8(_mm_or_si128(head, tail), _mm_setzero_si128());
        return _mm_movemask_epi8(same) == 0xFFFF;
    }
#endif
    return ((p.x ^ o.hoX) | (p.y ^ o.hoY) | (p.spotX ^ o.hoImgXSpot) | (p.spotY ^ o.hoImgYSpot) |
            (p.width ^ o.hoImgWidth) | (p.height ^ o.hoImgHeight)) == 0;
}

// The sides in order, the last two complemented.
[[gnu::always_inline]] inline CObjectGrid::Box CObjectGrid::itemBox(const CRect& r) {
#if defined(__SSE2__)
    static_assert(sizeof(CRect) == 16 && offsetof(CRect, left) == 0 && offsetof(CRect, top) == 4 &&
                  offsetof(CRect, right) == 8 && offsetof(CRect, bottom) == 12);
    Box box;
    const __m128i sides = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(box.v),
                     _mm_xor_si128(sides, _mm_set_epi32(-1, -1, 0, 0)));
    return box;
#else
    return {{r.left, r.top, ~r.right, ~r.bottom}};
#endif
}

// A frame has at most 32768 object infos (their handles are 16-bit), so every key is its own.
uint16_t CObjectGrid::listKey(const CObjInfo* oil) {
    if (!oil) return 0;
    return static_cast<uint16_t>(std::clamp<int32_t>(oil->oilIndex, 0, UINT16_MAX - 1) + 1);
}

void CObjectGrid::clear() {
    valid = false;
    levelW = levelH = -1;
    cols = rows = cellShift = 0;
    cellLimit = {};
    groups.clear();
    groupOfList.clear();
    listFiled.clear();
    filing = false;
    entries.clear();
    slots.clear();
    wideAt.clear();
    wideFree.clear();
    marks.clear();
    changed.clear();
    firstListed = {};
}

void CObjectGrid::grow(int32_t slot) {
    const size_t size = static_cast<size_t>(slot) + 1;
    slots.resize(size);
    marks.resize(size);
    if (filing) entries.resize(size);
}

// The items name the list the object is linked in: they are written again before the next
// query.
void CObjectGrid::setListRank(int32_t slot, uint64_t rank) {
    if (slot < 0 || slot > INT16_MAX) return;
    reach(slot);
    slots[static_cast<size_t>(slot)].rank = rank;
    marks[static_cast<size_t>(slot)] |= RELIST;
    markChanged(slot);
}

void CObjectGrid::countList(uint16_t list, int32_t by) {
    if (list >= listFiled.size()) listFiled.resize(size_t{list} + 1);
    listFiled[list] += by;
}

// The cells an interval [a, b) may touch, clamped to the n cells of its axis, and whether it
// spans more than MAX_SPAN of them. Rectangles a collision test compares are taken as the hit
// test takes them (left < other right and right > other left), which holds for an interval whose
// end is not after its start too: the cells between a and b - 1 either way. The cell size is a
// power of two: the arithmetic shift rounds toward minus infinity.
[[gnu::always_inline]] inline bool CObjectGrid::cellSpan(int32_t a, int32_t b, int32_t n,
                                                         int32_t& first, int32_t& last) const {
    // The shift keeps order, so the ends are shifted before they are put in order. Cells are at
    // least MIN_CELL a side (the cells are laid out before any filing or query), so the cell
    // numbers and their difference fit 32 bits.
    const int32_t fa = a >> cellShift;
    const auto fb = static_cast<int32_t>((int64_t{b} - 1) >> cellShift);
    const int32_t f = std::min(fa, fb), l = std::max(fa, fb);
    first = std::clamp(f, 0, n - 1);
    last = std::clamp(l, 0, n - 1);
    return l - f >= MAX_SPAN;
}

// A rectangle beyond the level meets the objects filed in the border cells. Inline: every
// filing and every query starts here.
[[gnu::always_inline]] inline CObjectGrid::Cells CObjectGrid::cellsOf(const CRect& rect) const {
#if defined(__SSE2__)
    // cellSpan on both axes at once, lanes (left, top, right, bottom). The cell of b - 1 is the
    // cell of b less one where b is a cell's first pixel (its low bits all zero), which cannot
    // overflow at INT32_MIN.
    const __m128i sides = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&rect));
    const __m128i ends = _mm_set_epi32(-1, -1, 0, 0);
    alignas(16) int32_t c[4];
    // A rectangle within the cells with its right after its left and its bottom after its top,
    // as nearly every object's is: its first and last cells are those of its left and top and of
    // right - 1 and bottom - 1, already in order and within the cells, so that neither the
    // order nor the clamp below is needed. Lanes: left > -1, top > -1, right > left and
    // bottom > top, and right and bottom within the cells' pixels.
    const __m128i starts = _mm_shuffle_epi32(sides, _MM_SHUFFLE(1, 0, 1, 0));
    const __m128i lower = _mm_or_si128(_mm_and_si128(starts, ends), _mm_set_epi32(0, 0, -1, -1));
    const __m128i limit = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cellLimit.data()));
    if (_mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi32(sides, lower),
                                        _mm_cmplt_epi32(sides, limit))) == 0xFFFF) {
        const __m128i first =
            _mm_sra_epi32(_mm_add_epi32(sides, ends), _mm_cvtsi32_si128(cellShift));
        // The last two lanes: last - first on each axis (the first two are never positive).
        const __m128i span =
            _mm_sub_epi32(first, _mm_shuffle_epi32(first, _MM_SHUFFLE(1, 0, 3, 2)));
        const bool wide =
            _mm_movemask_epi8(_mm_cmpgt_epi32(span, _mm_set1_epi32(MAX_SPAN - 1))) != 0;
        _mm_store_si128(reinterpret_cast<__m128i*>(c), first);
        return Cells{c[0], c[2], c[1], c[3], wide, packCells(first)};
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cellLow.data()));
    const __m128i exact = _mm_cmpeq_epi32(_mm_and_si128(sides, low), zero);
    const __m128i cells = _mm_add_epi32(_mm_sra_epi32(sides, _mm_cvtsi32_si128(cellShift)),
                                        _mm_and_si128(exact, ends));
    // In order: the first two lanes take the smaller of each axis's pair, the last two the larger.
    const __m128i swapped = _mm_shuffle_epi32(cells, _MM_SHUFFLE(1, 0, 3, 2));
    const __m128i takeSwapped = _mm_xor_si128(_mm_cmpgt_epi32(cells, swapped), ends);
    const __m128i ordered =
        _mm_or_si128(_mm_and_si128(takeSwapped, swapped), _mm_andnot_si128(takeSwapped, cells));
    // The last two lanes of the spans are last - first (the first two, first - last, are never
    // positive).
    const __m128i spans =
        _mm_sub_epi32(ordered, _mm_shuffle_epi32(ordered, _MM_SHUFFLE(1, 0, 3, 2)));
    const bool wide = _mm_movemask_epi8(_mm_cmpgt_epi32(spans, _mm_set1_epi32(MAX_SPAN - 1))) != 0;
    const __m128i bound = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cellBound.data()));
    const __m128i above = _mm_and_si128(ordered, _mm_cmpgt_epi32(ordered, zero));
    const __m128i over = _mm_cmpgt_epi32(above, bound);
    const __m128i clamped = _mm_or_si128(_mm_and_si128(over, bound), _mm_andnot_si128(over, above));
    _mm_store_si128(reinterpret_cast<__m128i*>(c), clamped);
    return Cells{c[0], c[2], c[1], c[3], wide, packCells(clamped)};
#else
    Cells c{};
    const bool wideX = cellSpan(rect.left, rect.right, cols, c.x0, c.x1);
    const bool wideY = cellSpan(rect.top, rect.bottom, rows, c.y0, c.y1);
    c.overflow = wideX || wideY;
    c.packed = static_cast<uint64_t>(c.x0) | static_cast<uint64_t>(c.y0) << 16 |
               static_cast<uint64_t>(c.x1) << 32 | static_cast<uint64_t>(c.y1) << 48;
    return c;
#endif
}

// The entry keeps its cells as packed lays them out, in one word it reads in one load.
[[gnu::always_inline]] inline bool CObjectGrid::sameCells(const Entry& e, const Cells& c) {
    static_assert(offsetof(Entry, y0) == offsetof(Entry, x0) + 2 &&
                  offsetof(Entry, x1) == offsetof(Entry, x0) + 4 &&
                  offsetof(Entry, y1) == offsetof(Entry, x0) + 6 &&
                  std::endian::native == std::endian::little);
    uint64_t cells = 0;
    std::memcpy(&cells, reinterpret_cast<const char*>(&e) + offsetof(Entry, x0), sizeof cells);
    return cells == c.packed;
}

// Its cells from their packed word (laid out as sameCells reads them), and their count.
void CObjectGrid::setCells(Entry& e, const Cells& c, int32_t items) {
    std::memcpy(reinterpret_cast<char*>(&e) + offsetof(Entry, x0), &c.packed, sizeof c.packed);
    e.items = static_cast<uint8_t>(items);
}

void CObjectGrid::dropFromCell(Group& g, int32_t x, int32_t y, uint32_t at) {
    Cell& cell = cellAt(g, x, y);
    const uint32_t last = cell.start + cell.size - 1u;
    --cell.size;
    if (at == last) return;
    g.pool[at] = g.pool[last];
    itemAt(entries[static_cast<size_t>(g.pool[at].slot)], x, y) = at;
}

void CObjectGrid::dropFromOverflow(Group& g, uint32_t at) {
    const size_t last = g.overflow.size() - 1;
    if (at != last) {
        g.overflow[at] = g.overflow[last];
        entries[static_cast<size_t>(g.overflow[at].slot)].at[0] = at;
    }
    g.overflow.pop_back();
}

uint32_t CObjectGrid::addToCell(Group& g, int32_t x, int32_t y, const Item& item) {
    Cell& cell = cellAt(g, x, y);
    if (cell.size == cell.cap) {
        // A run twice as long at the pool's end (amortised: the pool grows by doubling).
        const uint16_t cap = cell.cap == 0 ? FIRST_CAP : static_cast<uint16_t>(cell.cap * 2);
        const auto start = static_cast<uint32_t>(g.pool.size());
        g.pool.resize(start + size_t{cap});
        std::copy_n(g.pool.begin() + static_cast<ptrdiff_t>(cell.start), cell.size,
                    g.pool.begin() + static_cast<ptrdiff_t>(start));
        cell.start = start;
        cell.cap = cap;
        for (uint32_t k = start; k < start + cell.size; ++k)
            itemAt(entries[static_cast<size_t>(g.pool[k].slot)], x, y) = k;
    }
    const uint32_t at = cell.start + cell.size++;
    g.pool[at] = item;
    return at;
}

// Gives the entry a row of wideAt, or gives its row back.
void CObjectGrid::changeWide(Entry& e, bool wide) {
    if (!wide) {
        wideFree.push_back(e.wide);
        e.wide = NOT_WIDE;
    } else if (wideFree.empty()) {
        e.wide = static_cast<uint32_t>(wideAt.size());
        wideAt.emplace_back();
    } else {
        e.wide = wideFree.back();
        wideFree.pop_back();
    }
}

void CObjectGrid::unfile(int32_t slot) {
    reach(slot);
    Slot& s = slots[static_cast<size_t>(slot)];
    if (!s.object) return;
    Entry& e = entries[static_cast<size_t>(slot)];
    Group& g = groups[e.group];
    if (e.overflow) {
        dropFromOverflow(g, e.at[0]);
    } else if (e.inCells) {
        for (int32_t y = e.y0; y <= e.y1; ++y)
            for (int32_t x = e.x0; x <= e.x1; ++x) dropFromCell(g, x, y, itemAt(e, x, y));
    }
    setWide(e, false);
    countList(e.list, -1);
    --g.filed;
    s.object = nullptr;
    e.overflow = false;
    e.inCells = false;
}

void CObjectGrid::file(Entry& e, int32_t slot, const CRect& rect, uint16_t list, uint16_t group,
                       const Cells& c) {
    Group& g = groups[group];
    e.list = list;
    e.group = group;
    countList(list, 1);
    ++g.filed;
    if (c.overflow) {
        e.overflow = true;
        e.at[0] = static_cast<uint32_t>(g.overflow.size());
        g.overflow.push_back(Item{itemBox(rect), list, static_cast<int16_t>(slot)});
        return;
    }
    const size_t cellCount = static_cast<size_t>(cols) * static_cast<size_t>(rows);
    if (g.cells.size() != cellCount) g.cells.resize(cellCount);
    e.inCells = true;
    const int32_t n = (c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1);
    setCells(e, c, n);
    setWide(e, n > INLINE_ITEMS);
    const Item item{itemBox(rect), list, static_cast<int16_t>(slot)};
    for (int32_t y = c.y0; y <= c.y1; ++y)
        for (int32_t x = c.x0; x <= c.x1; ++x) itemAt(e, x, y) = addToCell(g, x, y, item);
}

// The items of an object that keeps its cells take its new rectangle.
[[gnu::always_inline]] inline void CObjectGrid::rewrite(Entry& e, const CRect& rect) {
    Item* pool = groups[e.group].pool.data();
    const Box box = itemBox(rect);
    const uint32_t* at = e.wide == NOT_WIDE ? e.at : wideAt[e.wide].data();
    for (uint32_t k = 0, n = e.items; k < n; ++k) pool[at[k]].box = box;
}

void CObjectGrid::move(Entry& e, int32_t slot, const CRect& rect, uint16_t list, const Cells& c) {
    Group& g = groups[e.group];
    if (e.list != list) {
        countList(e.list, -1);
        countList(list, 1);
        e.list = list;
    }
    const int32_t ox0 = e.x0, ox1 = e.x1, oy0 = e.y0, oy1 = e.y1;
    uint32_t* at = e.wide == NOT_WIDE ? e.at : wideAt[e.wide].data();
    if (sameCells(e, c)) {
        // The same cells, the common case: only the rectangle (and the list) change.
        const Box box = itemBox(rect);
        for (uint32_t k = 0, n = e.items; k < n; ++k) {
            Item& it = g.pool[at[k]];
            it.box = box;
            it.list = list;
        }
        return;
    }
    // The positions in the new span, row by row: the items of the cells both spans share are
    // written again in place, those of the cells left dropped, and those of the cells entered
    // added.
    const int32_t width = c.x1 - c.x0 + 1, n = width * (c.y1 - c.y0 + 1);
    const Item item{itemBox(rect), list, static_cast<int16_t>(slot)};
    WideAt next;
    for (int32_t y = oy0, k = 0; y <= oy1; ++y)
        for (int32_t x = ox0; x <= ox1; ++x, ++k) {
            const uint32_t p = at[k];
            if (x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1) {
                next[static_cast<size_t>((y - c.y0) * width + (x - c.x0))] = p;
                g.pool[p] = item;
            } else {
                dropFromCell(g, x, y, p);
            }
        }
    for (int32_t y = c.y0, k = 0; y <= c.y1; ++y)
        for (int32_t x = c.x0; x <= c.x1; ++x, ++k)
            if (x < ox0 || x > ox1 || y < oy0 || y > oy1)
                next[static_cast<size_t>(k)] = addToCell(g, x, y, item);
    setWide(e, n > INLINE_ITEMS);
    setCells(e, c, n);
    std::copy_n(next.begin(), n, e.wide == NOT_WIDE ? e.at : wideAt[e.wide].data());
}

// Inline: every moved object is filed again once or twice a tick, nearly always in the cells it
// is in.
[[gnu::always_inline]] inline void CObjectGrid::refile(
    const std::vector<std::unique_ptr<CObject>>& objects, int32_t slot, const Known* known,
    bool regroup) {
    const auto i = static_cast<size_t>(slot);
    const CObject* o = i < objects.size() ? objects[i].get() : nullptr;
    const Slot& s = slots[i];
    Entry& e = entries[i];
    // The same object in the same list and group, in cells before and after: its items take
    // the new rectangle, in the cells it keeps and those it enters. The query's own asker has
    // its rectangle and cells worked out already: writing them again costs less than comparing
    // its place first, and leaves the same filing when it has not moved.
    if (o && s.object == o && (marks[i] & RELIST) == 0 && e.inCells &&
        (!regroup || e.group == groupOf(e.list))) {
        auto place = [&](const CRect& rect, const Cells& c) {
            e.place = placeOf(*o);
            if (sameCells(e, c))
                rewrite(e, rect);
            else
                move(e, slot, rect, e.list, c);
        };
        if (known && known->with == o) {
            if (!known->cells.overflow) {
                place(known->rect, known->cells);
                return;
            }
        } else {
            if (samePlace(e.place, *o)) return;
            const CRect rect = o->imageRectAt(o->hoX, o->hoY);
            const Cells c = cellsOf(rect);
            if (!c.overflow) {
                place(rect, c);
                return;
            }
        }
    }
    refileMoved(objects, slot, known);
}

void CObjectGrid::refileMoved(const std::vector<std::unique_ptr<CObject>>& objects, int32_t slot,
                              const Known* known) {
    const auto i = static_cast<size_t>(slot);
    CObject* o = i < objects.size() ? objects[i].get() : nullptr;
    if (!o) {
        unfile(slot);
        return;
    }
    Slot& s = slots[i];
    Entry& e = entries[i];
    if (known && known->with != o) known = nullptr;
    const CRect rect = known ? known->rect : o->imageRectAt(o->hoX, o->hoY);
    // An object's list changes only with its rank.
    const bool same = s.object == o;
    uint8_t& mark = marks[i];
    const bool listKnown = same && (mark & RELIST) == 0;
    const uint16_t list = listKnown ? e.list : s.rank != 0 ? listKey(o->hoOiList) : 0;
    const uint16_t group = groupOf(list);
    const bool kept = same && e.group == group;
    if (kept && listKnown && samePlace(e.place, *o)) return;
    mark &= static_cast<uint8_t>(~RELIST);
    const Cells c = known ? known->cells : cellsOf(rect);
    e.place = placeOf(*o);
    // Most moves stay within the cells (or the overflow list) the object is filed in, or move
    // to a neighbouring cell: only the items of the cells it leaves or enters move.
    if (kept && e.list == list && !c.overflow && e.inCells && sameCells(e, c)) {
        // The same cells and list, the common case: only the rectangle changes.
        rewrite(e, rect);
        return;
    }
    if (kept && c.overflow && e.overflow) {
        if (e.list != list) {
            countList(e.list, -1);
            countList(list, 1);
            e.list = list;
        }
        groups[group].overflow[e.at[0]] = Item{itemBox(rect), list, static_cast<int16_t>(slot)};
        return;
    }
    if (kept && !c.overflow && e.inCells) {
        move(e, slot, rect, list, c);
        return;
    }
    unfile(slot);
    s.object = o;
    e.place = placeOf(*o);
    file(e, slot, rect, list, group, c);
}

bool CObjectGrid::decideGroups(const std::vector<int32_t>& counts) {
    firstListed = {};
    const int64_t cellCount = int64_t{cols} * rows;
    if (groups.empty()) groups.emplace_back();
    if (groupOfList.size() < counts.size()) groupOfList.resize(counts.size());
    bool changedAny = false;
    for (size_t list = 1; list < counts.size(); ++list) {
        const int64_t n = counts[list];
        uint16_t& group = groupOfList[list];
        const bool own = group != 0;
        const bool wanted = own ? n * 2 >= OWN_MIN && n * 2 * OWN_PER_CELLS >= cellCount
                                : n >= OWN_MIN && n * OWN_PER_CELLS >= cellCount;
        if (wanted == own) continue;
        changedAny = true;
        if (own) {
            // Its objects leave the group in the check that follows; the group is then free.
            groups[group].owner = 0;
            group = 0;
            continue;
        }
        size_t g = 1;
        while (g < groups.size() && (groups[g].owner != 0 || groups[g].filed != 0)) ++g;
        if (g == groups.size()) {
            if (g > UINT16_MAX) continue;
            groups.emplace_back();
        }
        groups[g].owner = static_cast<uint16_t>(list);
        group = static_cast<uint16_t>(g);
    }
    return changedAny;
}

void CObjectGrid::checkAll(const std::vector<std::unique_ptr<CObject>>& objects, bool regroup) {
    for (int16_t slot : changed) marks[static_cast<size_t>(slot)] &= static_cast<uint8_t>(~QUEUED);
    changed.clear();
    if (!objects.empty()) reach(static_cast<int32_t>(objects.size()) - 1);
    filing = true;
    entries.resize(slots.size());
    const size_t n = slots.size(), count = objects.size();
    // Held apart, as the compiler cannot tell that the stores of a filing leave them alone.
    const std::unique_ptr<CObject>* objectAt = objects.data();
    const Slot* slotAt = slots.data();
    const Entry* entryAt = entries.data();
    const uint8_t* markAt = marks.data();
    const size_t live = std::min(n, count);
    for (size_t slot = 0; slot < n; ++slot) {
        if (!regroup) {
            // The common case first, in a loop of its own: the same object at the same place,
            // on the slot's record and the object's place alone, or still no object.
            while (slot < live) {
                const CObject* o = objectAt[slot].get();
                const Slot& s = slotAt[slot];
                if (o != s.object ||
                    (o && ((markAt[slot] & RELIST) != 0 || !samePlace(entryAt[slot].place, *o))))
                    break;
                ++slot;
            }
            while (slot >= live && slot < n && !slotAt[slot].object) ++slot;
            if (slot == n) break;
        }
        refile(objects, static_cast<int32_t>(slot), nullptr, regroup);
        slotAt = slots.data();
        entryAt = entries.data();
        markAt = marks.data();
    }
    if (regroup)
        for (size_t g = 1; g < groups.size(); ++g)
            if (groups[g].owner == 0 && groups[g].filed == 0) {
                groups[g].cells = {};
                groups[g].pool = {};
                groups[g].overflow = {};
            }
}

// Lays the cells out for the level with a size of about twice the objects' typical size, gives
// the object infos with many objects their groups, and files every object.
void CObjectGrid::build(const std::vector<std::unique_ptr<CObject>>& objects, int32_t levelWidth,
                        int32_t levelHeight) {
    int64_t total = 0, count = 0;
    std::vector<int32_t> counts;
    for (const auto& o : objects)
        if (o) {
            total += std::clamp<int64_t>(std::max(o->hoImgWidth, o->hoImgHeight), 1, MAX_CELL);
            ++count;
            const uint16_t list = listKey(o->hoOiList);
            if (list >= counts.size()) counts.resize(size_t{list} + 1);
            ++counts[list];
        }
    const int64_t typical = count > 0 ? total / count : MIN_CELL;
    int64_t size = MIN_CELL;
    while (size < 2 * typical && size < MAX_CELL) size *= 2;
    const int64_t w = std::max(levelWidth, 1), h = std::max(levelHeight, 1);
    int64_t c = (w + size - 1) / size, r = (h + size - 1) / size;
    while (c * r > MAX_CELLS) {
        size *= 2;
        c = (w + size - 1) / size;
        r = (h + size - 1) / size;
    }
    cellShift = std::countr_zero(static_cast<uint64_t>(size));
    cols = static_cast<int32_t>(c);
    rows = static_cast<int32_t>(r);
    cellLow.fill(static_cast<int32_t>(size - 1));
    cellBound = {cols - 1, rows - 1, cols - 1, rows - 1};
    // Held below INT32_MAX, which keeps the test exact: a right or bottom below it is within
    // the cells' pixels then too.
    cellLimit = {INT32_MAX, INT32_MAX,
                 static_cast<int32_t>(std::min<int64_t>(c * size + 1, INT32_MAX)),
                 static_cast<int32_t>(std::min<int64_t>(r * size + 1, INT32_MAX))};
    levelW = levelWidth;
    levelH = levelHeight;
    groups.clear();
    groups.emplace_back();
    groupOfList.clear();
    listFiled.clear();
    for (Slot& s : slots) s.object = nullptr;
    for (Entry& e : entries) {
        e.overflow = false;
        e.inCells = false;
        e.wide = NOT_WIDE;
    }
    wideAt.clear();
    wideFree.clear();
    decideGroups(counts);
}

void CObjectGrid::takeSlot(const std::vector<std::unique_ptr<CObject>>& objects, int16_t slot,
                           bool byRank) {
    const auto i = static_cast<size_t>(slot);
    const Slot& s = slots[i];
    if (i >= objects.size() || objects[i].get() != s.object) return;
    if (pickedCount == picked.size()) growPicked();
    picked[pickedCount++] = Candidate{byRank ? s.rank : static_cast<uint64_t>(i), s.object};
    // The caller's hit test reads the object's first two lines next.
    const auto* head = reinterpret_cast<const char*>(s.object);
    __builtin_prefetch(head);
    __builtin_prefetch(head + 64);
}

[[gnu::always_inline]] inline void CObjectGrid::pick(
    const std::vector<std::unique_ptr<CObject>>& objects, const Group& g, const CRect& rect,
    const Cells& range, bool filter, uint16_t key, bool byRank) {
    // The items' lists filter first; only a slot taken is read, out of the walk's loops, which
    // meet a box far more often than they take one.
    auto take = [&](const Item& it) {
        if (!filter || it.list == key) takeSlot(objects, it.slot, byRank);
    };
    // The box test alone: an object filed in several cells of the query's range is taken in
    // each of them, and the copies are dropped once the candidates are in order (the box test
    // is far more often failed than passed, so testing the cell the object is first filed in
    // would cost every item what the copies cost a few).
#if defined(__SSE2__)
    const __m128i sides = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&rect));
    const __m128i query = _mm_xor_si128(_mm_shuffle_epi32(sides, _MM_SHUFFLE(1, 0, 3, 2)),
                                        _mm_set_epi32(-1, -1, 0, 0));
    auto meets = [&query](const Item& it) {
        const __m128i box = _mm_loadu_si128(reinterpret_cast<const __m128i*>(it.box.v));
        return _mm_movemask_epi8(_mm_cmplt_epi32(box, query)) == 0xFFFF;
    };
#else
    const Box query{{rect.right, rect.bottom, ~rect.left, ~rect.top}};
    auto meets = [&query](const Item& it) {
        return (it.box.v[0] < query.v[0]) & (it.box.v[1] < query.v[1]) &
               (it.box.v[2] < query.v[2]) & (it.box.v[3] < query.v[3]);
    };
#endif
    if (g.cells.empty()) {
        for (const Item& it : g.overflow)
            if (meets(it)) take(it);
        return;
    }
    // Held apart: the compiler cannot tell that taking a candidate leaves the group alone.
    const Cell* cells = g.cells.data() + static_cast<size_t>(range.y0) * static_cast<size_t>(cols);
    const Item* pool = g.pool.data();
    auto walkCell = [&](const Cell cell) {
        for (const Item *it = pool + cell.start, *end = it + cell.size; it != end; ++it)
            if (meets(*it)) take(*it);
    };
    // A query within one cell, the common case (cells are twice an object's typical size),
    // skips the loops over rows and columns.
    // One cell: the first cell's column and row, packed, are the last's.
    if (static_cast<uint32_t>(range.packed) == static_cast<uint32_t>(range.packed >> 32)) {
        walkCell(cells[range.x0]);
    } else {
        for (int32_t y = range.y0; y <= range.y1; ++y, cells += cols)
            for (int32_t x = range.x0; x <= range.x1; ++x) walkCell(cells[x]);
    }
    for (const Item& it : g.overflow)
        if (meets(it)) take(it);
}

// What refile does for the asker (known: its rect and cells) when it is filed in cells in the
// same list and group, and stays out of the overflow list.
[[gnu::always_inline]] inline bool CObjectGrid::reviseAsker(
    const std::vector<std::unique_ptr<CObject>>& objects, int16_t slot, const CObject* asker,
    const CRect& rect, const Cells& range) {
    const auto i = static_cast<size_t>(slot);
    if (range.overflow || i >= objects.size() || objects[i].get() != asker ||
        slots[i].object != asker)
        return false;
    uint8_t& mark = marks[i];
    Entry& e = entries[i];
    if ((mark & RELIST) != 0 || !e.inCells) return false;
    mark &= static_cast<uint8_t>(~QUEUED);
    e.place = placeOf(*asker);
    if (sameCells(e, range))
        rewrite(e, rect);
    else
        move(e, slot, rect, e.list, range);
    return true;
}

void CObjectGrid::refileChanged(const std::vector<std::unique_ptr<CObject>>& objects,
                                const CObject* asker, const CRect& rect, const Cells& range) {
    const Known known{asker, rect, range};
    for (int16_t slot : changed) {
        marks[static_cast<size_t>(slot)] &= static_cast<uint8_t>(~QUEUED);
        refile(objects, slot, asker ? &known : nullptr);
    }
}

[[gnu::always_inline]] inline bool CObjectGrid::refresh(
    const std::vector<std::unique_ptr<CObject>>& objects, int32_t levelWidth, int32_t levelHeight) {
    // The filing is valid only once the cells are laid out (valid is set only here, after a
    // build, and cleared where the cells are forgotten), so a query of a valid filing at the
    // same level size needs no more checks.
    const bool sameLevel = levelWidth == levelW && levelHeight == levelH;
    if (sameLevel && valid) return false;
    if (!sameLevel || cols == 0) {
        build(objects, levelWidth, levelHeight);
        checkAll(objects, false);
    } else {
        // The groups follow the counts of the filing the check starts from.
        checkAll(objects, decideGroups(listFiled));
    }
    valid = true;
    return true;
}

[[gnu::always_inline]] inline void CObjectGrid::reviseQueued(
    const std::vector<std::unique_ptr<CObject>>& objects, const CObject* asker, const CRect& rect,
    const Cells& range) {
    // Most often the asker, which has just moved, is the one object queued: it is filed again
    // here, in a few steps, and the queue's walk (which files any object) is left out of line.
    if (changed.size() != 1 || !asker || !reviseAsker(objects, changed.front(), asker, rect, range))
        refileChanged(objects, asker, rect, range);
    changed.clear();
}

[[gnu::always_inline]] inline CObjectGrid::Prepared CObjectGrid::prepare(
    const std::vector<std::unique_ptr<CObject>>& objects, int32_t levelWidth, int32_t levelHeight,
    const CRect& rect, const CObjInfo* oil, const CObject* asker) {
    refresh(objects, levelWidth, levelHeight);
    const Cells range = cellsOf(rect);
    const uint16_t key = listKey(oil);
    const uint16_t group = groupOf(key);
    reviseQueued(objects, asker, rect, range);
    return {range, key, group};
}

[[gnu::always_inline]] inline void CObjectGrid::addListed(
    const std::vector<std::unique_ptr<CObject>>& objects, const CRect& rect, const Cells& range,
    uint16_t key, uint16_t group, size_t from) {
    pick(objects, groups[group], rect, range, group == 0, key, true);
    if (pickedCount - from > 1)
        pickedCount =
            from + order(picked.data() + from, pickedCount - from,
                         [](const Candidate& a, const Candidate& b) { return a.key > b.key; });
}

std::span<const CObjectGrid::Candidate> CObjectGrid::candidates(
    const std::vector<std::unique_ptr<CObject>>& objects, int32_t levelWidth, int32_t levelHeight,
    const CRect& rect, const CObjInfo* oil, const CObject* asker) {
    const Prepared p = prepare(objects, levelWidth, levelHeight, rect, oil, asker);
    pickedCount = 0;
    if (oil) {
        addListed(objects, rect, p.range, p.key, p.group, 0);
    } else {
        for (const Group& g : groups) pick(objects, g, rect, p.range, false, 0, false);
        if (pickedCount > 1)
            pickedCount =
                order(picked.data(), pickedCount,
                      [](const Candidate& a, const Candidate& b) { return a.key < b.key; });
    }
    return {picked.data(), pickedCount};
}

namespace {

// The next object info a collision list names from pair k on, with k moved past its pair; null
// at the list's end.
[[gnu::always_inline]] inline const CObjInfo* nextListed(
    std::span<const int16_t> colList, const std::vector<std::unique_ptr<CObjInfo>>& oiList,
    size_t& k) {
    for (; k + 1 < colList.size() && colList[k] >= 0; k += 2) {
        const int16_t index = colList[k + 1];
        if (index < 0 || static_cast<size_t>(index) >= oiList.size()) continue;
        if (const CObjInfo* oil = oiList[static_cast<size_t>(index)].get()) {
            k += 2;
            return oil;
        }
    }
    return nullptr;
}

}  // namespace

// The first pair names the object info nextListed finds there when it is the pair cached (whose
// handle is not negative), the same object info lies at its index, and its oilIndex, of which
// its key follows, is the same.
[[gnu::always_inline]] inline bool CObjectGrid::cachedFirst(
    std::span<const int16_t> colList, const std::vector<std::unique_ptr<CObjInfo>>& oiList,
    uint16_t& key, uint16_t& group) const {
    if (colList.size() < 2) return false;
    uint32_t pair = 0;
    std::memcpy(&pair, colList.data(), sizeof pair);
    // A negative index widens past any list.
    const auto index = static_cast<size_t>(colList[1]);
    if (pair != firstListed.pair || index >= oiList.size() ||
        oiList[index].get() != firstListed.oil || firstListed.oil->oilIndex != firstListed.oilIndex)
        return false;
    key = firstListed.key;
    group = firstListed.group;
    return true;
}

std::span<const CObjectGrid::Candidate> CObjectGrid::candidatesOf(
    const std::vector<std::unique_ptr<CObject>>& objects, int32_t levelWidth, int32_t levelHeight,
    const CRect& rect, std::span<const int16_t> colList,
    const std::vector<std::unique_ptr<CObjInfo>>& oiList, const CObject* asker) {
    pickedCount = 0;
    uint16_t key = 0, group = 0;
    // Past the first pair when the cache names its object info.
    size_t k = 2;
    if (!cachedFirst(colList, oiList, key, group)) {
        k = 0;
        // Only a list that names an object info brings the filing up to date, as asking about
        // each in turn would.
        const CObjInfo* oil = nextListed(colList, oiList, k);
        if (!oil) return {picked.data(), 0};
        key = listKey(oil);
        refresh(objects, levelWidth, levelHeight);
        group = groupOf(key);
        if (k == 2) {
            std::memcpy(&firstListed.pair, colList.data(), sizeof firstListed.pair);
            firstListed.oilIndex = oil->oilIndex;
            firstListed.oil = oil;
            firstListed.key = key;
            firstListed.group = group;
        }
    } else if (refresh(objects, levelWidth, levelHeight)) {
        // The groups may have been decided again.
        group = groupOf(key);
    }
    const Cells range = cellsOf(rect);
    reviseQueued(objects, asker, rect, range);
    // The result is empty so far.
    addListed(objects, rect, range, key, group, 0);
    if (k + 1 < colList.size() && colList[k] >= 0)
        addRest(objects, rect, range, colList, oiList, k);
    return {picked.data(), pickedCount};
}

void CObjectGrid::addRest(const std::vector<std::unique_ptr<CObject>>& objects, const CRect& rect,
                          const Cells& range, std::span<const int16_t> colList,
                          const std::vector<std::unique_ptr<CObjInfo>>& oiList, size_t k) {
    while (const CObjInfo* oil = nextListed(colList, oiList, k)) {
        const uint16_t key = listKey(oil);
        addListed(objects, rect, range, key, groupOf(key), pickedCount);
    }
}

void CObjectGrid::growPicked() {
    picked.resize(std::max<size_t>(FIRST_PICKED, picked.size() * 2));
}
