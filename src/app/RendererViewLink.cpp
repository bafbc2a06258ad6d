/*
 * Passes the view's calls on to the renderer, which must outlive this link.
 */
#include "app/RendererViewLink.h"

#include <climits>

#include "graphics/CRenderer.h"

void RendererViewLink::beginTick() {
    renderer->makeCurrent();
    renderer->setFullViewport();
    renderer->setBlending(true);
}

void RendererViewLink::present() {
    renderer->present();
}

int RendererViewLink::collectPruneCandidates() {
    const size_t count = renderer->collectPruneCandidates();
    // Capped, because a bare cast of a larger count could come out negative.
    return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

void RendererViewLink::pruneTexture() {
    renderer->pruneTexture();
}
