// Writes the demo game, <folder>/Application.pxt, with our writer of the format: three frames
// of coloured backdrops on layers that scroll at their own speeds, and active objects.
#include <cstdio>
#include <filesystem>

#include "GameWriter.h"

namespace {
constexpr int32_t kWindowWidth = 640, kWindowHeight = 480;
constexpr uint32_t kLayerVisible = 0x10;
constexpr uint32_t kLayerWrapsHorizontally = 0x20;
constexpr int32_t kHalfSpeed = 0x8000;  // 16.16 scroll coefficient

struct Demo {
    Demo() {
        PxtAppHeader header;
        header.widthSetting = kWindowWidth;
        header.heightSetting = kWindowHeight;
        header.gaFrameRate = 60;
        header.gaBorderColour = 0x00402010;
        game.pxt.header = header;
        game.pxt.header2 = PxtAppHeader2{};
        game.pxt.appName = "Demo";
        const int16_t grass = game.addImage(320, 80, 40, 160, 60);
        const int16_t hill = game.addImage(200, 120, 90, 120, 200);
        const int16_t brick = game.addImage(64, 32, 200, 80, 40);
        const int16_t sun = game.addImage(48, 48, 255, 220, 40);
        const int16_t hero = game.addImage(32, 32, 250, 250, 250);
        const int16_t gem = game.addImage(16, 16, 220, 40, 220);
        ground = game.addBackdrop("Ground", {1, 1, 320, 80, grass});
        hills = game.addBackdrop("Hills", {0, 1, 200, 120, hill});
        wall = game.addBackdrop("Wall", {1, 1, 64, 32, brick});
        sunDisc = game.addBackdrop("Sun", {0, 1, 48, 48, sun});
        player = game.addActive("Hero", {hero}, 0, true);
        jewel = game.addActive("Gem", {gem}, 0, true);
    }

    // A frame twice as wide as the window: far hills at half speed, then the ground layer.
    GameFrame frame(const std::string& name, int32_t sky, int32_t width) const {
        GameFrame f;
        f.name = name;
        f.width = width;
        f.height = kWindowHeight;
        f.background = sky;
        f.virtualRect = std::array<int32_t, 4>{0, 0, width, kWindowHeight};
        LayerRecord far;
        far.options = kLayerVisible | kLayerWrapsHorizontally;
        far.xCoef = kHalfSpeed;
        far.name = "Far";
        LayerRecord near;
        near.name = "Near";
        f.layers = {far, near};
        f.place(sunDisc, 500, 40, 0);
        for (int32_t x = 0; x < width; x += 240) f.place(hills, x, 280, 0);
        for (int32_t x = 0; x < width; x += 320) f.place(ground, x, 400, 1);
        return f;
    }

    GameWriter game;
    int16_t ground = 0, hills = 0, wall = 0, sunDisc = 0, player = 0, jewel = 0;
};
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo FOLDER\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);

    Demo demo;
    GameFrame meadow = demo.frame("Meadow", 0x00E0B070, 2 * kWindowWidth);
    meadow.place(demo.player, 100, 368, 1).place(demo.jewel, 300, 300, 1);
    meadow.place(demo.jewel, 340, 300, 1).place(demo.wall, 400, 368, 1);
    demo.game.addFrame(meadow);

    GameFrame dusk = demo.frame("Dusk", 0x00603040, 2 * kWindowWidth);
    dusk.place(demo.player, 200, 368, 1).place(demo.wall, 260, 336, 1);
    dusk.place(demo.jewel, 276, 300, 1);
    demo.game.addFrame(dusk);

    GameFrame night = demo.frame("Night", 0x00301808, kWindowWidth);
    night.place(demo.player, 300, 368, 1);
    demo.game.addFrame(night);

    demo.game.pxt.globalValues = {0, 100};
    demo.game.pxt.globalStrings = {"Demo", "Player 1"};
    const auto path = std::filesystem::path(argv[1]) / "Application.pxt";
    const std::vector<uint8_t> bytes = demo.game.build();
    FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out && std::fclose(out) != 0) return 1;
    if (!written) {
        std::fprintf(stderr, "make_demo: could not write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
