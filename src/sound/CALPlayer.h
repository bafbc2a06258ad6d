#pragma once
// The low-latency sound back end of an application: the audio device and context (owned by
// the top application's player, shared by sub-applications' players) and one source per
// sound channel, made at the first play on that channel. The device opens on a thread of its
// own, from when the application's sounds are known or something first needs it; whatever
// needs it waits for it.

#include <array>
#include <cstdint>
#include <future>

#include "platform/AudioDevice.h"

class CSound;

class CALPlayer {
  public:
    static constexpr int NCHANNELS = 48;

    // The top application's player, on the default device with a context made current.
    // Without a device the player stays usable and every play is refused.
    CALPlayer();
    // A sub-application's player: shares the parent's device, has no context of its own.
    explicit CALPlayer(CALPlayer* parent);
    ~CALPlayer();
    CALPlayer(const CALPlayer&) = delete;
    CALPlayer& operator=(const CALPlayer&) = delete;

    // Whether other applications' audio may mix with the game's; used when the audio
    // output is set up again after an interruption.
    void setAllowOtherAppSounds(bool allow) { enable_ext_sounds = allow; }
    // Stops the channel's source and deletes it; the channel forgets its sound.
    void stop(int channel);
    void pause(int channel);
    void resume(int channel);
    void rewind(int channel);
    // Whether the channel's sound still plays. While the player is paused every channel
    // counts as playing; a stopped source makes the channel forget its sound.
    [[nodiscard]] bool checkPlaying(int channel);
    // Deletes the source of every channel that is neither playing nor paused.
    void resetSources();
    // The application goes to the background: mixing stops and no context stays current.
    void beginInterruption();
    // The application is back: the context is current again and mixes.
    void endInterruption();

    CSound* soundOfChannel(int channel) const;
    // Starts opening the device on a thread of its own unless it is open or opening already
    // (a sub-application's player asks its parent). Starting the mixer takes tens of
    // milliseconds: the sound bank calls this when the application has sounds, so that the
    // device is ready by the first play and a game without sounds never opens it.
    void openOutput() const;
    // Whether the device was asked for (it may still be opening).
    bool isOutputRequested() const {
        return subPlayer ? parentPlayer && parentPlayer->isOutputRequested() : opening.valid();
    }
    // Both open the device if needed and wait until it is open.
    bool hasDevice() const;
    bool hasContext() const;
    // Source name of a channel, 0 when it has none (or the channel is outside 0..47).
    uint32_t sourceOfChannel(int channel) const;
    bool isPaused() const { return bPaused; }
    bool allowsOtherAppSounds() const { return enable_ext_sounds; }
    // Gives a channel a source (made now when it has none); 0 when none can be made.
    uint32_t sourceForChannel(int channel);

  private:
    static bool validChannel(int channel) { return channel >= 0 && channel < NCHANNELS; }
    // The device and context, once open: the top player's own, the parent's for a sub-player.
    const AudioOutput& output() const;

    // The top application's player's device, once asked for.
    mutable std::shared_future<AudioOutput> opening;
    std::array<uint32_t, NCHANNELS> pSources{};
    std::array<CSound*, NCHANNELS> pSounds{};
    CALPlayer* parentPlayer = nullptr;
    bool subPlayer = false;
    bool enable_ext_sounds = false;
    bool bPaused = false;
};
