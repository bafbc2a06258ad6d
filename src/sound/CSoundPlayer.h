#pragma once
// The 48-channel sound mixer of an application: per channel the sound it plays, a stored
// volume, pan and frequency, and a lock; plus the main volume and pan and the reason of
// the last pause of all sounds.

#include <array>
#include <cstdint>

class CRunApp;
class CSound;

class CSoundPlayer {
  public:
    static constexpr int NCHANNELS = 48;

    // The top application's player; it also sets up the audio session.
    explicit CSoundPlayer(CRunApp* app);
    // A sub-application's player with its own channels, keeping the parent's player; it
    // leaves the audio session alone.
    CSoundPlayer(CRunApp* app, CSoundPlayer* parent);

    // Unlocks every channel (at each frame start).
    void reset();
    // With multiple sounds off every sound plays on channel 0.
    void setMultipleSounds(bool multiple) { bMultipleSounds = multiple; }
    void lockChannel(int channel);
    void unLockChannel(int channel);

    // The reason of the last pause of all sounds: -1 none, 0 an event action, 1 the game's
    // pause, 2 the application inactive or an audio interruption.
    int32_t pausedBy = -1;

    bool getOnOff() const { return bOn; }
    bool isMultipleSounds() const { return bMultipleSounds; }
    bool isChannelLocked(int channel) const;
    int32_t getMainVolume() const { return mainVolume; }
    float getPan() const { return mainPan; }
    // The channel's stored volume and pan while it holds a sound; 0 for an empty channel or
    // a channel outside 0..47.
    int32_t getVolumeChannel(int channel) const;
    float getPanChannel(int channel) const;
    CSoundPlayer* getParentPlayer() const { return parentPlayer; }

  private:
    void setUpAudioSession();
    static bool validChannel(int channel) { return channel >= 0 && channel < NCHANNELS; }

    [[maybe_unused]] CRunApp* runApp;
    CSoundPlayer* parentPlayer = nullptr;
    bool bOn = true;
    bool bMultipleSounds = true;
    std::array<CSound*, NCHANNELS> channels{};  // not owned; nullptr = empty channel
    std::array<bool, NCHANNELS> bLocked{};
    std::array<int32_t, NCHANNELS> volumes;
    [[maybe_unused]] std::array<int32_t, NCHANNELS> frequencies{};  // 0 = the sound's own rate
    std::array<float, NCHANNELS> panes{};                           // -1 left .. 1 right
    int32_t mainVolume = 100;
    float mainPan = 0;
};
