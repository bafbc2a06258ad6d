#pragma once
// A shader effect of the effect bank: its name, the texts of its two stages and its typed
// parameters.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRunApp;
class CFile;

// One parameter of an effect: a uniform name, a type and its value.
struct CEffectParam {
    static constexpr int32_t TYPE_FLOAT = 1;
    static constexpr int32_t TYPE_COLOR = 2;  // 0xAABBGGRR, sent as a vec4
    static constexpr int32_t TYPE_IMAGE = 3;  // an image handle of the image bank

    std::string name;
    int32_t nValueType = 0;
    int32_t nValue = 0;
    float fValue = 0.0f;
    int16_t img_handle = -1;
};

class CEffect {
  public:
    explicit CEffect(CRunApp* app) : app(app) {}

    // Reads the parameter types (one byte each) and uniform names of a parameter block;
    // false when they do not lie inside the reader's data.
    [[nodiscard]] bool fillParams(CFile& file, uint64_t blockStart, uint64_t nameOffset,
                                  uint64_t typeOffset);
    // Reads a count and, when it equals nParams, one value per parameter at the position;
    // the reader's position is restored. Nothing in the player calls it; it belongs to the
    // class's documented operations.
    void fillValues(CFile& file, uint64_t position);
    // New copies of the parameters, image handles reset.
    std::vector<CEffectParam> copyParams() const;

    CRunApp* app;
    int32_t handle = 0;
    std::string name;
    std::string vertexData;
    std::string fragData;
    int32_t nParams = 0;
    int32_t options = 0;
    std::vector<CEffectParam> effectParams;
    bool hasExtras = false;
    // Its program failed to build once (the log said why): later instances draw without it
    // and do not try, nor report it, again.
    bool noProgram = false;
};
