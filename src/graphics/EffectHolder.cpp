/*
 * Makes one effect instance on first need and answers later requests from it, replacing it only
 * when another name is asked for.
 */
#include "graphics/EffectHolder.h"

#include "app/CRunApp.h"
#include "graphics/CEffectBank.h"

bool hasEffects(const CRunApp* app) {
    return app && app->effectBank && !app->effectBank->isEmpty();
}

int32_t EffectHolder::byIndex(CRunApp* app, int32_t index, int32_t rgbaCoefficient,
                              std::span<const int32_t> values) {
    if (!hasEffects(app)) return -1;
    // Once an instance is held, the index, coefficient and values are ignored; a different index
    // takes effect only after release().
    if (effect) return effect->getIndexShader();
    effect = std::make_unique<CEffectEx>(app);
    if (!effect->initializeByIndex(index, rgbaCoefficient)) return -1;
    effect->setEffectData(values);
    return effect->getIndexShader();
}

int32_t EffectHolder::byName(CRunApp* app, std::string_view name, int32_t rgbaCoefficient) {
    if (!hasEffects(app)) return -1;
    // An empty name is found in every string, so it keeps the held instance.
    if (effect && effect->getName().find(name) != std::string::npos)
        return effect->getIndexShader();
    effect = std::make_unique<CEffectEx>(app);
    if (!effect->initializeByName(name, rgbaCoefficient)) return -1;
    return effect->getIndexShader();
}
