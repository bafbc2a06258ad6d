#pragma once
// The renderer's view of one frame layer while its sprites are drawn: the layer's transform
// for the frame window's position and the application's screen transform.

#include "app/CLayer.h"
#include "graphics/IRenderLayer.h"

// The frame window's position and the screen transform, as the frame runtime last set them.
struct SpriteWindow {
    int32_t windowX = 0;
    int32_t windowY = 0;
    CScreenTransform screen;
};

class SpriteLayerView : public IRenderLayer {
  public:
    SpriteLayerView(const CLayer* layer, const SpriteWindow* window)
        : layer(layer), window(window) {}
    Mat3f getTransformMatrix() const override {
        return layer->getTransformMatrix(window->screen, window->windowX, window->windowY);
    }
    CRect getVisibleRect() const override { return layer->visibleRect; }
    const CLayer* getLayer() const { return layer; }

  private:
    const CLayer* layer;
    const SpriteWindow* window;
};
