#include "sound/CALPlayer.h"

#include "base/Log.h"
#include "platform/AudioDevice.h"

CALPlayer::CALPlayer() = default;

CALPlayer::CALPlayer(CALPlayer* parent) : parentPlayer(parent), subPlayer(true) {}

CALPlayer::~CALPlayer() {
    // A sub-application's player leaves the sources and the device to its parent; a device
    // never asked for was never opened.
    if (subPlayer || !opening.valid()) return;
    const AudioOutput& out = opening.get();
    if (out.context && out.context->makeCurrent()) {
        for (uint32_t& source : pSources) {
            audio::deleteSource(source);
            source = 0;
        }
    }
}

void CALPlayer::openOutput() const {
    if (subPlayer) {
        if (parentPlayer) parentPlayer->openOutput();
    } else if (!opening.valid()) {
        opening = openDefaultOutputAsync();
    }
}

const AudioOutput& CALPlayer::output() const {
    static const AudioOutput none;
    if (subPlayer) return parentPlayer ? parentPlayer->output() : none;
    openOutput();
    return opening.get();
}

bool CALPlayer::hasDevice() const {
    return output().device != nullptr;
}

bool CALPlayer::hasContext() const {
    return !subPlayer && output().context != nullptr;
}

uint32_t CALPlayer::sourceOfChannel(int channel) const {
    return validChannel(channel) ? pSources[channel] : 0;
}

CSound* CALPlayer::soundOfChannel(int channel) const {
    return validChannel(channel) ? pSounds[channel] : nullptr;
}

uint32_t CALPlayer::sourceForChannel(int channel) {
    if (!validChannel(channel)) return 0;
    (void)output();  // the context is current once the device is open
    if (pSources[channel] == 0) pSources[channel] = audio::createSource();
    return pSources[channel];
}

void CALPlayer::stop(int channel) {
    if (!validChannel(channel) || pSources[channel] == 0) return;
    audio::stopSource(pSources[channel]);
    audio::deleteSource(pSources[channel]);
    pSources[channel] = 0;
    pSounds[channel] = nullptr;
    bPaused = false;
}

void CALPlayer::pause(int channel) {
    if (!validChannel(channel)) return;
    audio::pauseSource(pSources[channel]);
    bPaused = true;
}

void CALPlayer::resume(int channel) {
    if (!validChannel(channel)) return;
    audio::playSource(pSources[channel]);
    bPaused = false;
}

void CALPlayer::rewind(int channel) {
    if (validChannel(channel)) audio::rewindSource(pSources[channel]);
}

bool CALPlayer::checkPlaying(int channel) {
    if (bPaused) return true;
    if (!validChannel(channel) || pSources[channel] == 0 || !pSounds[channel]) return false;
    if (audio::sourceState(pSources[channel]) != audio::SourceState::Stopped) return true;
    pSounds[channel] = nullptr;
    return false;
}

void CALPlayer::resetSources() {
    for (int channel = 0; channel < NCHANNELS; ++channel) {
        uint32_t& source = pSources[channel];
        if (source == 0) continue;
        audio::SourceState state = audio::sourceState(source);
        if (state == audio::SourceState::Playing || state == audio::SourceState::Paused) continue;
        audio::deleteSource(source);
        source = 0;
    }
}

void CALPlayer::beginInterruption() {
    LOG_INFO("Started Interruption ...");
    // A device never asked for is not opened just to be suspended.
    if (!subPlayer && isOutputRequested()) {
        if (const AudioOutput& out = output(); out.context) out.context->suspend();
    }
    AudioContext::clearCurrent();
    // There is no system audio session to give up on Linux: other programs' sound mixes
    // with ours whatever the game chose, so nothing here can fail.
}

void CALPlayer::endInterruption() {
    // The audio session would be set up again here with enable_ext_sounds; Linux mixes
    // every program's sound, so only the context needs restoring.
    if (!subPlayer && isOutputRequested()) {
        if (const AudioOutput& out = output(); out.context) {
            if (!out.context->makeCurrent())
                LOG_ERROR("Audio error: %s", "cannot make the context current");
            out.context->process();
        }
    }
    LOG_INFO("Ended Interruption ...");
}
