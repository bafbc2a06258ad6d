#pragma once
// Gives the run view the one renderer: the start of every tick on the main framebuffer, the
// buffer swap at its end, and the texture pruning of the cleaning timers.

#include "app/CRunView.h"

class CRenderer;

class RendererViewLink : public IViewRenderer {
  public:
    explicit RendererViewLink(CRenderer& renderer) : renderer(&renderer) {}

    void beginTick() override;
    void present() override;
    int collectPruneCandidates() override;
    void pruneTexture() override;

  private:
    CRenderer* renderer;  // not owned
};
