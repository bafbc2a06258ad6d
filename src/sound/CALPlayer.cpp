#include "sound/CALPlayer.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "platform/AudioBackend.h"
#include "platform/AudioDecoder.h"
#include "sound/CSound.h"

SoundSamples::~SoundSamples() {
    player->releaseBuffer(buffer);
}

CALPlayer::CALPlayer() : audio(&openALBackend()) {}

CALPlayer::CALPlayer(CALPlayer* parent)
    : audio(parent ? parent->audio : &openALBackend()), parentPlayer(parent), subPlayer(true) {}

CALPlayer::CALPlayer(AudioBackend& backend) : audio(&backend) {}

CALPlayer::~CALPlayer() {
    // The sources go with the player, a sub-application's included (its parent's context is
    // the one they live in); the device and context stay with the top player's output. A
    // device never asked for was never opened.
    if (audio->usesSharedDevice()) {
        if (!isOutputRequested()) return;
        const AudioOutput& out = output();
        if (!subPlayer && (!out.context || !out.context->makeCurrent())) return;
    }
    for (Channel& ch : channels) {
        audio->deleteSource(ch.source);
        ch = Channel{};
    }
}

void CALPlayer::openOutput() const {
    if (!audio->usesSharedDevice()) return;
    if (subPlayer) {
        if (parentPlayer) parentPlayer->openOutput();
    } else if (!opening.valid()) {
        opening = openDefaultOutputAsync();
    }
}

const AudioOutput& CALPlayer::output() const {
    static const AudioOutput none;
    if (!audio->usesSharedDevice()) return none;
    if (subPlayer) return parentPlayer ? parentPlayer->output() : none;
    openOutput();
    return opening.get();
}

bool CALPlayer::hasDevice() const {
    return !audio->usesSharedDevice() || output().device != nullptr;
}

bool CALPlayer::hasContext() const {
    return !subPlayer && (!audio->usesSharedDevice() || output().context != nullptr);
}

bool CALPlayer::ready() const {
    return !audio->usesSharedDevice() || output().context != nullptr;
}

uint32_t CALPlayer::sourceOfChannel(int channel) const {
    return validChannel(channel) ? channels[channel].source : 0;
}

uint64_t CALPlayer::soundOfChannel(int channel) const {
    return validChannel(channel) ? channels[channel].sound : 0;
}

uint32_t CALPlayer::sourceForChannel(int channel) {
    if (!validChannel(channel) || !ready()) return 0;
    uint32_t& source = channels[channel].source;
    if (source == 0) source = audio->createSource();
    return source;
}

std::shared_ptr<SoundSamples> CALPlayer::makeSamples(const DecodedAudio& decoded) {
    if (!ready()) return nullptr;
    const uint32_t buffer = audio->createBuffer();
    if (buffer == 0) return nullptr;
    if (!audio->fillBuffer(buffer, decoded.format, decoded.pcm, decoded.sampleRate)) {
        LOG_ERROR("The audio output refuses a buffer of %zu bytes", decoded.pcm.size());
        audio->deleteBuffer(buffer);
        return nullptr;
    }
    const bool stereo =
        decoded.format == pcmformat::STEREO8 || decoded.format == pcmformat::STEREO16;
    const bool wide = decoded.format == pcmformat::MONO16 || decoded.format == pcmformat::STEREO16;
    const uint64_t frameBytes = (stereo ? 2u : 1u) * (wide ? 2u : 1u);
    const uint64_t ms =
        decoded.sampleRate ? decoded.pcm.size() / frameBytes * 1000 / decoded.sampleRate : 0;
    return std::make_shared<SoundSamples>(*this, buffer, static_cast<int32_t>(ms));
}

void CALPlayer::queuePasses(Channel& ch, uint32_t buffer, int32_t loops) {
    ch.buffer = buffer;
    if (loops >= 1) {
        // A loop count from the game may be huge: a few passes are queued now, the rest as
        // they finish.
        audio->setLooping(ch.source, false);
        const int ahead = std::min(loops, QUEUED_PASSES);
        for (int i = 0; i < ahead; ++i) audio->queueBuffer(ch.source, buffer);
        ch.passesLeft = loops - ahead;
    } else {
        audio->queueBuffer(ch.source, buffer);
        audio->setLooping(ch.source, true);
        ch.passesLeft = 0;
    }
}

int CALPlayer::play(const CSound& sound, int32_t loops, int channel) {
    const std::shared_ptr<SoundSamples>& samples = sound.samples();
    if (!samples || samples->buffer == 0 || !validChannel(channel) || !ready()) return -1;
    bPaused = false;
    Channel& ch = channels[channel];
    if (ch.sound == sound.soundId() && ch.source != 0) {
        // A restart on its own channel keeps gain, pitch and place.
        audio->stop(ch.source);
        audio->detachBuffers(ch.source);
        queuePasses(ch, samples->buffer, loops);
    } else {
        if (ch.source != 0) audio->stop(ch.source);
        if (ch.source == 0) ch.source = audio->createSource();
        if (ch.source == 0) return -1;
        ch.sound = sound.soundId();
        audio->detachBuffers(ch.source);
        queuePasses(ch, samples->buffer, loops);
        const float p = sound.getPan() * 0.99f;
        audio->setPitch(ch.source, 1.0f);
        audio->setGain(ch.source, 1.0f);
        audio->setRelative(ch.source, true);
        if (p != 0) {
            audio->setGain(ch.source, 1.1f);
            audio->setPosition(ch.source, p, 0, std::fabs(p));
        } else {
            audio->setPosition(ch.source, 0, 0, 0);
        }
    }
    ch.passMs = samples->durationMs;
    audio->rewind(ch.source);
    audio->play(ch.source);
    return channel;
}

// The buffer stays recorded while the source holds it, so that its release can detach it.
void CALPlayer::forget(Channel& ch) {
    ch.sound = 0;
    ch.passesLeft = 0;
}

void CALPlayer::stop(int channel) {
    if (!validChannel(channel) || channels[channel].source == 0) return;
    Channel& ch = channels[channel];
    audio->stop(ch.source);
    audio->deleteSource(ch.source);
    ch = Channel{};
    bPaused = false;
}

void CALPlayer::pause(int channel) {
    if (!validChannel(channel)) return;
    audio->pause(channels[channel].source);
    bPaused = true;
}

void CALPlayer::resume(int channel) {
    if (!validChannel(channel)) return;
    // A source that finished meanwhile is not started over.
    const uint32_t source = channels[channel].source;
    if (audio->sourceState(source) == audio::SourceState::Paused) audio->play(source);
    bPaused = false;
}

void CALPlayer::rewind(int channel) {
    if (validChannel(channel)) audio->rewind(channels[channel].source);
}

void CALPlayer::setVolume(int channel, float volume) {
    if (validChannel(channel))
        audio->setGain(channels[channel].source, std::max(volume, 0.0f) * 0.01f);
}

void CALPlayer::setPitch(int channel, float pitch) {
    if (validChannel(channel) && pitch > 0) audio->setPitch(channels[channel].source, pitch);
}

void CALPlayer::setPan(int channel, float pan, float volume) {
    if (!validChannel(channel)) return;
    const uint32_t source = channels[channel].source;
    const float p = pan * 0.99f;
    if (p == 0) {
        audio->setPosition(source, 0, 0, 0);
        return;
    }
    audio->setGain(source, std::max(volume, 0.0f) * 0.011f);
    audio->setPosition(source, p, 0, std::fabs(p));
}

// The place in the current pass of a looping sound: the source's offset modulo the length of a
// pass. The original formula (the offset less the length of every queued buffer but one) is
// only right while one pass is queued; with several queued passes it answers a place at or past
// the end of the sound.
int32_t CALPlayer::getPosition(int channel) {
    if (!validChannel(channel)) return 0;
    const Channel& ch = channels[channel];
    const auto ms = static_cast<int64_t>(audio->offsetSeconds(ch.source) * 1000.0f);
    return static_cast<int32_t>(ch.passMs > 0 ? ms % ch.passMs : ms);
}

void CALPlayer::setPosition(int channel, float ms) {
    if (validChannel(channel)) audio->setOffsetSeconds(channels[channel].source, ms * 0.001f);
}

bool CALPlayer::checkPlaying(int channel, uint64_t sound) {
    if (bPaused) return true;
    if (!validChannel(channel)) return false;
    Channel& ch = channels[channel];
    if (ch.source == 0 || ch.sound == 0 || (sound != 0 && ch.sound != sound)) return false;
    if (ch.passesLeft > 0) {
        std::array<uint32_t, QUEUED_PASSES> done{};
        const int finished = audio->unqueueProcessed(ch.source, done);
        for (int i = 0; i < finished && ch.passesLeft > 0; ++i, --ch.passesLeft)
            audio->queueBuffer(ch.source, ch.buffer);
    }
    const audio::SourceState state = audio->sourceState(ch.source);
    if (state != audio::SourceState::Stopped) return true;
    if (ch.passesLeft > 0) {
        // The queue ran dry between two polls: the next passes start now.
        audio->play(ch.source);
        return true;
    }
    forget(ch);
    return false;
}

void CALPlayer::resetSources() {
    for (Channel& ch : channels) {
        if (ch.source == 0) continue;
        audio::SourceState state = audio->sourceState(ch.source);
        if (state == audio::SourceState::Playing || state == audio::SourceState::Paused) continue;
        audio->deleteSource(ch.source);
        ch = Channel{};
    }
}

void CALPlayer::releaseBuffer(uint32_t buffer) {
    if (buffer == 0) return;
    for (Channel& ch : channels) {
        if (ch.buffer != buffer || ch.source == 0) continue;
        audio->stop(ch.source);
        audio->detachBuffers(ch.source);
        forget(ch);
        ch.buffer = 0;
    }
    audio->deleteBuffer(buffer);
}

void CALPlayer::beginInterruption() {
    LOG_INFO("Started Interruption ...");
    // A device never asked for is not opened just to be suspended.
    if (!subPlayer && isOutputRequested()) {
        const AudioOutput& out = output();
        if (out.device) out.device->pauseMixing();
        if (out.context) out.context->suspend();
    }
    if (audio->usesSharedDevice()) AudioContext::clearCurrent();
    // There is no system audio session to give up on Linux: other programs' sound mixes
    // with ours whatever the game chose, so nothing here can fail.
}

void CALPlayer::endInterruption() {
    // The audio session would be set up again here with enable_ext_sounds; Linux mixes
    // every program's sound, so only the context and the mixing need restoring.
    if (!subPlayer && isOutputRequested()) {
        const AudioOutput& out = output();
        if (out.context) {
            if (!out.context->makeCurrent())
                LOG_ERROR("Audio error: %s", "cannot make the context current");
            out.context->process();
        }
        if (out.device) out.device->resumeMixing();
    }
    LOG_INFO("Ended Interruption ...");
}
