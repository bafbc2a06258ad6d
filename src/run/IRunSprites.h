#pragma once
// The sprite manager as the frame runtime drives it: sprites made, changed, shown, ordered and
// deleted for the objects. This base manages no sprites at all (every sprite asked for is
// null), which is how a frame runs without a display.

#include <cstdint>

class CSprite;
class CObject;
class CRunFrame;
struct CRect;

class IRunSprites {
  public:
    virtual ~IRunSprites() = default;

    virtual void setFrame(CRunFrame* frame) {}
    virtual void winSetColMode(int16_t mode) {}
    virtual CSprite* addSprite(int32_t x, int32_t y, int16_t image, int16_t layer, int32_t zOrder,
                               int32_t backColor, int32_t flags, CObject* object) {
        return nullptr;
    }
    // The object draws the sprite itself.
    virtual CSprite* addOwnerDrawSprite(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                        int16_t layer, int32_t zOrder, int32_t backColor,
                                        int32_t flags, CObject* object, CObject* drawable) {
        return nullptr;
    }
    virtual void modifSpriteEx(CSprite* sprite, int32_t x, int32_t y, int16_t image, float scaleX,
                               float scaleY, bool scaleFlag, float angle, bool rotateFlag) {}
    virtual void modifOwnerDrawSprite(CSprite* sprite, int32_t x1, int32_t y1, int32_t x2,
                                      int32_t y2) {}
    virtual void modifSpriteEffect(CSprite* sprite, int32_t inkEffect, int32_t inkEffectParam,
                                   int32_t effectShader) {}
    virtual void activeSprite(CSprite* sprite, int32_t flags, const CRect* rect) {}
    virtual void showSprite(CSprite* sprite, bool show) {}
    virtual void delSprite(CSprite* sprite) {}
    virtual void delSpriteFast(CSprite* sprite) {}
    virtual void moveSpriteBefore(CSprite* sprite, CSprite* other) {}

    // The sprite's fields the objects read, and its collision flag (answers the previous bit).
    virtual int32_t sprZOrder(const CSprite* sprite) const { return 0; }
    virtual int32_t sprFlags(const CSprite* sprite) const { return 0; }
    virtual int32_t setSpriteColFlag(CSprite* sprite, int32_t colFlag) { return 0; }
};
