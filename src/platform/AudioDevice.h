#pragma once
// The audio output: the device, its mixing context and the sources that play on it.
// Source names are plain numbers (0 = none); whoever creates a source deletes it.

#include <cstdint>
#include <memory>

class AudioDevice {
  public:
    // Opens the default output. When the machine has no sound output at all, the silent
    // null output is used so that sounds still play (and finish) in real time. Null (with a
    // log line) when no device can be opened.
    static std::unique_ptr<AudioDevice> openDefault();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    void* handle() const { return device; }

  private:
    explicit AudioDevice(void* device) : device(device) {}
    void* device;
};

// A mixing context on a device; the context the source calls below apply to when current.
class AudioContext {
  public:
    // Null (with a log line) when the context cannot be made.
    static std::unique_ptr<AudioContext> create(AudioDevice& device);
    ~AudioContext();
    AudioContext(const AudioContext&) = delete;
    AudioContext& operator=(const AudioContext&) = delete;

    [[nodiscard]] bool makeCurrent();
    // Stops mixing until process() is called.
    void suspend();
    void process();
    // Leaves no context current.
    static void clearCurrent();

  private:
    explicit AudioContext(void* context) : context(context) {}
    void* context;
};

// Sources of the current context.
namespace audio {

enum class SourceState { Initial, Playing, Paused, Stopped };

// 0 when no source could be made.
uint32_t createSource();
void deleteSource(uint32_t source);
SourceState sourceState(uint32_t source);
void stopSource(uint32_t source);
void pauseSource(uint32_t source);
void playSource(uint32_t source);
void rewindSource(uint32_t source);

}  // namespace audio
