#pragma once
// One loaded sound of the bank: its record's name, duration and data, played either from
// samples decoded once into a shared output buffer (short sounds) or by the streaming player
// (long ones). The back end is chosen at load and never changes.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class CALPlayer;
class CFile;
class CSoundPlayer;
class CStreamPlayer;
class SoundSamples;

class CSound {
  public:
    // Flags of a sound's record (given by the frame's events).
    static constexpr int16_t FLAG_STREAM = 4;
    static constexpr int16_t FLAG_SAMPLES = 8;
    // Sounds longer than this stream unless their flags say otherwise.
    static constexpr int32_t LONGEST_DECODED_MS = 14999;

    CSound(CSoundPlayer* soundPlayer, CALPlayer* alPlayer);
    ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // Reads the record at the file's position and prepares its back end. False (logged) when
    // the record does not fit the file; data that no decoder takes leaves a silent sound.
    [[nodiscard]] bool load(CFile& file, int16_t flags);
    // A copy for another channel: the same record and the same decoded samples, unassigned,
    // released when stopped.
    std::unique_ptr<CSound> mutableCopy() const;

    void play(int32_t loops, int32_t channel);
    void pause(int32_t reason);
    void resume(int32_t reason);
    bool isPaused() const { return bPaused; }
    void stop();
    void setVolume(int32_t volume);
    int32_t getVolume() const { return static_cast<int32_t>(volume); }
    void setPosition(int32_t ms);
    int32_t getPosition();
    // Frequency in Hz: 42000 plays decoded samples at their own pitch; a streamed sound plays
    // at frequency / its file's rate.
    void setPitch(float frequency);
    // -1 when the sound cannot tell.
    int32_t getPitch() const;
    // The sound's own pan (-1..1); it plays at its own pan plus the main pan, clamped.
    void setPan(float pan);
    // The pan it plays at.
    float getPan() const;
    float ownPan() const { return pan; }
    int32_t getDuration() const { return duration; }
    // Polls the back end; true when the sound has finished and should leave its channel.
    [[nodiscard]] bool checkPlaying();
    // Frees the decoded samples and the streaming player of a sound that is not playing;
    // they are made again at the next play.
    void cleanMemory();

    // A number no other sound of the process has, for the output's channel bookkeeping.
    uint64_t soundId() const { return id; }
    const std::shared_ptr<SoundSamples>& samples() const { return decoded; }
    bool isStreamed() const { return bAudioPlayer; }

    int16_t handle = -1;
    std::string name;
    int32_t duration = 0;
    int32_t nSound = -1;   // the output channel the sound started on; -1 when it could not
    int32_t channel = -1;  // the channel of the last play
    bool bPlaying = false;
    bool bPaused = false;
    int32_t pauseMode = -1;  // the pause reason, set exactly while paused
    bool bUninterruptible = false;
    bool bAsigned = false;
    bool bErasable = false;

  private:
    // Decodes the data into shared samples unless it has them; false when it cannot.
    bool prepareSamples();
    // Whether the output channel it started on still plays it (and no other sound).
    bool ownsOutputChannel() const;

    CSoundPlayer* soundPlayer;
    CALPlayer* ALPlayer;
    std::span<const uint8_t> data;  // the record's audio file, inside the application file
    uint64_t id;
    double volume = 100;
    float pan = 0;   // the sound's own, without the main pan
    float rate = 1;  // of a streamed sound: frequency / its file's rate
    bool bAudioPlayer = false;
    bool undecodable = false;  // the data was refused once (logged then), so it stays silent
    std::shared_ptr<SoundSamples> decoded;
    std::unique_ptr<CStreamPlayer> stream;
};
