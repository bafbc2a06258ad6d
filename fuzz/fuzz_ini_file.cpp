// Reads a fuzzed INI file, writes a fuzzed value into it and reads the written text back. The
// first byte holds the open flags; the value runs to the next zero byte; the rest is the file.
// Reading the written text again must give the same groups and items: blanks around names and
// values may go, but a line break inside a value must not make new items or groups. Names are
// the game's own: a group or item name holding "=" or "]" has no form in the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/CIni.h"
#include "app/CRunApp.h"
#include "base/Log.h"
#include "base/TextEncoding.h"

namespace {

// The file's bytes in memory; nothing is ever written.
class MemoryFiles : public IIniFileServices {
  public:
    explicit MemoryFiles(std::vector<uint8_t> bytes) : bytes(std::move(bytes)) {}
    std::optional<paths::ConfinedFile> writableFile(const std::string&) override {
        return std::nullopt;
    }
    bool resourceFileExists(const std::string&) override { return true; }
    std::optional<std::vector<uint8_t>> loadResourceData(const std::string&) override {
        return bytes;
    }
    std::optional<std::string> stringGuessingEncoding(std::span<const uint8_t> data) override {
        return CRunApp::stringGuessingEncoding(data);
    }

  private:
    std::vector<uint8_t> bytes;
};

// The text as compared: without the nameless first group when it holds nothing (a file read
// anew always has that group, even when the game deleted it), then without blanks. The group
// goes first: a group named " " would look nameless once its blank went.
std::string compared(std::string text) {
    const std::string emptyFirst = "\n[]\n";
    if (text.starts_with(emptyFirst) &&
        (text.size() == emptyFirst.size() || text[emptyFirst.size()] == '\n'))
        text.erase(0, emptyFirst.size());
    std::erase_if(text, [](char c) { return c == ' ' || c == '\t'; });
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    if (size < 1) return 0;
    const auto flags = static_cast<int16_t>(data[0]);
    const auto* zero = static_cast<const uint8_t*>(std::memchr(data + 1, 0, size - 1));
    const size_t valueEnd = zero ? static_cast<size_t>(zero - data) : size;
    const std::string value(reinterpret_cast<const char*>(data) + 1, valueEnd - 1);
    // The game's texts are UTF-8 inside.
    if (!text::isValidUtf8(value)) return 0;
    const size_t fileStart = std::min(size, valueEnd + 1);

    MemoryFiles files({data + fileStart, data + size});
    CIni ini("fuzz.ini", flags, files);
    (void)ini.getValueFromGroup("Group", "Item", "none");
    ini.writeValueToGroup("Group", "Item", value);
    ini.writeValueToGroup("Second", "Key", "1");
    if (data[0] & 1) ini.deleteItemFromGroup("Group", value);
    if (data[0] & 2) ini.deleteGroup(value);
    const std::string written = ini.toText();

    const std::vector<uint8_t> writtenBytes(written.begin(), written.end());
    MemoryFiles again(writtenBytes);
    CIni reread("fuzz.ini", 0, again);
    if (compared(reread.toText()) != compared(written)) std::abort();
    return 0;
}
