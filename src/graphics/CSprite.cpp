/*
 * Computes a sprite's pending bounding box and draws its committed image. updateBoundingBox first
 * tries the inline path for a plain image, then falls back to a one-pixel box, a box with its
 * edges held at the 32-bit limits or, for a turned or scaled sprite, setTransformedBox. Box
 * updates write only the pending edges, while draw reads the committed position, box and image. A
 * new position or image therefore shows only after a commit, but angle, scales and ink have no
 * pending copy and apply at the next draw.
 */
#include "graphics/CSprite.h"

#include <algorithm>
#include <cmath>

#include "base/Saturating.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "graphics/CRenderer.h"
#include "graphics/CShader.h"

namespace {

constexpr float kBoxDegToRad = 0.0174533f;

// Truncation toward zero, kept inside a range where box arithmetic cannot overflow.
int32_t truncBox(float v) {
    // NaN is the one value unequal to itself; clamp would let it through, and converting it to an
    // integer is undefined.
    if (!(v == v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -1.0e9f, 1.0e9f));
}
int32_t roundBox(float v) {
    // Adding one half and truncating toward zero turns 2.5 into 3 but -2.7 into -2, so negative
    // values do not mirror positive ones.
    return truncBox(v + 0.5f);
}

}  // namespace

void setEffectPixelSize(CRenderer& renderer, int32_t w, int32_t h) {
    CShader* effect = renderer.effectShader;
    if (effect == nullptr) return;
    // A uniform holds for a whole draw call, so what is already batched is flushed before the size
    // changes.
    renderer.flushBatch();
    // A zero size gives 0 rather than a division by zero.
    effect->setPixelSize(w != 0 ? 1.0f / static_cast<float>(w) : 0.0f,
                         h != 0 ? 1.0f / static_cast<float>(h) : 0.0f);
}

int32_t CSprite::setSpriteColFlag(int32_t value) {
    const int32_t old = sprFlags & SPR_COLLIDES;
    sprFlags = (sprFlags & ~SPR_COLLIDES) | (value & SPR_COLLIDES);
    return old;
}

CRect CSprite::getSpriteRect() const {
    return CRect(sprX1new, sprY1new, sprX2new, sprY2new);
}

void CSprite::updateBoundingBox() {
    if (setPlainBox()) return;
    const CImageBank::StoredImage* entry = bank != nullptr ? bank->storedImage(sprImgNew) : nullptr;
    const auto setEdges = [this](const saturating::Edges& e) {
        sprX1new = e.left, sprY1new = e.top, sprX2new = e.right, sprY2new = e.bottom;
    };
    // Without an image, the box is a pixel at the position.
    if (entry == nullptr || entry->image == nullptr) {
        setEdges(saturating::boxEdges(sprXnew, sprYnew, 0, 0, 1, 1));
        return;
    }
    const bool noSpot = (sprFlags & SPR_NOHOTSPOT) != 0;
    const int32_t hx = noSpot ? 0 : entry->xSpot, hy = noSpot ? 0 : entry->ySpot;
    // With an image present, an untransformed sprite gets here only when its plain sums did not
    // fit 32 bits.
    if (!isTransformed()) {
        setEdges(saturating::boxEdges(sprXnew, sprYnew, hx, hy, entry->width, entry->height));
        return;
    }
    setTransformedBox(hx, hy, entry->width, entry->height);
}

void CSprite::setTransformedBox(int32_t hx, int32_t hy, int32_t w, int32_t h) {
    // In 64 bits, each edge then kept at the 32-bit limits: a position near them plus a size
    // would overflow.
    const int64_t xn = sprXnew, yn = sprYnew;
    auto setBox = [this](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
        sprX1new = saturating::toInt32(x1), sprY1new = saturating::toInt32(y1);
        sprX2new = saturating::toInt32(x2), sprY2new = saturating::toInt32(y2);
    };
    const float fx = sprScaleX, fy = sprScaleY;
    // Hot spot and size are rounded separately, so the width does not depend on the position. At x
    // 100 with scale 1.5, hot spot 3 and width 5, the spot becomes 5 and the width 8, giving edges
    // 95 and 103.
    if (sprAngle == 0.0f) {
        const int64_t x1 = fx != 1.0f ? xn - roundBox(fx * static_cast<float>(hx)) : xn - hx;
        const int64_t x2 = x1 + (fx != 1.0f ? roundBox(fx * static_cast<float>(w)) : w);
        const int64_t y1 = fy != 1.0f ? yn - roundBox(fy * static_cast<float>(hy)) : yn - hy;
        const int64_t y2 = y1 + (fy != 1.0f ? roundBox(fy * static_cast<float>(h)) : h);
        setBox(x1, y1, x2, y2);
        return;
    }
    if (fx != 1.0f) {
        hx = truncBox(fx * static_cast<float>(hx));
        w = truncBox(fx * static_cast<float>(w));
    }
    if (fy != 1.0f) {
        hy = roundBox(fy * static_cast<float>(hy));
        h = roundBox(fy * static_cast<float>(h));
    }
    // The edges run from the first pixel to the last, hence h - 1 and w - 1. Quarter turns use
    // whole numbers because a sine or cosine slightly off could make the truncated origin a pixel
    // short.
    CPoint o, d, r;  // origin offset, down edge, right edge
    if (sprAngle == 90.0f) {
        o = {hy, -hx}, d = {h - 1, 0}, r = {0, 1 - w};
    } else if (sprAngle == 180.0f) {
        o = {-hx, -hy}, d = {0, 1 - h}, r = {1 - w, 0};
    } else if (sprAngle == 270.0f) {
        o = {-hy, hx}, d = {1 - h, 0}, r = {0, w - 1};
    } else {
        const float s = std::sin(sprAngle * kBoxDegToRad);
        const float c = std::cos(sprAngle * kBoxDegToRad);
        const auto fhx = static_cast<float>(hx), fhy = static_cast<float>(hy);
        o = {truncBox(c * fhx + s * fhy), truncBox(c * fhy - s * fhx)};
        d = {roundBox(s * static_cast<float>(h - 1)), roundBox(c * static_cast<float>(h - 1))};
        r = {roundBox(c * static_cast<float>(w - 1)), -roundBox(s * static_cast<float>(w - 1))};
    }
    // The box encloses the four corner pixels, plus 1 because its far edges are exclusive. A 10 by
    // 4 image with hot spot 0,0 at 100,50 turned by 90 has d = 3,0 and r = 0,-9, so its box is
    // 100,41 to 104,51.
    const int64_t px = xn - o.x, py = yn - o.y;
    const int64_t xs[4] = {px, px + d.x, px + r.x, px + d.x + r.x};
    const int64_t ys[4] = {py, py + d.y, py + r.y, py + d.y + r.y};
    setBox(*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4),
           *std::max_element(xs, xs + 4) + 1, *std::max_element(ys, ys + 4) + 1);
}

void CSprite::draw(CRenderer& renderer) {
    CImage* image = bank != nullptr ? bank->getImageFromHandle(sprImg) : nullptr;
    if (image == nullptr) return;
    if (sprEffectShader != -1) {
        // Every draw: sprites of one definition's backdrops share a program, sizes differ.
        renderer.selectEffectShader(sprEffectShader);
        setEffectPixelSize(renderer, saturating::sub(sprX2, sprX1), saturating::sub(sprY2, sprY1));
    } else {
        renderer.clearEffectShader();
    }
    const bool noSpot = (sprFlags & SPR_NOHOTSPOT) != 0;
    // The image belongs to the bank and other sprites may show it with other flags, so the mode is
    // set before each draw.
    image->setResampling((sprFlags & (SPR_RESAMPLE | SPR_ANTIALIAS)) != 0);
    renderer.renderScaledRotatedImage(image, noSpot ? 0 : image->xSpot, noSpot ? 0 : image->ySpot,
                                      sprX, sprY, image->originalWidth, image->originalHeight,
                                      sprAngle, sprScaleX, sprScaleY, sprEffect, sprEffectParam);
    if (sprEffectShader != -1) renderer.clearEffectShader();
}

static_assert(sizeof(CSprite) <= 152, "a sprite stays within 152 bytes");
