// The sprite manager's collision questions: which sprite lies under a point, meets a
// rectangle, or would be overlapped by an image placed somewhere. Each walks the list back to
// front and answers the first hit.

#include <algorithm>
#include <cmath>

#include "app/CLayer.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "graphics/CMask.h"
#include "graphics/CSpriteGen.h"
#include "graphics/IDrawable.h"

namespace {

// The layer key the tests look for: odd for ordinary sprites, even for background ones.
int wantedKey(int layer, int flags) {
    return layer * 2 + ((flags & CSpriteGen::SCF_BACKGROUND) != 0 ? 0 : 1);
}

// Which kind of mask the candidate is tested on: 0 plain, 1 platform, -1 never hit.
int candidateMaskFlags(const CSprite* s, int flags) {
    if ((flags & CSpriteGen::SCF_BACKGROUND) == 0 || (s->sprFlags & CSprite::SPR_PLATFORM) == 0)
        return 0;
    return (flags & CSpriteGen::SCF_NOPLATFORM) != 0 ? -1 : 1;
}

enum class KeyMatch { Skip, Test, End };

// With a layer given the list's order ends the walk at the first greater key; with -1 every
// sprite of the wanted parity is a candidate.
KeyMatch matchKey(const CSprite* s, int layer, int key) {
    if (layer == -1) return (s->sprLayer & 1) == (key & 1) ? KeyMatch::Test : KeyMatch::Skip;
    if (s->sprLayer < key) return KeyMatch::Skip;
    return s->sprLayer == key ? KeyMatch::Test : KeyMatch::End;
}

// The filter the point and rectangle tests share: the layer key, the collision flag (unless
// the test asks for every sprite) and the platform rule. A candidate to test gets the kind of
// mask it is tested on.
struct Candidate {
    KeyMatch match;
    int maskFlags;
};
Candidate filterCandidate(const CSprite* s, int layer, int key, int flags) {
    const KeyMatch match = matchKey(s, layer, key);
    if (match != KeyMatch::Test) return {match, 0};
    if ((flags & CSpriteGen::SCF_EVENNOCOL) == 0 && (s->sprFlags & CSprite::SPR_COLLIDES) == 0)
        return {KeyMatch::Skip, 0};
    const int maskFlags = candidateMaskFlags(s, flags);
    return {maskFlags >= 0 ? KeyMatch::Test : KeyMatch::Skip, maskFlags};
}

int32_t clampInt(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

bool boxDecides(const CSpriteGen& gen, const CSprite* s) {
    return gen.colMode == 0 || (s->sprFlags & CSprite::SPR_BOXCOL) != 0;
}

// Where a candidate's transformed mask lies: its hot spot at the sprite's position, as the
// renderer draws the image (the committed box is rounded and may be a pixel off); an owner
// draws itself over its box.
struct MaskOrigin {
    int32_t x, y;
};
MaskOrigin maskOrigin(const CSprite* s, const CMask& mask) {
    if ((s->sprFlags & CSprite::SPR_OWNERDRAW) != 0) return {s->sprX1, s->sprY1};
    if ((s->sprFlags & CSprite::SPR_NOHOTSPOT) != 0) return {s->sprX, s->sprY};
    return {clampInt(int64_t{s->sprX} - mask.xSpot), clampInt(int64_t{s->sprY} - mask.ySpot)};
}

// Pixels a turned or scaled sprite draws may lie up to this far outside its rounded box.
constexpr int64_t kBoxSlack = 2;

}  // namespace

CMask* CSpriteGen::getSpriteMask(CSprite* s, int16_t image, int maskFlags) {
    if (s == nullptr) return nullptr;
    if ((s->sprFlags & CSprite::SPR_OWNERDRAW) != 0)
        return s->sprRout != nullptr ? s->sprRout->spriteGetMask() : nullptr;
    if (image == -1) image = s->sprImg;
    CImage* picture = image != -1 ? bankImage(image) : nullptr;
    return picture != nullptr ? picture->getMask(maskFlags) : nullptr;
}

CMask* CSpriteGen::getSpriteMask(CSprite* s, int16_t image, int maskFlags, float angle,
                                 double scaleX, double scaleY) {
    if (s == nullptr) return nullptr;
    if ((s->sprFlags & CSprite::SPR_OWNERDRAW) != 0)
        return s->sprRout != nullptr ? s->sprRout->spriteGetMask() : nullptr;
    if (image == -1) image = s->sprImg;
    CImage* picture = image != -1 ? bankImage(image) : nullptr;
    return picture != nullptr ? picture->getMask(maskFlags, angle, scaleX, scaleY) : nullptr;
}

bool CSpriteGen::pointHits(CSprite* s, int x, int y, int maskFlags) {
    const CLayer* layer = frameLayer(s->sprLayer / 2);
    if (layer == nullptr) return false;
    const int64_t px = std::llround(layer->xCoef * window.windowX) + int64_t{x} + layer->x;
    const int64_t py = std::llround(layer->yCoef * window.windowY) + int64_t{y} + layer->y;
    if (boxDecides(*this, s))
        return px >= s->sprX1 && px < s->sprX2 && py >= s->sprY1 && py < s->sprY2;
    // The mask decides, on the pixels drawn: the box only rules out points well away.
    if (px < s->sprX1 - kBoxSlack || px >= s->sprX2 + kBoxSlack || py < s->sprY1 - kBoxSlack ||
        py >= s->sprY2 + kBoxSlack)
        return false;
    const CMask* mask = getSpriteMask(s, -1, maskFlags);
    if (mask == nullptr) return false;
    Vec2f p;
    if ((s->sprFlags & CSprite::SPR_OWNERDRAW) != 0) {
        // An owner draws itself untransformed over its box.
        p = {static_cast<float>(px - s->sprX1), static_cast<float>(py - s->sprY1)};
    } else {
        if (!(s->sprScaleX > 0.0f) || !(s->sprScaleY > 0.0f)) return false;
        float hotX = 0, hotY = 0;
        if ((s->sprFlags & CSprite::SPR_NOHOTSPOT) == 0 && bank != nullptr) {
            const ImageInfo info = bank->getImageInfoEx(s->sprImg, 0, 1, 1);
            hotX = info.xSpot, hotY = info.ySpot;
        }
        const Mat3f m = Mat3f::inverseObjectRotationMatrix(static_cast<float>(s->sprX),
                                                           static_cast<float>(s->sprY), hotX, hotY,
                                                           s->sprScaleX, s->sprScaleY, s->sprAngle);
        // The pixel's centre, where the renderer samples the image it draws there.
        p = Mat3f::transformPoint(m, static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f);
    }
    if (!(p.x >= 0.0f && p.x < static_cast<float>(mask->width) && p.y >= 0.0f &&
          p.y < static_cast<float>(mask->height)))
        return false;
    return mask->testPoint(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y));
}

CSprite* CSpriteGen::spriteCol_TestPoint(CSprite* start, int16_t layer, int x, int y, int flags) {
    const int key = wantedKey(layer, flags);
    for (CSprite* s = start != nullptr ? start->objNext : firstSprite; s != nullptr;
         s = s->objNext) {
        const Candidate c = filterCandidate(s, layer, key, flags);
        if (c.match == KeyMatch::End) return nullptr;
        if (c.match == KeyMatch::Test && pointHits(s, x, y, c.maskFlags)) return s;
    }
    return nullptr;
}

bool CSpriteGen::spriteCol_TestPointOne(CSprite* s, int16_t layer, int x, int y, int flags) {
    if (s == nullptr) return false;
    const Candidate c = filterCandidate(s, layer, wantedKey(layer, flags), flags);
    return c.match == KeyMatch::Test && pointHits(s, x, y, c.maskFlags);
}

CSprite* CSpriteGen::spriteCol_TestRect(CSprite* start, int layer, int x, int y, int w, int h,
                                        int flags) {
    const int key = wantedKey(layer, flags);
    const int64_t right = int64_t{x} + w, bottom = int64_t{y} + h;
    for (CSprite* s = start != nullptr ? start->objNext : firstSprite; s != nullptr;
         s = s->objNext) {
        const Candidate c = filterCandidate(s, layer, key, flags);
        if (c.match == KeyMatch::End) return nullptr;
        if (c.match == KeyMatch::Skip || (s->sprFlags & CSprite::SPR_DELETED) != 0) continue;
        if (!(s->sprX1 < right && s->sprX2 >= x && s->sprY1 < bottom && s->sprY2 >= y)) continue;
        if (boxDecides(*this, s)) return s;
        const CMask* mask =
            getSpriteMask(s, -1, c.maskFlags, s->sprAngle, s->sprScaleX, s->sprScaleY);
        if (mask == nullptr) continue;
        const MaskOrigin at = maskOrigin(s, *mask);
        if (mask->testRect(0, clampInt(int64_t{x} - at.x), clampInt(int64_t{y} - at.y), w, h))
            return s;
    }
    return nullptr;
}

namespace {

// An image placed for a moving sprite, as the image tests compare it.
struct MovingImage {
    CSprite* sprite;
    int16_t image;
    float angle, scaleX, scaleY;
    int32_t x, top, x2, y2;  // the tested band of the moving box
    int32_t posX, posY;      // the position asked about
    int32_t rows;            // rows of the band; the whole box without a foot
    bool hasFoot;
};

// Calls hit(candidate) for every sprite the moving image overlaps, back to front, until it
// answers true; answers that candidate or null.
template <typename Hit>
CSprite* walkImageTest(CSpriteGen& gen, const MovingImage& m, int flags, bool skipDeleted,
                       Hit hit) {
    CSprite* moving = m.sprite;
    const int key = (flags & CSpriteGen::SCF_BACKGROUND) != 0 ? (moving->sprLayer & ~1)
                                                              : (moving->sprLayer | 1);
    const bool movingBox = (moving->sprFlags & CSprite::SPR_BOXCOL) != 0;
    CMask* movingMask = nullptr;
    bool movingMaskFetched = false;
    for (CSprite* s = gen.firstSprite; s != nullptr; s = s->objNext) {
        if (s->sprLayer < key) continue;
        if (s->sprLayer > key) return nullptr;
        if ((s->sprFlags & CSprite::SPR_COLLIDES) == 0 || s == moving) continue;
        if (!(m.x < s->sprX2 && m.x2 > s->sprX1 && m.top < s->sprY2 && m.y2 > s->sprY1)) continue;
        if (skipDeleted && (s->sprFlags & CSprite::SPR_DELETED) != 0) continue;
        const int maskFlags = candidateMaskFlags(s, flags);
        if (maskFlags < 0) continue;
        if (boxDecides(gen, s) || movingBox) {
            if (hit(s)) return s;
            continue;
        }
        if (!movingMaskFetched) {
            movingMask = gen.getSpriteMask(moving, m.image, 0, m.angle, m.scaleX, m.scaleY);
            movingMaskFetched = true;
        }
        if (movingMask == nullptr) {
            if (hit(s)) return s;
            continue;
        }
        const CMask* mask =
            gen.getSpriteMask(s, -1, maskFlags, s->sprAngle, s->sprScaleX, s->sprScaleY);
        if (mask == nullptr) continue;
        // The candidate's mask may have taken the cache slot of the moving one (same image):
        // looked up again, the moving mask is made the latest, which no later request of this
        // pair replaces.
        movingMask = gen.getSpriteMask(moving, m.image, 0, m.angle, m.scaleX, m.scaleY);
        if (movingMask == nullptr) continue;
        const int32_t yBase =
            m.hasFoot ? movingMask->height - std::min(m.rows, movingMask->height) : 0;
        // The moving mask lies with its hot spot at the position, its row yBase below.
        const bool noSpot =
            (moving->sprFlags & (CSprite::SPR_NOHOTSPOT | CSprite::SPR_OWNERDRAW)) != 0;
        const int64_t mx = int64_t{m.posX} - (noSpot ? 0 : movingMask->xSpot);
        const int64_t my = int64_t{m.posY} - (noSpot ? 0 : movingMask->ySpot) + yBase;
        const MaskOrigin at = maskOrigin(s, *mask);
        if (movingMask->testMask(yBase, clampInt(mx), clampInt(my), *mask, 0, at.x, at.y) && hit(s))
            return s;
    }
    return nullptr;
}

// The moving box of an image test; false when the moving sprite takes no part.
bool placeMovingImage(CSpriteGen& gen, CSprite* sprite, int16_t image, int x, int y, float angle,
                      float scaleX, float scaleY, int foot, int flags, MovingImage& m) {
    if (sprite == nullptr) return false;
    if ((flags & CSpriteGen::SCF_BACKGROUND) == 0 &&
        (sprite->sprFlags & CSprite::SPR_COLLIDES) == 0)
        return false;
    int64_t x1 = x, y1 = y, w = 0, h = 0;
    if ((sprite->sprFlags & CSprite::SPR_OWNERDRAW) != 0) {
        w = int64_t{sprite->sprX2} - sprite->sprX1;
        h = int64_t{sprite->sprY2} - sprite->sprY1;
    } else if (gen.bank != nullptr) {
        const ImageInfo info = gen.bank->getImageInfoEx(image, angle, scaleX, scaleY);
        if ((sprite->sprFlags & CSprite::SPR_NOHOTSPOT) == 0) {
            x1 -= info.xSpot;
            y1 -= info.ySpot;
        }
        w = info.width;
        h = info.height;
    }
    const int64_t y2 = y1 + h;
    const int64_t rows = foot > 0 ? std::min<int64_t>(h, foot) : h;
    m = MovingImage{sprite,
                    image,
                    angle,
                    scaleX,
                    scaleY,
                    clampInt(x1),
                    clampInt(foot > 0 ? y2 - rows : y1),
                    clampInt(x1 + w),
                    clampInt(y2),
                    x,
                    y,
                    clampInt(rows),
                    foot > 0};
    return true;
}

}  // namespace

CSprite* CSpriteGen::spriteCol_TestSprite(CSprite* sprite, int16_t image, int x, int y, float angle,
                                          float scaleX, float scaleY, int foot, int flags) {
    MovingImage m{};
    if (!placeMovingImage(*this, sprite, image, x, y, angle, scaleX, scaleY, foot, flags, m))
        return nullptr;
    return walkImageTest(*this, m, flags, true, [](CSprite*) { return true; });
}

std::vector<CObject*> CSpriteGen::spriteCol_TestSprite_All(CSprite* sprite, int16_t image, int x,
                                                           int y, float angle, float scaleX,
                                                           float scaleY, int flags) {
    std::vector<CObject*> owners;
    MovingImage m{};
    if (!placeMovingImage(*this, sprite, image, x, y, angle, scaleX, scaleY, 0, flags, m))
        return owners;
    walkImageTest(*this, m, flags, false, [&owners](CSprite* s) {
        owners.push_back(s->sprExtraInfo);
        return false;
    });
    return owners;
}
