// Writes the demo game, <folder>/Application.pxt, with our writer of the format.
#include <cstdio>
#include <filesystem>

#include "PxtWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo FOLDER\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);

    PxtWriter w;
    PxtAppHeader header;
    header.widthSetting = 640;
    header.heightSetting = 480;
    header.gaFrameRate = 60;
    header.gaBorderColour = 0x00402010;
    w.header = header;
    w.header2 = PxtAppHeader2{};
    w.appName = "Demo";
    for (int16_t i = 0; i < 3; ++i) {
        w.addFrame({});
        w.frameHandles.push_back(i);
    }
    w.globalValues = {0, 100};
    w.globalStrings = {"Demo", "Player 1"};
    const std::string readme = "A small demo game.\nIt grows with the player.\n";
    w.embedFile("readme.txt", std::vector<uint8_t>(readme.begin(), readme.end()));

    const auto path = std::filesystem::path(argv[1]) / "Application.pxt";
    if (!w.writeTo(path)) {
        std::fprintf(stderr, "make_demo: could not write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
