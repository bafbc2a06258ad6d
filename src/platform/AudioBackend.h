#pragma once
// The source and buffer calls the sound players make on the audio output, behind one small
// interface so that the players run over a fake in tests. Names are plain numbers (0 = none);
// whoever creates a source or a buffer deletes it. The OpenAL implementation works on the
// current context: without one, creation answers 0, queries answer "stopped" or 0 and
// commands do nothing.

#include <cstdint>
#include <span>

#include "platform/AudioDevice.h"

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // Whether the sources live on the process's shared audio device, which must be open
    // (and its context current) before any call.
    virtual bool usesSharedDevice() const { return false; }

    virtual uint32_t createSource() = 0;
    virtual void deleteSource(uint32_t source) = 0;
    // An empty buffer; 0 when none can be made.
    virtual uint32_t createBuffer() = 0;
    virtual void deleteBuffer(uint32_t buffer) = 0;
    // Fills a buffer that no source holds with PCM of a pcmformat (AudioDecoder.h); false
    // when the output refuses it.
    [[nodiscard]] virtual bool fillBuffer(uint32_t buffer, uint32_t format,
                                          std::span<const uint8_t> pcm, uint32_t rate) = 0;

    virtual audio::SourceState sourceState(uint32_t source) = 0;
    virtual void play(uint32_t source) = 0;
    virtual void pause(uint32_t source) = 0;
    virtual void stop(uint32_t source) = 0;
    virtual void rewind(uint32_t source) = 0;

    // Appends the buffer to the source's queue.
    virtual void queueBuffer(uint32_t source, uint32_t buffer) = 0;
    // Takes the buffers the source has finished off its queue, at most out.size(); answers
    // how many, their names in `out`.
    virtual int unqueueProcessed(uint32_t source, std::span<uint32_t> out) = 0;
    virtual int queuedBuffers(uint32_t source) = 0;
    // Empties the source's queue (the source must be stopped or initial).
    virtual void detachBuffers(uint32_t source) = 0;

    virtual void setLooping(uint32_t source, bool looping) = 0;
    virtual void setGain(uint32_t source, float gain) = 0;
    virtual void setPitch(uint32_t source, float pitch) = 0;
    virtual void setPosition(uint32_t source, float x, float y, float z) = 0;
    virtual void setRelative(uint32_t source, bool relative) = 0;
    // Seconds from the start of the first buffer still queued.
    virtual float offsetSeconds(uint32_t source) = 0;
    virtual void setOffsetSeconds(uint32_t source, float seconds) = 0;
};

// The back end over OpenAL Soft and the shared device; one for the process.
AudioBackend& openALBackend();
