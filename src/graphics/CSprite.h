#pragma once
// One entry of the display list: an image drawn with position, hot spot, scale, angle and ink,
// or a rectangle drawn by its owner. Values set during a tick are pending until committed.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/Saturating.h"
#include "graphics/CImageBank.h"
#include "graphics/RenderTypes.h"

class CObject;
class CRenderer;
class IDrawable;

// Sets the selected effect shader's "fPixelWidth" and "fPixelHeight" to 1 / w and 1 / h.
void setEffectPixelSize(CRenderer& renderer, int32_t w, int32_t h);

class CSprite {
  public:
    // Sprite flags.
    static constexpr int32_t SPR_DELETED = 0x1;
    static constexpr int32_t SPR_RECALC = 0x2;
    static constexpr int32_t SPR_STATIC = 0x8;
    static constexpr int32_t SPR_HIDE_PENDING = 0x10;
    static constexpr int32_t SPR_COLLIDES = 0x20;
    static constexpr int32_t SPR_CHANGED = 0x40;
    static constexpr int32_t SPR_HIDDEN = 0x80;
    static constexpr int32_t SPR_BOXCOL = 0x100;
    static constexpr int32_t SPR_BACKCOLOR = 0x400;
    static constexpr int32_t SPR_INVISIBLE = 0x800;
    // No image bank: set by each writer of `bank` (the constructor, the manager's creations)
    // while it is null, beside the bits the tick's plain test reads.
    static constexpr int32_t SPR_NOBANK = 0x1000;
    static constexpr int32_t SPR_OWNERDRAW = 0x2000;
    static constexpr int32_t SPR_PLATFORM = 0x20000;
    static constexpr int32_t SPR_BACKGROUND = 0x80000;
    static constexpr int32_t SPR_RESAMPLE = 0x100000;
    static constexpr int32_t SPR_ANTIALIAS = 0x200000;
    static constexpr int32_t SPR_NOHOTSPOT = 0x400000;
    static constexpr int32_t SPR_NOKILL = 0x20000000;
    // Turned or scaled: kept by setTransform, beside the bits the tick's plain test reads.
    static constexpr int32_t SPR_TRANSFORMED = 0x40000000;

    explicit CSprite(CImageBank* bank = nullptr)
        : bank(bank), sprFlags(bank != nullptr ? 0 : SPR_NOBANK) {}

    int getSpriteLayer() const { return sprLayer / 2; }
    int32_t getSpriteFlags() const { return sprFlags; }
    // Sets SPR_COLLIDES to the value (0 or 0x20); answers the old bit.
    int32_t setSpriteColFlag(int32_t value);
    bool getSpriteScaleResample() const { return (sprFlags & SPR_RESAMPLE) != 0; }
    bool getSpriteAngleAntiA() const { return (sprFlags & SPR_ANTIALIAS) != 0; }
    // The pending box.
    CRect getSpriteRect() const;
    // The pending box from the pending position and image, angle and scales.
    void updateBoundingBox();
    // The pending box of a sprite showing an image of the bank neither scaled nor turned, as
    // four sums that do not reach the 32-bit limits: what every moving sprite asks for once a
    // tick, inline. False, nothing written, for any other sprite: updateBoundingBox decides.
    bool setPlainBox() { return !isTransformed() && setUnturnedBox(); }
    // setPlainBox of a sprite known to be neither scaled nor turned.
    bool setUnturnedBox() { return setBox((sprFlags & SPR_NOHOTSPOT) == 0, false); }
    // setUnturnedBox of a sprite known to be placed by its hot spot and to have a bank (without
    // SPR_NOBANK).
    bool setSpotBox() { return setBox(true, true); }
    // The pending position and box become the committed ones.
    void commitPosition() {
        sprX = sprXnew, sprY = sprYnew;
        sprX1 = sprX1new, sprY1 = sprY1new, sprX2 = sprX2new, sprY2 = sprY2new;
    }
    // commitPosition and the pending image as the committed one: the 26 bytes from sprImgNew
    // to sprY2new copied onto those from sprImg to sprY2 as two 16-byte moves that overlap.
    void commitPlace();
    // Draws an image sprite at its committed position.
    void draw(CRenderer& renderer);
    // The bits of two scales as one word, x in the low half: what the transform test compares.
    static uint64_t scaleBits(float scaleX, float scaleY) {
        return static_cast<uint64_t>(std::bit_cast<uint32_t>(scaleY)) << 32 |
               std::bit_cast<uint32_t>(scaleX);
    }
    // The same word of two scales stored side by side, x first, read with one load: the bytes
    // of the owner's object from the first scale on.
    static uint64_t adjacentScaleBits(const void* scaleX) {
        static_assert(std::endian::native == std::endian::little, "x is the low half");
        uint64_t word = 0;
        std::memcpy(&word, scaleX, sizeof word);
        return word;
    }
    uint64_t storedScaleBits() const {
        static_assert(offsetof(CSprite, sprScaleY) == offsetof(CSprite, sprScaleX) + sizeof(float));
        return adjacentScaleBits(reinterpret_cast<const char*>(this) +
                                 offsetof(CSprite, sprScaleX));
    }
    // Turned or scaled: decided whenever the angle or a scale changes.
    bool isTransformed() const { return (sprFlags & SPR_TRANSFORMED) != 0; }
    // The scales and the angle, stored as given; only these write them.
    void setTransform(float scaleX, float scaleY, float angle) {
        sprScaleX = scaleX, sprScaleY = scaleY, sprAngle = angle;
        const bool transformed = angle != 0.0f || scaleX != 1.0f || scaleY != 1.0f;
        sprFlags = transformed ? (sprFlags | SPR_TRANSFORMED) : (sprFlags & ~SPR_TRANSFORMED);
    }

    // What a change during the tick, its box and its commit read and write come first, within
    // 80 bytes: two cache lines wherever the sprite's block places it.
    CImageBank* bank = nullptr;
    int32_t sprFlags = 0;
    float sprAngle = 0;  // degrees, [0, 360)
    float sprScaleX = 1, sprScaleY = 1;
    int16_t sprLayer = 0;  // frame layer × 2, plus 1 for ordinary (not background) sprites
    // The committed image, position and box, then the pending ones, each run without a gap in
    // the same order: commitPlace copies one run onto the other.
    int16_t sprImg = 0;
    int32_t sprX = 0, sprY = 0;
    int32_t sprX1 = 0, sprY1 = 0, sprX2 = 0, sprY2 = 0;  // x2 and y2 exclusive
    bool sprCommitQueued = false;                        // filed for the manager's next commit
    int16_t sprImgNew = 0;
    int32_t sprXnew = 0, sprYnew = 0;
    int32_t sprX1new = 0, sprY1new = 0, sprX2new = 0, sprY2new = 0;
    CSprite* objPrev = nullptr;  // towards the back
    CSprite* objNext = nullptr;  // towards the front
    IDrawable* sprRout = nullptr;
    int32_t sprZOrder = 0;
    int32_t sprX1z = -1, sprY1z = -1, sprX2z = 0, sprY2z = 0;  // never displayed: -1
    int32_t sprEffect = 0;
    int32_t sprEffectParam = 1;
    int32_t sprEffectShader = -1;
    int32_t sprBackColor = 0;
    CObject* sprExtraInfo = nullptr;  // the owner, not owned

  private:
    [[gnu::always_inline]] bool setBox(bool spot, bool hasBank) {
        const CImageBank::StoredImage* entry =
            hasBank || bank != nullptr ? bank->storedImage(sprImgNew) : nullptr;
        if (entry == nullptr || entry->image == nullptr) return false;
        saturating::Edges e;
        if (!saturating::boxEdgesFit(sprXnew, sprYnew, spot ? entry->xSpot : 0,
                                     spot ? entry->ySpot : 0, entry->width, entry->height, e))
            return false;
        sprX1new = e.left, sprY1new = e.top, sprX2new = e.right, sprY2new = e.bottom;
        return true;
    }
    void setTransformedBox(int32_t xSpot, int32_t ySpot, int32_t width, int32_t height);
};

inline void CSprite::commitPlace() {
    constexpr size_t kFrom = offsetof(CSprite, sprImgNew), kTo = offsetof(CSprite, sprImg);
    constexpr size_t kBytes = offsetof(CSprite, sprY2new) + sizeof(int32_t) - kFrom;
    static_assert(kBytes == 26 && offsetof(CSprite, sprY2) + sizeof(int32_t) - kTo == kBytes,
                  "each run holds an image, a position and a box, without a gap");
    static_assert(offsetof(CSprite, sprXnew) - kFrom == offsetof(CSprite, sprX) - kTo &&
                      offsetof(CSprite, sprX1new) - kFrom == offsetof(CSprite, sprX1) - kTo,
                  "both runs in the same order");
    constexpr size_t kMove = 16, kSecond = kBytes - kMove;
    auto* bytes = reinterpret_cast<unsigned char*>(this);
    unsigned char first[kMove], second[kMove];
    std::memcpy(first, bytes + kFrom, kMove);
    std::memcpy(second, bytes + kFrom + kSecond, kMove);
    std::memcpy(bytes + kTo, first, kMove);
    std::memcpy(bytes + kTo + kSecond, second, kMove);
}

// The first bytes of a sprite, which hold what the tick reads and writes of it.
inline constexpr size_t kSpriteHotBytes = offsetof(CSprite, objPrev);
static_assert(kSpriteHotBytes <= 80, "the sprite's tick fields fit in two cache lines");
