#pragma once
// The demo game's pictures, drawn by code into RGBA canvases: shapes shaded from a light to a
// dark colour, outlined by a darker line, and turned into image records of the image bank.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "BankWriters.h"

namespace demoart {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// The colour t of the way from a to b (t from 0 to 1).
inline Rgba mix(Rgba a, Rgba b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    const auto channel = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(x + (y - x) * t));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

// A repeatable noise value from 0 to 1 for a pixel, for the grain of dirt and wood.
inline double grain(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

class Canvas {
  public:
    Canvas(int width, int height)
        : w(width), h(height), pixels(static_cast<size_t>(width * height), Rgba{0, 0, 0, 0}) {}

    int width() const { return w; }
    int height() const { return h; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    Rgba at(int x, int y) const { return pixels[static_cast<size_t>(y * w + x)]; }
    void put(int x, int y, Rgba c) {
        if (inside(x, y)) pixels[static_cast<size_t>(y * w + x)] = c;
    }

    // The rectangle [x0, x1) x [y0, y1), shaded from `top` to `bottom`.
    void rect(int x0, int y0, int x1, int y1, Rgba top, Rgba bottom) {
        for (int y = y0; y < y1; ++y) {
            const Rgba c = mix(top, bottom, y1 - y0 > 1 ? double(y - y0) / (y1 - y0 - 1) : 0);
            for (int x = x0; x < x1; ++x) put(x, y, c);
        }
    }
    void rect(int x0, int y0, int x1, int y1, Rgba c) { rect(x0, y0, x1, y1, c, c); }

    // An ellipse centred on (cx, cy), lit from the top left: `light` there, `dark` at the far
    // edge.
    void ellipse(double cx, double cy, double rx, double ry, Rgba light, Rgba dark) {
        for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y)
            for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
                const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                if (dx * dx + dy * dy > 1) continue;
                put(x, y, mix(light, dark, (dx + dy + 1.2) / 2.6));
            }
    }
    void ellipse(double cx, double cy, double rx, double ry, Rgba c) {
        ellipse(cx, cy, rx, ry, c, c);
    }

    // A line of `ink` round every shape: each clear pixel beside an opaque one.
    void outline(Rgba ink) {
        std::vector<Rgba> out = pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (at(x, y).a != 0) continue;
                bool edge = false;
                for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
                    edge |= inside(x + dx, y + dy) && at(x + dx, y + dy).a == 255;
                if (edge) out[static_cast<size_t>(y * w + x)] = ink;
            }
        pixels = std::move(out);
    }

    // The picture turned to face the other way.
    Canvas mirrored() const {
        Canvas m(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) m.put(w - 1 - x, y, at(x, y));
        return m;
    }

    // An image record (format 0, RGBA) with its hot spot at (xSpot, ySpot).
    bankwriters::ImageRecord record(int16_t xSpot, int16_t ySpot) const {
        const int stride = bankwriters::rowStride(0, w);
        std::vector<uint8_t> rows(static_cast<size_t>(stride * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgba c = at(x, y);
                uint8_t* p = &rows[static_cast<size_t>(y * stride + x * 4)];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        bankwriters::ImageRecord image =
            bankwriters::zlibImage(0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h), rows);
        image.xSpot = xSpot;
        image.ySpot = ySpot;
        return image;
    }

  private:
    int w, h;
    std::vector<Rgba> pixels;
};

constexpr Rgba kInk{40, 24, 24, 255};

// The runner, 24 x 32, facing right: a red cap and shirt, blue trousers. `stride` swings the
// legs and arm (walking frames -3 to 3); a jump spreads the legs and lifts the arm.
inline Canvas runner(int stride, bool jumping = false) {
    Canvas c(24, 32);
    const Rgba skin{255, 210, 160}, skinDark{210, 150, 110};
    const Rgba trousers{70, 90, 200}, trousersDark{30, 40, 120};
    const Rgba shirt{235, 60, 50}, shirtDark{150, 25, 30};
    const Rgba shoe{110, 60, 30}, shoeDark{60, 30, 15};
    const int back = jumping ? -4 : -stride, front = jumping ? 4 : stride;
    for (int leg : {back, front}) {
        const int x = 10 + leg;
        c.rect(x, 22, x + 4, 29, trousers, trousersDark);
        c.rect(x, 29, x + 6, 31, shoe, shoeDark);
    }
    c.rect(7, 13, 17, 24, shirt, shirtDark);
    c.rect(7, 22, 17, 24, {60, 40, 30, 255});  // belt
    const int arm = jumping ? 0 : stride;
    if (jumping) {
        c.rect(13, 5, 16, 14, shirt, shirtDark);
        c.rect(13, 3, 16, 5, skin);
    } else {
        c.rect(11 + arm, 14, 14 + arm, 20, shirt, shirtDark);
        c.rect(11 + arm, 20, 14 + arm, 22, skin, skinDark);
    }
    c.ellipse(12, 8, 6, 6, skin, skinDark);
    c.rect(14, 6, 16, 8, {20, 20, 30, 255});           // the eye, looking ahead
    c.ellipse(11.5, 4.5, 6.5, 3.5, shirt, shirtDark);  // the cap
    c.rect(5, 4, 19, 6, shirt, shirtDark);
    c.rect(13, 5, 21, 7, shirtDark);  // its brim
    c.outline(kInk);
    return c;
}

// A gold coin turning: `halfWidth` from 7 (face on) down to 1 (edge on).
inline Canvas coin(double halfWidth) {
    Canvas c(18, 18);
    c.ellipse(9, 9, halfWidth, 7.5, {255, 240, 120}, {200, 120, 10});
    if (halfWidth > 3) c.ellipse(9, 9, halfWidth - 2.5, 5, {240, 180, 30}, {255, 230, 110});
    if (halfWidth > 2) c.rect(8, 5, 10, 13, {255, 250, 200}, {230, 170, 40});
    c.outline({110, 60, 0, 255});
    return c;
}

// The patrolling beetle, 28 x 20, facing right; `step` 0 or 1 moves its feet.
inline Canvas beetle(int step) {
    Canvas c(28, 20);
    const Rgba foot{50, 20, 60, 255};
    for (int x : {5, 12, 19}) c.rect(x + (step ? 2 : 0), 16, x + 4 + (step ? 2 : 0), 19, foot);
    c.ellipse(13, 11, 12, step ? 7.0 : 7.5, {200, 110, 230}, {80, 20, 110});
    c.ellipse(11, 7, 5, 2, {230, 180, 245}, {200, 120, 230});  // the shine of its shell
    c.ellipse(22, 9, 3.5, 4, {255, 255, 255}, {200, 200, 210});
    c.rect(23, 8, 25, 11, {10, 10, 20, 255});
    c.outline(kInk);
    return c;
}

// The wooden door at the end of a level, 32 x 48, with an arched top.
inline Canvas door() {
    Canvas c(32, 48);
    const Rgba frame{120, 80, 60}, frameDark{70, 45, 35};
    c.ellipse(16, 16, 16, 16, frame, frameDark);
    c.rect(0, 16, 32, 48, frame, frameDark);
    c.ellipse(16, 17, 12, 13, {200, 130, 60}, {120, 70, 30});
    c.rect(4, 17, 28, 48, {190, 120, 55}, {110, 65, 30});
    for (int x : {10, 16, 22})
        for (int y = 6; y < 48; ++y)
            if (c.at(x, y).a == 255 && c.at(x, y).r > 100) c.put(x, y, {90, 50, 25, 255});
    c.ellipse(23, 30, 2, 2, {255, 240, 120}, {180, 120, 20});
    c.outline(kInk);
    return c;
}

// A 32 x 32 ground tile: grass on top (when `grassy`) over dirt with pebbles.
inline Canvas groundTile(bool grassy) {
    Canvas c(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            Rgba dirt = mix({170, 110, 60}, {120, 70, 35}, y / 31.0);
            if (grain(x / 3, y / 3, 7) > 0.86) dirt = mix(dirt, {200, 160, 120}, 0.6);
            if (grain(x, y, 3) > 0.8) dirt = mix(dirt, {80, 45, 20}, 0.5);
            c.put(x, y, dirt);
        }
    if (grassy) {
        for (int x = 0; x < 32; ++x) {
            const int depth = 7 + static_cast<int>(grain(x / 2, 0, 11) * 4);
            for (int y = 0; y < depth; ++y)
                c.put(x, y, mix({130, 220, 90}, {40, 140, 50}, double(y) / depth));
            c.put(x, depth, {30, 90, 30, 255});
        }
        for (int x = 0; x < 32; ++x) c.put(x, 0, {190, 250, 150, 255});
    }
    return c;
}

// A 32 x 16 ledge of two rows of bricks with light mortar between them.
inline Canvas brickTile() {
    Canvas c(32, 16);
    c.rect(0, 0, 32, 16, {220, 200, 180});
    for (int row = 0; row < 2; ++row)
        for (int brick = -1; brick < 2; ++brick) {
            const int x0 = brick * 16 + (row ? 8 : 0) + 1, y0 = row * 8 + 1;
            c.rect(std::max(x0, 0), y0, std::min(x0 + 15, 32), y0 + 7, {220, 100, 70},
                   {140, 50, 35});
        }
    for (int x = 0; x < 32; ++x) c.put(x, 15, {90, 40, 30, 255});
    return c;
}

// A round green hill for the far layer, 240 x 120, its foot along the bottom edge.
inline Canvas hill() {
    Canvas c(240, 120);
    c.ellipse(120, 120, 118, 118, {150, 220, 130}, {50, 130, 70});
    for (int x = 0; x < 240; x += 37) c.ellipse(x + 10, 100, 6, 4, {60, 150, 80}, {40, 110, 60});
    c.outline({40, 100, 50, 255});
    return c;
}

// A white cloud, 96 x 40.
inline Canvas cloud() {
    Canvas c(96, 40);
    const Rgba white{255, 255, 255}, shade{200, 215, 235};
    struct Puff {
        double x, y, rx, ry;
    };
    for (const Puff& p : {Puff{30, 24, 22, 14}, Puff{52, 16, 24, 15}, Puff{72, 25, 20, 13}})
        c.ellipse(p.x, p.y, p.rx, p.ry, white, shade);
    c.rect(20, 26, 80, 38, white, shade);
    c.outline({170, 190, 220, 255});
    return c;
}

// The sky: a gradient from deep blue at the top to pale blue at the horizon.
inline Canvas sky(int width, int height) {
    Canvas c(width, height);
    c.rect(0, 0, width, height, {70, 130, 220}, {180, 220, 250});
    return c;
}

// A red heart, 16 x 15, one a life.
inline Canvas heart() {
    Canvas c(16, 15);
    const Rgba light{255, 120, 140}, dark{180, 20, 40};
    c.ellipse(4.5, 4.5, 4, 4, light, dark);
    c.ellipse(10.5, 4.5, 4, 4, light, dark);
    for (int y = 4; y < 14; ++y)
        for (int x = 1 + (y - 4); x < 15 - (y - 4); ++x) c.put(x, y, mix(light, dark, y / 14.0));
    c.outline(kInk);
    return c;
}

// The dark, half transparent panel under the score and lives.
inline Canvas panel(int width, int height) {
    Canvas c(width, height);
    c.rect(1, 1, width - 1, height - 1, {30, 40, 80, 200}, {10, 15, 40, 200});
    c.outline({240, 230, 200, 255});
    return c;
}

}  // namespace demoart
