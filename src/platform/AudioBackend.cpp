/*
 * Carries out the players' source and buffer calls on OpenAL's current context, some through the
 * shared device's audio helpers and some directly. The direct calls first check for a current
 * context and, where they take a name, for a nonzero one. A stream's buffers go round: filled,
 * queued, taken off once played, then filled again. The backend object holds no state of its own,
 * since sources, buffers and queues live in OpenAL.
 */
#include "platform/AudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

namespace {

// Asked anew at each call, because the context can be cleared while players still hold names.
bool hasContext() {
    return alcGetCurrentContext() != nullptr;
}

// The four accepted numbers are OpenAL's own, so a cast is enough. 0 marks any other format and
// makes fillBuffer refuse it before calling OpenAL.
ALenum alFormat(uint32_t format) {
    switch (format) {
        case AL_FORMAT_MONO8:
        case AL_FORMAT_MONO16:
        case AL_FORMAT_STEREO8:
        case AL_FORMAT_STEREO16:
            return static_cast<ALenum>(format);
        default:
            return 0;
    }
}

class OpenALBackend final : public AudioBackend {
  public:
    bool usesSharedDevice() const override { return true; }

    uint32_t createSource() override { return audio::createSource(); }
    void deleteSource(uint32_t source) override { audio::deleteSource(source); }

    uint32_t createBuffer() override {
        if (!hasContext()) return 0;
        // OpenAL keeps an error until it is read: one left by an earlier call would make the check
        // below reject a good buffer.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        return alGetError() == AL_NO_ERROR ? buffer : 0;
    }
    void deleteBuffer(uint32_t buffer) override {
        // OpenAL refuses to delete a buffer that a source still holds, so it must be unqueued or
        // detached first.
        if (buffer == 0 || !hasContext()) return;
        ALuint name = buffer;
        alDeleteBuffers(1, &name);
    }
    bool fillBuffer(uint32_t buffer, uint32_t format, std::span<const uint8_t> pcm,
                    uint32_t rate) override {
        const ALenum al = alFormat(format);
        // The size is passed on as a signed 32-bit number, so larger data is refused rather than
        // turned negative.
        if (buffer == 0 || al == 0 || !hasContext() || pcm.size() > INT32_MAX) return false;
        alGetError();
        // OpenAL copies the samples, so pcm may go once this returns.
        alBufferData(buffer, al, pcm.data(), static_cast<ALsizei>(pcm.size()),
                     static_cast<ALsizei>(rate));
        return alGetError() == AL_NO_ERROR;
    }

    audio::SourceState sourceState(uint32_t source) override { return audio::sourceState(source); }
    void play(uint32_t source) override { audio::playSource(source); }
    void pause(uint32_t source) override { audio::pauseSource(source); }
    void stop(uint32_t source) override { audio::stopSource(source); }
    void rewind(uint32_t source) override { audio::rewindSource(source); }

    void queueBuffer(uint32_t source, uint32_t buffer) override {
        if (source == 0 || buffer == 0 || !hasContext()) return;
        ALuint name = buffer;
        alSourceQueueBuffers(source, 1, &name);
    }
    int unqueueProcessed(uint32_t source, std::span<uint32_t> out) override {
        if (source == 0 || !hasContext()) return 0;
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        int n = 0;
        // Stops at the smaller of the finished count and the room in out: 3 finished with room for
        // 2 answers 2 and leaves the third queued for the next call.
        for (; n < processed && static_cast<size_t>(n) < out.size(); ++n) {
            ALuint name = 0;
            alSourceUnqueueBuffers(source, 1, &name);
            out[static_cast<size_t>(n)] = name;
        }
        return n;
    }
    int queuedBuffers(uint32_t source) override {
        ALint queued = 0;
        if (source != 0 && hasContext()) alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        return queued;
    }
    void detachBuffers(uint32_t source) override {
        // Buffer 0 drops the whole queue, played or not. The names are not handed back, so the
        // caller must still know them to reuse or delete them.
        if (source != 0 && hasContext()) alSourcei(source, AL_BUFFER, 0);
    }

    void setLooping(uint32_t source, bool looping) override {
        if (source != 0 && hasContext())
            alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    }
    void setGain(uint32_t source, float gain) override { setFloat(source, AL_GAIN, gain); }
    void setPitch(uint32_t source, float pitch) override { setFloat(source, AL_PITCH, pitch); }
    void setPosition(uint32_t source, float x, float y, float z) override {
        if (source != 0 && hasContext()) alSource3f(source, AL_POSITION, x, y, z);
    }
    void setRelative(uint32_t source, bool relative) override {
        if (source != 0 && hasContext())
            alSourcei(source, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
    }
    float offsetSeconds(uint32_t source) override {
        ALfloat seconds = 0;
        if (source != 0 && hasContext()) alGetSourcef(source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    void setOffsetSeconds(uint32_t source, float seconds) override {
        setFloat(source, AL_SEC_OFFSET, seconds);
    }

  private:
    static void setFloat(uint32_t source, ALenum what, float value) {
        if (source == 0 || !hasContext()) return;
        alSourcef(source, what, value);
        alGetError();  // a refused value leaves the property as it was
    }
};

}  // namespace

AudioBackend& openALBackend() {
    // Made on first use, which the language guards against two threads arriving together.
    static OpenALBackend backend;
    return backend;
}
