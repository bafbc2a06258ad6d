// The size, hot spot and action point of a bank image after scaling and rotation.
#include <algorithm>
#include <cmath>

#include "base/Saturating.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"

namespace {

// Truncated toward zero; a scale may take a product beyond the 32-bit range, which stops at
// the nearest limit.
int64_t truncated(float v) {
    return saturating::toInt32(static_cast<double>(v));
}

// A product rounded half away from zero by the sign of the factor it was made with.
int64_t roundBySign(float factor, float product) {
    return truncated(factor >= 0.0f ? product + 0.5f : product - 0.5f);
}

}  // namespace

ImageInfo CImageBank::loadImageInfo(int16_t handle, float angle, float scaleX, float scaleY) {
    if (!hasRecord(handle) || useCount[static_cast<size_t>(handle)] == 0) return {};
    loadImageByHandle(handle);
    const StoredImage* entry = storedImage(handle);
    return entry && entry->image ? turnedInfo(*entry, angle, scaleX, scaleY) : ImageInfo{};
}

ImageInfo CImageBank::turnedInfo(const StoredImage& entry, float angle, float scaleX,
                                 float scaleY) {
    ImageInfo info;
    // In 64 bits: the sums of turned sizes below pass the 32-bit range at large scales. Each
    // field keeps the low 16 bits of its value, as it did.
    int64_t w = entry.width, h = entry.height;
    int64_t xSpot = entry.xSpot, ySpot = entry.ySpot, xAP = entry.xAP, yAP = entry.yAP;
    if (scaleX != 1.0f) {
        xSpot = truncated(static_cast<float>(xSpot) * scaleX);
        xAP = truncated(static_cast<float>(xAP) * scaleX);
        w = truncated(static_cast<float>(w) * scaleX);
    }
    if (scaleY != 1.0f) {
        ySpot = truncated(static_cast<float>(ySpot) * scaleY);
        yAP = truncated(static_cast<float>(yAP) * scaleY);
        h = truncated(static_cast<float>(h) * scaleY);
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
    const int64_t sw = roundBySign(s, s * fw);
    const int64_t sh = roundBySign(s, s * fh);
    const int64_t cw = c == 0.0f ? 0 : roundBySign(c, c * fw);
    const int64_t ch = c == 0.0f ? 0 : roundBySign(c, c * fh);
    const int64_t minX = std::min<int64_t>({0, cw, sh, cw + sh});
    const int64_t maxX = std::max<int64_t>({0, cw, sh, cw + sh});
    const int64_t minY = std::min<int64_t>({0, -sw, ch, ch - sw});
    const int64_t maxY = std::max<int64_t>({0, -sw, ch, ch - sw});
    auto turnX = [&](int64_t x, int64_t y) {
        return truncated(c * static_cast<float>(x) + s * static_cast<float>(y)) - minX;
    };
    auto turnY = [&](int64_t x, int64_t y) {
        return truncated(c * static_cast<float>(y) - s * static_cast<float>(x)) - minY;
    };
    info.width = static_cast<int16_t>(maxX - minX);
    info.height = static_cast<int16_t>(maxY - minY);
    info.xSpot = static_cast<int16_t>(turnX(xSpot, ySpot));
    info.ySpot = static_cast<int16_t>(turnY(xSpot, ySpot));
    info.xAP = static_cast<int16_t>(turnX(xAP, yAP));
    info.yAP = static_cast<int16_t>(turnY(xAP, yAP));
    return info;
}
