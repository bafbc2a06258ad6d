/*
 * Reads a size, a mode and a list of images, then at each display either draws the current image
 * into the stencil or ends the masking. The program is built once at creation, and only for the
 * two masking modes. The action changes only the index of the current image, which the next
 * display picks up. A missing renderer, program or image does not fail the creation; the object
 * then just draws no mask.
 */
#include "extensions/stencil/CRunStencilMask.h"

#include <algorithm>

#include "app/CRunApp.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "extensions/CExtParams.h"
#include "extensions/CExtension.h"
#include "graphics/CImage.h"
#include "graphics/CRenderer.h"
#include "graphics/CShader.h"
#include "run/CRun.h"

namespace {

// The textured unit square of the renderer's contract; fragments not more than half opaque
// are discarded, so only the rest reaches the stencil.
constexpr const char* kVertex = R"(#version 300 es
in vec2 position;
uniform mat3 projectionMatrix;
uniform mat3 transformMatrix;
uniform mat3 objectMatrix;
uniform mat3 textureMatrix;
out vec2 texCoord;
void main() {
    vec3 p = projectionMatrix * transformMatrix * objectMatrix * vec3(position, 1.0);
    gl_Position = vec4(p, 1.0);
    texCoord = (textureMatrix * vec3(position, 1.0)).xy;
}
)";
// The version directive has to be the first thing in the source, so the text starts right after
// the opening bracket with no line break. The alpha tested is the texture's multiplied by that of
// blendColor, so an image drawn half transparent is discarded entirely.
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 texCoord;
uniform sampler2D imgTexture;
uniform vec4 blendColor;
out vec4 fragColor;
void main() {
    vec4 c = texture(imgTexture, texCoord) * blendColor;
    if (c.a <= 0.5) discard;
    fragColor = c;
}
)";
// The same program in the older shader language, with attribute and varying in place of in and
// out. A change to one pair has to be made in the other, or devices would mask differently.
constexpr const char* kVertexES2 = R"(attribute vec2 position;
uniform mat3 projectionMatrix;
uniform mat3 transformMatrix;
uniform mat3 objectMatrix;
uniform mat3 textureMatrix;
varying vec2 texCoord;
void main() {
    vec3 p = projectionMatrix * transformMatrix * objectMatrix * vec3(position, 1.0);
    gl_Position = vec4(p, 1.0);
    texCoord = (textureMatrix * vec3(position, 1.0)).xy;
}
)";
constexpr const char* kFragmentES2 = R"(precision mediump float;
varying vec2 texCoord;
uniform sampler2D imgTexture;
uniform vec4 blendColor;
void main() {
    vec4 c = texture2D(imgTexture, texCoord) * blendColor;
    if (c.a <= 0.5) discard;
    gl_FragColor = c;
}
)";

}  // namespace

std::unique_ptr<CRunExtension> CRunStencilMask::make() {
    return std::make_unique<CRunStencilMask>();
}

CRunStencilMask::CRunStencilMask() = default;
CRunStencilMask::~CRunStencilMask() = default;

// The fields are read in the order they are stored, so no read can be moved or dropped without
// shifting those after it.
bool CRunStencilMask::createRunObject(CFile* file, const CCreateObjectInfo&, int) {
    if (file) {
        ho->hoImgWidth = file->readAShort();
        ho->hoImgHeight = file->readAShort();
        stencilMode = file->readAInt();
        const int32_t count = file->readAInt();
        // The count is limited before the loop because images has a fixed size: 100 listed images
        // keep the first 64, and -3 keeps none. Handles beyond the limit are not read.
        numImages = std::clamp(count, 0, MAX_IMAGES);
        if (numImages != count)
            LOG_INFO("Stencil mask: %d images listed, %d kept", count, numImages);
        for (int i = 0; i < numImages; ++i) images[static_cast<size_t>(i)] = file->readAShort();
    }
    ho->loadImageList(images.data(), numImages);
    currentImage = 0;
    // Any other mode only ends the masking and needs no program.
    if (stencilMode != MODE_INSIDE && stencilMode != MODE_OUTSIDE) return true;
    CRunApp* app = ho->getApplication();
    CRenderer* renderer = app ? app->renderer : nullptr;
    if (!renderer) return true;
    shader = std::make_unique<CShader>(renderer);
    const bool es2 = renderer->isES2;
    if (!shader->loadShader("StencilShader", es2 ? kVertexES2 : kVertex,
                            es2 ? kFragmentES2 : kFragment, true, false)) {
        LOG_ERROR("Stencil mask: its program does not build; the object masks nothing");
        // Dropping the failed program leaves shader null, which displayRunObject tests before it
        // draws.
        shader.reset();
    }
    return true;
}

void CRunStencilMask::action(int, CActExtension& act) {
    const int32_t image = act.getParamExpression(rh, 0);
    // With 5 images, 9 chooses index 4 and -1 chooses 0. The test for an empty list is needed
    // because clamp has no defined result when its upper limit is -1.
    if (numImages > 0) currentImage = std::clamp(image, 0, numImages - 1);
}

CValue* CRunStencilMask::expression(int number) {
    // Numbers other than 0 and 1 answer 0.
    const int32_t value = number == 0 ? currentImage : number == 1 ? numImages : 0;
    return &rh->getTempValue(value);
}

// A mode that masks needs an image and its program; without them nothing is masked.
void CRunStencilMask::displayRunObject(CRenderer* renderer) {
    if (!renderer) return;
    if (stencilMode != MODE_INSIDE && stencilMode != MODE_OUTSIDE) {
        renderer->endStencilMask();
        return;
    }
    // With at least one image, currentImage lies between 0 and numImages - 1, so the index below
    // stays inside the array.
    if (!shader || numImages == 0) return;
    CImage* image = ho->getImage(images[static_cast<size_t>(currentImage)]);
    if (!image) return;
    renderer->drawStencilMask(shader.get(), image, ho->getX(), ho->getY(), ho->getWidth(),
                              ho->getHeight(), stencilMode == MODE_INSIDE);
}

void CRunStencilMask::destroyRunObject(bool) {
    // The program is released here without waiting for the destructor; a display after this would
    // find no shader and draw no mask.
    shader.reset();
}
