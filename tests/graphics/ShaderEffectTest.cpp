/*
 * Runs custom shader effects through the renderer: compile one with addShader, select it by index,
 * set its parameters, draw with kInkShader and clear the selection. Parameters go to the selected
 * effect, so selection has to come first. The tests check drawn pixels, the table of effect slots,
 * the texture units and the switches between programs. Two small fragment shaders turn uniform
 * values and textures into colours that can be read back.
 */
#include <GLES3/gl3.h>

#include "RenderFixture.h"
#include "graphics/CShader.h"
#include "graphics/CSprite.h"

namespace {

constexpr uint32_t kRed = 0xFF0000FF;

// The one position attribute serves twice: the matrices, applied from right to left, place it on
// the screen, and textureMatrix turns the same value into a texture coordinate.
const char* const kVertex = R"(#version 300 es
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

// Swaps red and blue of the image, tinted by a parameter; or shows the background under it.
const char* const kSwapFragment = R"(#version 300 es
precision mediump float;
in vec2 texCoord;
uniform sampler2D imgTexture;
uniform sampler2D bckgTexture;
uniform vec4 blendColor;
uniform float fGreen;
uniform int showBackground;
uniform int inkEffect;
out vec4 fragColor;
void main() {
    vec4 c = texture(imgTexture, texCoord);
    if (inkEffect > 13) discard;
    if (showBackground == 1) {
        fragColor = vec4(texture(bckgTexture, texCoord).bgr, 1.0);
    } else {
        fragColor = vec4(c.b, fGreen, c.r, c.a * blendColor.a);
    }
}
)";

// Shows the pixel size uniforms: red 4 × fPixelWidth, green 4 × fPixelHeight.
const char* const kPixelSizeFragment = R"(#version 300 es
precision mediump float;
uniform float fPixelWidth;
uniform float fPixelHeight;
out vec4 fragColor;
void main() {
    fragColor = vec4(4.0 * fPixelWidth, 4.0 * fPixelHeight, 0.0, 1.0);
}
)";

using ShaderEffect = RenderFixture;

TEST_F(ShaderEffect, SelectedEffectDrawsWithItsParameters) {
    const int index = renderer->addShader("swap", kVertex, kSwapFragment,
                                          {"fGreen", "showBackground"}, true, false);
    ASSERT_EQ(index, 0);
    CShader* shader = renderer->effectShaderAt(index);
    // Named parameters take consecutive places from kFirstParameter on, in the order given to
    // addShader. GL answers -1 for a name that the linked program does not use.
    EXPECT_NE(shader->uniforms[CShader::kFirstParameter], -1);
    EXPECT_NE(shader->uniforms[CShader::kFirstParameter + 1], -1);
    PixelTexture image(2, 2, PixelTexture::solid(2, 2, kRed));

    renderer->selectEffectShader(index);
    renderer->setEffectUniformFloat("fGreen", 1.0f);
    renderer->setEffectUniformInt("showBackground", 0);
    // The red image has c.b = 0 and c.r = 1, and fGreen is 1, so the result is (0, 255, 255). The
    // parameter has full alpha, so nothing of the background shows through.
    renderer->renderImage(&image, 0, 0, 8, 8, kInkShader, static_cast<int>(0xFFFFFFFFu));
    renderer->clearEffectShader();
    expectPixel(4, 4, {0, 255, 255, 255});

    // Back to the default program.
    renderer->renderImage(&image, 10, 0, 8, 8, kInkCopy, -1);
    expectPixel(14, 4, {255, 0, 0, 255});
}

TEST_F(ShaderEffect, WithAnEffectPlainInksSendOne) {
    const int index = renderer->addShader("swap", kVertex, kSwapFragment, {}, true, false);
    renderer->selectEffectShader(index);
    CShader* shader = renderer->effectShaderAt(index);
    // A plain ink would normally send its own number, but with an effect the shader receives 1.
    // The call also makes the effect the renderer's current shader.
    renderer->setInkEffect(kInkCopy, -1, shader);
    GLint value = -1;
    glGetUniformiv(shader->program, shader->uniforms[CShader::kInkEffect], &value);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(renderer->currentShader, shader);
    renderer->clearEffectShader();
}

TEST_F(ShaderEffect, ReadsTheBackgroundUnderTheImage) {
    const int index = renderer->addShader("bg", kVertex, kSwapFragment, {}, true, false);
    // This flag makes the renderer supply the screen contents under the image as bckgTexture; the
    // shader shows them only because showBackground is set to 1 below.
    renderer->setShaderUsesBackground(index);
    PixelTexture image(2, 2, PixelTexture::solid(2, 2, kRed));
    renderer->selectEffectShader(index);
    renderer->setEffectUniformInt("showBackground", 1);
    renderer->renderImage(&image, 20, 20, 8, 8, kInkShader, -1);
    renderer->clearEffectShader();
    // Background (200, 100, 50) shown with red and blue exchanged.
    expectPixel(24, 24, {50, 100, 200, 255});
    // After the draw the effect no longer holds a background texture. The plain draw that follows
    // checks that unit 0 was left usable for the image.
    EXPECT_EQ(renderer->effectShaderAt(index)->backgroundTexture, -1);
    // The image texture on unit 0 is still the one drawn next.
    renderer->renderImage(&image, 40, 40, 4, 4, kInkCopy, -1);
    expectPixel(41, 41, {255, 0, 0, 255});
}

// Covers a fragment source that does not compile, an empty vertex source and a bundle name that is
// not found. Failures leave the table at its 50 slots.
TEST_F(ShaderEffect, FailedCompileAnswersMinusOne) {
    EXPECT_EQ(renderer->addShader("broken", kVertex, "not a shader", {}, true, false), -1);
    EXPECT_EQ(renderer->addShader("empty", "", kSwapFragment, {}, true, false), -1);
    EXPECT_EQ(renderer->addShaderFromBundle("missing", {}, true, false), -1);
    EXPECT_EQ(renderer->effectSlotCount(), 50u);
}

// Indices 0 to 49 fill the table, so the 51st effect gets index 50 and adds one slot. Removing the
// selected effect also drops the selection, so the renderer does not keep a pointer to it. The
// freed slot 7 is then used before the table grows again.
TEST_F(ShaderEffect, TableGrowsAndReusesFreedSlots) {
    for (int k = 0; k < 51; ++k) {
        ASSERT_EQ(renderer->addShader("e", kVertex, kSwapFragment, {}, true, false), k);
    }
    EXPECT_EQ(renderer->effectSlotCount(), 51u);
    renderer->selectEffectShader(7);
    renderer->removeShader(7);
    EXPECT_EQ(renderer->effectShader, nullptr);
    EXPECT_EQ(renderer->effectShaderIndex, -1);
    EXPECT_EQ(renderer->addShader("e", kVertex, kSwapFragment, {}, true, false), 7);
    renderer->removeShader(400);  // ignored
    renderer->removeShader(-1);
}

TEST_F(ShaderEffect, SelectionBeyondTheTableKeepsThePrevious) {
    const int index = renderer->addShader("swap", kVertex, kSwapFragment, {}, true, false);
    renderer->selectEffectShader(index);
    // The table has 50 slots, so 50 is the first index beyond it. It is ignored like a negative
    // one, and the earlier selection stays.
    renderer->selectEffectShader(50);
    EXPECT_EQ(renderer->effectShaderIndex, index);
    renderer->selectEffectShader(-3);
    EXPECT_EQ(renderer->effectShaderIndex, index);
    renderer->clearEffectShader();
}

TEST_F(ShaderEffect, SamplerUnitsOutsideOneToSevenAreIgnored) {
    const int index = renderer->addShader("swap", kVertex, kSwapFragment, {}, true, false);
    CShader* shader = renderer->effectShaderAt(index);
    PixelTexture image(2, 2, PixelTexture::solid(2, 2, kRed));
    // Uploading first gives the image a real texture name, which the last check compares.
    image.uploadTexture();
    // Unit 0 belongs to the image being drawn, and extra textures may use units 1 to 7. Unit n is
    // stored at index n - 1, so unit 3 appears at index 2.
    for (int unit : {0, 8, 9}) shader->setSamplerTexture(&image, "bckgTexture", unit);
    EXPECT_FALSE(shader->usesExtraTextures);
    shader->setSamplerTexture(&image, "bckgTexture", 3);
    EXPECT_TRUE(shader->usesExtraTextures);
    EXPECT_EQ(shader->extraTextures[2], image.textureId);
}

TEST_F(ShaderEffect, BackgroundGoesAfterSevenExtraTextures) {
    const int index = renderer->addShader("swap", kVertex, kSwapFragment, {}, true, false);
    renderer->setShaderUsesBackground(index);
    PixelTexture image(2, 2, PixelTexture::solid(2, 2, kRed));
    renderer->selectEffectShader(index);
    // The shader has no sampler of this name, yet each texture is recorded for units 1 to 7. The
    // eighth call is outside the range and changes nothing.
    for (int unit = 1; unit <= 8; ++unit) renderer->setEffectTexture(&image, "unused", unit);
    CShader* shader = renderer->effectShaderAt(index);
    for (uint32_t name : shader->extraTextures) EXPECT_EQ(name, image.textureId);
    renderer->renderImage(&image, 0, 0, 4, 4, kInkShader, -1);
    renderer->clearEffectShader();
    GLint unit = -1;
    glGetUniformiv(shader->program, shader->uniforms[CShader::kBckgTexture], &unit);
    // With units 0 to 7 taken by the image and the extra textures, the background has to go to
    // unit 8.
    EXPECT_EQ(unit, 8);
}

// Setting a uniform switches the program in GL, so the renderer's record of the current program
// must follow. If it still named the gradient program, the second gradient would be drawn with the
// effect. Gradient colours keep blue in the high byte, so 0xFF0000 reads back as (0, 0, 255).
TEST_F(ShaderEffect, UniformSetOnAnotherProgramKeepsDrawingCorrect) {
    const int index = renderer->addShader("swap", kVertex, kSwapFragment, {}, true, false);
    PixelTexture image(2, 2, PixelTexture::solid(2, 2, kRed));
    renderer->selectEffectShader(index);
    GradientColor blue(0xFF0000);
    renderer->renderGradient(blue, 0, 0, 4, 4, kInkCopy, -1);  // the gradient program is current
    renderer->setEffectUniformFloat("fGreen", 0.0f);           // makes the effect current in GL
    renderer->clearEffectShader();
    GradientColor again(0xFF0000);
    renderer->renderGradient(again, 10, 0, 4, 4, kInkCopy, -1);
    expectPixel(11, 1, {0, 0, 255, 255});
}

// One program drawing pictures of several sizes in turn: each draw sees its own size, also
// after the uniform was set by name.
TEST_F(ShaderEffect, PixelSizeFollowsEachDraw) {
    // The shader shows four times one divided by the size: 4 / 16 gives 64 and 4 / 8 gives 128. A
    // size of 4 gives 1.0, which reads as 255.
    const int index = renderer->addShader("size", kVertex, kPixelSizeFragment, {}, true, false);
    ASSERT_NE(index, -1);
    PixelTexture image(2, 2, PixelTexture::solid(2, 2, kRed));
    const struct {
        int w, h;
        bool setByName;
        Rgba expected;
    } cases[] = {
        {16, 8, false, {64, 128, 0, 255}}, {4, 4, false, {255, 255, 0, 255}},
        {16, 8, false, {64, 128, 0, 255}}, {16, 8, true, {64, 128, 0, 255}},
        {0, 4, false, {0, 255, 0, 255}},  // no size: 0, not a division by zero
    };
    int x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(x / 8);
        renderer->selectEffectShader(index);
        // Writes a wrong value by name just before the size is set. The previous case had the same
        // 16 x 8 size, so a size remembered as already sent would leave this zero in place and red
        // would read 0.
        if (c.setByName) renderer->setEffectUniformFloat("fPixelWidth", 0.0f);
        setEffectPixelSize(*renderer, c.w, c.h);
        renderer->renderImage(&image, x, 0, 4, 4, kInkShader, -1);
        renderer->clearEffectShader();
        expectPixel(x + 1, 1, c.expected);
        // Squares are 4 wide and start 8 apart, so no case draws over another; x / 8 in the trace
        // is the case's index.
        x += 8;
    }
}

}  // namespace
