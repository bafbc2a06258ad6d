#pragma once
// What the tests read from pictures of the demo game (tools/make_demo.cpp): where its runner and
// beetles are, where coins shine, and what its score panel shows. Pictures are 640 x 480 in the
// game's coordinates (a window capture is cut to the game's area first).

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "PngReader.h"

namespace demopic {

// The demo's window, the top of its ground, and the runner's start (its feet, centred).
constexpr int kWidth = 640, kHeight = 480, kGroundTop = 336, kStartX = 48;

// Left, top, right and bottom (exclusive) of the pixels inside `area` that pass the test;
// right is 0 when none does.
inline std::array<int, 4> boxWhere(const Picture& picture, std::array<int, 4> area,
                                   const std::function<bool(const uint8_t*)>& test) {
    std::array<int, 4> box{area[2], area[3], 0, 0};
    for (int y = std::max(area[1], 0); y < std::min(area[3], picture.height); ++y)
        for (int x = std::max(area[0], 0); x < std::min(area[2], picture.width); ++x)
            if (test(picture.at(x, y)))
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1),
                       std::max(box[3], y + 1)};
    return box;
}

// Below the score panel and above the ground (the on-screen joystick's fire button, red too,
// is drawn over the ground): where the runner can be.
constexpr std::array<int, 4> kField{0, 56, kWidth, kGroundTop};

// The lit part of the runner's red cap and shirt (the bricks' red has more green).
inline bool runnerRed(const uint8_t* p) {
    return p[0] > 180 && p[1] < 70 && p[2] < 65;
}
// The beetle's purple shell: bluer than red, far less green than the sky.
inline bool beetlePurple(const uint8_t* p) {
    return p[2] > p[0] && p[0] > 70 && p[1] < 120 && p[2] > 100;
}
// A coin's gold.
inline bool coinGold(const uint8_t* p) {
    return p[0] > 220 && p[1] > 160 && p[1] < 245 && p[2] < 120;
}
// The score's pale yellow text (0xFF, 0xF0, 0xA0) on the dark panel.
inline bool scoreText(const uint8_t* p) {
    return p[0] > 160 && p[1] > 150 && p[2] > 60 && p[2] < 200 && p[0] > p[2] + 40;
}

inline std::array<int, 4> runnerBox(const Picture& picture) {
    return boxWhere(picture, kField, runnerRed);
}
inline std::array<int, 4> beetleBox(const Picture& picture, std::array<int, 4> area = kField) {
    return boxWhere(picture, area, beetlePurple);
}
// Whether a coin shines within 10 pixels of (x, y), its centre.
inline bool coinAt(const Picture& picture, int x, int y) {
    return boxWhere(picture, {x - 10, y - 10, x + 10, y + 10}, coinGold)[2] != 0;
}
// The score's digits: the pixels of its text, as a string of 0 and 1 over its box, to compare
// one picture's score with another's.
inline std::string scoreGlyphs(const Picture& picture) {
    std::string bits;
    for (int y = 14; y < 44; ++y)
        for (int x = 40; x < 100; ++x) bits += scoreText(picture.at(x, y)) ? '1' : '0';
    return bits;
}
// The hearts of the lives, 16 pixels apart: the number of them that the red right of the score
// covers.
inline int hearts(const Picture& picture) {
    const auto box = boxWhere(picture, {110, 10, 200, 44}, [](const uint8_t* p) {
        return p[0] > 170 && p[1] < 140 && p[2] < 160 && p[0] > p[1] + 60;
    });
    return box[2] == 0 ? 0 : (box[2] - box[0] + 8) / 16;
}

}  // namespace demopic
