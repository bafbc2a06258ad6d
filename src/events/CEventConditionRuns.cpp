// Runs of a group's conditions that test properties of the instances of one object info, each
// against an operand that reads no object, evaluated in one pass: the instances are taken in
// blocks, and each block goes through every condition of the run, each keeping from what the
// one before it kept, before the next block. The tests have no effect and read nothing a test
// changes, so testing them together keeps what the conditions one after the other keep; the
// selection and the walk end as the last condition's filter leaves them.
#include <algorithm>
#include <array>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/Saturating.h"
#include "events/ColumnTest.h"
#include "events/EventObjects.h"
#include "events/routines/CommonRoutines.h"
#include "events/routines/ConditionTools.h"

using cndtools::compareByCode;

namespace {

constexpr size_t BLOCK = 256;
static_assert(BLOCK % CValueColumns::CHUNK == 0, "a block of the whole list starts a chunk");
// The layers whose shift a position test keeps.
constexpr size_t LAYERS = 8;
constexpr int64_t NO_LAYER = INT64_MIN;  // no layer is numbered so
// A layer's limit: not known yet, known, or not usable (each object's position is read whole).
enum class LayerLimit : uint8_t { Unknown, Known, PerObject };

// What the tests read, by instance index.
struct Instances {
    CObject* const* objects;
    const CValue* const* values;  // each instance's value at index 0 in the store (or null)
    const int32_t* const* flags;  // each instance's flags word in the store (or null)
    size_t size;
    size_t ahead;  // how far ahead a walk over the whole list asks for the objects
    // The store when the instances hold its slots in order or in reverse order (forSlotRuns):
    // then a block of the whole list reads its values and flags straight down the store's
    // chunks. Null otherwise.
    CValueColumns* slotStore;
    bool reversed;
    // The instances' layer positions by index (CEventProgram::PositionColumns), or null: then
    // each object's position is read.
    const int32_t* xs = nullptr;
    const int32_t* ys = nullptr;
};

// A test with what it keeps from one block to the next.
struct TestState {
    ColumnTest test;
    size_t offset = 0;  // the value's distance from the value at index 0 in the store
    uint32_t bit = 0;   // the flag's bit
    // X and Y: what an instance's level position is compared with on each layer (the operand
    // moved back by the layer's shift), known from the first object on the layer that the test
    // reads; and the layer of the last instance read, with its limit.
    std::array<int64_t, LAYERS> limit{};
    std::array<LayerLimit, LAYERS> known{};
    int64_t layer = NO_LAYER;
    int64_t layerLimit = 0;
    // Takes the offset and bit the test reads from its value index and flag number.
    void prepare() {
        offset = static_cast<size_t>(test.index) * CValueColumns::CHUNK;
        bit = 1u << (test.n & 31);
    }
};

// A test over the instances of a block: the `count` indexes of `in`, or `base` on when `in` is
// null. The indexes it keeps go to `out` in order (which may be `in`: an index is written only
// after it is read), without a branch on the answer; it answers how many.
using BlockTest = size_t (*)(TestState&, const Instances&, const uint32_t* in, size_t base,
                             size_t count, uint32_t* out);

// The instances `base` to `base + count - 1` of a whole list whose instances hold the store's
// slots in order (instance i slot i) or in reverse order (instance i slot size - 1 - i, as an
// instance list made by adding each new instance at its head), in runs that lie in one chunk:
// `run(i, slot, n)` gets the first instance of each, its slot and the run's length. The slots of
// a run go up from `slot` in order, down from it in reverse order.
template <bool Reversed, class Run>
void forSlotRuns(const Instances& all, size_t base, size_t count, Run run) {
    constexpr size_t LAST_IN_CHUNK = CValueColumns::CHUNK - 1;
    for (size_t j = 0; j < count;) {
        const size_t i = base + j;
        const size_t slot = Reversed ? all.size - 1 - i : i;
        const size_t n = std::min(
            Reversed ? (slot & LAST_IN_CHUNK) + 1 : CValueColumns::CHUNK - (slot & LAST_IN_CHUNK),
            count - j);
        run(i, static_cast<uint32_t>(slot), n);
        j += n;
    }
}

// An integer value's test, with the value type's own rules for any other type.
template <int16_t Code>
bool valueIntTest(const CValue& v, int32_t n) {
    if (v.getType() == CValue::TYPE_INT) return compareByCode(v.getInt(), n, Code);
    return cndtools::compareValueInt(v, n, Code);
}

#if defined(__SSE2__)
// Instances are kept eight at a time: the places of the set bits of an 8-bit answer, in order,
// and their count. One row is 32 bytes, two loads.
template <size_t Lanes>
struct SetBits {
    static constexpr size_t ROWS = size_t{1} << Lanes;
    alignas(32) std::array<std::array<uint32_t, Lanes>, ROWS> places{};
    std::array<uint8_t, ROWS> counts{};
    constexpr SetBits() {
        for (size_t mask = 0; mask < ROWS; ++mask)
            for (uint32_t bit = 0; bit < Lanes; ++bit)
                if (mask & (size_t{1} << bit)) places[mask][counts[mask]++] = bit;
    }
};
constexpr SetBits<4> SET_BITS_4;
constexpr SetBits<8> SET_BITS_8;

// Stores at out `first` plus the place of each bit set in `mask` (4 bits), in order, and
// answers how many. All four lanes are written: out has room for them.
size_t storeKept(uint32_t mask, __m128i first, uint32_t* out) {
    const auto* places = reinterpret_cast<const __m128i*>(SET_BITS_4.places[mask].data());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi32(_mm_load_si128(places), first));
    return SET_BITS_4.counts[mask];
}

// storeKept for eight instances from `first` and an 8-bit mask: all eight lanes are written.
size_t storeKeptEight(uint32_t mask, __m128i first, uint32_t* out) {
    const auto* places = reinterpret_cast<const __m128i*>(SET_BITS_8.places[mask].data());
    auto* to = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(to, _mm_add_epi32(_mm_load_si128(places), first));
    _mm_storeu_si128(to + 1, _mm_add_epi32(_mm_load_si128(places + 1), first));
    return SET_BITS_8.counts[mask];
}

// The bits of the lanes of a compare's answer.
uint32_t laneBits(__m128i answer) {
    return static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(answer)));
}

// The bits of the lanes of two compares' answers (each lane all ones or zero), the first's
// low: packed to bytes, one mask for both.
uint32_t laneBits(__m128i low, __m128i high) {
    const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(low, high), _mm_setzero_si128());
    return static_cast<uint32_t>(_mm_movemask_epi8(bytes));
}

// The lanes whose integer compares true with n by the code.
template <int16_t Code>
__m128i lanesKept(__m128i ints, __m128i n) {
    const __m128i all = _mm_set1_epi32(-1);
    if constexpr (Code == 0) return _mm_cmpeq_epi32(ints, n);
    if constexpr (Code == 1) return _mm_xor_si128(_mm_cmpeq_epi32(ints, n), all);
    if constexpr (Code == 2) return _mm_xor_si128(_mm_cmpgt_epi32(ints, n), all);
    if constexpr (Code == 3) return _mm_cmplt_epi32(ints, n);
    if constexpr (Code == 4) return _mm_xor_si128(_mm_cmplt_epi32(ints, n), all);
    return _mm_cmpgt_epi32(ints, n);
}

// The integers of four values from `v` up in memory (instances i to i + 3, or i + 3 down to i
// when reversed) in instance order; the values' types are or'ed into the low 16 bits of each
// lane of `types`.
template <bool Reversed>
__m128i intsOfFour(const CValue* v, __m128& types) {
    static_assert(sizeof(CValue) == 16, "a value is one 16-byte load");
    // A value's type lies in its first word, its integer in its third.
    const auto* words = reinterpret_cast<const float*>(v);
    const __m128 first =
        _mm_shuffle_ps(_mm_loadu_ps(words), _mm_loadu_ps(words + 4), _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 second =
        _mm_shuffle_ps(_mm_loadu_ps(words + 8), _mm_loadu_ps(words + 12), _MM_SHUFFLE(2, 0, 2, 0));
    types = _mm_or_ps(types, _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
    constexpr int INTS = Reversed ? _MM_SHUFFLE(1, 3, 1, 3) : _MM_SHUFFLE(3, 1, 3, 1);
    return _mm_castps_si128(Reversed ? _mm_shuffle_ps(second, first, INTS)
                                     : _mm_shuffle_ps(first, second, INTS));
}
#endif

// valuesInt over the instances `base` on of a whole list in slot order (see forSlotRuns): the
// values of each chunk are compared as integers without a branch, their types gathered on the
// side; a chunk that holds a value of another type is tested again value by value.
template <int16_t Code, bool Reversed>
size_t intsInSlots(const Instances& all, size_t base, size_t count, uint32_t* out, size_t offset,
                   int32_t n) {
    CValueColumns& store = *all.slotStore;
    size_t kept = 0;
    forSlotRuns<Reversed>(all, base, count, [&](size_t i, uint32_t slot, size_t length) {
        // The values of instances i on, read toward the chunk's start when reversed.
        const CValue* column = store.first(slot) + offset;
        auto at = [column](size_t k) -> const CValue& {
            return Reversed ? *(column - k) : column[k];
        };
        const size_t start = kept;
        uint32_t types = 0;
        size_t k = 0;
#if defined(__SSE2__)
        const __m128i wanted = _mm_set1_epi32(n);
        __m128i indexes = _mm_set1_epi32(static_cast<int32_t>(i));
        __m128 words = _mm_setzero_ps();
        for (; k + 8 <= length; k += 8) {
            const __m128i low = intsOfFour<Reversed>(Reversed ? column - k - 3 : column + k, words);
            const __m128i high =
                intsOfFour<Reversed>(Reversed ? column - k - 7 : column + k + 4, words);
            const uint32_t mask =
                laneBits(lanesKept<Code>(low, wanted), lanesKept<Code>(high, wanted));
            kept += storeKeptEight(mask, indexes, out + kept);
            indexes = _mm_add_epi32(indexes, _mm_set1_epi32(8));
        }
        if (k + 4 <= length) {
            const __m128i ints =
                intsOfFour<Reversed>(Reversed ? column - k - 3 : column + k, words);
            kept += storeKept(laneBits(lanesKept<Code>(ints, wanted)), indexes, out + kept);
            k += 4;
        }
        // A type other than integer in any lane shows in the or of the lanes.
        const __m128i lanes = _mm_castps_si128(words);
        const __m128i half = _mm_or_si128(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(1, 0, 3, 2)));
        const __m128i whole = _mm_or_si128(half, _mm_shuffle_epi32(half, _MM_SHUFFLE(2, 3, 0, 1)));
        types = static_cast<uint32_t>(_mm_cvtsi128_si32(whole)) & 0xFFFFu;
#endif
        for (; k < length; ++k) {
            const CValue& v = at(k);
            out[kept] = static_cast<uint32_t>(i + k);
            types |= static_cast<uint16_t>(v.getType());
            kept += compareByCode(v.intBits(), n, Code) ? 1 : 0;
        }
        static_assert(CValue::TYPE_INT == 0, "the gathered types are 0 for integers only");
        if (types == 0) return;
        kept = start;
        for (k = 0; k < length; ++k) {
            out[kept] = static_cast<uint32_t>(i + k);
            kept += valueIntTest<Code>(at(k), n) ? 1 : 0;
        }
    });
    return kept;
}

template <int16_t Code>
size_t valuesInt(TestState& s, const Instances& all, const uint32_t* in, size_t base, size_t count,
                 uint32_t* out) {
    const size_t offset = s.offset;
    const int32_t n = s.test.n;
    auto test = [n](const CValue& v) { return valueIntTest<Code>(v, n); };
    if (!in && all.slotStore)
        return all.reversed ? intsInSlots<Code, true>(all, base, count, out, offset, n)
                            : intsInSlots<Code, false>(all, base, count, out, offset, n);
    const CValue* const* values = all.values;
    // In slot order every instance has its values in the store.
    if (all.slotStore)
        return keepIndexes(in, base, count, out,
                           [=](uint32_t i) { return test(values[i][offset]); });
    return keepIndexes(in, base, count, out, [=](uint32_t i) {
        const CValue* first = values[i];
        return first && test(first[offset]);
    });
}

size_t valuesDouble(TestState& s, const Instances& all, const uint32_t* in, size_t base,
                    size_t count, uint32_t* out) {
    const CValue* const* values = all.values;
    return keepIndexes(in, base, count, out, [&s, values](uint32_t i) {
        const CValue* first = values[i];
        return first && cndtools::compareValueDouble(first[s.offset], s.test.x, s.test.code);
    });
}

// flags over the instances `base` on of a whole list in slot order, down the flags words.
template <bool Reversed>
size_t flagsInSlots(const Instances& all, size_t base, size_t count, uint32_t* out, uint32_t bit,
                    bool on) {
    CValueColumns& store = *all.slotStore;
    size_t kept = 0;
    forSlotRuns<Reversed>(all, base, count, [&](size_t i, uint32_t slot, size_t length) {
        const int32_t* words = store.flags(slot);
        size_t k = 0;
#if defined(__SSE2__)
        const __m128i bits = _mm_set1_epi32(static_cast<int32_t>(bit));
        // The answer has the lanes whose flag is off: all the others when the flag is kept on.
        const uint32_t flip = on ? 0xFFu : 0u;
        // The lanes of the four flags words from instance i + k on whose flag is off.
        auto offFour = [&](size_t k) {
            const int32_t* group = Reversed ? words - k - 3 : words + k;
            __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group));
            if constexpr (Reversed) lanes = _mm_shuffle_epi32(lanes, _MM_SHUFFLE(0, 1, 2, 3));
            return _mm_cmpeq_epi32(_mm_and_si128(lanes, bits), _mm_setzero_si128());
        };
        __m128i indexes = _mm_set1_epi32(static_cast<int32_t>(i));
        for (; k + 8 <= length; k += 8) {
            kept +=
                storeKeptEight(laneBits(offFour(k), offFour(k + 4)) ^ flip, indexes, out + kept);
            indexes = _mm_add_epi32(indexes, _mm_set1_epi32(8));
        }
        if (k + 4 <= length) {
            kept += storeKept(laneBits(offFour(k)) ^ (flip & 0xFu), indexes, out + kept);
            k += 4;
        }
#endif
        for (; k < length; ++k) {
            const int32_t word = Reversed ? *(words - k) : words[k];
            out[kept] = static_cast<uint32_t>(i + k);
            kept += ((static_cast<uint32_t>(word) & bit) != 0) == on ? 1 : 0;
        }
    });
    return kept;
}

size_t flags(TestState& s, const Instances& all, const uint32_t* in, size_t base, size_t count,
             uint32_t* out) {
    const uint32_t bit = s.bit;
    const bool on = s.test.on;
    if (!in && all.slotStore)
        return all.reversed ? flagsInSlots<true>(all, base, count, out, bit, on)
                            : flagsInSlots<false>(all, base, count, out, bit, on);
    const int32_t* const* words = all.flags;
    return keepIndexes(in, base, count, out, [=](uint32_t i) {
        const int32_t* word = words[i];
        return (word && (static_cast<uint32_t>(*word) & bit) != 0) == on;
    });
}

// Instance i's X or Y against the operand n: the level position against the layer's limit
// when the layer has one, else the layer position itself. A layer's limit is made from the first
// object on it: its layer position less its level position is the layer's shift, the same for
// every object of the layer; the level position compares with n less the shift as the layer
// position compares with n while neither the shift's object nor n lies at a 32-bit limit (where
// the layer position is held).
template <bool Vertical, int16_t Code>
[[gnu::noinline]] bool positionOnNewLayer(TestState& s, const CObject& ho) {
    const int32_t n = s.test.n;
    const int32_t position = Vertical ? ho.getY() : ho.getX();
    const auto layer = static_cast<uint32_t>(ho.hoLayer);
    if (layer >= LAYERS || s.known[layer] == LayerLimit::PerObject)
        return compareByCode(position, n, Code);
    const int64_t level = Vertical ? ho.hoY : ho.hoX;
    if (s.known[layer] == LayerLimit::Unknown) {
        constexpr int32_t LOW = INT32_MIN, HIGH = INT32_MAX;
        const bool inside = position != LOW && position != HIGH && n != LOW && n != HIGH;
        s.known[layer] = inside ? LayerLimit::Known : LayerLimit::PerObject;
        s.limit[layer] = int64_t{n} - (int64_t{position} - level);
        if (!inside) return compareByCode(position, n, Code);
    }
    s.layer = ho.hoLayer;
    s.layerLimit = s.limit[layer];
    return compareByCode(level, s.layerLimit, Code);
}

// 1 when a level position compares true with a layer's limit by the code, else 0: the ordered
// codes take the sign of a difference, which cannot overflow (the position is 32-bit, the limit
// a 32-bit operand less a 32-bit shift).
template <int16_t Code>
size_t levelKept(int64_t level, int64_t limit) {
    constexpr int SIGN = 63;
    if constexpr (Code == 2) return static_cast<uint64_t>(level - limit - 1) >> SIGN;
    if constexpr (Code == 3) return static_cast<uint64_t>(level - limit) >> SIGN;
    if constexpr (Code == 4) return static_cast<uint64_t>(limit - 1 - level) >> SIGN;
    if constexpr (Code == 5) return static_cast<uint64_t>(limit - level) >> SIGN;
    return compareByCode(level, limit, Code) ? 1 : 0;
}

// The layer positions `base` on (or those `in` names) in a column by instance index compared with
// n by the code, four at a time over a whole list.
template <int16_t Code>
size_t positionsInColumn(const int32_t* column, int32_t n, const uint32_t* in, size_t base,
                         size_t count, uint32_t* out) {
    if (in)
        return keepIndexes(in, base, count, out,
                           [=](uint32_t i) { return compareByCode(column[i], n, Code); });
    size_t kept = 0;
    size_t j = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(n);
    __m128i indexes = _mm_set1_epi32(static_cast<int32_t>(base));
    const int32_t* from = column + base;
    auto keptOfFour = [&](size_t at) {
        return lanesKept<Code>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)),
                               wanted);
    };
    for (; j + 8 <= count; j += 8) {
        kept += storeKeptEight(laneBits(keptOfFour(j), keptOfFour(j + 4)), indexes, out + kept);
        indexes = _mm_add_epi32(indexes, _mm_set1_epi32(8));
    }
    if (j + 4 <= count) {
        kept += storeKept(laneBits(keptOfFour(j)), indexes, out + kept);
        j += 4;
    }
#endif
    for (; j < count; ++j) {
        out[kept] = static_cast<uint32_t>(base + j);
        kept += compareByCode(column[base + j], n, Code) ? 1 : 0;
    }
    return kept;
}

// X or Y of each instance: the objects of a run of instances are mostly on one layer, so the
// last layer read and its limit stay at hand.
template <bool Vertical, int16_t Code>
size_t positions(TestState& s, const Instances& all, const uint32_t* in, size_t base, size_t count,
                 uint32_t* out) {
    if (const int32_t* column = Vertical ? all.ys : all.xs)
        return positionsInColumn<Code>(column, s.test.n, in, base, count, out);
    CObject* const* objects = all.objects;
    // The layer and its limit in locals, which the stores of the kept indexes cannot change.
    int64_t layer = s.layer;
    int64_t limit = s.layerLimit;
    auto level = [](const CObject& ho) { return int64_t{Vertical ? ho.hoY : ho.hoX}; };
    auto test = [&](const CObject& ho) -> size_t {
        if (ho.hoLayer == layer) return levelKept<Code>(level(ho), limit);
        const bool keep = positionOnNewLayer<Vertical, Code>(s, ho);
        layer = s.layer;
        limit = s.layerLimit;
        return keep ? 1 : 0;
    };
    if (in) return keepIndexes(in, base, count, out, [&](uint32_t i) { return test(*objects[i]); });
    // Over the whole list each object is asked for a few instances ahead, while there is one.
    const size_t ahead = all.ahead;
    const size_t lastAsking = all.size > ahead ? all.size - ahead : 0;
    const size_t asking = std::min(count, lastAsking > base ? lastAsking - base : 0);
    CObject* const* from = objects + base;
    size_t kept = 0;
    size_t j = 0;
    // Two objects at a time, with one test of their layers while both lie on the last one.
    for (; j + 2 <= asking; j += 2) {
        __builtin_prefetch(&from[j + ahead]->hoY);
        __builtin_prefetch(&from[j + ahead + 1]->hoY);
        const CObject& first = *from[j];
        const CObject& second = *from[j + 1];
        out[kept] = static_cast<uint32_t>(base + j);
        if (first.hoLayer == layer && second.hoLayer == layer) {
            kept += levelKept<Code>(level(first), limit);
            out[kept] = static_cast<uint32_t>(base + j + 1);
            kept += levelKept<Code>(level(second), limit);
            continue;
        }
        kept += test(first);
        out[kept] = static_cast<uint32_t>(base + j + 1);
        kept += test(second);
    }
    for (; j < count; ++j) {
        out[kept] = static_cast<uint32_t>(base + j);
        kept += test(*from[j]);
    }
    return kept;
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

// What the tests read of the instances of `oil`, which hold its store's slots in order (or in
// reverse order) when `inSlots` (see forSlotRuns).
Instances instancesFor(CObjInfo& oil, bool inSlots, bool reversed, size_t ahead) {
    return {oil.oilInstances.data(),
            oil.oilInstanceColumnValues.data(),
            oil.oilInstanceFlags.data(),
            oil.oilInstances.size(),
            ahead,
            inSlots ? oil.oilValueColumns.get() : nullptr,
            reversed};
}

}  // namespace

void CEventProgram::findConditionRuns() {
    conditionRuns.reset(pEvents);
    slotOrders.assign(rhPtr ? rhPtr->rhOiList.size() : 0, SlotOrder{});
    positionColumns.clear();
    positionColumns.resize(slotOrders.size());
    for (tagEVG g = firstGroup(); !g.isEnd(); g = g.next()) {
        tagEVT record = g.firstCondition();
        tagEVT start(nullptr);
        int length = 0;
        // A lone condition is a run of one: its pass is the same loop.
        auto close = [&] {
            if (length > 0) conditionRuns.add(start.ptr, static_cast<uint8_t>(length));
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

const CEventProgram::SlotOrder& CEventProgram::slotsOf(CObjInfo& oil) {
    static const SlotOrder unknown;
    const auto at = static_cast<size_t>(oil.oilIndex);
    if (at >= slotOrders.size()) return unknown;
    SlotOrder& known = slotOrders[at];
    if (known.builtAt == oil.oilInstancesBuiltAt) return known;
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
    known = {oil.oilInstancesBuiltAt,
             forward   ? SlotOrder::FORWARD
             : reverse ? SlotOrder::REVERSE
                       : SlotOrder::NONE,
             held};
    return known;
}

const CEventProgram::PositionColumns* CEventProgram::positionsFor(CObjInfo& oil, int tests) {
    const auto at = static_cast<size_t>(oil.oilIndex);
    if (tests <= 0 || at >= positionColumns.size()) return nullptr;
    PositionColumns& p = positionColumns[at];
    const std::vector<CObject*>& all = oil.oilInstances;
    const size_t size = all.size();
    if (p.serial == stillSerial && p.builtAt == oil.oilInstancesBuiltAt) {
        if (p.made && p.xs.size() == size) return &p;
        p.wanted += tests;
    } else {
        p.serial = stillSerial;
        p.builtAt = oil.oilInstancesBuiltAt;
        p.made = false;
        p.wanted = tests;
    }
    // A lone test reads each object once anyway.
    if (p.wanted < 2) return nullptr;
    p.xs.resize(size);
    p.ys.resize(size);
    int32_t* const xs = p.xs.data();
    int32_t* const ys = p.ys.data();
    // The objects of a layer share its shift, known from the first object read on it whose
    // layer position lies inside the 32-bit range: then that position is its level position
    // plus the shift exactly, and so is every other object's on the layer, held at the limits.
    // An object on another layer than the one before it is read whole.
    // The layer of the object before, when it has a shift (NO_LAYER otherwise), and whether
    // that shift is none.
    int64_t layer = NO_LAYER;
    bool level = false;
    int64_t dx = 0, dy = 0;
    CObject* const* objects = all.data();
    for (size_t i = 0; i < size; ++i) {
        if (i + OBJECTS_AHEAD < size) __builtin_prefetch(&objects[i + OBJECTS_AHEAD]->hoY);
        const CObject& ho = *objects[i];
        if (ho.hoLayer == layer) {
            xs[i] = level ? ho.hoX : saturating::toInt32(int64_t{ho.hoX} + dx);
            ys[i] = level ? ho.hoY : saturating::toInt32(int64_t{ho.hoY} + dy);
            continue;
        }
        const int32_t x = ho.getX(), y = ho.getY();
        xs[i] = x;
        ys[i] = y;
        constexpr int32_t LOW = INT32_MIN, HIGH = INT32_MAX;
        const bool inside = x != LOW && x != HIGH && y != LOW && y != HIGH;
        layer = inside ? int64_t{ho.hoLayer} : NO_LAYER;
        dx = int64_t{x} - ho.hoX;
        dy = int64_t{y} - ho.hoY;
        level = dx == 0 && dy == 0;
    }
    p.made = true;
    return &p;
}

size_t CEventProgram::keepByColumnTest(CObjInfo& oil, const ColumnTest& test, const uint32_t* in,
                                       size_t base, size_t count, uint32_t* out) {
    TestState s;
    s.test = test;
    s.prepare();
    const bool position = test.kind == ColumnTest::Kind::X || test.kind == ColumnTest::Kind::Y;
    const SlotOrder::Order order = position ? SlotOrder::NONE : slotOrderOf(oil);
    const Instances all =
        instancesFor(oil, order != SlotOrder::NONE, order == SlotOrder::REVERSE, OBJECTS_AHEAD);
    return blockTestOf(test)(s, all, in, base, count, out);
}

int CEventProgram::evaluateConditionRun(tagEVT first, int count) {
    std::array<TestState, MAX_RUN> states;
    const int16_t oiList = first.evtOiList();
    bool readsValues = false;
    int positionTests = 0;
    int32_t widest = 0;
    tagEVT cnd = first;
    for (int k = 0; k < count; ++k, cnd = cnd.next()) {
        TestState& s = states[static_cast<size_t>(k)];
        if (!readColumnTest(cnd, rhPtr, s.test)) return -1;
        s.prepare();
        const bool value = s.test.kind == ColumnTest::Kind::ValueInt ||
                           s.test.kind == ColumnTest::Kind::ValueDouble;
        readsValues = readsValues || value || s.test.kind == ColumnTest::Kind::Flag;
        positionTests +=
            s.test.kind == ColumnTest::Kind::X || s.test.kind == ColumnTest::Kind::Y ? 1 : 0;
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
    Instances all =
        instancesFor(*dense, order != SlotOrder::NONE, order == SlotOrder::REVERSE, OBJECTS_AHEAD);
    if (const PositionColumns* p = positionsFor(*dense, positionTests)) {
        all.xs = p->xs.data();
        all.ys = p->ys.data();
    }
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
