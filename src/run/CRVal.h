#pragma once
// An object's alterable values, strings and 32 flags, started from its definition.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/PartPool.h"
#include "events/CValue.h"
#include "run/CValueColumns.h"

class CObject;
class CObjectCommon;
struct CCreateObjectInfo;

// The alterable values of an object, indexed as a vector: the first ones (as many as the
// store is wide) live in a slot of a column store, which the instances of an object info share,
// any beyond them in an array of the object's own, made when one of them is first written
// (until then they read as integer 0). Values past the size are kept as integer 0, in the store
// as well, so that a walk down a column reads 0 for an object that has fewer. A store of no
// width holds nothing: all the values are the object's own.
class CAltValues {
  public:
    // The width of a store of the values' own, made when none was given.
    static constexpr size_t OWN_WIDTH = 26;

    CAltValues() = default;
    ~CAltValues() { release(); }
    CAltValues(const CAltValues&) = delete;
    CAltValues& operator=(const CAltValues&) = delete;

    // n integer 0 values, the first of them in a slot of the shared store (in a store of their
    // own when none is given or it is full).
    void place(std::shared_ptr<CValueColumns> shared, size_t n);
    size_t size() const { return count; }
    // Index below size(). The writable one makes the values beyond the store's width when they
    // are not made yet (all of them at once: a reference stays valid until the next resize).
    CValue& operator[](size_t i) { return i < width ? base[i * CValueColumns::CHUNK] : own(i); }
    const CValue& operator[](size_t i) const {
        if (i < width) return base[i * CValueColumns::CHUNK];
        return more ? more[i - width] : zero();
    }
    // Keeps the values below n; new ones are integer 0.
    void resize(size_t n);
    // n copies of a value.
    void assign(size_t n, const CValue& value);
    // The object's 32 flags: in the store beside its values while they hold a slot (a flags
    // column, so that a test of a flag over the instances reads no values part), in a word of
    // their own before.
    int32_t& flags() { return store ? *store->flags(slot) : ownFlags; }
    int32_t flags() const { return store ? *store->flags(slot) : ownFlags; }
    // The flags word in the store; null before any value.
    int32_t* flagsInColumns() { return store ? store->flags(slot) : nullptr; }
    // The store holding the first values and the value at index 0 in it; null when there is
    // none (before any value, or with a store of no width).
    const CValueColumns* columns() const { return store.get(); }
    const CValue* firstInColumns() const { return base; }
    CValue* firstInColumns() { return base; }

  private:
    static const CValue& zero();
    // The value at an index at or past the width, made with the others past it when needed.
    CValue& own(size_t i);
    // A store of the values' own when they have none yet (and were not placed without one).
    void ensureStore();
    // The values and flags move into the held slot of the store.
    void takeSlot();
    // Sets every value to integer 0 and gives the slot back.
    void release();
    // The new count, kept in the store's count of short slots.
    void setCount(size_t n);

    std::shared_ptr<CValueColumns> store;
    CValue* base = nullptr;  // the value at index 0 in the store
    uint32_t slot = CValueColumns::NO_SLOT;
    int32_t ownFlags = 0;  // the flags while no slot is held
    uint32_t width = 0;    // values kept in the store
    uint32_t count = 0;
    bool countedShort = false;    // counted in the store's short slots (count < width)
    bool withoutColumns = false;  // placed with a store of no width: no store is made
    // Null, or the count - width values past the width.
    std::unique_ptr<CValue[]> more;
};

// An object's alterable strings: as many as the count, of which only those up to the last one
// that is not empty are kept (most objects have every string empty and keep none); the others
// read as the empty string.
class CAltStrings {
  public:
    size_t size() const { return count; }
    // Index below size().
    const std::string& operator[](size_t i) const { return i < heldCount ? held[i] : empty(); }
    // Index below size().
    void set(size_t i, const std::string& text);
    // Keeps the strings below n; new ones are empty.
    void resize(size_t n);
    // The strings kept: the first ones, up to the last one that is not empty (or more).
    std::span<const std::string> kept() const { return {held.get(), heldCount}; }

  private:
    static const std::string& empty();
    // Keeps the first n strings kept (n at most heldCount) or adds empty ones.
    void hold(size_t n);

    std::unique_ptr<std::string[]> held;
    uint32_t heldCount = 0;
    uint32_t count = 0;
};

// What reaching a value reads comes first: where the values are and their count. Every object
// with values has one: the part takes its slot from the part pool.
class CRVal : public PooledPart<CRVal> {
  public:
    static constexpr int32_t MIN_VALUES = 26;
    // The integer 0 read past the end of the values.
    static const CValue& zeroValue();
    static constexpr int32_t MIN_STRINGS = 10;

    // At least 26 values and 10 strings; the definition's starting values, flags and strings.
    // The values go into the column store of the object's object info when it has one, made as
    // wide as the indexes the frame's events name for it and the definition's values need.
    void initWithHO(CObject* ho, const CObjectCommon* oc, const CCreateObjectInfo& cob);
    // The value at index; an integer 0 (not kept) past the end.
    const CValue& getValue(int32_t index) const {
        if (index < 0 || index >= static_cast<int32_t>(rvValues.size())) return zeroValue();
        return rvValues[static_cast<size_t>(index)];
    }
    // The string at index; the empty string past the end.
    const std::string& getString(int32_t index) const;
    // The caller keeps index within rvNumberOfStrings.
    void setString(int32_t index, const std::string& text);
    void kill(bool fast) {}

    // The object's 32 flags (kept with its values: CAltValues::flags).
    int32_t& rvValueFlags() { return rvValues.flags(); }
    int32_t rvValueFlags() const { return rvValues.flags(); }

    CAltValues rvValues;
    CAltStrings rvStrings;
    int32_t rvNumberOfValues = 0;
    int32_t rvNumberOfStrings = 0;
};
