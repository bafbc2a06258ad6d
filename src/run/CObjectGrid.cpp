// The object grid: filing objects by rectangle and answering candidate queries in the walk's
// order.

#include "run/CObjectGrid.h"

#include <algorithm>

#include "run/CObject.h"

namespace {

constexpr int32_t MIN_CELL = 32, MAX_CELL = 1024;
constexpr int64_t MAX_CELLS = 65536;

int64_t floorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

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
    cell = cols = rows = 0;
    for (auto& c : cells) c.clear();
    overflowList.clear();
    entries.clear();
    changed.clear();
}

CObjectGrid::Entry& CObjectGrid::entry(int32_t slot) {
    if (static_cast<size_t>(slot) >= entries.size()) entries.resize(static_cast<size_t>(slot) + 1);
    return entries[static_cast<size_t>(slot)];
}

void CObjectGrid::markChanged(int32_t slot) {
    if (!valid || slot < 0 || slot > INT16_MAX) return;
    Entry& e = entry(slot);
    if (e.queued) return;
    e.queued = true;
    changed.push_back(static_cast<int16_t>(slot));
}

void CObjectGrid::setListRank(int32_t slot, uint64_t rank) {
    if (slot >= 0 && slot <= INT16_MAX) entry(slot).rank = rank;
}

// The cells an interval [a, b) may touch, unclamped. Rectangles a collision test compares are
// taken as the hit test takes them (left < other right and right > other left), which holds for
// an interval whose end is not after its start too: the cells between a and b - 1 either way.
CObjectGrid::Span CObjectGrid::cellSpan(int64_t a, int64_t b) const {
    const int64_t lo = std::min(a, b - 1), hi = std::max(a, b - 1);
    const int64_t first = floorDiv(lo, cell), last = floorDiv(hi, cell);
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
    Entry& e = entry(slot);
    if (!e.object) return;
    if (e.overflow)
        drop(overflowList, e.at[0], -1, -1);
    else
        for (int32_t y = e.y0; y <= e.y1; ++y)
            for (int32_t x = e.x0; x <= e.x1; ++x) drop(cellAt(x, y), itemAt(e, x, y), x, y);
    e.object = nullptr;
    e.overflow = false;
    e.x1 = e.x0 - 1;
}

void CObjectGrid::refile(const std::vector<std::unique_ptr<CObject>>& objects, int32_t slot) {
    CObject* o = static_cast<size_t>(slot) < objects.size()
                     ? objects[static_cast<size_t>(slot)].get()
                     : nullptr;
    Entry& e = entry(slot);
    if (!o) {
        unfile(slot);
        return;
    }
    const CRect rect = rectAt(*o, o->hoX, o->hoY);
    if (e.object == o && sameRect(e.rect, rect)) return;
    const Span sx = cellSpan(rect.left, rect.right);
    const Span sy = cellSpan(rect.top, rect.bottom);
    const bool overflow =
        int64_t{sx.last} - sx.first >= MAX_SPAN || int64_t{sy.last} - sy.first >= MAX_SPAN;
    const int32_t x0 = std::clamp(sx.first, 0, cols - 1), x1 = std::clamp(sx.last, 0, cols - 1);
    const int32_t y0 = std::clamp(sy.first, 0, rows - 1), y1 = std::clamp(sy.last, 0, rows - 1);
    // Most moves stay within the cells (or the overflow list) the object is filed in: only its
    // rectangle changes, in its entry and its items.
    if (e.object == o && overflow && e.overflow) {
        e.rect = rect;
        overflowList[e.at[0]].rect = rect;
        return;
    }
    if (e.object == o && !overflow && !e.overflow && x0 == e.x0 && x1 == e.x1 && y0 == e.y0 &&
        y1 == e.y1) {
        e.rect = rect;
        for (int32_t y = e.y0; y <= e.y1; ++y)
            for (int32_t x = e.x0; x <= e.x1; ++x) cellAt(x, y)[itemAt(e, x, y)].rect = rect;
        return;
    }
    unfile(slot);
    e.object = o;
    e.rect = rect;
    if (overflow) {
        e.overflow = true;
        e.at[0] = static_cast<uint16_t>(overflowList.size());
        overflowList.push_back(Item{rect, static_cast<int16_t>(slot), 0, 0});
        return;
    }
    e.x0 = x0;
    e.x1 = x1;
    e.y0 = y0;
    e.y1 = y1;
    const Item item{rect, static_cast<int16_t>(slot), static_cast<uint16_t>(x0),
                    static_cast<uint16_t>(y0)};
    for (int32_t y = e.y0; y <= e.y1; ++y)
        for (int32_t x = e.x0; x <= e.x1; ++x) {
            std::vector<Item>& list = cellAt(x, y);
            itemAt(e, x, y) = static_cast<uint16_t>(list.size());
            list.push_back(item);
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
    cell = static_cast<int32_t>(size);
    cols = static_cast<int32_t>(c);
    rows = static_cast<int32_t>(r);
    levelW = levelWidth;
    levelH = levelHeight;
    cells.resize(static_cast<size_t>(c * r));
    for (auto& list : cells) list.clear();
    overflowList.clear();
    for (Entry& e : entries) {
        e.object = nullptr;
        e.overflow = false;
        e.x1 = e.x0 - 1;
    }
}

const std::vector<CObject*>& CObjectGrid::candidates(
    const std::vector<std::unique_ptr<CObject>>& objects, int32_t levelWidth, int32_t levelHeight,
    const CRect& rect, const CObjInfo* oil) {
    if (levelWidth != levelW || levelHeight != levelH || cell == 0) {
        build(objects, levelWidth, levelHeight);
        valid = false;
    }
    if (!valid) {
        for (int16_t slot : changed) entry(slot).queued = false;
        changed.clear();
        if (entries.size() < objects.size()) entries.resize(objects.size());
        for (size_t slot = 0; slot < entries.size(); ++slot)
            refile(objects, static_cast<int32_t>(slot));
        valid = true;
    }
    for (int16_t slot : changed) {
        entry(slot).queued = false;
        refile(objects, slot);
    }
    changed.clear();

    picked.clear();
    auto take = [&](int16_t slot) {
        const Entry& e = entries[static_cast<size_t>(slot)];
        if (static_cast<size_t>(slot) >= objects.size() ||
            objects[static_cast<size_t>(slot)].get() != e.object)
            return;
        if (!oil)
            picked.push_back(Pick{static_cast<uint64_t>(slot), slot});
        else if (e.rank != 0 && e.object->hoOiList == oil)
            picked.push_back(Pick{e.rank, slot});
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
                    take(it.slot);
    for (const Item& it : overflowList)
        if (overlaps(it.rect, rect)) take(it.slot);

    if (oil)
        std::sort(picked.begin(), picked.end(),
                  [](const Pick& a, const Pick& b) { return a.key > b.key; });
    else
        std::sort(picked.begin(), picked.end(),
                  [](const Pick& a, const Pick& b) { return a.key < b.key; });
    result.clear();
    for (const Pick& p : picked) result.push_back(entries[static_cast<size_t>(p.slot)].object);
    return result;
}
