#pragma once
// The player of long sounds: the sound's audio file stays compressed in memory and is decoded
// a piece at a time into a few buffers queued on a source of its own, refilled at each poll.
// It loops, pauses, seeks, and sets volume, pan and rate; the poll reports the end.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class AudioDecoder;
class CALPlayer;

class CStreamPlayer {
  public:
    // Buffers queued ahead, and the audio each holds.
    static constexpr int NBUFFERS = 4;
    static constexpr int CHUNK_MS = 250;

    // Over the bytes of one audio file, which the caller keeps alive. `name` names the sound
    // in log lines.
    CStreamPlayer(CALPlayer& player, std::span<const uint8_t> data, std::string name);
    ~CStreamPlayer();
    CStreamPlayer(const CStreamPlayer&) = delete;
    CStreamPlayer& operator=(const CStreamPlayer&) = delete;

    // Plays from the start, `loops` passes (below 1: until stopped). False when the data does
    // not decode or there is no output: the sound stays silent.
    bool start(int32_t loops);
    // Queues what was played and refills; false once the last pass has ended.
    bool update();
    void pause();
    void resume();
    void stop();
    void setGain(float gain);
    void setRate(float rate);
    void setPan(float pan, float volume);
    int32_t positionMs();
    void setPositionMs(int32_t ms);
    // The file's sample rate (0 before the first start).
    uint32_t fileRate() const { return rate; }

  private:
    struct Queued {
        uint32_t buffer;
        int64_t startFrame;  // within its pass
    };
    // Decodes the next piece into `buffer`, starting the next pass at the end of one; false
    // when the sound has nothing more to play.
    bool fill(uint32_t buffer);
    bool openDecoder();
    void clearQueue();
    void queueAhead(int count);

    CALPlayer* player;
    std::span<const uint8_t> data;
    std::string name;
    std::unique_ptr<AudioDecoder> decoder;
    uint32_t source = 0;
    std::array<uint32_t, NBUFFERS> buffers{};
    std::array<Queued, NBUFFERS> queue{};  // in play order
    int queued = 0;
    std::vector<uint8_t> chunk;
    uint32_t rate = 0;
    int bytesPerFrame = 1;
    int64_t passFrame = 0;   // frames decoded so far in the current pass
    int32_t passesLeft = 0;  // after the current one; -1 for ever
    bool paused = false;
    bool failed = false;  // the data does not decode: logged once
};
