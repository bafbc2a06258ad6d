#pragma once
// One holder's instance of a bank effect (frame, layer, object, pasted backdrop): its own
// copy of the definition, its effect program in the renderer and its parameter values.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/CEffect.h"

class CRunApp;

class CEffectEx {
  public:
    explicit CEffectEx(CRunApp* app);
    // Removes the program and gives back the images its parameters hold.
    ~CEffectEx();
    CEffectEx(const CEffectEx&) = delete;
    CEffectEx& operator=(const CEffectEx&) = delete;

    // Copies the bank's effect and builds its program; false without effect or program.
    bool initializeByIndex(int32_t index, int32_t rgbaCoefficient);
    bool initializeByName(std::string_view effectName, int32_t rgbaCoefficient);
    bool initializeShader();

    // The holder's stored values, one per parameter in order (float bits for floats, image
    // handles in the low 16 bits for images); then the uniforms are set.
    void setEffectData(std::span<const int32_t> values);
    bool updateShader();
    // Binds the images of image parameters again, without loading absent ones.
    bool refreshParamSurface();
    // An event's value for a parameter: its integer and its number, used by type.
    bool setParamValue(int32_t index, int32_t intValue, double doubleValue);
    // Gives an image parameter another image of the bank; false (nothing changed) when the
    // parameter is not an image or there is no program.
    bool setParamAt(int32_t index, int16_t imageHandle);

    const std::string& getName() const { return name; }
    int32_t getRGBA() const { return blendColor; }
    int32_t getIndexShader() const { return indexShader; }
    int32_t getParamType(int32_t index) const;
    int32_t getParamInt(int32_t index) const;
    float getParamFloat(int32_t index) const;
    // The first parameter whose name contains the text, or -1.
    int32_t getParamIndex(std::string_view text) const;
    const std::vector<CEffectParam>& params() const { return eParams; }

    bool removeShader();
    bool destroyShader() { return removeShader(); }

  private:
    bool copyFrom(CEffect* effect, int32_t rgbaCoefficient);
    bool validIndex(int32_t index) const { return index >= 0 && index < nParams; }
    // Binds the image parameters' textures to units 1, 2, ...; absent images are loaded
    // first when `load` is set, otherwise skipped.
    void bindImages(bool load);

    CRunApp* app;
    int32_t handle = -1;
    std::string name;
    std::string vertexData;
    std::string fragData;
    int32_t nParams = 0;
    std::vector<CEffectParam> eParams;
    int32_t indexShader = -1;
    int32_t blendColor = -1;
    bool hasExtras = false;
    bool useBackground = false;
};
