#pragma once
// The pictures of the on-screen joystick, read from the player's resource folder: the base and
// knob, four arrows (released and pressed) and two fire buttons (released and pressed).

#include <array>
#include <filesystem>
#include <memory>

#include "input/CJoystick.h"

class CImage;

struct JoystickImages {
    enum Picture {
        JOYBACK,
        JOYFRONT,
        JOYUP,
        JOYUPD,
        JOYDOWN,
        JOYDOWND,
        JOYLEFT,
        JOYLEFTD,
        JOYRIGHT,
        JOYRIGHTD,
        FIRE1U,
        FIRE1D,
        FIRE2U,
        FIRE2D,
        COUNT
    };
    // The file names without their ".png".
    static constexpr std::array<const char*, COUNT> names = {
        "joyback",  "joyfront", "joyup",     "joyupd", "joydown", "joydownd", "joyleft",
        "joyleftd", "joyright", "joyrightd", "fire1U", "fire1D",  "fire2U",   "fire2D"};

    JoystickImages();
    ~JoystickImages();
    JoystickImages(const JoystickImages&) = delete;
    JoystickImages& operator=(const JoystickImages&) = delete;

    // The image, null when its file is missing or unreadable.
    CImage* get(Picture p) const { return pictures[p].get(); }
    // Sizes in points; 0 for a missing image.
    JoystickImageSizes sizes() const;

    std::array<std::unique_ptr<CImage>, COUNT> pictures;
};

// Reads the pictures from the folder; null when none of them can be read there (a missing one
// is logged once and left null).
std::unique_ptr<JoystickImages> loadJoystickImages(const std::filesystem::path& folder);
