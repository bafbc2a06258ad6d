#pragma once
// The 48-channel sound mixer of an application: per channel the sound it plays, a stored
// volume, pan and frequency, and a lock; plus the main volume and pan and the reason of
// the last pause of all sounds. Channels are numbered 0..47 here; every operation ignores
// other numbers (getters answer 0 or "").

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CRunApp;
class CSound;

class CSoundPlayer {
  public:
    static constexpr int NCHANNELS = 48;
    // Pause reasons.
    static constexpr int32_t PAUSE_ACTION = 0, PAUSE_GAME = 1, PAUSE_INACTIVE = 2;

    // The top application's player; it also sets up the audio session.
    explicit CSoundPlayer(CRunApp* app);
    // A sub-application's player with its own channels, keeping the parent's player; it
    // leaves the audio session alone.
    CSoundPlayer(CRunApp* app, CSoundPlayer* parent);
    ~CSoundPlayer();
    CSoundPlayer(const CSoundPlayer&) = delete;
    CSoundPlayer& operator=(const CSoundPlayer&) = delete;

    // Unlocks every channel (at each frame start).
    void reset();
    // With multiple sounds off every sound plays on channel 0.
    void setMultipleSounds(bool multiple) { bMultipleSounds = multiple; }
    // Turning sounds off stops them all.
    void setOnOff(bool on);
    void lockChannel(int channel);
    void unLockChannel(int channel);

    // Plays the bank's sound: `loops` passes (below 1: for ever) on `channel` (negative: the
    // first empty unlocked one), uninterruptible when `prio`; volume -1 keeps the channel's
    // settings (an automatic channel's are reset to the main volume, pan 0 and frequency 0),
    // otherwise the channel takes volume, pan (percent) and frequency (Hz, 0 = the sound's
    // own) as given. A sound already on a channel plays as a copy.
    void play(int16_t handle, int32_t loops, int32_t channel, bool prio, int32_t volume,
              int32_t pan, int32_t freq);

    void stopChannel(int channel);
    void stopSample(int16_t handle);
    void stopAllSounds();
    // Empties every channel holding this very sound (a sound that finished).
    void removeSound(const CSound* sound);

    void pause(int32_t reason);
    void resume(int32_t reason);
    void pauseSample(int16_t handle);
    void resumeSample(int16_t handle);
    void pauseChannel(int channel);
    void resumeChannel(int channel);

    void setVolumeChannel(int channel, int32_t volume);
    int32_t getVolumeChannel(int channel) const;
    void setFreqChannel(int channel, int32_t freq);
    int32_t getFrequencyChannel(int channel) const;
    void setPanChannel(int channel, float pan);
    float getPanChannel(int channel) const;
    void setPositionChannel(int channel, int32_t ms);
    int32_t getPositionChannel(int channel) const;
    int32_t getDurationChannel(int channel) const;
    bool isChannelPlaying(int channel) const;
    bool isChannelPaused(int channel) const;
    std::string getSoundNameChannel(int channel) const;

    void setVolumeSample(int16_t handle, int32_t volume);
    void setFreqSample(int16_t handle, int32_t freq);
    void setPanSample(int16_t handle, float pan);
    void setPositionSample(int16_t handle, int32_t ms);
    // Nothing in the player calls it; it belongs to the class's documented operations.
    int32_t getPositionSample(int16_t handle) const;
    bool isSamplePlaying(int16_t handle) const;
    bool isSamplePaused(int16_t handle) const;
    bool isSoundPlaying() const;

    // By the name of a channel's sound (exact; the first channel in order): its channel, -1
    // when none; the others 0 when none.
    int32_t getChannel(std::string_view name) const;
    int32_t getSampleFrequency(std::string_view name) const;
    float getSamplePan(std::string_view name) const;
    int32_t getSamplePosition(std::string_view name) const;
    int32_t getSampleVolume(std::string_view name) const;
    int32_t getSampleDuration(std::string_view name) const;

    // The main volume also becomes every channel's volume.
    void setMainVolume(int32_t volume);
    int32_t getMainVolume() const { return mainVolume; }
    // The main pan, -1..1, added to every sound's own pan.
    void setPan(float pan);
    float getPan() const { return mainPan; }

    // Once per game step: sounds found finished leave their channels.
    void checkPlaying();
    // Marks the playing sounds' handles in the bank so that the next frame keeps them.
    void keepCurrentSounds();

    // The application leaves the foreground or comes back (the audio interruption): the
    // sounds pause with reason 2 and the output stops mixing, then the reverse.
    void beginInterruption();
    void endInterruption();
    // Other applications' audio alongside ours; mode 1 restarts the output with the choice.
    void setAudioSessionMode(bool allowOtherAppSounds, int32_t mode);

    // The reason of the last pause of all sounds: -1 none, 0 an event action, 1 the game's
    // pause, 2 the application inactive or an audio interruption.
    int32_t pausedBy = -1;

    bool getOnOff() const { return bOn; }
    bool isMultipleSounds() const { return bMultipleSounds; }
    bool isChannelLocked(int channel) const;
    CSound* soundOfChannel(int channel) const;
    CSoundPlayer* getParentPlayer() const { return parentPlayer; }

  private:
    void setUpAudioSession();
    static bool validChannel(int channel) { return channel >= 0 && channel < NCHANNELS; }
    // Stops the channel's sound and empties the channel (a copy made for it goes).
    void emptyChannel(int channel);
    // The first channel whose sound has the name, -1 when none.
    int channelNamed(std::string_view name) const;
    // Calls f(channel) for every channel whose sound has the handle.
    template <class F>
    void forSample(int16_t handle, F f);

    CRunApp* runApp;
    CSoundPlayer* parentPlayer = nullptr;
    bool bOn = true;
    bool bMultipleSounds = true;
    std::array<CSound*, NCHANNELS> channels{};              // nullptr = empty channel
    std::array<std::unique_ptr<CSound>, NCHANNELS> copies;  // the copy a channel owns
    std::array<bool, NCHANNELS> bLocked{};
    std::array<int32_t, NCHANNELS> volumes;
    std::array<int32_t, NCHANNELS> frequencies{};  // 0 = the sound's own rate
    std::array<float, NCHANNELS> panes{};          // -1 left .. 1 right
    int32_t mainVolume = 100;
    float mainPan = 0;
};
