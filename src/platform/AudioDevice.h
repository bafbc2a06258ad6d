#pragma once
// The audio output: the device, its mixing context and the sources that play on it.
// Source names are plain numbers (0 = none); whoever creates a source deletes it.

#include <cstdint>
#include <future>
#include <memory>

struct AudioOutput;
std::shared_future<AudioOutput> openDefaultOutputAsync();

class AudioDevice {
  public:
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    void* handle() const { return device; }
    // Stops the device's mixing altogether (its sources' play positions stand still) until
    // resumeMixing(). Suspending a context does not stop the mixer of this audio library;
    // pausing the device does. False (logged once) when the device cannot pause.
    bool pauseMixing();
    void resumeMixing();

  private:
    friend std::shared_future<AudioOutput> openDefaultOutputAsync();
    // Opens the default output once the output driver is chosen (openDefaultOutputAsync uses
    // the silent null output when the machine has no sound output at all, so that sounds still
    // play and finish in real time). Null (with a log line) when no device can be opened. One
    // device serves the whole process: opening one starts a mixing thread, which is slow, so
    // every application and every reload of an application shares it; it closes when the
    // process ends, or at closeAudioOutput().
    static std::shared_ptr<AudioDevice> openChosen();
    explicit AudioDevice(void* device) : device(device) {}
    void* device;
};

// A mixing context on a device; the context the source calls below apply to when current.
class AudioContext {
  public:
    // The device's mixing context; null (with a log line) when it cannot be made. Like the
    // device, one context serves the process: creating one waits on the mixer, and the
    // player only ever mixes one application's sounds at a time.
    static std::shared_ptr<AudioContext> create(const std::shared_ptr<AudioDevice>& device);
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
    AudioContext(void* context, std::shared_ptr<AudioDevice> device)
        : context(context), device(std::move(device)) {}
    void* context;
    std::shared_ptr<AudioDevice> device;  // outlives the context
};

// The default device with its context made current.
struct AudioOutput {
    std::shared_ptr<AudioDevice> device;    // null (logged) when no device could be opened
    std::shared_ptr<AudioContext> context;  // null (logged) when none could be made
};

// The closing of the process's audio output; the handle waits for it when it goes.
class AudioOutputClosing {
  public:
    AudioOutputClosing() = default;
    explicit AudioOutputClosing(std::future<void> done) : done(std::move(done)) {}
    AudioOutputClosing(AudioOutputClosing&&) = default;
    AudioOutputClosing& operator=(AudioOutputClosing&&) = default;
    ~AudioOutputClosing() {
        if (done.valid()) done.wait();  // runs it here when no thread could be made
    }

  private:
    std::future<void> done;
};

// Lets go of the process's shared context and device, which close once nothing else holds
// them: for the end of the player. Closing the device waits for its mixing thread to stop,
// which takes up to a mixing period; that runs on a thread of its own, so that the caller
// need not wait for it while it takes down the rest. A later open opens a new device.
[[nodiscard]] AudioOutputClosing closeAudioOutput();

// Opens the default device and makes its context current on a thread of its own: starting
// the mixer takes tens of milliseconds, which the window and the first frame need not wait
// for. The output driver is chosen on the calling thread, before the thread starts, since
// that may change the environment. Whoever plays a sound waits on the result first.
std::shared_future<AudioOutput> openDefaultOutputAsync();

// Sources of the current context.
namespace audio {

enum class SourceState { Initial, Playing, Paused, Stopped };

// The largest gain a source takes: ten times full scale (a volume of 1000).
inline constexpr float MAX_SOURCE_GAIN = 10.0f;

// 0 when no source could be made.
uint32_t createSource();
void deleteSource(uint32_t source);
SourceState sourceState(uint32_t source);
void stopSource(uint32_t source);
void pauseSource(uint32_t source);
void playSource(uint32_t source);
void rewindSource(uint32_t source);

}  // namespace audio
