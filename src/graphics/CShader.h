#pragma once
// One GL ES program (vertex and fragment stage) with the cached locations and last-uploaded
// values of the uniforms the renderer sets on every draw.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "graphics/RenderTypes.h"

class CRenderer;
class CTexture;

class CShader {
  public:
    // Fixed uniform slots; slots kFirstParameter.. hold the effect parameters in list order.
    enum Uniform {
        kImgTexture = 0,
        kProjectionMatrix,
        kTransformMatrix,
        kObjectMatrix,
        kTextureMatrix,
        kInkEffect,
        kBlendColor,
        kColorMatrix,
        kBckgTexture,
        kFirstParameter
    };
    static constexpr int kParameterCount = 30;
    static constexpr int kExtraTextureSlots = 7;  // units 1 to 7
    static constexpr uint32_t kNoName = 0xFFFFFFFFu;

    explicit CShader(CRenderer* owner);
    ~CShader();
    CShader(const CShader&) = delete;
    CShader& operator=(const CShader&) = delete;

    [[nodiscard]] bool loadShader(const std::string& shaderName, const std::string& vertexSource,
                                  const std::string& fragmentSource, bool texture,
                                  bool colorMatrix);
    // Reads "<name>.vsh" (vertex) and "<name>.fsh" (fragment) from the folder as UTF-8 text;
    // defines (preprocessor lines) are put in front of both stages, after any #version line.
    [[nodiscard]] bool loadShaderFromBundle(const std::filesystem::path& folder,
                                            const std::string& shaderName, bool texture,
                                            bool colorMatrix, const std::string& defines = {});
    void deleteProgram();

    // Looks up the effect parameters' uniforms into the parameter slots (at most 30 names).
    template <class Names>
    void setParameterNames(const Names& names) {
        int slot = kFirstParameter;
        for (const auto& n : names) {
            if (slot >= kFirstParameter + kParameterCount) break;
            uniforms[slot++] = uniformLocation(n);
        }
    }

    void resetCache();
    // Makes the program current with the current target's projection and layer transform.
    void bindShader();
    void bindShaderWith(const Mat3f& projection, const Mat3f& transform);
    void bindVertexArray();
    // The ink's blend state and the inkEffect uniform.
    void setInkEffect(int effect);
    // The inkEffect uniform alone (cached).
    void setInkUniform(int effect);
    void setBlendColor(float r, float g, float b, float a);
    void setTexture(CTexture* texture);
    void setTextureWithMatrix(CTexture* texture, const Mat3f& matrix);
    void setTexCoord(const Mat3f& matrix);
    void bindExtraTextures();
    void setSamplerTexture(CTexture* texture, const std::string& uniformName, int unit);
    void setObjectMatrix(const Mat3f& matrix);
    void setColorMatrix(const std::array<float, 16>& values);
    void setRGBCoeff(int32_t bgr);
    void setVariableInt(const std::string& uniformName, int value);
    void setVariableFloat(const std::string& uniformName, float value);
    void setVariableVec4(const std::string& uniformName, float x, float y, float z, float w);
    // The effect's "fPixelWidth" and "fPixelHeight" uniforms, sent through the locations read at
    // link and only when they change; nothing for a program without them.
    void setPixelSize(float width, float height);
    void setUsesBackground() { usesBackground = true; }
    void captureBackground(int x, int y, int w, int h);
    void releaseBackground();

    uint32_t program = 0;
    uint32_t fragmentShader = 0;
    uint32_t vertexShader = 0;
    std::array<int32_t, kFirstParameter + kParameterCount> uniforms;
    bool usesTexture = false;
    bool usesColorMatrix = false;
    CRenderer* renderer;
    Mat3f cachedTextureMatrix = Mat3f::zero();
    int cachedInkEffect = -1;
    // The matrices last sent by bindShaderWith; zero (never a real projection) before the first.
    Mat3f cachedProjection = Mat3f::zero();
    Mat3f cachedTransform = Mat3f::zero();
    std::array<int32_t, 2> pixelSizeLocations{-1, -1};
    std::array<float, 2> cachedPixelSize{-1, -1};
    std::array<float, 4> cachedBlendColor{-1, -1, -1, -1};
    std::string name;
    std::array<uint32_t, kExtraTextureSlots> extraTextures;
    bool usesExtraTextures = false;
    int32_t backgroundTexture = -1;
    bool usesBackground = false;

  private:
    // After the link: the fixed uniforms' locations and the texture unit of the image.
    bool readLocations();
    [[nodiscard]] bool compileShader(uint32_t& stage, const std::string& source, uint32_t type);
    [[nodiscard]] bool linkProgram(uint32_t prog);
    int32_t uniformLocation(const std::string& uniformName) const;
    void uploadMatrix(int slot, const Mat3f& m);
    void useProgramOutsideRecord();
};
