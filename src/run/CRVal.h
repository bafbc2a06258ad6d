#pragma once
// An object's alterable values, strings and 32 flags, started from its definition.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "events/CValue.h"
#include "run/CValueColumns.h"

class CObject;
class CObjectCommon;
struct CCreateObjectInfo;

// The alterable values of an object, indexed as a vector: the first ones (as many as the
// store is wide) live in a slot of a column store, which the instances of an object info share,
// any beyond them in a vector of the object's own. Values past the size are kept as integer 0,
// in the store as well, so that a walk down a column reads 0 for an object that has fewer.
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
    // Index below size().
    CValue& operator[](size_t i) {
        return i < width ? base[i * CValueColumns::CHUNK] : more[i - width];
    }
    const CValue& operator[](size_t i) const {
        return i < width ? base[i * CValueColumns::CHUNK] : more[i - width];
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
    // The store holding the first values and the value at index 0 in it; null before any value.
    const CValueColumns* columns() const { return store.get(); }
    const CValue* firstInColumns() const { return base; }
    CValue* firstInColumns() { return base; }

  private:
    // A store of the values' own when they have none yet.
    void ensureStore();
    // The values and flags move into the held slot of the store.
    void takeSlot();
    // Sets every value to integer 0 and gives the slot back.
    void release();
    // The new count, kept in the store's count of short slots.
    void setCount(size_t n);

    std::shared_ptr<CValueColumns> store;
    uint32_t slot = CValueColumns::NO_SLOT;
    int32_t ownFlags = 0;    // the flags while no slot is held
    CValue* base = nullptr;  // the value at index 0 in the store
    size_t width = 0;        // values kept in the store
    size_t count = 0;
    bool countedShort = false;  // counted in the store's short slots (count < width)
    std::vector<CValue> more;
};

// The flags word of an object's values (CAltValues::flags), read and written as an integer.
class CValueFlags {
  public:
    explicit CValueFlags(CAltValues& values) : values(values) {}
    CValueFlags(const CValueFlags&) = delete;
    CValueFlags& operator=(const CValueFlags&) = delete;
    operator int32_t() const { return values.flags(); }
    CValueFlags& operator=(int32_t f) {
        values.flags() = f;
        return *this;
    }
    CValueFlags& operator|=(int32_t f) {
        values.flags() |= f;
        return *this;
    }
    CValueFlags& operator&=(int32_t f) {
        values.flags() &= f;
        return *this;
    }
    CValueFlags& operator^=(int32_t f) {
        values.flags() ^= f;
        return *this;
    }

  private:
    CAltValues& values;
};

// The first line holds what reaching a value reads: where the values are and their count.
class alignas(64) CRVal {
  public:
    static constexpr int32_t MIN_VALUES = 26;
    // The integer 0 read past the end of the values.
    static const CValue& zeroValue();
    static constexpr int32_t MIN_STRINGS = 10;

    // At least 26 values and 10 strings; the definition's starting values, flags and strings.
    // The values go into the column store of the object's object info when it has one.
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

    CAltValues rvValues;
    CValueFlags rvValueFlags{rvValues};
    std::vector<std::string> rvStrings;
    int32_t rvNumberOfValues = 0;
    int32_t rvNumberOfStrings = 0;
};
