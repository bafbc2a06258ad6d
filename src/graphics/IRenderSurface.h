#pragma once
// What the renderer needs of the drawable that the platform made: the GL ES context is made
// and owned by the platform, and the renderer reaches it only through this interface.

#include "graphics/RenderTypes.h"

class IRenderSurface {
  public:
    virtual ~IRenderSurface() = default;
    // Makes the surface's GL ES context current on this thread.
    virtual void makeCurrent() = 0;
    // Shows what was drawn into the surface's default framebuffer (buffer swap).
    virtual void present() = 0;
    // The drawable's size in pixels.
    virtual Vec2i size() = 0;
    // True when only an ES 2 context could be made.
    virtual bool isES2() = 0;
    // True when present() leaves the picture in the default framebuffer as it was (a surface
    // with a single buffer), so that the renderer may draw into it and read it back directly.
    virtual bool keepsPictureAfterPresent() { return false; }
};
