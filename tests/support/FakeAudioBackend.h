/*
 * Keeps sources and buffers in two public maps keyed by name, so a test can read what the player's
 * calls left behind. The overridden setters and queries on a source check has() first, because
 * indexing the map with an unknown name would create an entry. A buffer goes from fillBuffer
 * through queueBuffer into a source's queue; finishPasses marks buffers at the front as processed,
 * and unqueueProcessed hands them back. Two flags record misuse, and once raised they stay raised.
 */
#pragma once
// A back end of sources and buffers that plays nothing: it records what the sound players ask
// of it, and a test moves its sources on by hand (finishing passes, stopping them).

#include <algorithm>
#include <map>
#include <vector>

#include "platform/AudioBackend.h"

class FakeAudioBackend final : public AudioBackend {
  public:
    struct Source {
        audio::SourceState state = audio::SourceState::Initial;
        std::vector<uint32_t> queue;  // not yet played
        // The methods keep this at or below queue.size(), so unqueueProcessed can take front()
        // without testing for an empty queue.
        int processed = 0;            // played buffers still at the queue's front
        bool looping = false, relative = false;
        float gain = 1, pitch = 1, x = 0, y = 0, z = 0, offset = 0;
        int plays = 0;  // calls to play
    };

    uint32_t createSource() override {
        // Sources and buffers draw from the same counter, so a source and a buffer do not share a
        // name; the first name is 1.
        sources[++lastName] = Source{};
        return lastName;
    }
    void deleteSource(uint32_t source) override { sources.erase(source); }
    uint32_t createBuffer() override {
        buffers[++lastName] = 0;
        return lastName;
    }
    void deleteBuffer(uint32_t buffer) override {
        // Buffers already processed but not yet unqueued count as queued too. The deletion goes
        // ahead in either case, and the name stays in the queue.
        for (auto& [name, s] : sources)
            for (uint32_t b : s.queue)
                if (b == buffer) deletedWhileQueued = true;
        buffers.erase(buffer);
    }
    bool fillBuffer(uint32_t buffer, uint32_t, std::span<const uint8_t> pcm, uint32_t) override {
        // A name that was never created or is already deleted is refused; of the data only the
        // byte count is kept.
        if (!buffers.count(buffer)) return false;
        buffers[buffer] = pcm.size();
        return true;
    }
    audio::SourceState sourceState(uint32_t source) override {
        return has(source) ? sources[source].state : audio::SourceState::Stopped;
    }
    void play(uint32_t source) override {
        if (!has(source)) return;
        sources[source].state = audio::SourceState::Playing;
        ++sources[source].plays;
    }
    void pause(uint32_t source) override {
        // Pausing a stopped or fresh source leaves its state as it is.
        if (has(source) && sources[source].state == audio::SourceState::Playing)
            sources[source].state = audio::SourceState::Paused;
    }
    void stop(uint32_t source) override {
        if (has(source)) sources[source].state = audio::SourceState::Stopped;
    }
    void rewind(uint32_t source) override {
        if (has(source)) sources[source].state = audio::SourceState::Initial;
    }
    void queueBuffer(uint32_t source, uint32_t buffer) override {
        if (has(source)) sources[source].queue.push_back(buffer);
    }
    int unqueueProcessed(uint32_t source, std::span<uint32_t> out) override {
        if (!has(source)) return 0;
        Source& s = sources[source];
        int n = 0;
        // The oldest buffers come out first, limited by the room in `out`: with 3 processed and
        // room for 2, two are returned and one stays processed.
        while (n < s.processed && static_cast<size_t>(n) < out.size()) {
            out[static_cast<size_t>(n)] = s.queue.front();
            s.queue.erase(s.queue.begin());
            ++n;
        }
        s.processed -= n;
        return n;
    }
    int queuedBuffers(uint32_t source) override {
        return has(source) ? static_cast<int>(sources[source].queue.size()) : 0;
    }
    void detachBuffers(uint32_t source) override {
        if (!has(source)) return;
        sources[source].queue.clear();
        sources[source].processed = 0;
    }
    void setLooping(uint32_t source, bool looping) override {
        if (has(source)) sources[source].looping = looping;
    }
    void setGain(uint32_t source, float gain) override {
        // A refused gain leaves the former one in place, while the flag below is raised even for
        // an unknown source. Zero is accepted here, unlike for the pitch.
        if (has(source) && gain >= 0) sources[source].gain = gain;
        if (gain < 0) refusedValue = true;
    }
    void setPitch(uint32_t source, float pitch) override {
        if (has(source) && pitch > 0) sources[source].pitch = pitch;
        if (pitch <= 0) refusedValue = true;
    }
    void setPosition(uint32_t source, float x, float y, float z) override {
        if (!has(source)) return;
        sources[source].x = x, sources[source].y = y, sources[source].z = z;
    }
    void setRelative(uint32_t source, bool relative) override {
        if (has(source)) sources[source].relative = relative;
    }
    float offsetSeconds(uint32_t source) override {
        return has(source) ? sources[source].offset : 0;
    }
    void setOffsetSeconds(uint32_t source, float seconds) override {
        if (has(source)) sources[source].offset = seconds;
    }

    // The source plays `passes` buffers of its queue; it stops when none is left (unless it
    // loops).
    void finishPasses(uint32_t source, int passes) {
        Source& s = sources[source];
        if (s.looping) return;
        // The clamp keeps the count within the queue: with 3 queued and 1 processed, 5 passes give
        // 3, not 6, and the source stops.
        s.processed = std::min(s.processed + passes, static_cast<int>(s.queue.size()));
        if (s.processed == static_cast<int>(s.queue.size())) s.state = audio::SourceState::Stopped;
    }
    bool has(uint32_t source) const { return sources.count(source) != 0; }

    std::map<uint32_t, Source> sources;
    std::map<uint32_t, size_t> buffers;  // name -> bytes
    bool deletedWhileQueued = false;
    bool refusedValue = false;  // a negative gain or a pitch of 0 or below reached the output

  private:
    uint32_t lastName = 0;
};
