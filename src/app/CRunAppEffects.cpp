// The shader effects the application makes at a frame's start and releases at its end, and
// the transition manager its fades ask.

#include "app/CLayer.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "graphics/CRenderer.h"
#include "graphics/CTransitionManager.h"

void CRunApp::createLayerEffects(CRunFrame& frame) {
    for (const auto& layer : frame.layers)
        if ((layer->effect & 0xFFFF) == kInkShader) layer->checkOrCreateEffectIfNeeded(this);
}

// Every instance goes, whatever the ink says now: an event may have changed the ink after
// the effect was made, and its program would otherwise outlive the frame.
void CRunApp::releaseFrameEffects(CRunFrame& frame) {
    frame.effectEx.release();
    frame.frameInkEffectShader = -1;
    for (const auto& layer : frame.layers) {
        layer->effectEx.release();
        layer->effectShader = -1;
    }
}

CTransitionManager& CRunApp::getTransitionManager() {
    if (!transitionManager) transitionManager = std::make_unique<CTransitionManager>(this);
    return *transitionManager;
}
