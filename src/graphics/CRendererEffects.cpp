// The renderer's table of effect programs and the ink word.
#include <GLES3/gl3.h>

#include "graphics/CQuadBatch.h"
#include "graphics/CRenderer.h"
#include "graphics/CShader.h"
#include "graphics/CTexture.h"

namespace {

// A 0xAARRGGBB coefficient as a colour.
ColorRGBA coefficientColour(int32_t parameter) {
    // The unsigned copy makes the shift by 24 yield 0 to 255 even when the top bit is set. For
    // example, 0x80FF0000 becomes red 1, green 0, blue 0 and alpha 128/255, about 0.502.
    const auto p = static_cast<uint32_t>(parameter);
    return {static_cast<float>((p >> 16) & 0xFF) / 255.0f,
            static_cast<float>((p >> 8) & 0xFF) / 255.0f, static_cast<float>(p & 0xFF) / 255.0f,
            static_cast<float>(p >> 24) / 255.0f};
}

}  // namespace

// Splits the ink word into an effect number and a blend colour. The shader ink and the
// kInkRGBACoeff flag make the parameter a packed colour; otherwise it is a transparency applied to
// white.
CRenderer::Ink CRenderer::resolveInk(int inkEffect, int inkEffectParam) {
    const int ink = inkEffect & kInkEffectMask;
    if (ink == kInkShader) return {1, coefficientColour(inkEffectParam)};
    // With a packed colour, inks 0 and 1 both become 1, while higher inks keep their number.
    if ((inkEffect & kInkRGBACoeff) != 0)
        return {ink > 1 ? ink : 1, coefficientColour(inkEffectParam)};
    // The parameter counts transparency in 128ths: 0 gives alpha 1, 64 gives 0.5 and 128 gives 0.
    // The value -1 is set apart as opaque, since the formula would turn it into slightly more than
    // 1.
    const float alpha =
        inkEffectParam == -1 ? 1.0f : 1.0f - static_cast<float>(inkEffectParam) / 128.0f;
    return {ink, {1, 1, 1, alpha}};
}

// Sets the ink on the given effect, or on the default program when the effect is null. With
// neither, the pending batch has been flushed but no ink is set.
void CRenderer::setInkEffect(int inkEffect, int inkEffectParam, CShader* effect) {
    flushBatch();
    Ink ink = resolveInk(inkEffect, inkEffectParam);
    CShader* program = effect;
    if (program != nullptr) {
        // A given effect never receives ink 0: anything below 2 reaches it as 1.
        if (ink.value < 2) ink.value = 1;
    } else {
        program = defaultProgram();
        if (program == nullptr) return;
    }
    // The bind has to come first, because glUniform calls write to whichever program is current.
    program->bindShader();
    program->setInkEffect(ink.value);
    program->setBlendColor(ink.colour.r, ink.colour.g, ink.colour.b, ink.colour.a);
}

// The family's program answers the ink without branching on it: copy when the colour leaves
// the texture as it is, blend for any other colour (add and subtract differ only in the blend
// state), and invert, bitwise and mono apart.
bool CRenderer::batchInk(const CTexture* texture, int inkEffect, int inkEffectParam) {
    const Ink ink = resolveInk(inkEffect, inkEffectParam);
    int family = kBlendInk;
    switch (ink.value) {
        case kInkInvert:
            family = kInvertInk;
            break;
        case kInkXor:
        case kInkAnd:
        case kInkOr:
            family = kBitwiseInk;
            break;
        case kInkMono:
            family = kMonoInk;
            break;
        default:
            // A parameter of -1 or 0 gives opaque white and picks the copy program; 64 gives alpha
            // 0.5 and stays with the blend program.
            if (ink.colour == ColorRGBA{1, 1, 1, 1}) family = kCopyInk;
            break;
    }
    CShader* program = inkProgram(family);
    if (program == nullptr) return false;
    setInkBlend(ink.value);
    // One program serves xor, and and or, so the key must carry the ink number for that family;
    // for the others it holds 0.
    const CQuadBatch::Key key{program,
                              texture->textureId,
                              family == kBitwiseInk ? ink.value : 0,
                              ink.colour,
                              currentTarget.projectionMatrix,
                              currentTarget.transformMatrix};
    // A change of program, texture, colour or target matrix ends the pending batch; with an equal
    // key the next quads join it.
    if (!batch->empty() && !(batch->key() == key)) flushBatch();
    if (batch->empty()) batch->start(key);
    return true;
}

// Returns the slot index that the other effect calls take, or -1 when loading fails, in which case
// the unique_ptr destroys the half-built shader.
int CRenderer::addShader(const std::string& name, const std::string& vertexSource,
                         const std::string& fragmentSource,
                         const std::vector<std::string>& parameterNames, bool usesTexture,
                         bool usesColorMatrix) {
    // Loading makes another program current in GL, so pending quads are drawn before it.
    flushBatch();
    auto shader = std::make_unique<CShader>(this);
    if (!shader->loadShader(name, vertexSource, fragmentSource, usesTexture, usesColorMatrix))
        return -1;
    shader->setParameterNames(parameterNames);
    return placeEffectShader(std::move(shader));
}

int CRenderer::addShaderFromBundle(const std::string& name,
                                   const std::vector<std::string>& parameterNames, bool usesTexture,
                                   bool usesColorMatrix) {
    flushBatch();
    auto shader = std::make_unique<CShader>(this);
    const std::filesystem::path folder = isES2 ? shaderFolder / "es100" : shaderFolder;
    if (!shader->loadShaderFromBundle(folder, name, usesTexture, usesColorMatrix)) return -1;
    shader->setParameterNames(parameterNames);
    return placeEffectShader(std::move(shader));
}

// The lowest empty slot while there are free ones, otherwise a new slot at the end.
int CRenderer::placeEffectShader(std::unique_ptr<CShader> shader) {
    // freeEffectSlots must equal the number of empty entries: at 0 the search is skipped and the
    // table grows.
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

// Null stands both for an index out of range and for a slot emptied by removeShader.
CShader* CRenderer::effectShaderAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= effectShaders.size()) return nullptr;
    return effectShaders[static_cast<size_t>(index)].get();
}

// Empties the slot without moving the others, so indices handed out earlier stay valid. A second
// removal of the same index finds null and returns before the free count could rise twice.
void CRenderer::removeShader(int index) {
    CShader* shader = effectShaderAt(index);
    if (shader == nullptr) return;
    flushBatch();
    // The raw pointers are cleared before the reset below destroys the object they name.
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
    // An index out of range keeps the previous selection, while an emptied slot stores its index
    // with a null shader.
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
    // Queued quads must be drawn with the old value, so the batch goes out before the uniform
    // changes. With no effect selected the value is dropped.
    flushBatch();
    if (effectShader != nullptr) effectShader->setVariableInt(uniformName, value);
}

void CRenderer::setEffectUniformFloat(const std::string& uniformName, float value) {
    flushBatch();
    if (effectShader != nullptr) effectShader->setVariableFloat(uniformName, value);
}

void CRenderer::setEffectUniformVec4(const std::string& uniformName, float x, float y, float z,
                                     float w) {
    flushBatch();
    if (effectShader != nullptr) effectShader->setVariableVec4(uniformName, x, y, z, w);
}

void CRenderer::setEffectTexture(CTexture* texture, const std::string& uniformName, int unit) {
    if (texture == nullptr || effectShader == nullptr) return;
    flushBatch();
    // The shader stores the texture's GL name, so a texture without one is uploaded now; if that
    // fails, the sampler stays as it was.
    if (!texture->hasTexture() && !countUseAndUpload(texture)) return;
    effectShader->setSamplerTexture(texture, uniformName, unit);
}

void CRenderer::setShaderUsesBackground(int index) {
    if (CShader* shader = effectShaderAt(index)) shader->setUsesBackground();
}
