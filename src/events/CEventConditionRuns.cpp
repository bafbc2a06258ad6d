// Runs of a group's conditions that test properties of the instances of one object info, each
// against an operand that reads no object, evaluated in one pass: the instances are taken in
// blocks, and each block goes through every condition of the run, each keeping from what the
// one before it kept, before the next block. The tests have no effect and read nothing a test
// changes, so testing them together keeps what the conditions one after the other keep; the
// selection and the walk end as the last condition's filter leaves them.
#include <algorithm>
#include <array>
#include <span>

#include "events/ColumnTest.h"
#include "events/EventObjects.h"
#include "events/routines/CommonRoutines.h"
#include "events/routines/ConditionTools.h"

using cndtools::compareByCode;

namespace {

constexpr size_t BLOCK = 256;
static_assert(BLOCK % CValueColumns::CHUNK == 0, "a block of the whole list starts a chunk");
// The layers whose shift a position test keeps (as the single filter does).
constexpr size_t LAYERS = 8;

// What the tests read, by instance index.
struct Instances {
    CObject* const* objects;
    const CValue* const* values;  // each instance's value at index 0 in the store (or null)
    const int32_t* const* flags;  // each instance's flags word in the store (or null)
    size_t size;
    size_t ahead;  // how far ahead a walk over the whole list asks for the objects
    // The store when the instances hold its slots in order or in reverse order (keepInSlots):
    // then a block of the whole list reads its values and flags straight down the store's
    // chunks. Null otherwise.
    CValueColumns* slotStore;
    bool reversed;
};

// A test with what it keeps from one block to the next.
struct TestState {
    ColumnTest test;
    size_t offset = 0;  // the value's distance from the value at index 0 in the store
    uint32_t bit = 0;   // the flag's bit
    // The shift from level to layer position of each layer, taken from the first object on it
    // that the test reads.
    std::array<int64_t, LAYERS> shift{};
    std::array<bool, LAYERS> known{};
};

// A test over the instances of a block: the `count` indexes of `in`, or `base` on when `in` is
// null. The indexes it keeps go to `out` in order (which may be `in`: an index is written only
// after it is read), without a branch on the answer; it answers how many.
using BlockTest = size_t (*)(TestState&, const Instances&, const uint32_t* in, size_t base,
                             size_t count, uint32_t* out);

template <class Test>
size_t keepOf(const uint32_t* in, size_t base, size_t count, uint32_t* out, Test test) {
    size_t kept = 0;
    if (!in) {
        for (size_t j = 0; j < count; ++j) {
            const auto i = static_cast<uint32_t>(base + j);
            out[kept] = i;
            kept += test(i) ? 1 : 0;
        }
        return kept;
    }
    for (size_t j = 0; j < count; ++j) {
        const uint32_t i = in[j];
        out[kept] = i;
        kept += test(i) ? 1 : 0;
    }
    return kept;
}

// keepOf over the instances `base` on of a whole list whose instances hold the store's slots in
// order (instance i slot i) or in reverse order (instance i slot size - 1 - i, as an instance
// list made by adding each new instance at its head): `test` gets each one's value at `offset`
// from its value at index 0 (or its flags word, with Flags), read down the store's chunks.
template <bool Flags, class Test>
size_t keepInSlots(const Instances& all, size_t base, size_t count, uint32_t* out, size_t offset,
                   Test test) {
    CValueColumns& store = *all.slotStore;
    constexpr size_t LAST_IN_CHUNK = CValueColumns::CHUNK - 1;
    size_t kept = 0;
    for (size_t j = 0; j < count;) {
        const size_t i = base + j;
        // The instances from i whose slots lie in one chunk, and the step from slot to slot.
        const size_t slot = all.reversed ? all.size - 1 - i : i;
        const size_t n = std::min(all.reversed ? (slot & LAST_IN_CHUNK) + 1
                                               : CValueColumns::CHUNK - (slot & LAST_IN_CHUNK),
                                  count - j);
        const ptrdiff_t step = all.reversed ? -1 : 1;
        const auto at = static_cast<uint32_t>(slot);
        if constexpr (Flags) {
            const int32_t* words = store.flags(at);
            for (size_t k = 0; k < n; ++k) {
                out[kept] = static_cast<uint32_t>(i + k);
                kept += test(words[step * static_cast<ptrdiff_t>(k)]) ? 1 : 0;
            }
        } else {
            const CValue* column = store.first(at) + offset;
            for (size_t k = 0; k < n; ++k) {
                out[kept] = static_cast<uint32_t>(i + k);
                kept += test(column[step * static_cast<ptrdiff_t>(k)]) ? 1 : 0;
            }
        }
        j += n;
    }
    return kept;
}

template <int16_t Code>
size_t valuesInt(TestState& s, const Instances& all, const uint32_t* in, size_t base, size_t count,
                 uint32_t* out) {
    const size_t offset = s.offset;
    const int32_t n = s.test.n;
    auto test = [n](const CValue& v) {
        if (v.getType() == CValue::TYPE_INT) return compareByCode(v.getInt(), n, Code);
        return cndtools::compareValueInt(v, n, Code);
    };
    if (!in && all.slotStore) return keepInSlots<false>(all, base, count, out, offset, test);
    const CValue* const* values = all.values;
    return keepOf(in, base, count, out, [=](uint32_t i) {
        const CValue* first = values[i];
        return first && test(first[offset]);
    });
}

size_t valuesDouble(TestState& s, const Instances& all, const uint32_t* in, size_t base,
                    size_t count, uint32_t* out) {
    const CValue* const* values = all.values;
    return keepOf(in, base, count, out, [&s, values](uint32_t i) {
        const CValue* first = values[i];
        return first && cndtools::compareValueDouble(first[s.offset], s.test.x, s.test.code);
    });
}

size_t flags(TestState& s, const Instances& all, const uint32_t* in, size_t base, size_t count,
             uint32_t* out) {
    const uint32_t bit = s.bit;
    const bool on = s.test.on;
    if (!in && all.slotStore)
        return keepInSlots<true>(all, base, count, out, 0, [=](int32_t word) {
            return ((static_cast<uint32_t>(word) & bit) != 0) == on;
        });
    const int32_t* const* words = all.flags;
    return keepOf(in, base, count, out, [=](uint32_t i) {
        const int32_t* word = words[i];
        return (word && (static_cast<uint32_t>(*word) & bit) != 0) == on;
    });
}

// X or Y as the single filter reads it: the level position moved by its layer's shift.
template <bool Vertical, int16_t Code>
size_t positions(TestState& s, const Instances& all, const uint32_t* in, size_t base, size_t count,
                 uint32_t* out) {
    const int32_t n = s.test.n;
    return keepOf(in, base, count, out, [&](uint32_t i) {
        if (!in && i + all.ahead < all.size) __builtin_prefetch(&all.objects[i + all.ahead]->hoY);
        const CObject& ho = *all.objects[i];
        const int32_t level = Vertical ? ho.hoY : ho.hoX;
        const auto layer = static_cast<size_t>(ho.hoLayer);
        if (ho.hoLayer < 0 || layer >= LAYERS)
            return compareByCode(Vertical ? ho.getY() : ho.getX(), n, Code);
        if (!s.known[layer]) {
            s.shift[layer] = int64_t{Vertical ? ho.getY() : ho.getX()} - level;
            s.known[layer] = true;
        }
        return compareByCode(static_cast<int32_t>(level + s.shift[layer]), n, Code);
    });
}

BlockTest blockTestOf(const ColumnTest& t) {
    static constexpr std::array<BlockTest, 6> ints{valuesInt<0>, valuesInt<1>, valuesInt<2>,
                                                   valuesInt<3>, valuesInt<4>, valuesInt<5>};
    static constexpr std::array<BlockTest, 6> xs{positions<false, 0>, positions<false, 1>,
                                                 positions<false, 2>, positions<false, 3>,
                                                 positions<false, 4>, positions<false, 5>};
    static constexpr std::array<BlockTest, 6> ys{positions<true, 0>, positions<true, 1>,
                                                 positions<true, 2>, positions<true, 3>,
                                                 positions<true, 4>, positions<true, 5>};
    const auto code = static_cast<size_t>(t.code);
    switch (t.kind) {
        case ColumnTest::Kind::ValueInt:
            return ints[code];
        case ColumnTest::Kind::ValueDouble:
            return valuesDouble;
        case ColumnTest::Kind::Flag:
            return flags;
        case ColumnTest::Kind::X:
            return xs[code];
        case ColumnTest::Kind::Y:
            return ys[code];
    }
    return flags;
}

// What a pass leaves: the instances every test kept (their indexes in order), and the
// instances the tests before the last kept, with the last of them (-1 for none): the last
// condition's filter walks those.
struct PassEnd {
    size_t kept = 0;
    size_t walkedByLast = 0;
    int64_t lastWalked = -1;
};

// The pass over `size` instances: indexes 0 on when `indexes` is null, else the kept indexes
// there. The indexes kept go to `out` (which may be `indexes`). Each block of instances goes
// through every test before the next block: a test after the first reads only what the ones
// before it kept, while its values are near in the caches.
PassEnd runPass(std::span<TestState> tests, const Instances& all, const uint32_t* indexes,
                size_t size, uint32_t* out) {
    std::array<BlockTest, CEventProgram::MAX_RUN> run{};
    for (size_t k = 0; k < tests.size(); ++k) run[k] = blockTestOf(tests[k].test);
    const size_t last = tests.size() - 1;
    PassEnd end;
    for (size_t start = 0; start < size; start += BLOCK) {
        uint32_t* const kept = out + end.kept;
        const uint32_t* in = indexes ? indexes + start : nullptr;
        size_t count = std::min(BLOCK, size - start);
        for (size_t k = 0; k < tests.size() && count > 0; ++k) {
            if (k == last) {
                end.walkedByLast += count;
                end.lastWalked =
                    in ? int64_t{in[count - 1]} : static_cast<int64_t>(start + count - 1);
            }
            count = run[k](tests[k], all, in, start, count, kept);
            in = kept;
        }
        end.kept += count;
    }
    return end;
}

}  // namespace

void CEventProgram::findConditionRuns() {
    conditionRuns.clear();
    slotOrders.assign(rhPtr ? rhPtr->rhOiList.size() : 0, SlotOrder{});
    for (tagEVG g = firstGroup(); !g.isEnd(); g = g.next()) {
        tagEVT record = g.firstCondition();
        tagEVT start(nullptr);
        int length = 0;
        // A lone condition keeps its own filter, which is as fast over one test.
        auto close = [&] {
            if (length > 1) conditionRuns[start.ptr] = static_cast<uint8_t>(length);
            length = 0;
        };
        for (int i = 0; i < g.evgNCond(); ++i, record = record.next()) {
            if (!isColumnTest(record, *this)) {
                close();
                continue;
            }
            if (length > 0 && (record.evtOiList() != start.evtOiList() || length == MAX_RUN))
                close();
            if (length == 0) start = record;
            ++length;
        }
        close();
    }
}

CEventProgram::SlotOrder::Order CEventProgram::slotOrderOf(CObjInfo& oil) {
    const auto at = static_cast<size_t>(oil.oilIndex);
    if (at >= slotOrders.size()) return SlotOrder::NONE;
    SlotOrder& known = slotOrders[at];
    if (known.builtAt == oil.oilInstancesBuiltAt) return known.order;
    // Every instance holds a slot of the store (so that slots 0 to size - 1 are held), each the
    // one its index names.
    const std::vector<CValue*>& values = oil.oilInstanceColumnValues;
    CValueColumns* store = oil.oilValueColumns.get();
    const size_t size = values.size();
    const bool held = store && !oil.oilValuesApart &&
                      std::find(values.begin(), values.end(), nullptr) == values.end();
    bool forward = held, reverse = held;
    for (size_t i = 0; (forward || reverse) && i < size; ++i) {
        forward = forward && values[i] == store->first(static_cast<uint32_t>(i));
        reverse = reverse && values[i] == store->first(static_cast<uint32_t>(size - 1 - i));
    }
    known = {oil.oilInstancesBuiltAt, forward   ? SlotOrder::FORWARD
                                      : reverse ? SlotOrder::REVERSE
                                                : SlotOrder::NONE};
    return known.order;
}

int CEventProgram::evaluateConditionRun(tagEVT first, int count) {
    std::array<TestState, MAX_RUN> states;
    const int16_t oiList = first.evtOiList();
    bool readsValues = false;
    int32_t widest = 0;
    tagEVT cnd = first;
    for (int k = 0; k < count; ++k, cnd = cnd.next()) {
        TestState& s = states[static_cast<size_t>(k)];
        if (!readColumnTest(cnd, rhPtr, s.test)) return -1;
        s.offset = static_cast<size_t>(s.test.index) * CValueColumns::CHUNK;
        s.bit = 1u << (s.test.n & 31);
        const bool value = s.test.kind == ColumnTest::Kind::ValueInt ||
                           s.test.kind == ColumnTest::Kind::ValueDouble;
        readsValues = readsValues || value || s.test.kind == ColumnTest::Kind::Flag;
        if (value) widest = std::max(widest, s.test.index);
    }
    // The selection is the whole instance list or the instances a filter kept, and every value
    // and flag read lies in the column store: anything else is left to the conditions' own
    // filters.
    CObjInfo* whole = wholeSelection(oiList);
    CObjInfo* kept = whole ? nullptr : keptSelection(oiList);
    CObjInfo* dense = whole ? whole : kept;
    if (!dense) return -1;
    instancesOf(*dense);
    const CValueColumns* store = dense->oilValueColumns.get();
    if (readsValues && (!store || dense->oilValuesApart ||
                        static_cast<size_t>(widest) >= store->width() || store->width() == 0))
        return -1;
    const std::span<TestState> tests(states.data(), static_cast<size_t>(count));
    const SlotOrder::Order order = readsValues ? slotOrderOf(*dense) : SlotOrder::NONE;
    const Instances all{dense->oilInstances.data(),
                        dense->oilInstanceColumnValues.data(),
                        dense->oilInstanceFlags.data(),
                        dense->oilInstances.size(),
                        OBJECTS_AHEAD,
                        order == SlotOrder::NONE ? nullptr : dense->oilValueColumns.get(),
                        order == SlotOrder::REVERSE};
    std::vector<uint32_t>& indexes = dense->oilKeptScratch;
    PassEnd end;
    if (kept) {
        const auto size = static_cast<size_t>(kept->oilNumOfSelected);
        end = runPass(tests, all, indexes.data(), size, indexes.data());
    } else {
        CObject* ho = evt_FirstObject(oiList);
        if (!ho || !rh2EventPrevOiList) return 0;
        if (dense != rh2EventPrevOiList) return -1;
        if (indexes.size() < all.size) indexes.resize(all.size);
        end = runPass(tests, all, nullptr, all.size, indexes.data());
    }
    // The last condition's filter started over what the ones before it kept.
    evtNSelectedObjects = static_cast<int32_t>(end.walkedByLast);
    rh2EventQualPos = nullptr;
    rh2EventQualPosNum = -1;
    rh2EventPrevOiList = dense;
    rh2EventPosOiList = dense->oilIndex;
    const bool lastKept = end.kept > 0 && int64_t{indexes[end.kept - 1]} == end.lastWalked;
    return endKeptFilter(*dense, end.kept, lastKept) ? 1 : 0;
}
