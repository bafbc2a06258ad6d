/*
 * Reads the joystick's PNG files into premultiplied images and reports the sizes the layout needs.
 * loadJoystickImages walks the names in the order of the enum, so an index means the same picture
 * in both, and a file that cannot be read leaves null in its place.
 */
#include "input/JoystickImages.h"

#include "base/Log.h"
#include "graphics/CImage.h"
#include "platform/PngReader.h"

namespace {

std::unique_ptr<CImage> loadPicture(const std::filesystem::path& file) {
    PngPixels png;
    if (!readPngFile(file, png)) return nullptr;
    // The image keeps premultiplied pixels.
    for (size_t i = 0; i + 3 < png.rgba.size(); i += 4) {
        const unsigned alpha = png.rgba[i + 3];
        // Adding 127 rounds the division to the nearest value: 255 at alpha 128 gives (32640 +
        // 127) / 255 = 128.
        for (size_t c = 0; c < 3; ++c)
            png.rgba[i + c] = static_cast<uint8_t>((png.rgba[i + c] * alpha + 127) / 255);
    }
    return CImage::loadPremultiplied(png.rgba.data(), png.width, png.height);
}

}  // namespace

// Defined here, where CImage is complete, as the array of unique_ptr must be able to delete its
// images.
JoystickImages::JoystickImages() = default;
JoystickImages::~JoystickImages() = default;

JoystickImageSizes JoystickImages::sizes() const {
    auto size = [&](Picture p) {
        const CImage* image = get(p);
        return image ? JoystickImageSizes::Size{image->width, image->height}
                     : JoystickImageSizes::Size{};
    };
    JoystickImageSizes s;
    s.joyBack = size(JOYBACK);
    s.joyUp = size(JOYUP);
    s.joyDown = size(JOYDOWN);
    s.joyLeft = size(JOYLEFT);
    s.joyRight = size(JOYRIGHT);
    s.fire1U = size(FIRE1U);
    s.fire2U = size(FIRE2U);
    return s;
}

std::unique_ptr<JoystickImages> loadJoystickImages(const std::filesystem::path& folder) {
    if (folder.empty()) return nullptr;
    auto images = std::make_unique<JoystickImages>();
    bool any = false;
    for (size_t i = 0; i < JoystickImages::COUNT; ++i) {
        images->pictures[i] =
            loadPicture(folder / (std::string(JoystickImages::names[i]) + ".png"));
        any = any || images->pictures[i];
    }
    if (!any) {
        LOG_ERROR("No joystick image in %s", folder.c_str());
        return nullptr;
    }
    return images;
}
