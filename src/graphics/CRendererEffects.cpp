// The renderer's table of effect programs and the ink word.
#include <GLES3/gl3.h>

#include "graphics/CRenderer.h"
#include "graphics/CShader.h"
#include "graphics/CTexture.h"

namespace {

// A 0xAARRGGBB coefficient as a colour.
ColorRGBA coefficientColour(int32_t parameter) {
    const auto p = static_cast<uint32_t>(parameter);
    return {static_cast<float>((p >> 16) & 0xFF) / 255.0f,
            static_cast<float>((p >> 8) & 0xFF) / 255.0f, static_cast<float>(p & 0xFF) / 255.0f,
            static_cast<float>(p >> 24) / 255.0f};
}

}  // namespace

void CRenderer::setInkEffect(int inkEffect, int inkEffectParam, CShader* effect) {
    const int ink = inkEffect & kInkEffectMask;
    int value = ink;
    ColorRGBA colour;
    if (ink == kInkShader) {
        value = 1;
        colour = coefficientColour(inkEffectParam);
    } else if ((inkEffect & kInkRGBACoeff) != 0) {
        value = ink > 1 ? ink : 1;
        colour = coefficientColour(inkEffectParam);
    } else {
        const float alpha =
            inkEffectParam == -1 ? 1.0f : 1.0f - static_cast<float>(inkEffectParam) / 128.0f;
        colour = {1, 1, 1, alpha};
    }
    CShader* program = defaultShader.get();
    if (effect != nullptr) {
        program = effect;
        if (value < 2) value = 1;
    }
    program->bindShader();
    program->setInkEffect(value);
    program->setBlendColor(colour.r, colour.g, colour.b, colour.a);
}

int CRenderer::addShader(const std::string& name, const std::string& vertexSource,
                         const std::string& fragmentSource,
                         const std::vector<std::string>& parameterNames, bool usesTexture,
                         bool usesColorMatrix) {
    auto shader = std::make_unique<CShader>(this);
    if (!shader->loadShader(name, vertexSource, fragmentSource, usesTexture, usesColorMatrix))
        return -1;
    shader->setParameterNames(parameterNames);
    return placeEffectShader(std::move(shader));
}

int CRenderer::addShaderFromBundle(const std::string& name,
                                   const std::vector<std::string>& parameterNames, bool usesTexture,
                                   bool usesColorMatrix) {
    auto shader = std::make_unique<CShader>(this);
    const std::filesystem::path folder = isES2 ? shaderFolder / "es100" : shaderFolder;
    if (!shader->loadShaderFromBundle(folder, name, usesTexture, usesColorMatrix)) return -1;
    shader->setParameterNames(parameterNames);
    return placeEffectShader(std::move(shader));
}

// The lowest empty slot while there are free ones, otherwise a new slot at the end.
int CRenderer::placeEffectShader(std::unique_ptr<CShader> shader) {
    if (freeEffectSlots > 0) {
        for (size_t k = 0; k < effectShaders.size(); ++k) {
            if (effectShaders[k]) continue;
            effectShaders[k] = std::move(shader);
            --freeEffectSlots;
            return static_cast<int>(k);
        }
    }
    effectShaders.push_back(std::move(shader));
    return static_cast<int>(effectShaders.size() - 1);
}

CShader* CRenderer::effectShaderAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= effectShaders.size()) return nullptr;
    return effectShaders[static_cast<size_t>(index)].get();
}

void CRenderer::removeShader(int index) {
    CShader* shader = effectShaderAt(index);
    if (shader == nullptr) return;
    if (currentShader == shader) currentShader = nullptr;
    if (effectShader == shader) {
        effectShader = nullptr;
        effectShaderIndex = -1;
    }
    shader->deleteProgram();
    effectShaders[static_cast<size_t>(index)].reset();
    ++freeEffectSlots;
}

void CRenderer::selectEffectShader(int index) {
    if (index < 0 || static_cast<size_t>(index) >= effectShaders.size()) return;
    effectShaderIndex = index;
    effectShader = effectShaders[static_cast<size_t>(index)].get();
    if (effectShader != nullptr && effectShader != currentShader) {
        currentShader = effectShader;
        resetState();
    }
}

void CRenderer::clearEffectShader() {
    effectShader = nullptr;
    effectShaderIndex = -1;
}

void CRenderer::setEffectUniformInt(const std::string& uniformName, int value) {
    if (effectShader != nullptr) effectShader->setVariableInt(uniformName, value);
}

void CRenderer::setEffectUniformFloat(const std::string& uniformName, float value) {
    if (effectShader != nullptr) effectShader->setVariableFloat(uniformName, value);
}

void CRenderer::setEffectUniformVec4(const std::string& uniformName, float x, float y, float z,
                                     float w) {
    if (effectShader != nullptr) effectShader->setVariableVec4(uniformName, x, y, z, w);
}

void CRenderer::setEffectTexture(CTexture* texture, const std::string& uniformName, int unit) {
    if (texture == nullptr || effectShader == nullptr) return;
    if (!texture->hasTexture() && !countUseAndUpload(texture)) return;
    effectShader->setSamplerTexture(texture, uniformName, unit);
}

void CRenderer::setShaderUsesBackground(int index) {
    if (CShader* shader = effectShaderAt(index)) shader->setUsesBackground();
}
