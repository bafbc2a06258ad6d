// Masking by the stencil of the current target: a mask is drawn into the stencil alone, then
// the stencil test lets later draws through inside or outside it.
#include <GLES3/gl3.h>

#include "graphics/CRenderer.h"
#include "graphics/CShader.h"
#include "graphics/CTexture.h"

void CRenderer::renderImageWithProgram(CShader* program, CTexture* texture, int x, int y, int w,
                                       int h) {
    if (program == nullptr || !countUseAndUpload(texture)) return;
    program->resetCache();
    drawTexturedQuad(
        texture, texture->textureMatrix,
        Mat3f::objectMatrix({static_cast<float>(x), static_cast<float>(y)},
                            {static_cast<float>(w), static_cast<float>(h)}, Vec2f::zero),
        CRect::fromXYWH(x, y, w, h), 0, 0, program);
    // GL keeps the program in use; the next bind of one of ours makes its own current again.
    if (currentShader == program) currentShader = nullptr;
}

void CRenderer::drawStencilMask(CShader* program, CTexture* texture, int x, int y, int w, int h,
                                bool inside) {
    flushBatch();
    stencilMasking = true;
    glEnable(GL_STENCIL_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilMask(0xFF);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    renderImageWithProgram(program, texture, x, y, w, h);
    resetState();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0);
    glStencilFunc(inside ? GL_EQUAL : GL_NOTEQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// The whole stencil is cleared, whatever the clip. The write mask stays open: with the test
// off no draw writes the stencil, and clears reach all of it.
void CRenderer::endStencilMask() {
    flushBatch();
    stencilMasking = false;
    if (clipEnabled) glDisable(GL_SCISSOR_TEST);
    glStencilMask(0xFF);
    glClear(GL_STENCIL_BUFFER_BIT);
    glDisable(GL_STENCIL_TEST);
    if (clipEnabled) glEnable(GL_SCISSOR_TEST);
}
