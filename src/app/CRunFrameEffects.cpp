// The shader effects of a frame and of its layers: one instance each, made from the effect
// bank when first needed and released by the application when the frame ends.

#include "app/CLayer.h"
#include "app/CRunFrame.h"

namespace {
int32_t asParameter(uint32_t effectParam) {
    return static_cast<int32_t>(effectParam);
}
}  // namespace

void CRunFrame::createeffect() {
    frameInkEffectShader = checkOrCreateEffectIfNeeded(app);
}

int32_t CRunFrame::checkOrCreateEffectIfNeeded(CRunApp* application) {
    return effectEx.byIndex(application, effectIndex, asParameter(effectParam), effectData);
}

int32_t CRunFrame::checkOrCreateEffectIfNeeded(CRunApp* application, std::string_view name) {
    return effectEx.byName(application, name, asParameter(effectParam));
}

int32_t CRunFrame::checkOrCreateEffectIfNeededByName(std::string_view name, int32_t parameter) {
    return effectEx.byName(app, name, parameter);
}

int32_t CLayer::checkOrCreateEffectIfNeeded(CRunApp* application) {
    effectShader = effectEx.byIndex(application, effectIndex, asParameter(effectParam), effectData);
    return effectShader;
}

int32_t CLayer::checkOrCreateEffectIfNeeded(CRunApp* application, std::string_view name) {
    effectShader = effectEx.byName(application, name, asParameter(effectParam));
    return effectShader;
}

int32_t CLayer::checkOrCreateEffectIfNeededByIndex(int32_t index, int32_t parameter) {
    return effectEx.byIndex(frame ? frame->app : nullptr, index, parameter, effectData);
}

int32_t CLayer::checkOrCreateEffectIfNeededByName(std::string_view name, int32_t parameter) {
    return effectEx.byName(frame ? frame->app : nullptr, name, parameter);
}
