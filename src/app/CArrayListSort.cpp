// The sort of CListItem lists: a Timsort without galloping, in place on the slot array.

#include <algorithm>
#include <new>

#include "app/CArrayList.h"
#include "app/CListItem.h"
#include "base/Log.h"

namespace {

// Texts compared without case through their folded keys; a null entry sorts first.
int compareItems(const void* a, const void* b) {
    const auto* x = static_cast<const CListItem*>(a);
    const auto* y = static_cast<const CListItem*>(b);
    if (!x || !y) return (x != nullptr) - (y != nullptr);
    const int c = x->sortKey().compare(y->sortKey());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

class TimSort {
  public:
    TimSort(void** items, size_t count) : a(items), n(count) {}

    [[nodiscard]] bool run();

  private:
    struct Run {
        size_t start;
        size_t length;
    };
    static constexpr size_t kMaxRuns = 128;

    size_t minRun() const;
    size_t countRun(size_t s);
    void insertionSort(void** items, size_t count, size_t sorted);
    static size_t insertionPosition(void* const* items, void* x, size_t i);
    bool pushNext(size_t& position, bool& failed);
    bool invariantHolds() const;
    bool collapse();
    bool merge(size_t lower);  // merges runs lower and lower + 1 of the stack
    bool reserve(size_t count);

    void** a;
    size_t n;
    Run stack[kMaxRuns] = {};
    size_t depth = 0;
    std::unique_ptr<void*[]> storage;
    size_t storageSize = 0;
};

size_t TimSort::minRun() const {
    int bits = 0;
    for (size_t v = n; v; v >>= 1) ++bits;
    const int shift = std::max(bits, 6) - 6;
    const size_t mask = (size_t{1} << shift) - 1;
    return (n >> shift) + ((n & mask) ? 1 : 0);
}

// Length of the natural run at s; a strictly descending run is reversed. The run found by
// comparison never takes in the last item of the list.
size_t TimSort::countRun(size_t s) {
    if (n - s == 1) return 1;
    if (n - s == 2) {
        if (compareItems(a[n - 2], a[n - 1]) > 0) std::swap(a[n - 2], a[n - 1]);
        return 2;
    }
    size_t curr = s + 2;
    if (compareItems(a[s], a[s + 1]) <= 0) {
        while (curr != n - 1 && compareItems(a[curr - 1], a[curr]) <= 0) ++curr;
    } else {
        while (curr != n - 1 && compareItems(a[curr - 1], a[curr]) > 0) ++curr;
        std::reverse(a + s, a + curr);
    }
    return curr - s;
}

// Position of x among the sorted items 0 .. i - 1, knowing that item i - 1 is greater than x.
size_t TimSort::insertionPosition(void* const* items, void* x, size_t i) {
    if (compareItems(x, items[0]) < 0) return 0;
    if (compareItems(x, items[0]) == 0) {
        size_t p = 1;
        while (p < i && compareItems(x, items[p]) == 0) ++p;
        return p;
    }
    size_t l = 0;
    size_t r = i - 1;
    size_t c = r / 2;
    for (;;) {
        const int v = compareItems(x, items[c]);
        if (v < 0) {
            if (c - l <= 1) return c;
            r = c;
        } else if (v > 0) {
            if (r - c <= 1) return c + 1;
            l = c;
        } else {
            return c;
        }
        c = l + (r - l) / 2;
    }
}

// Binary insertion sort of count items whose first `sorted` items are in order.
void TimSort::insertionSort(void** items, size_t count, size_t sorted) {
    for (size_t i = std::max<size_t>(sorted, 1); i < count; ++i) {
        if (compareItems(items[i - 1], items[i]) <= 0) continue;
        void* x = items[i];
        const size_t position = insertionPosition(items, x, i);
        std::copy_backward(items + position, items + i, items + i + 1);
        items[position] = x;
    }
}

bool TimSort::reserve(size_t count) {
    if (count <= storageSize) return true;
    storage.reset(new (std::nothrow) void*[count]);
    if (!storage) {
        storageSize = 0;
        LOG_ERROR("Error allocating temporary storage for tim sort: need %lu bytes",
                  static_cast<unsigned long>(count * sizeof(void*)));
        return false;
    }
    storageSize = count;
    return true;
}

bool TimSort::merge(size_t lower) {
    const size_t lenA = stack[lower].length;
    const size_t lenB = stack[lower + 1].length;
    const size_t start = stack[lower].start;
    const size_t end = start + lenA + lenB;
    if (!reserve(std::min(lenA, lenB))) return false;
    void** buf = storage.get();
    if (lenA < lenB) {
        std::copy(a + start, a + start + lenA, buf);
        size_t i = 0;
        size_t j = start + lenA;
        for (size_t k = start; k < end && i < lenA; ++k) {
            if (j < end && compareItems(buf[i], a[j]) > 0)
                a[k] = a[j++];
            else
                a[k] = buf[i++];
        }
    } else {
        std::copy(a + start + lenA, a + end, buf);
        size_t i = lenB;
        size_t j = start + lenA;
        for (size_t k = end; k > start && i > 0;) {
            --k;
            if (j > start && compareItems(a[j - 1], buf[i - 1]) > 0)
                a[k] = a[--j];
            else
                a[k] = buf[--i];
        }
    }
    stack[lower].length = lenA + lenB;
    for (size_t k = lower + 1; k + 1 < depth; ++k) stack[k] = stack[k + 1];
    --depth;
    return true;
}

bool TimSort::invariantHolds() const {
    if (depth < 2) return true;
    if (depth == 2) return stack[0].length > stack[1].length;
    const size_t x = stack[depth - 3].length;
    const size_t y = stack[depth - 2].length;
    const size_t z = stack[depth - 1].length;
    return x > y + z && y > z;
}

bool TimSort::collapse() {
    for (;;) {
        if (depth >= 3) {
            const size_t x = stack[depth - 3].length;
            const size_t y = stack[depth - 2].length;
            const size_t z = stack[depth - 1].length;
            if (x <= y + z) {
                if (!merge(x < z ? depth - 3 : depth - 2)) return false;
            } else if (y <= z) {
                if (!merge(depth - 2)) return false;
            } else {
                return true;
            }
        } else if (depth == 2) {
            if (stack[0].length <= stack[1].length) return merge(0);
            return true;
        } else {
            return true;
        }
    }
}

// Finds the next run at position, extends it to the minimum run length and pushes it. At the
// end of the list every run is merged from the top down; answers false once the list is done.
bool TimSort::pushNext(size_t& position, bool& failed) {
    const size_t minimum = std::min(minRun(), n - position);
    size_t runLength = countRun(position);
    if (runLength < minimum) {
        insertionSort(a + position, minimum, runLength);
        runLength = minimum;
    }
    if (depth == kMaxRuns && !merge(depth - 2)) {  // cannot happen with the collapse rules
        failed = true;
        return false;
    }
    stack[depth++] = {position, runLength};
    position += runLength;
    if (position < n) return true;
    while (depth > 1) {
        if (!merge(depth - 2)) {
            failed = true;
            return false;
        }
    }
    return false;
}

bool TimSort::run() {
    if (n < 2) return true;
    if (n < 64) {
        insertionSort(a, n, 1);
        return true;
    }
    size_t position = 0;
    bool failed = false;
    for (int i = 0; i < 3; ++i)
        if (!pushNext(position, failed)) return !failed;
    for (;;) {
        if (!invariantHolds() && !collapse()) return false;
        if (!pushNext(position, failed)) return !failed;
    }
}

}  // namespace

bool CArrayList::sortCListItems() {
    TimSort sort(pArray.get(), numberOfEntries);
    return sort.run();
}
