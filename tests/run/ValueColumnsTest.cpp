// The alterable values of the instances of one object info in a shared column store.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "run/CRVal.h"
#include "run/CValueColumns.h"

namespace {

// The value at index i of a holder as a walk down the store's column reads it.
const CValue& inColumn(const CAltValues& values, size_t i) {
    return values.firstInColumns()[i * CValueColumns::CHUNK];
}

}  // namespace

// Whatever a holder does, the column keeps its values below the size and integer 0 above it,
// up to the store's width, so that a walk down a column reads what getValue answers.
TEST(ValueColumns, ColumnsReadTheValuesAndZeroPastTheSize) {
    struct Case {
        const char* what;
        void (*change)(CAltValues&);
        size_t size;
    };
    const Case cases[] = {
        {"placed", [](CAltValues&) {}, 4},
        {"shrunk", [](CAltValues& v) { v.resize(2); }, 2},
        {"assigned fewer", [](CAltValues& v) { v.assign(1, CValue(9)); }, 1},
        {"grown past the width", [](CAltValues& v) { v.resize(9); }, 9},
        {"assigned past the width", [](CAltValues& v) { v.assign(7, CValue(9)); }, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto store = std::make_shared<CValueColumns>(5);
        CAltValues values;
        values.place(store, 4);
        for (size_t i = 0; i < 4; ++i) values[i].forceString("text");
        c.change(values);
        ASSERT_EQ(values.size(), c.size);
        for (size_t i = 0; i < store->width(); ++i) {
            const CValue& v = inColumn(values, i);
            if (i < c.size) {
                EXPECT_EQ(&v, &values[i]);
                continue;
            }
            EXPECT_EQ(v.getType(), CValue::TYPE_INT);
            EXPECT_EQ(v.getInt(), 0);
        }
        // Past the width the values are the holder's own, and as writable.
        for (size_t i = store->width(); i < c.size; ++i) {
            values[i].forceInt(static_cast<int32_t>(i));
            EXPECT_EQ(values[i].getInt(), static_cast<int32_t>(i));
        }
    }
}

// Holders share the store without touching each other; a value and the flags keep their place
// while the store grows by many chunks; a slot given back comes again with every value integer
// 0 and no flag on. Flags set before the values have a slot move into it.
TEST(ValueColumns, SlotsAreIndependentStableAndComeBackEmpty) {
    auto store = std::make_shared<CValueColumns>(3);
    std::vector<std::unique_ptr<CAltValues>> holders;
    holders.push_back(std::make_unique<CAltValues>());
    holders[0]->flags() = 0x11;
    holders[0]->place(store, 3);
    CValue* first = &(*holders[0])[2];
    first->forceInt(-7);
    const int32_t* firstFlags = holders[0]->flagsInColumns();
    for (int n = 1; n < 5 * static_cast<int>(CValueColumns::CHUNK); ++n) {
        holders.push_back(std::make_unique<CAltValues>());
        holders.back()->place(store, 3);
        (*holders.back())[2].forceInt(n);
        (*holders.back())[0].forceString("held");
        holders.back()->flags() = n;
    }
    EXPECT_EQ(&(*holders[0])[2], first);
    EXPECT_EQ(first->getInt(), -7);
    EXPECT_EQ((*holders[40])[2].getInt(), 40);
    EXPECT_EQ(holders[0]->columns(), store.get());
    ASSERT_NE(firstFlags, nullptr);
    EXPECT_EQ(holders[0]->flagsInColumns(), firstFlags);
    EXPECT_EQ(*firstFlags, 0x11);
    EXPECT_EQ(holders[40]->flags(), 40);
    EXPECT_EQ(holders[41]->flagsInColumns(), holders[40]->flagsInColumns() + 1)
        << "the flags of a chunk's slots lie side by side";
    const CValue* given = holders[40]->firstInColumns();
    holders[40].reset();
    CAltValues again;
    again.place(store, 3);
    ASSERT_EQ(again.firstInColumns(), given) << "the slot given back is used first";
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(again[i].getType(), CValue::TYPE_INT);
        EXPECT_EQ(again[i].getInt(), 0);
    }
    EXPECT_EQ(again.flags(), 0);
}

// Values with no store, or whose store is full, get a store of their own and work the same.
TEST(ValueColumns, NoStoreOrAFullOneGivesValuesTheirOwn) {
    CAltValues alone;
    alone.resize(30);
    alone[29].forceInt(5);
    alone[3].forceDouble(0.5);
    EXPECT_EQ(alone[29].getInt(), 5);
    EXPECT_EQ(alone[3].getDouble(), 0.5);
    ASSERT_NE(alone.columns(), nullptr);

    auto full = std::make_shared<CValueColumns>(1);
    std::vector<CAltValues> holders(CValueColumns::MAX_SLOTS);
    for (CAltValues& h : holders) h.place(full, 1);
    EXPECT_EQ(holders.back().columns(), full.get());
    CAltValues more;
    more.place(full, 2);
    EXPECT_NE(more.columns(), full.get());
    more[1].forceInt(3);
    EXPECT_EQ(more[1].getInt(), 3);
    EXPECT_EQ(holders.back()[0].getInt(), 0);
}
