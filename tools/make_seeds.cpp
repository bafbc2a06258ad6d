// Writes a seed corpus for a fuzz target, made with our writer of the format.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PxtWriter.h"

namespace fs = std::filesystem;

namespace {

// A frame holding one inner chunk (any id) and a password chunk.
std::vector<uint8_t> frameChunks(uint8_t tag) {
    std::vector<uint8_t> inner = PxtWriter::chunkBytes(0x3334, {tag, 0, 0, 0});
    const auto password = PxtWriter::chunkBytes(0x3336, {'p', 'w', 0});
    inner.insert(inner.end(), password.begin(), password.end());
    return inner;
}

PxtWriter fullApplication(bool unicode, int frames, int files) {
    PxtWriter w(unicode);
    w.header2 = PxtAppHeader2{0x40, 4, 1, 0x1};
    w.appName = "Seed";
    w.editorPath = "C:\\Games\\Seed\\seed.mfa";
    w.targetPath = "C:\\Games\\Seed\\Build\\seed.pxt";
    for (int i = 0; i < frames; ++i) {
        w.addFrame(frameChunks(static_cast<uint8_t>(i)));
        w.frameHandles.push_back(static_cast<int16_t>(i));
    }
    w.frameHandles.push_back(-1);
    w.globalValues = {1, -2, 300000};
    w.globalStrings = {"", "first", unicode ? "\xCE\xB1\xCE\xB2" : "caf\xC3\xA9"};
    for (int i = 0; i < files; ++i) {
        const std::string name = "C:\\Games\\Seed\\data\\file" + std::to_string(i) + ".txt";
        w.embedFile(
            name, std::vector<uint8_t>(static_cast<size_t>(i * 7), static_cast<uint8_t>('a' + i)));
    }
    w.chunk(0x6666, {0, 0, 0, 0});
    w.chunk(0x2246, {0xE4, 0x04, 0, 0});
    return w;
}

bool appLoadSeeds(const fs::path& folder) {
    const std::vector<std::pair<std::string, PxtWriter>> seeds = {
        {"minimal.pxt", PxtWriter()},
        {"full8.pxt", fullApplication(false, 3, 2)},
        {"full16.pxt", fullApplication(true, 3, 2)},
        {"manyframes.pxt", fullApplication(false, 12, 0)},
        {"manyfiles16.pxt", fullApplication(true, 1, 8)},
    };
    bool ok = true;
    for (const auto& [name, writer] : seeds) ok = writer.writeTo(folder / name) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds FUZZ_TARGET FOLDER\n");
        return 2;
    }
    const std::string target = argv[1];
    const fs::path folder = argv[2];
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::vector<std::pair<std::string, std::function<bool(const fs::path&)>>> targets = {
        {"fuzz_app_load", appLoadSeeds},
    };
    for (const auto& [name, write] : targets)
        if (name == target) return write(folder) ? 0 : 1;
    std::fprintf(stderr, "make_seeds: no seeds for %s\n", target.c_str());
    return 2;
}
