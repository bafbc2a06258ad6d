#include "sound/CSoundPlayer.h"

CSoundPlayer::CSoundPlayer(CRunApp* app) : runApp(app) {
    volumes.fill(100);
    setUpAudioSession();
}

CSoundPlayer::CSoundPlayer(CRunApp* app, CSoundPlayer* parent) : runApp(app), parentPlayer(parent) {
    volumes.fill(100);
}

void CSoundPlayer::setUpAudioSession() {
    // Linux has no shared audio session to join, category to choose or interruption
    // notice to observe: every program's sound is mixed by the sound server, and the
    // application's trips to the background arrive through the window's life-cycle calls.
}

void CSoundPlayer::reset() {
    bLocked.fill(false);
}

void CSoundPlayer::lockChannel(int channel) {
    if (validChannel(channel)) bLocked[channel] = true;
}

void CSoundPlayer::unLockChannel(int channel) {
    if (validChannel(channel)) bLocked[channel] = false;
}

bool CSoundPlayer::isChannelLocked(int channel) const {
    return validChannel(channel) && bLocked[channel];
}

int32_t CSoundPlayer::getVolumeChannel(int channel) const {
    return validChannel(channel) && channels[channel] ? volumes[channel] : 0;
}

float CSoundPlayer::getPanChannel(int channel) const {
    return validChannel(channel) && channels[channel] ? panes[channel] : 0;
}
