/*
 * Gives one holder its own copy of a bank effect, has the renderer build the program and sends the
 * parameter values to it as uniforms and textures. copyFrom fills the fields from the bank's
 * CEffect, then calls initializeShader, which keeps the program's number in indexShader; -1 there
 * means no program, and updateShader, setParamValue and setParamAt then return false. Values live
 * in eParams, so updateShader can send them again later. Uniform and texture calls sit between
 * selectEffectShader and clearEffectShader. Images are named by handle in the application's image
 * bank and given back by the destructor.
 */
#include "graphics/CEffectEx.h"

#include <bit>

#include "app/CRunApp.h"
#include "graphics/CEffectBank.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "graphics/CRenderer.h"

namespace {

constexpr int32_t kBackgroundOptions = 0xF;  // options bits 0-3: the effect reads the background

CImageBank* imageBankOf(CRunApp* app) {
    return app ? app->imageBank.get() : nullptr;
}

// The lowest byte becomes the first component: 0x80FF4000 gives 0/255 = 0, 64/255 = 0.25, 255/255
// = 1 and 128/255 = 0.50.
void setColourUniform(CRenderer& renderer, const CEffectParam& p) {
    const auto v = static_cast<uint32_t>(p.nValue);
    const auto channel = [v](int shift) { return static_cast<float>((v >> shift) & 255) / 255.0f; };
    renderer.setEffectUniformVec4(p.name, channel(0), channel(8), channel(16), channel(24));
}

}  // namespace

CEffectEx::CEffectEx(CRunApp* application) : app(application) {}

CEffectEx::~CEffectEx() {
    (void)destroyShader();
    // A handle of -1 marks an image parameter that holds no image, so there is nothing to give
    // back for it.
    if (CImageBank* bank = imageBankOf(app))
        for (const auto& p : eParams)
            if (p.nValueType == CEffectParam::TYPE_IMAGE && p.img_handle != -1)
                bank->delImage(p.img_handle);
}

bool CEffectEx::initializeByIndex(int32_t index, int32_t rgbaCoefficient) {
    const CEffectBank* bank = app ? app->effectBank.get() : nullptr;
    // Without an application or a bank a null effect is passed on, and copyFrom returns false
    // before it changes a field.
    return copyFrom(bank ? bank->getEffectFromIndex(index) : nullptr, rgbaCoefficient);
}

bool CEffectEx::initializeByName(std::string_view effectName, int32_t rgbaCoefficient) {
    const CEffectBank* bank = app ? app->effectBank.get() : nullptr;
    return copyFrom(bank ? bank->getEffectByName(effectName) : nullptr, rgbaCoefficient);
}

bool CEffectEx::copyFrom(CEffect* effect, int32_t rgbaCoefficient) {
    if (!effect) return false;
    handle = effect->handle;
    blendColor = rgbaCoefficient;
    name = effect->name;
    vertexData = effect->vertexData;
    fragData = effect->fragData;
    nParams = effect->nParams;
    eParams = effect->copyParams();
    // Must be set before initializeShader, which reads it to tell the renderer about the new
    // program.
    useBackground = (effect->options & kBackgroundOptions) != 0;
    // The flag sits on the bank's shared effect, so after one failed build later holders do not
    // try again. The test comes after the copying: such a holder still has its name and
    // parameters, though the result is false.
    if (effect->noProgram) return false;
    if (initializeShader()) return true;
    // The renderer has reported why; without a renderer nothing was tried.
    if (CRenderer::getRenderer()) effect->noProgram = true;
    return false;
}

bool CEffectEx::initializeShader() {
    CRenderer* renderer = CRenderer::getRenderer();
    if (!renderer) return false;
    std::vector<std::string> names;
    for (const auto& p : eParams) names.push_back(p.name);
    // A repeated call replaces the program. The old one has to go first, because the next
    // statement overwrites its number, with -1 if the build fails.
    if (indexShader != -1) renderer->removeShader(indexShader);
    indexShader = renderer->addShader(name, vertexData, fragData, names, true, false);
    if (indexShader != -1 && useBackground) renderer->setShaderUsesBackground(indexShader);
    return indexShader != -1;
}

void CEffectEx::setEffectData(std::span<const int32_t> values) {
    if (values.empty()) return;
    // The shorter list decides: with three parameters and two values, the third parameter keeps
    // what it had; surplus values are ignored.
    for (size_t i = 0; i < eParams.size() && i < values.size(); ++i) {
        CEffectParam& p = eParams[i];
        if (p.nValueType == CEffectParam::TYPE_FLOAT) {
            // The integer carries the float's bits, not its number: 0x3F800000 becomes 1.0, where
            // a plain cast would give 1065353216.
            p.fValue = std::bit_cast<float>(values[i]);
        } else if (p.nValueType == CEffectParam::TYPE_IMAGE) {
            // Keeps the low 16 bits as a signed number, so 0x0000FFFF becomes -1, no image.
            p.img_handle = static_cast<int16_t>(values[i]);
            if (p.img_handle != -1) {
                hasExtras = true;
                if (CImageBank* bank = imageBankOf(app)) bank->loadImageByHandle(p.img_handle);
            }
        } else {
            p.nValue = values[i];
        }
    }
    (void)updateShader();
}

// The caller must have selected the effect's program, and clears it afterwards.
void CEffectEx::bindImages(bool load) {
    CRenderer* renderer = CRenderer::getRenderer();
    CImageBank* bank = imageBankOf(app);
    if (!renderer || !bank) return;
    // Units count the images actually bound, not the parameter positions: if the second of three
    // images is absent, the first gets unit 1 and the third unit 2.
    int unit = 1;
    for (const auto& p : eParams) {
        if (p.nValueType != CEffectParam::TYPE_IMAGE || p.img_handle == -1) continue;
        CImage* image = bank->getImageFromHandle(p.img_handle);
        if (!image && load) {
            bank->loadImageByHandle(p.img_handle);
            image = bank->getImageFromHandle(p.img_handle);
        }
        if (!image) continue;
        image->updateTextureMode(CTexture::kWrapRepeat);
        renderer->setEffectTexture(image, p.name, unit++);
    }
}

// An effect without parameters also gives false, so that result does not prove that the program is
// missing.
bool CEffectEx::updateShader() {
    CRenderer* renderer = CRenderer::getRenderer();
    if (eParams.empty() || indexShader == -1 || !renderer) return false;
    renderer->selectEffectShader(indexShader);
    for (const auto& p : eParams) {
        if (p.nValueType == CEffectParam::TYPE_FLOAT)
            renderer->setEffectUniformFloat(p.name, p.fValue);
        else if (p.nValueType == CEffectParam::TYPE_COLOR)
            setColourUniform(*renderer, p);
        else if (p.nValueType != CEffectParam::TYPE_IMAGE)
            renderer->setEffectUniformInt(p.name, p.nValue);
    }
    // The loop passes over image parameters; they are bound here, while the program is still
    // selected.
    bindImages(true);
    renderer->clearEffectShader();
    return true;
}

bool CEffectEx::refreshParamSurface() {
    CRenderer* renderer = CRenderer::getRenderer();
    // hasExtras becomes true once setEffectData or setParamAt has given an image, so effects with
    // plain values skip the program switch.
    if (eParams.empty() || indexShader == -1 || !hasExtras || !renderer) return false;
    renderer->selectEffectShader(indexShader);
    bindImages(false);
    renderer->clearEffectShader();
    return true;
}

bool CEffectEx::setParamValue(int32_t index, int32_t intValue, double doubleValue) {
    CRenderer* renderer = CRenderer::getRenderer();
    if (!validIndex(index) || indexShader == -1 || !renderer) return false;
    // validIndex tests against nParams, so this access relies on copyParams having supplied that
    // many entries.
    CEffectParam& p = eParams[static_cast<size_t>(index)];
    renderer->selectEffectShader(indexShader);
    if (p.nValueType == CEffectParam::TYPE_COLOR) {
        p.nValue = intValue;
        setColourUniform(*renderer, p);
    } else if (p.nValueType == CEffectParam::TYPE_FLOAT) {
        // The value is stored as well as sent; otherwise the next updateShader would put the old
        // one back.
        p.fValue = static_cast<float>(doubleValue);
        renderer->setEffectUniformFloat(p.name, p.fValue);
    } else {
        p.nValue = intValue;
        renderer->setEffectUniformInt(p.name, p.nValue);
    }
    renderer->clearEffectShader();
    return true;
}

// The images are bound again together, so each image parameter keeps the unit updateShader
// gives it (a second image parameter does not take the first one's unit).
bool CEffectEx::setParamAt(int32_t index, int16_t imageHandle) {
    CRenderer* renderer = CRenderer::getRenderer();
    CImageBank* bank = imageBankOf(app);
    if (!validIndex(index) || indexShader == -1 || !renderer || !bank) return false;
    CEffectParam& p = eParams[static_cast<size_t>(index)];
    if (p.nValueType != CEffectParam::TYPE_IMAGE) return false;
    // The old handle is given back before it is overwritten, since nothing else here remembers it.
    if (p.img_handle != -1) bank->removeImageByHandle(p.img_handle);
    p.img_handle = imageHandle;
    hasExtras = true;
    // The image must be in the bank by now, because bindImages(false) skips absent ones.
    if (!bank->getImageFromHandle(imageHandle)) bank->loadImageByHandle(imageHandle);
    renderer->selectEffectShader(indexShader);
    bindImages(false);
    renderer->clearEffectShader();
    return true;
}

int32_t CEffectEx::getParamType(int32_t index) const {
    return validIndex(index) ? eParams[static_cast<size_t>(index)].nValueType : -1;
}

// Reads the integer field whatever the type; setEffectData and setParamValue put a float in fValue
// instead. A result of -1 can be a stored value as well as a bad index.
int32_t CEffectEx::getParamInt(int32_t index) const {
    return validIndex(index) ? eParams[static_cast<size_t>(index)].nValue : -1;
}

float CEffectEx::getParamFloat(int32_t index) const {
    return validIndex(index) ? eParams[static_cast<size_t>(index)].fValue : -1.0f;
}

// An empty text is contained in every name, so it gives 0 if there is a parameter at all.
int32_t CEffectEx::getParamIndex(std::string_view text) const {
    for (size_t i = 0; i < eParams.size(); ++i)
        if (eParams[i].name.find(text) != std::string::npos) return static_cast<int32_t>(i);
    return -1;
}

// The number is reset even without a renderer, so a second call, such as the destructor's after an
// explicit removal, does nothing and returns false.
bool CEffectEx::removeShader() {
    if (indexShader == -1) return false;
    if (CRenderer* renderer = CRenderer::getRenderer()) renderer->removeShader(indexShader);
    indexShader = -1;
    return true;
}
