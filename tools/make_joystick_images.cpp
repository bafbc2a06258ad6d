// Draws the on-screen joystick's pictures into <folder> (the player's resources folder): a
// grey base, a light knob, four arrows (released and pressed) and two round fire buttons,
// red and green, lighter while pressed. Plain shapes with hard edges and one colour each, so
// that drawing tests can tell them apart by a pixel.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/PngWriter.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// A size x size picture, opaque where inside(x, y) holds and transparent elsewhere.
bool write(const std::filesystem::path& file, int size, Rgb colour,
           const std::function<bool(double, double)>& inside) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Coordinates of the pixel's centre from the picture's centre, in units of half size.
            const double u = (x + 0.5 - size / 2.0) / (size / 2.0);
            const double v = (y + 0.5 - size / 2.0) / (size / 2.0);
            if (!inside(u, v)) continue;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = 255;
        }
    }
    std::string error;
    if (!writePngFile(file, size, size, rgba, error)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool disc(double u, double v) {
    return u * u + v * v <= 1.0;
}

// A triangle pointing up, turned by quarter turns (0 up, 1 right, 2 down, 3 left).
std::function<bool(double, double)> arrow(int turns) {
    return [turns](double u, double v) {
        for (int i = 0; i < turns; ++i) {
            const double t = u;
            u = v;
            v = -t;
        }
        return v <= 0.9 && std::abs(u) <= (v + 0.9) / 2.0;
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const Rgb released{0x80, 0x80, 0xC0}, pressed{0x40, 0x40, 0xFF};
    bool ok = write(folder / "joyback.png", 64, {0x60, 0x60, 0x60}, disc) &&
              write(folder / "joyfront.png", 32, {0xE0, 0xE0, 0xE0}, disc);
    const char* names[] = {"joyup", "joyright", "joydown", "joyleft"};
    for (int turns = 0; turns < 4; ++turns) {
        const std::string name = names[turns];
        ok = ok && write(folder / (name + ".png"), 24, released, arrow(turns)) &&
             write(folder / (name + "d.png"), 24, pressed, arrow(turns));
    }
    ok = ok && write(folder / "fire1U.png", 48, {0xC0, 0x30, 0x30}, disc) &&
         write(folder / "fire1D.png", 48, {0xFF, 0x80, 0x80}, disc) &&
         write(folder / "fire2U.png", 48, {0x30, 0xC0, 0x30}, disc) &&
         write(folder / "fire2D.png", 48, {0x80, 0xFF, 0x80}, disc);
    return ok ? 0 : 1;
}
