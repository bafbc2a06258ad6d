/*
 * Builds an application from in-memory image and effect banks, then drives effect instances made
 * from it against a live GL context. Values go into an instance as stored data or as later
 * changes, and are checked either in the linked program's uniforms or by asking the image bank
 * which images are loaded. The image bank has to be loaded before an instance is given values,
 * because image parameters take their images from it by handle.
 */
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include "BankWriters.h"
#include "RenderFixture.h"
#include "app/CRunApp.h"
#include "graphics/CEffectBank.h"
#include "graphics/CEffectEx.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "graphics/CShader.h"

namespace {

// Every uniform adds to the vertex position, the texture coordinate or the final colour. The GL
// linker may drop an unused uniform, and its location would then be -1.
const char* kEffectText =
    "//@Begin_vertex\r\n//version_####\n"
    "in vec2 position;\nuniform mat3 projectionMatrix;\nuniform mat3 transformMatrix;\n"
    "uniform mat3 objectMatrix;\nuniform mat3 textureMatrix;\nout vec2 texCoord;\n"
    "void main() {\n  vec3 p = projectionMatrix * transformMatrix * objectMatrix * vec3(position, "
    "1.0);\n"
    "  gl_Position = vec4(p, 1.0);\n  texCoord = (textureMatrix * vec3(position, "
    "1.0)).xy;\n}\n//@End\r\n"
    "//@Begin_fragment\r\n//version_####\nprecision mediump float;\nin vec2 texCoord;\n"
    "uniform sampler2D imgTexture;\nuniform float fAmount;\nuniform vec4 cTint;\nuniform int "
    "nMode;\n"
    "uniform sampler2D tA;\nuniform sampler2D tB;\nout vec4 fragColor;\n"
    "void main() {\n  fragColor = texture(imgTexture, texCoord) * cTint * fAmount + texture(tA, "
    "texCoord)\n"
    "    + texture(tB, texCoord) + vec4(float(nMode));\n}\n//@End\r\n";

// An application whose image bank holds images 1 and 2 and whose effect bank holds "Tinted".
class BankEffectInstance : public RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        std::vector<uint8_t> rows(2 * 2 * 4, 255);
        imageFile = CFile::initWithNSData(bankwriters::chunk(
            CImageBank::CHUNK_IMAGES,
            bankwriters::imageBankData(4, {bankwriters::zlibImage(1, 0, 2, 2, rows),
                                           bankwriters::zlibImage(2, 0, 2, 2, rows)})));
        // Skips the 8-byte chunk header, since preLoad expects the reader at the chunk's data. The
        // effect bank's bytes below carry no header, so that reader needs no seek.
        imageFile.seek(8);
        app.file = &imageFile;
        app.imageBank = std::make_unique<CImageBank>(&app);
        ASSERT_TRUE(app.imageBank->preLoad());
        // A frame load with nothing marked leaves images 1 and 2 in the directory but unloaded. An
        // image found later was therefore brought in by an effect.
        app.imageBank->resetToLoad();
        app.imageBank->load();
        effectFile = CFile::initWithNSData(bankwriters::effectBankData(
            {{"Tinted",
              kEffectText,
              0,
              {{"fAmount", 1}, {"cTint", 2}, {"nMode", 4}, {"tA", 3}, {"tB", 3}}}}));
        app.effectBank = std::make_unique<CEffectBank>(&app);
        ASSERT_TRUE(app.effectBank->preLoad(effectFile));
    }

    // Reads a value back from the linked program. The array has room for a vec4, and component
    // picks one of its numbers. A name the program does not have leaves the array at zero, so a
    // misspelt name reads as 0. The instance must have been initialized, as its shader index is
    // used unchecked.
    float uniform(const CEffectEx& e, const char* name, int component = 0) {
        const CShader* shader = renderer->effectShaderAt(e.getIndexShader());
        GLfloat v[4] = {};
        glGetUniformfv(shader->program, glGetUniformLocation(shader->program, name), v);
        return v[component];
    }

    // The files are declared before the application, so they are destroyed after it and app.file
    // stays valid for its whole life.
    CFile imageFile;
    CFile effectFile;
    CRunApp app;
};

TEST_F(BankEffectInstance, StoredValuesReachTheirUniforms) {
    CEffectEx effect(&app);
    ASSERT_TRUE(effect.initializeByName("Tint", -1));
    // One 32-bit value per parameter, in the bank's order. The float travels as its bit pattern.
    // The colour 0x80FF0000 puts its top byte, 128, in component 3 and the 0xFF below it in
    // component 2.
    const int32_t values[] = {std::bit_cast<int32_t>(0.5f), static_cast<int32_t>(0x80FF0000u), 3,
                              -1, 2};
    effect.setEffectData(values);
    EXPECT_FLOAT_EQ(uniform(effect, "fAmount"), 0.5f);
    EXPECT_FLOAT_EQ(uniform(effect, "cTint", 0), 0.0f);
    EXPECT_FLOAT_EQ(uniform(effect, "cTint", 1), 0.0f);
    EXPECT_FLOAT_EQ(uniform(effect, "cTint", 2), 1.0f);
    EXPECT_FLOAT_EQ(uniform(effect, "cTint", 3), 128.0f / 255.0f);
    // The only image given goes to unit 1, and stays loaded in the bank.
    CImage* image = app.imageBank->getImageFromHandle(2);
    ASSERT_NE(image, nullptr);
    // tA has handle -1 and takes no slot, so tB's image is the first extra texture although tB is
    // the second image parameter.
    EXPECT_EQ(renderer->effectShaderAt(effect.getIndexShader())->extraTextures[0],
              image->textureId);
    EXPECT_EQ(image->wrapS, CTexture::kWrapRepeat);
}

TEST_F(BankEffectInstance, EventValuesAndTypeChecks) {
    CEffectEx effect(&app);
    ASSERT_TRUE(effect.initializeByIndex(0, 0x7F000000));
    EXPECT_EQ(effect.getRGBA(), 0x7F000000);
    EXPECT_EQ(effect.getParamIndex("Tint"), 1);
    EXPECT_EQ(effect.getParamIndex("nothing"), -1);
    EXPECT_TRUE(effect.setParamValue(0, 2, 2.0));
    EXPECT_FLOAT_EQ(effect.getParamFloat(0), 2.0f);
    EXPECT_FLOAT_EQ(uniform(effect, "fAmount"), 2.0f);
    // The effect has five parameters, so 5 is the first index out of range.
    EXPECT_FALSE(effect.setParamValue(5, 1, 1.0));
    effect.setParamAt(0, 1);  // not an image parameter: nothing
    EXPECT_EQ(app.imageBank->getImageFromHandle(1), nullptr);
    EXPECT_EQ(effect.getParamType(9), -1);
    EXPECT_EQ(effect.getParamInt(-1), -1);
}

TEST_F(BankEffectInstance, ImagesAreGivenBackWithTheInstance) {
    {
        // The inner scope ends the instance's life before the last check, so its destructor has to
        // release image 2.
        CEffectEx effect(&app);
        ASSERT_TRUE(effect.initializeByIndex(0, -1));
        effect.setParamAt(3, 1);
        EXPECT_NE(app.imageBank->getImageFromHandle(1), nullptr);
        effect.setParamAt(3, 2);  // the first image leaves the bank
        EXPECT_EQ(app.imageBank->getImageFromHandle(1), nullptr);
        EXPECT_NE(app.imageBank->getImageFromHandle(2), nullptr);
    }
    EXPECT_EQ(app.imageBank->getImageFromHandle(2), nullptr);
}

TEST_F(BankEffectInstance, MissingEffectGivesNoProgram) {
    CEffectEx effect(&app);
    EXPECT_FALSE(effect.initializeByName("Absent", -1));
    EXPECT_EQ(effect.getIndexShader(), -1);
    EXPECT_FALSE(effect.removeShader());
}

}  // namespace
