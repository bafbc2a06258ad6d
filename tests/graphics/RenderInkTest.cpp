/*
 * Draws a solid image with each ink over a known background and compares the blended pixel, once
 * per shader dialect. The remaining tests call setInkEffect directly and read back program
 * uniforms and GL blend settings. They show what an ink sends, what the next ink must reset and
 * what is skipped because it has not changed.
 */
#include <GLES3/gl3.h>

#include "RenderFixture.h"
#include "graphics/CShader.h"

namespace {

// The test image colour: red 100, green 150, blue 200, opaque; drawn over the background
// (200, 100, 50).
constexpr uint32_t kImage = 0x6496C8FF;

// With kInkRGBACoeff, param is a packed colour: alpha in the top byte, then red, green and blue.
// Without it, kInkBlend takes 64 as half strength and -1 as the full image.
struct InkCase {
    const char* name;
    int ink;
    int param;
    Rgba expected;
};

// blendHalf averages image and background: (100 + 200) / 2 = 150. xorCoefficient combines each
// channel with 0x0F: 0x64 ^ 0x0F = 107. add stops at 255 for 100 + 200. subtract takes the image
// from the background and stops at zero, so only red is left, 200 - 100. The last case keeps only
// the image's red, then mixes at 128 / 255, about half.
const InkCase kInkCases[] = {
    {"copy", kInkCopy, -1, {100, 150, 200, 255}},
    {"imageAlphaFlagIgnored", kInkImageAlpha | kInkCopy, -1, {100, 150, 200, 255}},
    {"blendHalf", kInkBlend, 64, {150, 125, 125, 255}},
    {"blendNone", kInkBlend, -1, {100, 150, 200, 255}},
    {"invert", kInkInvert, -1, {155, 105, 55, 255}},
    {"xorWithWhite", kInkXor, -1, {155, 105, 55, 255}},
    {"xorCoefficient",
     kInkRGBACoeff | kInkXor,
     static_cast<int>(0xFF0F0F0Fu),
     {107, 153, 199, 255}},
    {"andCoefficient", kInkRGBACoeff | kInkAnd, static_cast<int>(0xFF0F0F0Fu), {4, 6, 8, 255}},
    {"orCoefficient", kInkRGBACoeff | kInkOr, static_cast<int>(0xFF0F0F0Fu), {111, 159, 207, 255}},
    {"add", kInkAdd, -1, {255, 250, 250, 255}},
    {"mono", kInkMono, -1, {141, 141, 141, 255}},
    {"subtract", kInkSub, -1, {100, 0, 0, 255}},
    {"coefficientTintsAndFades",
     kInkRGBACoeff | kInkBlend,
     static_cast<int>(0x80FF0000u),
     {150, 50, 25, 255}},
};

// Each ink over the known background, in both shader dialects.
class RenderInk : public RenderFixture, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override { open(GetParam()); }
};

TEST_P(RenderInk, EachEffectOverKnownBackground) {
    PixelTexture image(2, 2, PixelTexture::solid(2, 2, kImage));
    for (const InkCase& c : kInkCases) {
        SCOPED_TRACE(c.name);
        // Clearing for each ink keeps one result from becoming the background of the next.
        renderer->clearToBackground(kBackgroundBGR);
        renderer->renderImage(&image, 8, 8, 16, 16, c.ink, c.param);
        expectPixel(16, 16, c.expected);
        expectPixel(30, 30, {200, 100, 50, 255});
    }
}

INSTANTIATE_TEST_SUITE_P(Dialects, RenderInk, ::testing::Values(false, true), [](const auto& info) {
    return info.param ? std::string("ES2") : std::string("ES3");
});

using RenderInkWord = RenderFixture;

// A name the program lacks gives location -1; the query then fails and leaves -99, which no test
// expects.
int uniformInt(CShader* shader, const char* name) {
    GLint value = -99;
    glGetUniformiv(shader->program, glGetUniformLocation(shader->program, name), &value);
    return value;
}

std::array<float, 4> uniformVec4(CShader* shader, const char* name) {
    std::array<float, 4> v{};
    glGetUniformfv(shader->program, glGetUniformLocation(shader->program, name), v.data());
    return v;
}

TEST_F(RenderInkWord, CoefficientSendsEffectAndColour) {
    CShader* program = renderer->defaultProgram();
    renderer->setInkEffect(kInkRGBACoeff | kInkXor, static_cast<int>(0x80FF0000u), nullptr);
    EXPECT_EQ(uniformInt(program, "inkEffect"), 3);
    const auto colour = uniformVec4(program, "blendColor");
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_FLOAT_EQ(colour[1], 0.0f);
    EXPECT_FLOAT_EQ(colour[2], 0.0f);
    EXPECT_FLOAT_EQ(colour[3], 128.0f / 255.0f);

    renderer->setInkEffect(kInkShader, static_cast<int>(0x80FF0000u), nullptr);
    EXPECT_EQ(uniformInt(program, "inkEffect"), 1);

    // Without the coefficient flag, 64 becomes alpha 64 / 128 = 0.5.
    renderer->setInkEffect(kInkBlend, 64, nullptr);
    EXPECT_FLOAT_EQ(uniformVec4(program, "blendColor")[3], 0.5f);
}

TEST_F(RenderInkWord, AddThenBlendRestoresAlphaBlending) {
    renderer->setInkEffect(kInkAdd, -1, nullptr);
    GLint src = 0;
    GLint dst = 0;
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(dst, GL_ONE);
    renderer->setInkEffect(kInkSub, -1, nullptr);
    GLint equation = 0;
    GLint alphaEquation = 0;
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &alphaEquation);
    EXPECT_EQ(equation, GL_FUNC_REVERSE_SUBTRACT);
    EXPECT_EQ(alphaEquation, GL_FUNC_ADD);

    // Blend has to undo both the equation left by subtract and the factor left by add.
    renderer->setInkEffect(kInkBlend, -1, nullptr);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(equation, GL_FUNC_ADD);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(RenderInkWord, ChangingOnlyTheEffectKeepsTheBlendColourCache) {
    CShader* program = renderer->defaultProgram();
    renderer->setInkEffect(kInkBlend, 64, nullptr);
    // A colour set behind the cache stays: the unchanged blend colour is not uploaded again.
    glUniform4f(program->uniforms[CShader::kBlendColor], 0, 0, 0, 0);
    // The parameter is 64 again, so only the effect number is sent and alpha stays at the zero
    // written above.
    renderer->setInkEffect(kInkXor, 64, nullptr);
    EXPECT_EQ(uniformInt(program, "inkEffect"), 3);
    EXPECT_FLOAT_EQ(uniformVec4(program, "blendColor")[3], 0.0f);
}

}  // namespace
