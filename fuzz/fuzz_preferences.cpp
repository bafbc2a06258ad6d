// Reads fuzzed text as a user-defaults file: never a crash, and what is read writes out as text
// that reads back to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "app/Preferences.h"
#include "base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    Preferences first{std::filesystem::path()};
    first.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string text = first.toText();
    Preferences second{std::filesystem::path()};
    second.parse(text);
    if (second.toText() != text) std::abort();
    return 0;
}
