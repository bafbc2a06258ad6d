// Inflates fuzzed zlib and gzip data under a small output limit: never a crash, never more
// output than the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/Compression.h"
#include "base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    constexpr size_t kLimit = 1 << 20;
    const std::span<const uint8_t> bytes(data, size);
    if (auto out = compression::zlibInflate(bytes, kLimit); out && out->size() > kLimit)
        std::abort();
    if (auto out = compression::gzipInflate(bytes, kLimit); out && out->size() > kLimit)
        std::abort();
    return 0;
}
