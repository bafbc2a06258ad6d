// The object grid: filing objects by rectangle and answering candidate queries in the walk's
// order.

#include "run/CObjectGrid.h"

#include <algorithm>
#include <bit>

#include "run/CObject.h"

namespace {

constexpr int32_t MIN_CELL = 32, MAX_CELL = 1024;
constexpr int64_t MAX_CELLS = 65536;

bool sameRect(const CRect& a, const CRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The hit test's own box test.
bool overlaps(const CRect& a, const CRect& b) {
    return a.left < b.right && a.right > b.left && a.top < b.bottom && a.bottom > b.top;
}

}  // namespace

CRect CObjectGrid::rectAt(const CObject& ho, int32_t x, int32_t y) {
    return ho.imageRectAt(x, y);
}

void CObjectGrid::clear() {
    valid = false;
    levelW = levelH = -1;
    cols = rows = cellShift = 0;
    for (auto& c : cells) c.clear();
    overflowList.clear();
    entries.clear();
    slots.clear();
    wideAt.clear();
    wideFree.clear();
    marks.clear();
    changed.clear();
}

void CObjectGrid::reach(int32_t slot) {
    const size_t size = static_cast<size_t>(slot) + 1;
    if (size <= slots.size()) return;
    slots.resize(size);
    marks.resize(size);
}

CObjectGrid::Entry& CObjectGrid::entryOf(int32_t slot) {
    const auto i = static_cast<size_t>(slot);
    if (i >= entries.size()) entries.resize(i + 1);
    return entries[i];
}

void CObjectGrid::markChanged(int32_t slot) {
    if (!valid || slot < 0 || slot > INT16_MAX) return;
    reach(slot);
    uint8_t& mark = marks[static_cast<size_t>(slot)];
    if (mark & QUEUED) return;
    mark |= QUEUED;
    changed.push_back(static_cast<int16_t>(slot));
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

// The cells an interval [a, b) may touch, unclamped. Rectangles a collision test compares are
// taken as the hit test takes them (left < other right and right > other left), which holds for
// an interval whose end is not after its start too: the cells between a and b - 1 either way.
CObjectGrid::Span CObjectGrid::cellSpan(int64_t a, int64_t b) const {
    const int64_t lo = std::min(a, b - 1), hi = std::max(a, b - 1);
    // The cell size is a power of two: the arithmetic shift rounds toward minus infinity.
    const int64_t first = lo >> cellShift, last = hi >> cellShift;
    return {saturating::toInt32(first), saturating::toInt32(last)};
}

// Takes the item at `at` out of the list (of cell (x, y), or the overflow list when x < 0) by
// moving the last item into its place, and tells that item's entry where it went.
void CObjectGrid::drop(std::vector<Item>& list, size_t at, int32_t x, int32_t y) {
    const Item last = list.back();
    list.pop_back();
    if (at == list.size()) return;
    list[at] = last;
    Entry& moved = entries[static_cast<size_t>(last.slot)];
    (x < 0 ? moved.at[0] : itemAt(moved, x, y)) = static_cast<uint16_t>(at);
}

void CObjectGrid::unfile(int32_t slot) {
    reach(slot);
    Slot& s = slots[static_cast<size_t>(slot)];
    if (!s.object) return;
    Entry& e = entries[static_cast<size_t>(slot)];
    if (e.overflow)
        drop(overflowList, e.at[0], -1, -1);
    else if (e.inCells)
        for (int32_t y = e.y0; y <= e.y1; ++y)
            for (int32_t x = e.x0; x <= e.x1; ++x) drop(cellAt(x, y), itemAt(e, x, y), x, y);
    if (e.wide != NOT_WIDE) {
        wideFree.push_back(e.wide);
        e.wide = NOT_WIDE;
    }
    s.object = nullptr;
    e.overflow = false;
    e.inCells = false;
}

void CObjectGrid::refile(const std::vector<std::unique_ptr<CObject>>& objects, int32_t slot) {
    CObject* o = static_cast<size_t>(slot) < objects.size()
                     ? objects[static_cast<size_t>(slot)].get()
                     : nullptr;
    if (!o) {
        unfile(slot);
        return;
    }
    reach(slot);
    Slot& s = slots[static_cast<size_t>(slot)];
    const CRect rect = rectAt(*o, o->hoX, o->hoY);
    // An object's list changes only with its rank: the check of every slot reads no more of the
    // object than its rectangle.
    const bool same = s.object == o;
    uint8_t& mark = marks[static_cast<size_t>(slot)];
    const bool listKnown = same && (mark & RELIST) == 0;
    if (listKnown && sameRect(s.rect, rect)) return;
    Entry& e = entryOf(slot);
    const CObjInfo* list = listKnown ? e.list : s.rank != 0 ? o->hoOiList : nullptr;
    mark &= static_cast<uint8_t>(~RELIST);
    const Span sx = cellSpan(rect.left, rect.right);
    const Span sy = cellSpan(rect.top, rect.bottom);
    const bool overflow =
        int64_t{sx.last} - sx.first >= MAX_SPAN || int64_t{sy.last} - sy.first >= MAX_SPAN;
    const int32_t x0 = std::clamp(sx.first, 0, cols - 1), x1 = std::clamp(sx.last, 0, cols - 1);
    const int32_t y0 = std::clamp(sy.first, 0, rows - 1), y1 = std::clamp(sy.last, 0, rows - 1);
    // Most moves stay within the cells (or the overflow list) the object is filed in: only its
    // rectangle changes, in its slot and its items (their list too when that changed).
    const bool relisted = e.list != list;
    if (same && overflow && e.overflow) {
        s.rect = rect;
        e.list = list;
        Item& it = overflowList[e.at[0]];
        it.rect = rect;
        if (relisted) it.list = list;
        return;
    }
    if (same && !overflow && e.inCells && x0 == e.x0 && x1 == e.x1 && y0 == e.y0 && y1 == e.y1) {
        s.rect = rect;
        e.list = list;
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                Item& it = cellAt(x, y)[itemAt(e, x, y)];
                it.rect = rect;
                if (relisted) it.list = list;
            }
        return;
    }
    unfile(slot);
    s.object = o;
    s.rect = rect;
    e.list = list;
    if (overflow) {
        e.overflow = true;
        e.at[0] = static_cast<uint16_t>(overflowList.size());
        overflowList.push_back(Item{rect, list, static_cast<int16_t>(slot), 0, 0});
        return;
    }
    e.inCells = true;
    e.x0 = static_cast<uint16_t>(x0);
    e.x1 = static_cast<uint16_t>(x1);
    e.y0 = static_cast<uint16_t>(y0);
    e.y1 = static_cast<uint16_t>(y1);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > INLINE_ITEMS) {
        if (wideFree.empty()) {
            e.wide = static_cast<uint32_t>(wideAt.size());
            wideAt.emplace_back();
        } else {
            e.wide = wideFree.back();
            wideFree.pop_back();
        }
    }
    const Item item{rect, list, static_cast<int16_t>(slot), e.x0, e.y0};
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            std::vector<Item>& c = cellAt(x, y);
            itemAt(e, x, y) = static_cast<uint16_t>(c.size());
            c.push_back(item);
        }
}

// Lays the cells out for the level with a size of about twice the objects' typical size, and
// files every object.
void CObjectGrid::build(const std::vector<std::unique_ptr<CObject>>& objects, int32_t levelWidth,
                        int32_t levelHeight) {
    int64_t total = 0, count = 0;
    for (const auto& o : objects)
        if (o) {
            total += std::clamp<int64_t>(std::max(o->hoImgWidth, o->hoImgHeight), 1, MAX_CELL);
            ++count;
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
    levelW = levelWidth;
    levelH = levelHeight;
    cells.resize(static_cast<size_t>(c * r));
    for (auto& list : cells) list.clear();
    overflowList.clear();
    for (Slot& s : slots) s.object = nullptr;
    for (Entry& e : entries) {
        e.overflow = false;
        e.inCells = false;
        e.wide = NOT_WIDE;
    }
    wideAt.clear();
    wideFree.clear();
}

const std::vector<CObject*>& CObjectGrid::candidates(
    const std::vector<std::unique_ptr<CObject>>& objects, int32_t levelWidth, int32_t levelHeight,
    const CRect& rect, const CObjInfo* oil) {
    if (levelWidth != levelW || levelHeight != levelH || cols == 0) {
        build(objects, levelWidth, levelHeight);
        valid = false;
    }
    if (!valid) {
        for (int16_t slot : changed)
            marks[static_cast<size_t>(slot)] &= static_cast<uint8_t>(~QUEUED);
        changed.clear();
        if (!objects.empty()) reach(static_cast<int32_t>(objects.size()) - 1);
        for (size_t slot = 0; slot < slots.size(); ++slot)
            refile(objects, static_cast<int32_t>(slot));
        valid = true;
    }
    for (int16_t slot : changed) {
        marks[static_cast<size_t>(slot)] &= static_cast<uint8_t>(~QUEUED);
        refile(objects, slot);
    }
    changed.clear();

    picked.clear();
    // The items' lists filter first; only a slot taken is read.
    auto take = [&](const Item& it) {
        if (oil && it.list != oil) return;
        const auto slot = static_cast<size_t>(it.slot);
        const Slot& s = slots[slot];
        if (slot >= objects.size() || objects[slot].get() != s.object) return;
        picked.push_back(Pick{oil ? s.rank : static_cast<uint64_t>(slot), it.slot});
    };
    const Span sx = cellSpan(rect.left, rect.right);
    const Span sy = cellSpan(rect.top, rect.bottom);
    // A rectangle beyond the level still meets the objects filed in the border cells.
    const int32_t x0 = std::clamp(sx.first, 0, cols - 1), x1 = std::clamp(sx.last, 0, cols - 1);
    const int32_t y0 = std::clamp(sy.first, 0, rows - 1), y1 = std::clamp(sy.last, 0, rows - 1);
    // The box test comes first, on the items' own rectangles (the current ones); an object
    // filed in several cells is taken in the first of its cells within the query's range.
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            for (const Item& it : cellAt(x, y))
                if (overlaps(it.rect, rect) && std::max<int32_t>(it.x0, x0) == x &&
                    std::max<int32_t>(it.y0, y0) == y)
                    take(it);
    for (const Item& it : overflowList)
        if (overlaps(it.rect, rect)) take(it);

    if (oil)
        std::sort(picked.begin(), picked.end(),
                  [](const Pick& a, const Pick& b) { return a.key > b.key; });
    else
        std::sort(picked.begin(), picked.end(),
                  [](const Pick& a, const Pick& b) { return a.key < b.key; });
    result.clear();
    for (const Pick& p : picked) result.push_back(slots[static_cast<size_t>(p.slot)].object);
    return result;
}
