#pragma once
// The one shader-effect instance a holder keeps (the frame, a layer, an object, an object
// definition, a pasted backdrop): made on first need from the effect bank, by bank index or
// by name, and released with the holder.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "graphics/CEffectEx.h"

class CRunApp;

class EffectHolder {
  public:
    // The instance's program index. With no instance yet, a new one is made from bank effect
    // `index` with the RGBA coefficient and, when it has a program, given the stored values.
    // -1 when the application has no effects or the effect has no program; a failed instance
    // is kept, so that it is not built (and reported) again.
    int32_t byIndex(CRunApp* app, int32_t index, int32_t rgbaCoefficient,
                    std::span<const int32_t> values);
    // The instance's program index when its name contains `name`; otherwise the instance is
    // replaced by a new one made from the first bank effect whose name contains `name`, with
    // the bank's parameter values. -1 when there is no such effect or no program.
    int32_t byName(CRunApp* app, std::string_view name, int32_t rgbaCoefficient);
    // Removes the program and gives back the images the parameters hold.
    void release() { effect.reset(); }

    CEffectEx* get() const { return effect.get(); }
    explicit operator bool() const { return effect != nullptr; }
    int32_t getIndexShader() const { return effect ? effect->getIndexShader() : -1; }

  private:
    std::unique_ptr<CEffectEx> effect;
};

// Whether the application has a non-empty effect bank.
bool hasEffects(const CRunApp* app);
