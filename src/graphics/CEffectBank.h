#pragma once
// The shader effects of the application file, read whole at application load.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CRunApp;
class CFile;
class CEffect;

class CEffectBank {
  public:
    static constexpr int16_t CHUNK_EFFECTS = 0x2243;

    explicit CEffectBank(CRunApp* app);
    ~CEffectBank();
    CEffectBank(const CEffectBank&) = delete;
    CEffectBank& operator=(const CEffectBank&) = delete;

    // Reads the shader-effect bank (chunk 0x2243) whole, from the reader's position. False
    // with a log line when an offset, count or string lies outside the chunk.
    [[nodiscard]] bool preLoad(CFile& file);

    bool isEmpty() const { return effects.empty(); }
    int32_t getNEffects() const { return static_cast<int32_t>(effects.size()); }
    CEffect* getEffectFromIndex(int32_t index) const;
    // The first effect whose name contains the text (case-sensitive).
    CEffect* getEffectByName(std::string_view text) const;

    // The two stages of an effect text, between their markers and "//@End", with
    // "//version_####" replaced by "#version 300 es". Empty when the marker is missing.
    static std::string getVertexBlock(std::string_view text);
    static std::string getFragmentBlock(std::string_view text);

  private:
    [[nodiscard]] bool load(CFile& bank);
    [[nodiscard]] bool loadEffect(CFile& bank, uint64_t recordStart, CEffect& effect);

    CRunApp* app;
    uint64_t effectsBankOffset = 0;
    std::vector<std::unique_ptr<CEffect>> effects;
    std::vector<int32_t> effectsOffset;
};
