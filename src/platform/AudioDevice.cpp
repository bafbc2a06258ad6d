#include "platform/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>

#include "base/Log.h"

namespace {

bool nonEmpty(const char* value) {
    return value && *value;
}

// True when a sound server socket or an ALSA playback device exists.
bool machineHasSoundOutput() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (nonEmpty(std::getenv("PULSE_SERVER"))) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); nonEmpty(runtime)) {
        if (fs::exists(fs::path(runtime) / "pulse" / "native", ec)) return true;
        if (fs::exists(fs::path(runtime) / "pipewire-0", ec)) return true;
    }
    for (const auto& entry : fs::directory_iterator("/dev/snd", ec)) {
        std::string name = entry.path().filename().string();
        // ALSA playback devices are named pcmC<card>D<device>p.
        if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') return true;
    }
    return false;
}

// The audio library picks its output driver once per process, on first use, and does not
// fall back to its null driver when the chosen driver finds no card. So the choice is made
// here, before the first device is opened: a machine with no sound output gets the null
// driver, unless the user already chose drivers.
void chooseNullDriverWithoutSoundOutput() {
    if (nonEmpty(std::getenv("ALSOFT_DRIVERS")) || machineHasSoundOutput()) return;
    LOG_INFO("No sound output found: sounds play silently");
    setenv("ALSOFT_DRIVERS", "null", 1);
}

// The device and context that every application of the process shares, made on the opening
// threads.
struct SharedOutput {
    std::mutex mutex;
    std::shared_ptr<AudioDevice> device;
    std::shared_ptr<AudioContext> context;
};

SharedOutput& sharedOutput() {
    static SharedOutput shared;
    return shared;
}

}  // namespace

std::shared_ptr<AudioDevice> AudioDevice::openChosen() {
    SharedOutput& shared = sharedOutput();
    std::lock_guard lock(shared.mutex);
    if (shared.device) return shared.device;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        LOG_ERROR("Cannot open the audio device");
        return nullptr;
    }
    shared.device.reset(new AudioDevice(device));
    return shared.device;
}

AudioDevice::~AudioDevice() {
    alcCloseDevice(static_cast<ALCdevice*>(device));
}

namespace {

template <class F>
F deviceFunction(void* device, const char* name) {
    auto* alDevice = static_cast<ALCdevice*>(device);
    if (!alcIsExtensionPresent(alDevice, "ALC_SOFT_pause_device")) return nullptr;
    return reinterpret_cast<F>(alcGetProcAddress(alDevice, name));
}

}  // namespace

bool AudioDevice::pauseMixing() {
    auto pauseDevice = deviceFunction<LPALCDEVICEPAUSESOFT>(device, "alcDevicePauseSOFT");
    if (!pauseDevice) {
        static bool logged = false;
        if (!std::exchange(logged, true)) LOG_ERROR("The audio device cannot pause its mixing");
        return false;
    }
    pauseDevice(static_cast<ALCdevice*>(device));
    return true;
}

void AudioDevice::resumeMixing() {
    auto resumeDevice = deviceFunction<LPALCDEVICERESUMESOFT>(device, "alcDeviceResumeSOFT");
    if (resumeDevice) resumeDevice(static_cast<ALCdevice*>(device));
}

std::shared_ptr<AudioContext> AudioContext::create(const std::shared_ptr<AudioDevice>& device) {
    SharedOutput& shared = sharedOutput();
    std::lock_guard lock(shared.mutex);
    if (shared.context && shared.context->device == device) return shared.context;
    auto* alDevice = static_cast<ALCdevice*>(device->handle());
    ALCcontext* context = alcCreateContext(alDevice, nullptr);
    if (!context) {
        LOG_ERROR("Cannot create the audio context (error 0x%x)", alcGetError(alDevice));
        return nullptr;
    }
    shared.context.reset(new AudioContext(context, device));
    return shared.context;
}

AudioContext::~AudioContext() {
    auto* alContext = static_cast<ALCcontext*>(context);
    if (alcGetCurrentContext() == alContext) alcMakeContextCurrent(nullptr);
    alcDestroyContext(alContext);
}

bool AudioContext::makeCurrent() {
    return alcMakeContextCurrent(static_cast<ALCcontext*>(context)) == ALC_TRUE;
}

void AudioContext::suspend() {
    alcSuspendContext(static_cast<ALCcontext*>(context));
}
void AudioContext::process() {
    alcProcessContext(static_cast<ALCcontext*>(context));
}
void AudioContext::clearCurrent() {
    alcMakeContextCurrent(nullptr);
}

AudioOutputClosing closeAudioOutput() {
    SharedOutput& shared = sharedOutput();
    std::shared_ptr<AudioContext> context;
    std::shared_ptr<AudioDevice> device;
    {
        std::lock_guard lock(shared.mutex);
        context = std::move(shared.context);
        device = std::move(shared.device);
    }
    if (!context && !device) return {};
    // Where no thread can be made, the output closes when the handle goes instead.
    return AudioOutputClosing(
        std::async(std::launch::async | std::launch::deferred,
                   [context = std::move(context), device = std::move(device)]() mutable {
                       context.reset();  // before the device it mixes on
                       device.reset();
                   }));
}

std::shared_future<AudioOutput> openDefaultOutputAsync() {
    chooseNullDriverWithoutSoundOutput();
    return std::async(std::launch::async, [] {
        AudioOutput output;
        output.device = AudioDevice::openChosen();
        if (!output.device) return output;
        output.context = AudioContext::create(output.device);
        if (output.context && !output.context->makeCurrent())
            LOG_ERROR("Cannot make the audio context current");
        return output;
    });
}

namespace audio {

uint32_t createSource() {
    if (!alcGetCurrentContext()) return 0;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    // A source's gain is capped at 1 by default: a sound played above full volume (150 gives a
    // gain of 1.5) would sound no louder than at 100.
    alSourcef(source, AL_MAX_GAIN, MAX_SOURCE_GAIN);
    return source;
}

void deleteSource(uint32_t source) {
    if (source == 0 || !alcGetCurrentContext()) return;
    ALuint name = source;
    alDeleteSources(1, &name);
}

SourceState sourceState(uint32_t source) {
    ALint state = AL_STOPPED;
    if (source != 0 && alcGetCurrentContext()) alGetSourcei(source, AL_SOURCE_STATE, &state);
    switch (state) {
        case AL_INITIAL:
            return SourceState::Initial;
        case AL_PLAYING:
            return SourceState::Playing;
        case AL_PAUSED:
            return SourceState::Paused;
        default:
            return SourceState::Stopped;
    }
}

namespace {

// Runs a source command when there is a source and a current context to run it in.
void onSource(uint32_t source, void (*command)(ALuint)) {
    if (source != 0 && alcGetCurrentContext()) command(source);
}

}  // namespace

void stopSource(uint32_t source) {
    onSource(source, alSourceStop);
}
void pauseSource(uint32_t source) {
    onSource(source, alSourcePause);
}
void playSource(uint32_t source) {
    onSource(source, alSourcePlay);
}
void rewindSource(uint32_t source) {
    onSource(source, alSourceRewind);
}

}  // namespace audio
