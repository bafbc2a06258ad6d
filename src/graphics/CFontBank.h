#pragma once
// The fonts of the application file and those added at run time.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/IEnum.h"
#include "graphics/CFontInfo.h"

class CRunApp;
class CFile;
class CFont;

class CFontBank : public IEnum {
  public:
    static constexpr int16_t CHUNK_FONTS = 0x6667;

    explicit CFontBank(CRunApp* app);
    ~CFontBank() override;
    CFontBank(const CFontBank&) = delete;
    CFontBank& operator=(const CFontBank&) = delete;

    // Reads the bank's directory (chunk 0x6667) at the application file's position.
    [[nodiscard]] bool preLoad();

    // Frame load: resetToLoad, the frame's font handles through enumerate, then load.
    void resetToLoad();
    void setToLoad(int16_t handle);
    // Marks the handle and answers -1: callers keep their own handles.
    int16_t enumerate(int16_t handle) override;
    void load();

    CFont* getFontFromHandle(int16_t handle) const;
    // Nothing in the player calls it; it belongs to the class's documented operations.
    CFont* getFontFromIndex(int16_t index) const;
    // The description of a handle's font; none when there is no font.
    std::optional<CFontInfo> getFontInfoFromHandle(int16_t handle) const;
    // The handle of a font for the description, reusing an equal one. -1 when every
    // handle is taken.
    int16_t addFont(const CFontInfo& info);

    int32_t getMaxHandlesReel() const { return maxHandlesReel; }
    int32_t getMaxHandlesTotal() const { return maxHandlesTotal; }
    int32_t getNFonts() const { return static_cast<int32_t>(fonts.size()); }

  private:
    bool hasRecord(int16_t handle) const;
    int16_t indexOfHandle(int16_t handle) const;

    CRunApp* runApp;
    std::vector<std::unique_ptr<CFont>> fonts;
    std::vector<uint64_t> offsetsToFonts;
    std::vector<int16_t> handleToIndex;
    int32_t maxHandlesReel = 0;
    int32_t maxHandlesTotal = 0;
    std::vector<int16_t> useCount;
    std::unique_ptr<CFont> nullFont;
};
