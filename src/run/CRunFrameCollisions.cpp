// Background collision tests: the first layer through the frame collision mask, the other
// layers (and a wrapping first layer) by walking their collidable level objects, cut down by the
// layer's 512-pixel zone grid in large frames. Every test, point, rectangle or sprite, is one
// probe (a rectangle with an optional mask) given to one candidate walk with one hit test.

#include <algorithm>
#include <array>
#include <climits>

#include "app/CLOList.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "base/Log.h"
#include "graphics/CColMask.h"
#include "graphics/CImageBank.h"
#include "graphics/CMask.h"
#include "graphics/CSprite.h"
#include "graphics/CSpriteGen.h"
#include "run/BackdropShape.h"
#include "run/CRun.h"

using namespace backdrop;

namespace {

// Frames with a zone grid: at least this wide or this high.
constexpr int32_t ZONED_FRAME = 1024;
// Grids beyond this many cells are refused (a frame of about 500,000 pixels square).
constexpr int64_t MAX_ZONE_CELLS = int64_t{1} << 20;

int32_t clampInt(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// What a test puts against the background: a rectangle (left, top inclusive; right, bottom
// exclusive) and, for a sprite tested by its pixels, its mask, whose row yBase lies at top.
struct Probe {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    const CMask* mask = nullptr;
    int32_t yBase = 0;
};

Probe rectProbe(int32_t x, int32_t y, int32_t w, int32_t h) {
    return {x, y, clampInt(int64_t{x} + w), clampInt(int64_t{y} + h), nullptr, 0};
}

// The hit test of every background test: the probe against one candidate rectangle, by the
// candidate's mask when it has one and by the probe's when it has one.
bool probeHits(const Probe& p, const CRect& r, const CMask* candidateMask) {
    if (!(r.left < p.right && r.right > p.left && r.top < p.bottom && r.bottom > p.top))
        return false;
    const int64_t w = int64_t{r.right} - r.left;
    if (candidateMask == nullptr) {
        if (p.mask == nullptr) return true;
        // The candidate's part below the probe's top, in the probe mask's rows.
        const int64_t top = std::max(r.top, p.top);
        return p.mask->testRect(0, clampInt(int64_t{r.left} - p.left),
                                clampInt(top - p.top + p.yBase), clampInt(w),
                                clampInt(int64_t{r.bottom} - top));
    }
    if (p.mask == nullptr)
        return candidateMask->testRect(
            0, clampInt(int64_t{p.left} - r.left), clampInt(int64_t{p.top} - r.top),
            clampInt(int64_t{p.right} - p.left), clampInt(int64_t{p.bottom} - p.top));
    return candidateMask->testMask(0, r.left, r.top, *p.mask, p.yBase, p.left, p.top);
}

}  // namespace

int backdrop::wrapCopies(const CRect& r, bool wrapX, bool wrapY, int32_t w, int32_t h,
                         std::array<CRect, 4>& out) {
    out[0] = r;
    const bool outX = wrapX && (r.left < 0 || r.right > w);
    const bool outY = wrapY && (r.top < 0 || r.bottom > h);
    const int32_t dx = r.left < 0 ? w : saturating::sub(0, w);
    const int32_t dy = r.top < 0 ? h : saturating::sub(0, h);
    auto shifted = [&r](int32_t sx, int32_t sy) { return r.translated(sx, sy); };
    int n = 1;
    if (outX && outY) {
        out[n++] = shifted(dx, dy);
        out[n++] = shifted(0, dy);
        out[n++] = shifted(dx, 0);
    } else if (outX) {
        out[n++] = shifted(dx, 0);
    } else if (outY) {
        out[n++] = shifted(0, dy);
    }
    return n;
}

const CLayerZones* CRun::getLayerZones(int32_t index) {
    CLayer* layer = getLayer(index);
    if (!layer || !rhFrame->LOList) return nullptr;
    if (layer->m_loZones) return layer->m_loZones.get();
    if (layer->m_zonesRefused) return nullptr;
    const int64_t width = rhFrame->leWidth, height = rhFrame->leHeight;
    if (width < ZONED_FRAME && height < ZONED_FRAME) return nullptr;
    const int64_t cols =
        (std::max<int64_t>(width, 0) + CLayerZones::ZONE_SIZE - 1) / CLayerZones::ZONE_SIZE;
    const int64_t rows =
        (std::max<int64_t>(height, 0) + CLayerZones::ZONE_SIZE - 1) / CLayerZones::ZONE_SIZE;
    const int64_t cells = (cols + 2) * (rows + 2);
    if (cells > MAX_ZONE_CELLS) {
        LOG_ERROR("Frame of %d x %d: %lld collision zones, too many; backdrops are walked whole",
                  rhFrame->leWidth, rhFrame->leHeight, static_cast<long long>(cells));
        layer->m_zonesRefused = true;
        return nullptr;
    }
    auto zones = std::make_unique<CLayerZones>();
    zones->cols = static_cast<int32_t>(cols);
    zones->rows = static_cast<int32_t>(rows);
    zones->cells.resize(static_cast<size_t>(cells));
    for (int32_t n = 0; n < layer->nBkdLOs; ++n) {
        const int32_t at = layer->nFirstLOIndex + n;
        const CLO* lo = rhFrame->LOList->getLOFromIndex(static_cast<int16_t>(at));
        BackdropShape shape;
        if (!lo || !backdropShape(*this, *lo, shape) || !collides(shape)) continue;
        const int32_t c0 = zones->columnOf(shape.rect.left), c1 = zones->columnOf(shape.rect.right);
        const int32_t r0 = zones->rowOf(shape.rect.top), r1 = zones->rowOf(shape.rect.bottom);
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c) zones->cells[zones->cellIndex(c, r)].push_back(at);
    }
    layer->m_loZones = std::move(zones);
    return layer->m_loZones.get();
}

namespace {

// The walk over the collidable level objects of layers, shared by the level-object tests.
class LevelObjectWalk {
  public:
    LevelObjectWalk(CRun& rh, const Probe& probe, int32_t plane)
        : rh(rh), frame(*rh.rhFrame), probe(probe), plane(plane) {}

    // Layer -1: every layer but the first; n: layer n. NO for a layer that does not exist.
    bool layers(int32_t layer) {
        const auto count = static_cast<int32_t>(frame.layers.size());
        if (layer == -1) {
            for (int32_t i = 1; i < count; ++i)
                if (oneLayer(i)) return true;
            return false;
        }
        return layer >= 0 && layer < count && oneLayer(layer);
    }

  private:
    bool oneLayer(int32_t index) {
        const CLayer& layer = *frame.layers[static_cast<size_t>(index)];
        wrapX = (layer.dwOptions & CLayer::FLOPT_WRAP_HORZ) != 0;
        wrapY = (layer.dwOptions & CLayer::FLOPT_WRAP_VERT) != 0;
        if (levelObjectsHit(layer, index)) return true;
        for (const CBkd2& bkd : layer.pBkd2) {
            BackdropShape shape;
            pastedShape(rh, bkd, shape);
            if (collides(shape) && shapeHits(shape)) return true;
        }
        return false;
    }

    bool levelObjectsHit(const CLayer& layer, int32_t index) {
        const CLayerZones* zones = wrapX || wrapY ? nullptr : rh.getLayerZones(index);
        if (zones == nullptr) {
            for (int32_t n = 0; n < layer.nBkdLOs; ++n)
                if (candidateHits(layer.nFirstLOIndex + n)) return true;
            return false;
        }
        // Every cell a pixel of the probe lies in; a level object is entered in each cell its
        // rectangle touches, so one that meets the probe is listed in one of these.
        const int32_t c0 = zones->columnOf(probe.left);
        const int32_t c1 = zones->columnOf(std::max(probe.left, saturating::sub(probe.right, 1)));
        const int32_t r0 = zones->rowOf(probe.top);
        const int32_t r1 = zones->rowOf(std::max(probe.top, saturating::sub(probe.bottom, 1)));
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c)
                for (int32_t at : zones->cells[zones->cellIndex(c, r)])
                    if (candidateHits(at)) return true;
        return false;
    }

    bool candidateHits(int32_t at) {
        const CLO* lo = frame.LOList->getLOFromIndex(static_cast<int16_t>(at));
        BackdropShape shape;
        return lo && backdropShape(rh, *lo, shape) && collides(shape) && shapeHits(shape);
    }

    bool shapeHits(const BackdropShape& shape) {
        const bool platform = shape.obstacle == OBST_PLATFORM;
        if (platform && plane == 0) return false;
        std::array<CRect, 4> copies;
        const int n = wrapCopies(shape.rect, wrapX, wrapY, frame.leWidth, frame.leHeight, copies);
        bool maskFetched = false;
        const CMask* mask = nullptr;
        for (int k = 0; k < n; ++k) {
            const CRect& r = copies[static_cast<size_t>(k)];
            if (!(r.left < probe.right && r.right > probe.left && r.top < probe.bottom &&
                  r.bottom > probe.top))
                continue;
            if (!shape.byRect && !maskFetched) {
                mask = maskOf(shape, platform ? 1 : 0);
                maskFetched = true;
            }
            if (probeHits(probe, r, mask)) return true;
        }
        return false;
    }

    CRun& rh;
    CRunFrame& frame;
    const Probe& probe;
    int32_t plane;
    bool wrapX = false, wrapY = false;
};

bool firstLayerWraps(const CRunFrame& frame) {
    return !frame.layers.empty() &&
           (frame.layers[0]->dwOptions & (CLayer::FLOPT_WRAP_HORZ | CLayer::FLOPT_WRAP_VERT)) != 0;
}

// The probe of a sprite test: the sprite's mask at the image, angle and scales (unless it
// collides by its box, or the mask is not wanted), else a rectangle; then the foot rows.
Probe spriteProbe(CRun& rh, CSprite* sprite, int16_t image, int32_t x, int32_t y, float angle,
                  float scaleX, float scaleY, int32_t foot, bool wantMask) {
    Probe p;
    const bool noHotSpot = (sprite->sprFlags & CSprite::SPR_NOHOTSPOT) != 0;
    const CMask* mask = nullptr;
    if (wantMask && (sprite->sprFlags & CSprite::SPR_BOXCOL) == 0 && rh.spriteGen)
        mask =
            rh.spriteGen->getSpriteMask(sprite, image == 0 ? -1 : image, 0, angle, scaleX, scaleY);
    int64_t left = x, top = y, w = 0, h = 0;
    if (mask != nullptr) {
        if (!noHotSpot) left -= mask->xSpot, top -= mask->ySpot;
        w = mask->width, h = mask->height;
    } else if (image != 0 && image >= 0 && image != sprite->sprImg &&
               (sprite->sprFlags & CSprite::SPR_OWNERDRAW) == 0 && rh.rhApp->imageBank) {
        const ImageInfo info = rh.rhApp->imageBank->getImageInfoEx(image, angle, scaleX, scaleY);
        if (!noHotSpot) left -= info.xSpot, top -= info.ySpot;
        w = info.width, h = info.height;
    } else {
        // The sprite's own box, moved to the position asked about.
        left = int64_t{sprite->sprX1} + x - sprite->sprX;
        top = int64_t{sprite->sprY1} + y - sprite->sprY;
        w = int64_t{sprite->sprX2} - sprite->sprX1;
        h = int64_t{sprite->sprY2} - sprite->sprY1;
    }
    int64_t rows = h;
    if (foot > 0) rows = std::min<int64_t>(foot, h);
    p.left = clampInt(left);
    p.right = clampInt(left + w);
    p.bottom = clampInt(top + h);
    p.top = clampInt(top + h - rows);
    p.mask = mask;
    p.yBase = mask != nullptr ? clampInt(mask->height - std::min<int64_t>(rows, mask->height)) : 0;
    return p;
}

CRun* runOf(const CRunFrame& frame) {
    CRun* rh = frame.app ? frame.app->getRun() : nullptr;
    return rh && rh->rhFrame == &frame ? rh : nullptr;
}

}  // namespace

bool CRunFrame::bkdLevObjCol_TestRect(int32_t x, int32_t y, int32_t width, int32_t height,
                                      int32_t layer, int32_t plane) {
    CRun* rh = runOf(*this);
    if (!rh || !LOList) return false;
    const Probe probe = rectProbe(x, y, width, height);
    return LevelObjectWalk(*rh, probe, plane).layers(layer);
}

bool CRunFrame::bkdLevObjCol_TestSprite(CSprite* sprite, int16_t image, int32_t x, int32_t y,
                                        float angle, float scaleX, float scaleY, int32_t foot,
                                        int32_t plane) {
    CRun* rh = runOf(*this);
    if (!rh || !LOList || !sprite) return false;
    const Probe probe = spriteProbe(*rh, sprite, image, x, y, angle, scaleX, scaleY, foot, true);
    return LevelObjectWalk(*rh, probe, plane).layers(sprite->sprLayer / 2);
}

namespace {

// colMask_TestSprite, inline in the sprite test of the first layer, which most moved objects
// take, so that its arguments are not passed on once more.
[[gnu::always_inline]] inline bool colMaskTestSprite(CRunFrame& frame, CSprite* sprite,
                                                     int16_t image, int32_t x, int32_t y,
                                                     float angle, float scaleX, float scaleY,
                                                     int32_t foot, int32_t plane) {
    CRun* rh = runOf(frame);
    if (!rh || !sprite || !frame.colMask) return false;
    const bool fine = rh->spriteGen && rh->spriteGen->colMode != 0;
    const Probe p = spriteProbe(*rh, sprite, image, x, y, angle, scaleX, scaleY, foot, fine);
    if (p.mask != nullptr) return frame.colMask->testMask(*p.mask, p.yBase, p.left, p.top, plane);
    return frame.colMask->testRect(p.left, p.top, clampInt(int64_t{p.right} - p.left),
                                   clampInt(int64_t{p.bottom} - p.top), plane);
}

}  // namespace

bool CRunFrame::colMask_TestSprite(CSprite* sprite, int16_t image, int32_t x, int32_t y,
                                   float angle, float scaleX, float scaleY, int32_t foot,
                                   int32_t plane) {
    return colMaskTestSprite(*this, sprite, image, x, y, angle, scaleX, scaleY, foot, plane);
}

bool CRunFrame::bkdCol_TestPoint(int32_t x, int32_t y, int32_t layer, int32_t plane) {
    return bkdCol_TestRect(x, y, 1, 1, layer, plane);
}

bool CRunFrame::bkdCol_TestRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t layer,
                                int32_t plane) {
    if (layer < -1) return false;
    if (layer == 0 || layer == -1) {
        bool hit = false;
        if (firstLayerWraps(*this))
            hit = bkdLevObjCol_TestRect(x, y, width, height, 0, plane);
        else if (colMask)
            hit = width == 1 && height == 1 ? colMask->testPoint(x, y, plane)
                                            : colMask->testRect(x, y, width, height, plane);
        if (hit || layer == 0) return hit;
    }
    if (layers.size() <= 1) return false;
    return bkdLevObjCol_TestRect(x, y, width, height, layer, plane);
}

bool CRunFrame::bkdCol_TestSprite(CSprite* sprite, int16_t image, int32_t x, int32_t y, float angle,
                                  float scaleX, float scaleY, int32_t foot, int32_t plane) {
    if (!sprite) return false;
    if (sprite->sprLayer / 2 == 0 && !firstLayerWraps(*this))
        return colMaskTestSprite(*this, sprite, image, x, y, angle, scaleX, scaleY, foot, plane);
    if (sprite->sprLayer / 2 != 0 && layers.size() <= 1) return false;
    return bkdLevObjCol_TestSprite(sprite, image, x, y, angle, scaleX, scaleY, foot, plane);
}
