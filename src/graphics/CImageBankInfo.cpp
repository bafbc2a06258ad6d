// The size, hot spot and action point of a bank image after scaling and rotation.
#include <algorithm>
#include <cmath>

#include "graphics/CImage.h"
#include "graphics/CImageBank.h"

namespace {

// A product rounded half away from zero by the sign of the factor it was made with.
int roundBySign(float factor, float product) {
    return static_cast<int>(factor >= 0.0f ? product + 0.5f : product - 0.5f);
}

}  // namespace

ImageInfo CImageBank::getImageInfoEx(int16_t handle, float angle, float scaleX, float scaleY) {
    ImageInfo info;
    CImage* image = getImageFromHandle(handle);
    if (!image) {
        if (!hasRecord(handle) || useCount[static_cast<size_t>(handle)] == 0) return info;
        loadImageByHandle(handle);
        image = getImageFromHandle(handle);
        if (!image) return info;
    }
    int w = image->width, h = image->height;
    int xSpot = image->xSpot, ySpot = image->ySpot, xAP = image->xAP, yAP = image->yAP;
    if (scaleX != 1.0f) {
        xSpot = static_cast<int>(static_cast<float>(xSpot) * scaleX);
        xAP = static_cast<int>(static_cast<float>(xAP) * scaleX);
        w = static_cast<int>(static_cast<float>(w) * scaleX);
    }
    if (scaleY != 1.0f) {
        ySpot = static_cast<int>(static_cast<float>(ySpot) * scaleY);
        yAP = static_cast<int>(static_cast<float>(yAP) * scaleY);
        h = static_cast<int>(static_cast<float>(h) * scaleY);
    }
    info.isFound = true;
    if (angle == 0.0f) {
        info.width = static_cast<int16_t>(w);
        info.height = static_cast<int16_t>(h);
        info.xSpot = static_cast<int16_t>(xSpot);
        info.ySpot = static_cast<int16_t>(ySpot);
        info.xAP = static_cast<int16_t>(xAP);
        info.yAP = static_cast<int16_t>(yAP);
        return info;
    }
    const auto theta = static_cast<float>(static_cast<double>(angle) * 0.017453292519943295);
    const float s = std::sin(theta);
    const float c = std::cos(theta);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const int sw = roundBySign(s, s * fw);
    const int sh = roundBySign(s, s * fh);
    const int cw = c == 0.0f ? 0 : roundBySign(c, c * fw);
    const int ch = c == 0.0f ? 0 : roundBySign(c, c * fh);
    const int minX = std::min({0, cw, sh, cw + sh});
    const int maxX = std::max({0, cw, sh, cw + sh});
    const int minY = std::min({0, -sw, ch, ch - sw});
    const int maxY = std::max({0, -sw, ch, ch - sw});
    auto turnX = [&](int x, int y) {
        return static_cast<int>(c * static_cast<float>(x) + s * static_cast<float>(y)) - minX;
    };
    auto turnY = [&](int x, int y) {
        return static_cast<int>(c * static_cast<float>(y) - s * static_cast<float>(x)) - minY;
    };
    info.width = static_cast<int16_t>(maxX - minX);
    info.height = static_cast<int16_t>(maxY - minY);
    info.xSpot = static_cast<int16_t>(turnX(xSpot, ySpot));
    info.ySpot = static_cast<int16_t>(turnY(xSpot, ySpot));
    info.xAP = static_cast<int16_t>(turnX(xAP, yAP));
    info.yAP = static_cast<int16_t>(turnY(xAP, yAP));
    return info;
}
