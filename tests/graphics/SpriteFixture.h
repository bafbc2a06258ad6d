#pragma once
// A sprite manager over an application's image bank and a frame of layers, with images drawn
// from text pictures.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MaskFixture.h"
#include "app/CRunFrame.h"
#include "graphics/CSpriteGen.h"
#include "graphics/IDrawable.h"

namespace spritefixture {

// A picture whose '#' pixels take the colour (bytes R, G, B), the others transparent.
inline std::unique_ptr<CImage> colourImage(const std::vector<std::string>& rows, uint8_t r,
                                           uint8_t g, uint8_t b) {
    auto image = maskfixture::pictureImage(rows);
    auto px = image->mutablePixels();
    for (size_t at = 0; at + 3 < px.size(); at += 4)
        if (px[at + 3] != 0) px[at] = r, px[at + 1] = g, px[at + 2] = b;
    return image;
}

// An owner that records its calls and answers a mask of its own.
class RecordingDrawable : public IDrawable {
  public:
    void spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank*, int x, int y) override {
        ++draws;
        lastX = x, lastY = y;
        if (onDraw) onDraw(renderer, sprite, x, y);
    }
    void spriteKill(CSprite*) override { ++kills; }
    CMask* spriteGetMask() override { return mask.get(); }

    int draws = 0, kills = 0, lastX = 0, lastY = 0;
    std::unique_ptr<CMask> mask;
    std::function<void(CRenderer*, CSprite*, int, int)> onDraw;
};

class SpriteFixture {
  public:
    explicit SpriteFixture(int layers = 4) : frame(&app.app) {
        for (int i = 0; i < layers; ++i) frame.layers.push_back(std::make_unique<CLayer>(&frame));
        frame.nLayers = layers;
        gen.setFrame(&frame);
        gen.winSetColMode(1);
    }

    int16_t addImage(const std::vector<std::string>& rows, int16_t xSpot = 0, int16_t ySpot = 0) {
        auto image = maskfixture::pictureImage(rows);
        return bank().addImage(*image, xSpot, ySpot, 0, 0, 1);
    }
    int16_t addImage(CImage& image, int16_t xSpot = 0, int16_t ySpot = 0) {
        return bank().addImage(image, xSpot, ySpot, 0, 0, 1);
    }
    CImageBank& bank() { return *app.app.imageBank; }
    CSprite* add(int x, int y, int16_t image, int16_t layer, int z,
                 int flags = CSprite::SPR_COLLIDES) {
        return gen.addSprite(x, y, image, layer, z, 0, flags, nullptr);
    }
    // The list from back to front.
    std::vector<CSprite*> order() const {
        std::vector<CSprite*> list;
        for (CSprite* s = gen.firstSprite; s != nullptr; s = s->objNext) list.push_back(s);
        return list;
    }
    std::vector<int> zOrders() const {
        std::vector<int> list;
        for (CSprite* s = gen.firstSprite; s != nullptr; s = s->objNext)
            list.push_back(s->sprZOrder);
        return list;
    }

    maskfixture::MaskApp app;
    CRunFrame frame;
    CSpriteGen gen{app.app.imageBank.get(), &app.app};
};

}  // namespace spritefixture
