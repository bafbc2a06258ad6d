#pragma once
// The sounds of the application file: the directory of the bank chunk (where each handle's
// record is) and the per-handle tables the frame loads fill before loading their sounds.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class CRunApp;
class CSound;

class CSoundBank {
  public:
    explicit CSoundBank(CRunApp* app);
    ~CSoundBank();
    CSoundBank(const CSoundBank&) = delete;
    CSoundBank& operator=(const CSoundBank&) = delete;

    // Reads the bank's directory from the application file, positioned at the chunk's
    // first byte. False (with a log line) when a count or size does not fit the data; the
    // bank is then left empty.
    [[nodiscard]] bool preLoad();

    // Use marks and flags for the coming frame load; handles without a record are ignored.
    void resetToLoad();
    void setToLoad(int16_t handle);
    void setFlags(int16_t handle, int16_t flags);
    // Keeps the loaded sounds that are marked, loads the other marked ones (with their flags)
    // and releases the rest; then clears the marks. A record that does not fit the file is
    // logged and left unloaded.
    void load();

    // The loaded sound of a handle; null when none.
    CSound* getSoundFromHandle(int16_t handle) const;
    // The handle of the first loaded sound with exactly this name, -1 when none.
    int16_t getSoundHandleFromName(std::string_view name) const;
    // Nothing in the player calls it; it belongs to the class's documented operations.
    CSound* getSoundFromIndex(int32_t index) const;
    // Idle sounds free their samples and players until their next play.
    void cleanMemory();

    // Whether a sound of the bank is no plain PCM WAV file, as far as the start of its data
    // tells: its decoding needs the general decoder (platform/AudioDecoder.h).
    bool hasSoundsBeyondPlainWav() const { return beyondPlainWav; }

    int32_t getHandleCount() const { return nHandlesReel; }
    // File offset of the handle's record (its handle field); 0 when it has none.
    uint64_t getOffset(int16_t handle) const;
    int16_t getUseCount(int16_t handle) const;
    int16_t getFlags(int16_t handle) const;
    // Index of the handle's loaded sound, -1 when not loaded.
    int16_t getIndex(int16_t handle) const;
    int32_t getNSounds() const { return nSounds; }

  private:
    bool hasRecord(int16_t handle) const;
    void clear();

    CRunApp* runApp;
    int32_t nHandlesReel = 0;
    int32_t nHandlesTotal = 0;
    int32_t nSounds = 0;
    bool beyondPlainWav = false;
    std::vector<uint64_t> offsetsToSounds;
    std::vector<int16_t> useCount;
    std::vector<int16_t> audioFlags;  // 4: system audio player, 8: low-latency player
    std::vector<int16_t> handleToIndex;
    std::vector<std::unique_ptr<CSound>> sounds;  // in ascending handle order
};
