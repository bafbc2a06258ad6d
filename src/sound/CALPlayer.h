#pragma once
// The low-latency sound back end of an application: the audio device and context (owned by
// the top application's player, shared by sub-applications' players) and one source per
// sound channel, made at the first play on that channel. The device opens on a thread of its
// own, from when the application's sounds are known or something first needs it; whatever
// needs it waits for it. A sound's samples sit in one output buffer, shared by the sound and
// its copies; playing queues that buffer on the channel's source.

#include <array>
#include <cstdint>
#include <future>
#include <memory>

#include "platform/AudioDevice.h"

class AudioBackend;
class CALPlayer;
class CSound;
struct DecodedAudio;

// One sound's decoded samples in an output buffer; the buffer goes when the last sound
// holding it does, taken off any source that still holds it first.
class SoundSamples {
  public:
    SoundSamples(CALPlayer& player, uint32_t buffer, int32_t durationMs)
        : player(&player), buffer(buffer), durationMs(durationMs) {}
    ~SoundSamples();
    SoundSamples(const SoundSamples&) = delete;
    SoundSamples& operator=(const SoundSamples&) = delete;

    CALPlayer* player;
    uint32_t buffer;
    int32_t durationMs;  // of one pass over the buffer
};

class CALPlayer {
  public:
    static constexpr int NCHANNELS = 48;
    // Passes of a sound queued ahead on its source; further passes of a long loop count are
    // queued as these finish, at each poll.
    static constexpr int QUEUED_PASSES = 3;

    // The top application's player, on the default device with a context made current.
    // Without a device the player stays usable and every play is refused.
    CALPlayer();
    // A sub-application's player: shares the parent's device, has no context of its own.
    explicit CALPlayer(CALPlayer* parent);
    // A top player whose sources live on the given back end rather than on the device.
    explicit CALPlayer(AudioBackend& backend);
    ~CALPlayer();
    CALPlayer(const CALPlayer&) = delete;
    CALPlayer& operator=(const CALPlayer&) = delete;

    // Whether other applications' audio may mix with the game's; used when the audio
    // output is set up again after an interruption.
    void setAllowOtherAppSounds(bool allow) { enable_ext_sounds = allow; }

    // The decoded samples in a new buffer; null when the output has none to give.
    std::shared_ptr<SoundSamples> makeSamples(const DecodedAudio& decoded);

    // Starts the sound's samples on the channel: `loops` passes (below 1: until stopped).
    // Answers the channel, -1 when the sound has no samples, there is no output or the
    // channel is outside 0..47.
    int play(const CSound& sound, int32_t loops, int channel);
    // Stops the channel's source and deletes it; the channel forgets its sound.
    void stop(int channel);
    void pause(int channel);
    // Plays the channel's source again when it is paused.
    void resume(int channel);
    void rewind(int channel);
    // The volume (percent; clamped to 0..100 here, as the output takes no negative gain).
    void setVolume(int channel, float volume);
    void setPitch(int channel, float pitch);
    // Places the source left (-1) to right (1) of the listener; `volume` (percent) sets the
    // gain of a source off the centre.
    void setPan(int channel, float pan, float volume);
    // Milliseconds into the current pass.
    int32_t getPosition(int channel);
    void setPosition(int channel, float ms);
    // Whether the channel's sound still plays (`sound`, when given, must be the channel's own).
    // While the player is paused every channel counts as playing; a stopped source makes the
    // channel forget its sound. Queues the further passes of a long loop count.
    [[nodiscard]] bool checkPlaying(int channel, uint64_t sound = 0);
    // Deletes the source of every channel that is neither playing nor paused, and the channel
    // forgets its sound with it.
    void resetSources();
    // The application goes to the background: mixing stops and no context stays current.
    void beginInterruption();
    // The application is back: the context is current again and mixes.
    void endInterruption();

    // Identity of the sound last started on a channel, 0 for none.
    uint64_t soundOfChannel(int channel) const;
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
    // Whether sources can be made now (opening the device if needed).
    bool ready() const;
    AudioBackend& backend() const { return *audio; }
    // Source name of a channel, 0 when it has none (or the channel is outside 0..47).
    uint32_t sourceOfChannel(int channel) const;
    bool isPaused() const { return bPaused; }
    bool allowsOtherAppSounds() const { return enable_ext_sounds; }
    // Gives a channel a source (made now when it has none); 0 when none can be made.
    uint32_t sourceForChannel(int channel);

  private:
    friend class SoundSamples;
    struct Channel {
        uint32_t source = 0;
        uint64_t sound = 0;      // identity of the sound last started here; 0 = none
        uint32_t buffer = 0;     // the buffer queued on the source
        int32_t passMs = 0;      // duration of one pass over it
        int64_t passesLeft = 0;  // passes still to queue
    };

    static bool validChannel(int channel) { return channel >= 0 && channel < NCHANNELS; }
    // The device and context, once open: the top player's own, the parent's for a sub-player.
    const AudioOutput& output() const;
    void queuePasses(Channel& ch, uint32_t buffer, int32_t loops);
    void forget(Channel& ch);
    // Takes the buffer off every source holding it, then deletes it.
    void releaseBuffer(uint32_t buffer);

    // The top application's player's device, once asked for.
    mutable std::shared_future<AudioOutput> opening;
    AudioBackend* audio;
    std::array<Channel, NCHANNELS> channels{};
    CALPlayer* parentPlayer = nullptr;
    bool subPlayer = false;
    bool enable_ext_sounds = false;
    bool bPaused = false;
};
