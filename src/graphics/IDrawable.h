#pragma once
// The protocol of owner-drawn sprites: the owner draws itself, hears of its sprite's death and
// answers its collision mask.

class CImageBank;
class CMask;
class CRenderer;
class CSprite;

class IDrawable {
  public:
    virtual ~IDrawable() = default;
    // Draws the owner with its top-left at (x, y), the sprite's committed box's top-left.
    virtual void spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank* bank, int x,
                            int y) = 0;
    // The sprite is being killed.
    virtual void spriteKill(CSprite* sprite) = 0;
    // The owner's collision mask, or null.
    virtual CMask* spriteGetMask() = 0;
};
