// The inputs that once broke a fuzz target, each replayed through its target's entry point under
// the test build's sanitizers: any undefined behaviour ends the program.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>

#include "Base64Decode.h"
#include "ReplayInputs.h"
#include "base/Base64.h"
#include "base/Log.h"

// The targets' entry points, compiled into this program under these names.
extern "C" int fuzz_frame_load_entry(const uint8_t* data, size_t size);
extern "C" int fuzz_app_load_entry(const uint8_t* data, size_t size);
extern "C" int fuzz_persp_entry(const uint8_t* data, size_t size);

namespace {

using Entry = int (*)(const uint8_t*, size_t);

const std::map<std::string_view, Entry> kEntries{{"fuzz_frame_load", fuzz_frame_load_entry},
                                                 {"fuzz_app_load", fuzz_app_load_entry},
                                                 {"fuzz_persp", fuzz_persp_entry}};

TEST(Base64Decode, ReadsPaddedGroupsAndRefusesBrokenText) {
    EXPECT_EQ(base64Decode("TWFu"), (std::vector<uint8_t>{'M', 'a', 'n'}));
    EXPECT_EQ(base64Decode("TWE=\n"), (std::vector<uint8_t>{'M', 'a'}));
    EXPECT_EQ(base64Decode("TQ=="), (std::vector<uint8_t>{'M'}));
    EXPECT_EQ(base64Decode(""), std::vector<uint8_t>{});
    for (std::string_view broken : {"TWF", "TW=u", "T===", "TQ==TWFu", "TW*u"})
        EXPECT_FALSE(base64Decode(broken).has_value()) << broken;
}

TEST(FuzzReplay, EveryBrokenInputRunsThroughItsTarget) {
    const plog::Level level = plog::level();  // the targets lower it
    int replayed = 0;
    for (const fuzzreplay::Input& input : fuzzreplay::kInputs) {
        SCOPED_TRACE(std::string(input.target) + "/" + std::string(input.name));
        const auto bytes = base64Decode(input.base64);
        ASSERT_TRUE(bytes.has_value());
        ASSERT_EQ(base64::encode(*bytes), input.base64);  // the text is read back whole
        const auto entry = kEntries.find(input.target);
        ASSERT_NE(entry, kEntries.end());
        const unsigned long faults = plog::faultCount();
        EXPECT_EQ(entry->second(bytes->data(), bytes->size()), 0);
        EXPECT_EQ(plog::faultCount(), faults);
        ++replayed;
    }
    EXPECT_EQ(replayed, 29);
    plog::setLevel(level);
}

}  // namespace
