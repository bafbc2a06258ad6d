/*
 * Plays one sound through a streaming player of its own or through samples queued on a channel of
 * ALPlayer. load() reads the record and picks the way in bAudioPlayer, and later calls branch on
 * it or on stream. The streaming player is made at the first play, the samples already at load.
 * Output channels are shared with other sounds, so the id tells whether a channel still belongs to
 * this one. checkPlaying() has to be polled, as it refreshes bPlaying and drives the back end.
 */
#include "sound/CSound.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "base/CFile.h"
#include "base/Log.h"
#include "platform/AudioDecoder.h"
#include "sound/CALPlayer.h"
#include "sound/CSoundPlayer.h"
#include "sound/CStreamPlayer.h"

namespace {

uint64_t nextSoundId() {
    // The first id is 1, which leaves 0 free to mean "no sound" in the channel bookkeeping.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

// 42000 Hz plays decoded samples at their own pitch, whatever their rate.
constexpr float NATURAL_FREQUENCY_FACTOR = 1.0f / 42000.0f;

}  // namespace

CSound::CSound(CSoundPlayer* soundPlayer, CALPlayer* alPlayer)
    : soundPlayer(soundPlayer), ALPlayer(alPlayer), id(nextSoundId()) {}

CSound::~CSound() {
    if (bPlaying && ownsOutputChannel()) ALPlayer->stop(nSound);
    stream.reset();
    decoded.reset();  // taken off any source still holding it
}

bool CSound::load(CFile& file, int16_t flags) {
    const uint64_t start = file.getFilePointer();
    handle = file.readAShort();
    const int16_t nameLength = file.readAShort();
    if (nameLength < 0) {
        LOG_ERROR("sound record at 0x%llx: name of %d characters", (unsigned long long)start,
                  nameLength);
        return false;
    }
    name = file.readAStringWithSize(static_cast<uint64_t>(nameLength));
    duration = file.readAInt();
    const int32_t size = file.readAInt();
    // A negative size reads nothing and so need not raise a file error, which is why it is tested
    // again below.
    data = size >= 0 ? file.readNSData(static_cast<uint64_t>(size)) : std::span<const uint8_t>{};
    if (file.hasError() || size < 0) {
        LOG_ERROR("sound record at 0x%llx: %d bytes of sound data overrun the file",
                  (unsigned long long)start, size);
        return false;
    }
    LOG_DEBUG("Sound name:%s", name.c_str());
    // With neither flag the duration decides: 14999 ms is decoded, 15000 ms streams. With both
    // flags set, streaming wins.
    if ((flags & (FLAG_STREAM | FLAG_SAMPLES)) == 0)
        bAudioPlayer = duration > LONGEST_DECODED_MS;
    else
        bAudioPlayer = (flags & FLAG_STREAM) != 0;
    if (!bAudioPlayer) prepareSamples();
    return true;
}

bool CSound::prepareSamples() {
    if (decoded) return true;
    if (undecodable || !ALPlayer) return false;
    std::optional<DecodedAudio> pcm = decodeAudioData(data, ("sound \"" + name + "\"").c_str());
    if (!pcm) {
        undecodable = true;  // silent from now on, without a log line at every play
        return false;
    }
    // A null here does not set undecodable: the output may have had no buffer to give, so the next
    // play tries again.
    decoded = ALPlayer->makeSamples(*pcm);
    return decoded != nullptr;
}

std::unique_ptr<CSound> CSound::mutableCopy() const {
    auto copy = std::make_unique<CSound>(soundPlayer, ALPlayer);
    copy->data = data;
    copy->handle = handle;
    copy->name = name;
    copy->duration = duration;
    copy->volume = volume;
    copy->bAudioPlayer = bAudioPlayer;
    // The copy has an id of its own, so ownsOutputChannel() stays false for it until it plays, and
    // stopping it cannot cut off the original.
    copy->nSound = nSound;
    copy->channel = channel;
    copy->bUninterruptible = bUninterruptible;
    copy->undecodable = undecodable;
    copy->decoded = decoded;  // the samples are decoded once, whoever plays them
    copy->bErasable = true;
    return copy;
}

void CSound::play(int32_t loops, int32_t ch) {
    if (bAudioPlayer) {
        if (!stream && ALPlayer)
            stream = std::make_unique<CStreamPlayer>(*ALPlayer, data, "sound \"" + name + "\"");
        if (stream) stream->start(loops);
    } else if (ALPlayer) {
        prepareSamples();
        nSound = ALPlayer->play(*this, loops, ch);
    }
    channel = ch;
    // Set even when nothing could start. With nSound at -1, the next poll reports the sound as
    // finished unless ALPlayer is paused.
    bPlaying = true;
    bPaused = false;
    pauseMode = -1;
}

void CSound::pause(int32_t reason) {
    // The first reason holds: after pause(1), a pause(2) is ignored, resume(2) does nothing and
    // resume(1) plays on.
    if (!bPlaying || bPaused || pauseMode != -1) return;
    pauseMode = reason;
    if (stream)
        stream->pause();
    else if (!bAudioPlayer && ALPlayer)
        ALPlayer->pause(nSound);
    bPaused = true;
}

void CSound::resume(int32_t reason) {
    if (!bPaused || pauseMode != reason) return;
    bPaused = false;
    pauseMode = -1;
    if (stream)
        stream->resume();
    else if (!bAudioPlayer && ALPlayer)
        ALPlayer->resume(nSound);
}

bool CSound::ownsOutputChannel() const {
    // The channel may have forgotten this sound at its end or been given to another one since.
    // ALPlayer->stop() acts on whatever the channel holds, so callers check here first.
    return !bAudioPlayer && ALPlayer && nSound >= 0 && ALPlayer->soundOfChannel(nSound) == id;
}

void CSound::stop() {
    if (stream)
        stream->stop();
    else if (ownsOutputChannel())
        ALPlayer->stop(nSound);
    bPlaying = false;
    bPaused = false;
    pauseMode = -1;
    bAsigned = false;
}

void CSound::setVolume(int32_t v) {
    volume = v;
    if (stream)
        stream->setGain(static_cast<float>(std::max(v, 0)) * 0.01f);
    else if (!bAudioPlayer && ALPlayer)
        ALPlayer->setVolume(nSound, static_cast<float>(v));
}

void CSound::setPosition(int32_t ms) {
    if (stream) {
        // A place past the end wraps round: 4500 ms in a sound of 2000 ms becomes 500.
        stream->setPositionMs(duration > 0 ? ms % duration : ms);
    } else if (!bAudioPlayer && ALPlayer) {
        if (ms == 0)
            ALPlayer->rewind(nSound);
        else
            ALPlayer->setPosition(nSound, static_cast<float>(duration > 0 ? ms % duration : ms));
    }
}

int32_t CSound::getPosition() {
    if (bAudioPlayer) return stream && bPlaying ? stream->positionMs() : 0;
    if (!ALPlayer) return 0;
    const int32_t position = ALPlayer->getPosition(channel) + 25;
    // The 25 ms added above can run past the end, so a place less than 2 ms short of it, or beyond
    // it, counts as the end. With a duration of 1000, an offset of 973 gives 998, while 974 gives
    // 999 and so 1000.
    return duration - position < 2 ? duration : position;
}

void CSound::setPitch(float frequency) {
    if (stream) {
        if (stream->fileRate() > 0) {
            rate = frequency / static_cast<float>(stream->fileRate());
            stream->setRate(rate);
        }
    } else if (!bAudioPlayer && ALPlayer) {
        ALPlayer->setPitch(nSound, frequency * NATURAL_FREQUENCY_FACTOR);
    }
}

int32_t CSound::getPitch() const {
    if (!stream || stream->fileRate() == 0) return -1;
    return static_cast<int32_t>(std::ceil(rate * static_cast<float>(stream->fileRate())));
}

void CSound::setPan(float p) {
    pan = p;
    const float effective = getPan();
    if (stream)
        stream->setPan(effective, static_cast<float>(volume));
    else if (!bAudioPlayer && ALPlayer)
        ALPlayer->setPan(nSound, effective, static_cast<float>(volume));
}

float CSound::getPan() const {
    const float main = soundPlayer ? soundPlayer->getPan() : 0.0f;
    return std::clamp(pan + main, -1.0f, 1.0f);
}

bool CSound::checkPlaying() {
    if (bAudioPlayer) {
        if (bPaused) return false;
        bPlaying = stream && stream->update();
        return !bPlaying;
    }
    // This poll also queues the remaining passes of a long loop count. The answer is the reverse
    // of ALPlayer's: true means finished.
    bPlaying = ALPlayer && ALPlayer->checkPlaying(nSound, id);
    return !bPlaying && !bPaused;
}

void CSound::cleanMemory() {
    // pause() leaves bPlaying set, so a paused sound keeps its memory too.
    if (bPlaying) return;
    stream.reset();
    decoded.reset();
}
