/*
 * Plays a sound by decoding it piece by piece into a few buffers that rotate through one backend
 * source. start() queues the first pieces, and update() must then be polled to refill played
 * buffers; it returns false once playback is over. queue mirrors the source's own buffer queue and
 * notes the frame where each piece starts, from which positionMs() is computed. Changes to one
 * must be matched in the other.
 */
#include "sound/CStreamPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/AudioBackend.h"
#include "platform/AudioDecoder.h"
#include "sound/CALPlayer.h"

// Opens and creates nothing yet; the player must outlive this object, whose destructor uses its
// backend.
CStreamPlayer::CStreamPlayer(CALPlayer& player, std::span<const uint8_t> data, std::string name)
    : player(&player), data(data), name(std::move(name)) {}

CStreamPlayer::~CStreamPlayer() {
    AudioBackend& audio = player->backend();
    if (source != 0) {
        audio.stop(source);
        audio.detachBuffers(source);
        audio.deleteSource(source);
    }
    for (uint32_t buffer : buffers) audio.deleteBuffer(buffer);
}

bool CStreamPlayer::openDecoder() {
    // A replay reuses the open decoder from the top.
    if (decoder) return decoder->rewind();
    if (failed) return false;
    decoder = AudioDecoder::open(data, name.c_str());
    if (!decoder) {
        failed = true;  // one log line, not one per play
        return false;
    }
    rate = decoder->sampleRate();
    bytesPerFrame = decoder->bytesPerFrame();
    return true;
}

// Callers pass only buffers outside the queue, which keeps queued within NBUFFERS. False means no
// more data or a failure.
bool CStreamPlayer::fill(uint32_t buffer) {
    // Bytes for CHUNK_MS of sound: 44100 Hz with 4-byte frames makes 176400 bytes per second.
    const size_t want = static_cast<size_t>(rate) * bytesPerFrame * CHUNK_MS / 1000;
    // The second attempt follows a rewind. A stream that yields nothing even from its top thus
    // ends instead of looping forever.
    for (int attempt = 0; attempt < 2; ++attempt) {
        chunk.clear();
        if (decoder->read(chunk, want) > 0) {
            AudioBackend& audio = player->backend();
            if (!audio.fillBuffer(buffer, decoder->format(), chunk, rate)) return false;
            audio.queueBuffer(source, buffer);
            queue[static_cast<size_t>(queued++)] = {buffer, passFrame};
            passFrame += static_cast<int64_t>(chunk.size()) / bytesPerFrame;
            return true;
        }
        // The end of a pass: the next one starts from the top.
        if (passesLeft == 0 || !decoder->rewind()) return false;
        // The endless value -1 is never counted down.
        if (passesLeft > 0) --passesLeft;
        passFrame = 0;
    }
    return false;
}

void CStreamPlayer::clearQueue() {
    AudioBackend& audio = player->backend();
    audio.stop(source);
    audio.detachBuffers(source);
    queued = 0;
}

void CStreamPlayer::queueAhead(int count) {
    for (uint32_t buffer : buffers) {
        // Buffers already queued count too, so count limits the buffers examined, not those
        // filled.
        if (count-- <= 0) break;
        const bool inQueue = std::any_of(queue.begin(), queue.begin() + queued,
                                         [&](const Queued& q) { return q.buffer == buffer; });
        if (!inQueue && !fill(buffer)) break;
    }
}

bool CStreamPlayer::start(int32_t loops) {
    if (!player->ready()) return false;
    AudioBackend& audio = player->backend();
    if (source == 0) {
        source = audio.createSource();
        for (uint32_t& buffer : buffers)
            if (buffer == 0) buffer = audio.createBuffer();
        if (source == 0 || std::count(buffers.begin(), buffers.end(), 0u) > 0) return false;
        audio.setRelative(source, true);
    }
    clearQueue();
    if (!openDecoder()) return false;
    // Repeats after the first pass: 3 loops leave 2, and 0 gives -1, endless.
    passesLeft = loops >= 1 ? loops - 1 : -1;
    passFrame = 0;
    paused = false;
    // The first piece starts playing before the others are decoded.
    if (!fill(buffers[0])) return false;
    audio.play(source);
    queueAhead(NBUFFERS);
    return true;
}

bool CStreamPlayer::update() {
    if (source == 0) return false;
    if (paused) return true;
    AudioBackend& audio = player->backend();
    std::array<uint32_t, NBUFFERS> done{};
    const int finished = audio.unqueueProcessed(source, done);
    for (int i = 0; i < finished; ++i) {
        // Played pieces leave from the front: with A, B, C queued and A done, the queue becomes B,
        // C and then B, C, A after the refill.
        std::move(queue.begin() + 1, queue.begin() + queued, queue.begin());
        --queued;
        fill(done[static_cast<size_t>(i)]);
    }
    if (audio.sourceState(source) != audio::SourceState::Stopped) return true;
    // Only freshly refilled pieces can restart a stopped source; without them the sound has ended.
    if (queued > 0 && finished > 0) {
        audio.play(source);  // the queue ran dry between two polls
        return true;
    }
    return false;
}

void CStreamPlayer::pause() {
    if (source == 0) return;
    player->backend().pause(source);
    paused = true;
}

void CStreamPlayer::resume() {
    if (source == 0 || !paused) return;
    paused = false;
    // A source that is not actually paused is not restarted.
    if (player->backend().sourceState(source) == audio::SourceState::Paused)
        player->backend().play(source);
}

// Source, buffers and decoder are kept for the next start.
void CStreamPlayer::stop() {
    if (source != 0) clearQueue();
    paused = false;
}

void CStreamPlayer::setGain(float gain) {
    player->backend().setGain(source, std::max(gain, 0.0f));
}

void CStreamPlayer::setRate(float rate) {
    if (rate > 0) player->backend().setPitch(source, rate);
}

void CStreamPlayer::setPan(float pan, float volume) {
    AudioBackend& audio = player->backend();
    const float p = pan * 0.99f;
    if (p != 0) audio.setGain(source, std::max(volume, 0.0f) * 0.011f);
    // A pan of 0.5 puts the source at (0.495, 0, 0.495) relative to the listener; 0 puts it at the
    // origin.
    audio.setPosition(source, p, 0, std::fabs(p));
}

int32_t CStreamPlayer::positionMs() {
    if (source == 0 || queued == 0 || rate == 0) return 0;
    // A piece starting at frame 44100 of a 44100 Hz sound, played for 0.25 s, gives 1250 ms. The
    // count restarts with each pass.
    const double seconds =
        static_cast<double>(queue[0].startFrame) / rate + player->backend().offsetSeconds(source);
    return static_cast<int32_t>(seconds * 1000);
}

void CStreamPlayer::setPositionMs(int32_t ms) {
    if (source == 0 || !decoder || !decoder->rewind()) return;
    const bool wasPaused = paused;
    clearQueue();
    passFrame = 0;
    // Decoding up to the position is exact for every format, seekable or not.
    int64_t skip = static_cast<int64_t>(std::max(ms, 0)) * rate / 1000 * bytesPerFrame;
    // Skipping 1500 ms at 44100 Hz with 4-byte frames discards 264600 bytes, at most 1 MiB per
    // read.
    while (skip > 0) {
        chunk.clear();
        const size_t got =
            decoder->read(chunk, static_cast<size_t>(std::min<int64_t>(skip, 1 << 20)));
        if (got == 0) break;
        skip -= static_cast<int64_t>(got);
        passFrame += static_cast<int64_t>(got) / bytesPerFrame;
    }
    queueAhead(NBUFFERS);
    if (queued == 0) return;
    player->backend().play(source);
    // clearQueue() stopped the source but left the paused flag set, so the source is paused again
    // to match.
    if (wasPaused) player->backend().pause(source);
}
