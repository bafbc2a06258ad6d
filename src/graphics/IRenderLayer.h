#pragma once
// What the renderer reads of the layer whose sprites are being drawn: its display transform
// and the part of it that is on screen.

#include "graphics/RenderTypes.h"

class IRenderLayer {
  public:
    virtual ~IRenderLayer() = default;
    virtual Mat3f getTransformMatrix() const = 0;
    // The layer's rectangle that is on screen, in the layer's coordinates.
    virtual CRect getVisibleRect() const = 0;
};
