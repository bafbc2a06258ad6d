#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "base/PartPool.h"

namespace {

struct Part : PooledPart<Part> {
    int64_t id = 0;
    int32_t payload[9] = {};
};

struct BiggerPart : Part {
    int64_t extra = 0;  // another size: made on the ordinary heap
};

// Many parts, over several slabs, destroyed in a shuffled order while new ones are made: every
// live part keeps its address and contents, no two share a slot, and the freed slots and slabs
// serve the next parts.
TEST(PartPool, PartsKeepTheirSlotsThroughChurn) {
    std::mt19937 random(7);
    std::vector<std::unique_ptr<Part>> live;
    int64_t next = 0;
    auto make = [&] {
        auto part = std::make_unique<Part>();
        part->id = next;
        std::fill(std::begin(part->payload), std::end(part->payload), static_cast<int32_t>(next));
        ++next;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(part.get()) % alignof(Part), 0u);
        live.push_back(std::move(part));
    };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 20000; ++i) make();
        std::shuffle(live.begin(), live.end(), random);
        live.resize(live.size() / 3);
        std::vector<const Part*> addresses;
        for (const auto& part : live) {
            for (int32_t v : part->payload) ASSERT_EQ(v, static_cast<int32_t>(part->id));
            addresses.push_back(part.get());
        }
        std::sort(addresses.begin(), addresses.end());
        EXPECT_EQ(std::adjacent_find(addresses.begin(), addresses.end()), addresses.end());
        for (size_t i = 1; i < addresses.size(); ++i)
            ASSERT_GE(reinterpret_cast<uintptr_t>(addresses[i]) -
                          reinterpret_cast<uintptr_t>(addresses[i - 1]),
                      sizeof(Part));
    }
    live.clear();
    // Everything freed: the pool starts again from a fresh slab.
    for (int i = 0; i < 10; ++i) make();
    for (size_t i = 1; i < live.size(); ++i)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(live[i].get()) -
                      reinterpret_cast<uintptr_t>(live[i - 1].get()),
                  sizeof(Part))
            << "consecutive parts sit together";
}

// A class of three cache lines: every slot starts on a line, so its hot first fields share
// the lines they were laid out for.
struct LinePart : PooledPart<LinePart> {
    int64_t words[24] = {};
};

TEST(PartPool, SlotsOfAClassOfWholeLinesStartOnALine) {
    std::vector<std::unique_ptr<LinePart>> parts;
    for (int i = 0; i < 3000; ++i) {
        parts.push_back(std::make_unique<LinePart>());
        ASSERT_EQ(reinterpret_cast<uintptr_t>(parts.back().get()) % 64, 0u) << "part " << i;
    }
}

TEST(PartPool, AnotherSizeGoesToTheHeap) {
    auto bigger = std::make_unique<BiggerPart>();
    bigger->extra = 5;
    bigger->id = 3;
    auto part = std::make_unique<Part>();
    part->id = 4;
    EXPECT_EQ(bigger->extra + bigger->id + part->id, 12);
}

#if defined(__SANITIZE_ADDRESS__)
// A freed slot is poisoned: the sanitizer still reports a part used after its destruction.
TEST(PartPoolDeathTest, UseAfterDestructionIsReported) {
    auto keep = std::make_unique<Part>();  // the slab stays
    Part* freed = new Part;
    delete freed;
    EXPECT_DEATH(
        {
            volatile int64_t id = freed->id;
            (void)id;
        },
        "use-after-poison");
}
#endif

}  // namespace
