/*
 * Routes requests made by channel number, bank handle or name to 48 channels, each holding a raw
 * pointer to the sound it plays. play() chooses or checks a channel and fills it. Stopping,
 * finishing and destruction all go through emptyChannel(). A channel's pointer refers either to a
 * sound owned by the bank or to a copy owned by the same index of copies, so the two arrays must
 * change together. Stored volume, pan and frequency belong to the channel and can outlive its
 * sound. checkPlaying() has to be called regularly, or finished sounds keep occupying their
 * channels.
 */
#include "sound/CSoundPlayer.h"

#include <algorithm>

#include "app/CRunApp.h"
#include "sound/CALPlayer.h"
#include "sound/CSound.h"
#include "sound/CSoundBank.h"

namespace {

// Also turns -1 into 0: the "keep the settings" meaning of -1 exists only in play(), which does
// not clamp.
int32_t clampVolume(int32_t volume) {
    return std::clamp(volume, 0, 100);
}

float clampPan(float pan) {
    return std::clamp(pan, -1.0f, 1.0f);
}

// 0 and below mean the natural 42000 Hz.
int32_t clampFrequency(int32_t freq) {
    // For example, 0 gives 42000, 22050 stays and 150000 becomes 100000. play() bypasses this, so
    // a stored frequency can still be 0.
    return freq <= 0 ? 42000 : std::min(freq, 100000);
}

}  // namespace

CSoundPlayer::CSoundPlayer(CRunApp* app) : runApp(app) {
    // The other per-channel arrays start at zero; volumes has no initializer, and a first play
    // with volume -1 on a given channel reads it.
    volumes.fill(100);
    setUpAudioSession();
}

// Main volume and pan start at their own defaults here; nothing is taken over from the parent.
CSoundPlayer::CSoundPlayer(CRunApp* app, CSoundPlayer* parent) : runApp(app), parentPlayer(parent) {
    volumes.fill(100);
}

// The channels' sounds are dereferenced here, so the bank's sounds must still exist unless the
// channels were emptied before.
CSoundPlayer::~CSoundPlayer() {
    stopAllSounds();
}

void CSoundPlayer::setUpAudioSession() {
    // Linux has no shared audio session to join, category to choose or interruption
    // notice to observe: every program's sound is mixed by the sound server, and the
    // application's trips to the background arrive through the window's life-cycle calls.
}

// Only the locks go; sounds and stored settings carry over.
void CSoundPlayer::reset() {
    bLocked.fill(false);
}

void CSoundPlayer::setOnOff(bool on) {
    if (on == bOn) return;
    bOn = on;
    if (!on) stopAllSounds();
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

// An empty channel and an invalid number both give null, so callers need a single test before
// indexing the arrays.
CSound* CSoundPlayer::soundOfChannel(int channel) const {
    return validChannel(channel) ? channels[channel] : nullptr;
}

// Each channel is read again just before its test, which lets f empty the channel it is given, as
// stopSample() does.
template <class F>
void CSoundPlayer::forSample(int16_t handle, F f) {
    for (int c = 0; c < NCHANNELS; ++c)
        if (channels[c] && channels[c]->handle == handle) f(c);
}

// The request can be dropped silently at several points: sounds off, handle not loaded, no free
// channel, channel number too high, or an uninterruptible sound in the way. The channel's old
// sound is stopped only once the new one is certain to take its place.
void CSoundPlayer::play(int16_t handle, int32_t loops, int32_t channel, bool prio, int32_t volume,
                        int32_t pan, int32_t freq) {
    if (!bOn || !runApp || !runApp->soundBank) return;
    CSound* sound = runApp->soundBank->getSoundFromHandle(handle);
    if (!sound) return;
    // A sound already on a channel plays as a copy; a copy whose request is dropped goes
    // with this scope.
    std::unique_ptr<CSound> copy;
    // Restarting a handle on the channel it already occupies also takes this path: the copy is
    // made first, then the original is stopped and the copy takes over the channel.
    if (sound->bAsigned) {
        copy = sound->mutableCopy();
        sound = copy.get();
    }
    // Done before the channel is examined, so even a negative or too high number ends up on
    // channel 0.
    if (!bMultipleSounds) channel = 0;
    auto storeSettings = [&](int c) {
        volumes[c] = volume;
        // Percent to the -1..1 scale: a pan of -50 is stored as -0.5.
        panes[c] = static_cast<float>(pan) * 0.01f;
        frequencies[c] = freq;
    };
    if (channel < 0) {
        // Locks matter only to this automatic choice. With channel 0 busy, 1 locked and 2 empty,
        // the sound goes to 2; a caller naming channel 1 would still get it.
        int found = -1;
        for (int c = 0; c < NCHANNELS && found < 0; ++c)
            if (!channels[c] && !bLocked[c]) found = c;
        if (found < 0) {
            // A full player frees its interruptible channels and drops the request.
            for (int c = 0; c < NCHANNELS; ++c)
                if (!bLocked[c] && channels[c] && !channels[c]->bUninterruptible) emptyChannel(c);
            return;
        }
        channel = found;
        if (volume == -1) {
            volumes[channel] = mainVolume;
            panes[channel] = 0;
            frequencies[channel] = 0;
        } else {
            storeSettings(channel);
        }
    } else {
        // Checked before anything is stored, since the number indexes the arrays.
        if (channel >= NCHANNELS) return;
        if (volume != -1) storeSettings(channel);
    }
    if (channels[channel]) {
        // A prio request replaces whatever is there; an ordinary one gives way to an
        // uninterruptible sound.
        if (channels[channel]->bUninterruptible && !prio) return;
        emptyChannel(channel);
    }
    sound->bAsigned = true;
    channels[channel] = sound;
    // Moving the owner does not move the sound itself, so the pointer just stored in channels
    // stays valid. For a bank sound, copy is null and the slot owns nothing.
    copies[channel] = std::move(copy);
    sound->bUninterruptible = prio;
    sound->play(loops, channel);
    sound->setVolume(volumes[channel]);
    // A frequency of 0 is skipped, leaving the sound at its own rate.
    if (frequencies[channel] >= 1) sound->setPitch(static_cast<float>(frequencies[channel]));
    if (panes[channel] != 0) sound->setPan(panes[channel]);
}

// The sound is stopped while it still exists, and the pointer is cleared before the copy is
// destroyed, so channels never refers to a deleted copy. Volume, pan and frequency stay stored.
void CSoundPlayer::emptyChannel(int channel) {
    CSound* sound = channels[channel];
    if (!sound) return;
    sound->bUninterruptible = false;
    sound->stop();
    channels[channel] = nullptr;
    copies[channel].reset();  // nothing touches a copy after its stop
}

void CSoundPlayer::stopChannel(int channel) {
    if (validChannel(channel)) emptyChannel(channel);
}

void CSoundPlayer::stopSample(int16_t handle) {
    forSample(handle, [&](int c) { emptyChannel(c); });
}

void CSoundPlayer::stopAllSounds() {
    for (int c = 0; c < NCHANNELS; ++c) emptyChannel(c);
}

void CSoundPlayer::removeSound(const CSound* sound) {
    for (int c = 0; c < NCHANNELS; ++c) {
        // Without the null test, a null argument would match the empty channels and reset their
        // frequencies.
        if (!sound || channels[c] != sound) continue;
        // A later play with volume -1 on this channel then runs at the sound's own rate;
        // stopChannel() leaves the old frequency in place.
        frequencies[c] = 0;
        emptyChannel(c);
    }
}

void CSoundPlayer::pause(int32_t reason) {
    for (CSound* sound : channels)
        if (sound) sound->pause(reason);
    pausedBy = reason;
}

void CSoundPlayer::resume(int32_t reason) {
    for (CSound* sound : channels)
        if (sound) sound->resume(reason);
    pausedBy = -1;
}

// Pausing by handle or channel leaves pausedBy alone, which describes pauses of all sounds only.
void CSoundPlayer::pauseSample(int16_t handle) {
    forSample(handle, [&](int c) { channels[c]->pause(PAUSE_ACTION); });
}

void CSoundPlayer::resumeSample(int16_t handle) {
    forSample(handle, [&](int c) { channels[c]->resume(PAUSE_ACTION); });
}

void CSoundPlayer::pauseChannel(int channel) {
    if (CSound* sound = soundOfChannel(channel)) sound->pause(PAUSE_ACTION);
}

void CSoundPlayer::resumeChannel(int channel) {
    if (CSound* sound = soundOfChannel(channel)) sound->resume(PAUSE_ACTION);
}

void CSoundPlayer::setVolumeChannel(int channel, int32_t volume) {
    if (!validChannel(channel)) return;
    // Stored even when the channel is empty, for a later play with volume -1. Frequency and pan
    // setters, in contrast, do nothing without a sound.
    volumes[channel] = clampVolume(volume);
    if (channels[channel]) channels[channel]->setVolume(volumes[channel]);
}

// An empty channel answers 0 even though its stored volume is kept.
int32_t CSoundPlayer::getVolumeChannel(int channel) const {
    return soundOfChannel(channel) ? volumes[channel] : 0;
}

void CSoundPlayer::setFreqChannel(int channel, int32_t freq) {
    CSound* sound = soundOfChannel(channel);
    if (!sound) return;
    frequencies[channel] = clampFrequency(freq);
    sound->setPitch(static_cast<float>(frequencies[channel]));
}

int32_t CSoundPlayer::getFrequencyChannel(int channel) const {
    const CSound* sound = soundOfChannel(channel);
    if (!sound) return 0;
    const int32_t pitch = sound->getPitch();
    // A negative pitch from the sound means falling back to the channel's stored frequency.
    return pitch < 0 ? frequencies[channel] : pitch;
}

void CSoundPlayer::setPanChannel(int channel, float pan) {
    CSound* sound = soundOfChannel(channel);
    if (!sound) return;
    panes[channel] = clampPan(pan);
    sound->setPan(panes[channel]);
}

float CSoundPlayer::getPanChannel(int channel) const {
    return soundOfChannel(channel) ? panes[channel] : 0;
}

void CSoundPlayer::setPositionChannel(int channel, int32_t ms) {
    if (CSound* sound = soundOfChannel(channel)) sound->setPosition(ms);
}

int32_t CSoundPlayer::getPositionChannel(int channel) const {
    CSound* sound = soundOfChannel(channel);
    return sound ? sound->getPosition() : 0;
}

int32_t CSoundPlayer::getDurationChannel(int channel) const {
    const CSound* sound = soundOfChannel(channel);
    return sound ? sound->getDuration() : 0;
}

bool CSoundPlayer::isChannelPlaying(int channel) const {
    const CSound* sound = soundOfChannel(channel);
    return sound && sound->bPlaying;
}

bool CSoundPlayer::isChannelPaused(int channel) const {
    const CSound* sound = soundOfChannel(channel);
    return sound && sound->isPaused();
}

std::string CSoundPlayer::getSoundNameChannel(int channel) const {
    const CSound* sound = soundOfChannel(channel);
    return sound ? sound->name : std::string();
}

void CSoundPlayer::setVolumeSample(int16_t handle, int32_t volume) {
    const int32_t v = clampVolume(volume);
    forSample(handle, [&](int c) {
        volumes[c] = v;
        channels[c]->setVolume(v);
    });
}

void CSoundPlayer::setFreqSample(int16_t handle, int32_t freq) {
    const int32_t f = clampFrequency(freq);
    forSample(handle, [&](int c) {
        frequencies[c] = f;
        channels[c]->setPitch(static_cast<float>(f));
    });
}

void CSoundPlayer::setPanSample(int16_t handle, float pan) {
    const float p = clampPan(pan);
    forSample(handle, [&](int c) {
        panes[c] = p;
        channels[c]->setPan(p);
    });
}

void CSoundPlayer::setPositionSample(int16_t handle, int32_t ms) {
    forSample(handle, [&](int c) { channels[c]->setPosition(ms); });
}

// When several channels hold the handle, the lowest one answers.
int32_t CSoundPlayer::getPositionSample(int16_t handle) const {
    for (CSound* sound : channels)
        if (sound && sound->handle == handle) return sound->getPosition();
    return 0;
}

bool CSoundPlayer::isSamplePlaying(int16_t handle) const {
    return std::any_of(channels.begin(), channels.end(), [&](const CSound* sound) {
        return sound && sound->handle == handle && sound->bPlaying;
    });
}

// The lowest channel with the handle decides, whereas isSamplePlaying() accepts any of them.
bool CSoundPlayer::isSamplePaused(int16_t handle) const {
    for (const CSound* sound : channels)
        if (sound && sound->handle == handle) return sound->isPaused();
    return false;
}

bool CSoundPlayer::isSoundPlaying() const {
    return std::any_of(channels.begin(), channels.end(),
                       [](const CSound* sound) { return sound && sound->bPlaying; });
}

int CSoundPlayer::channelNamed(std::string_view name) const {
    for (int c = 0; c < NCHANNELS; ++c)
        if (channels[c] && channels[c]->name == name) return c;
    return -1;
}

int32_t CSoundPlayer::getChannel(std::string_view name) const {
    return channelNamed(name);
}

// Reads the stored value, so a sound at its own rate can answer 0; getFrequencyChannel() asks the
// sound first.
int32_t CSoundPlayer::getSampleFrequency(std::string_view name) const {
    const int c = channelNamed(name);
    return c < 0 ? 0 : frequencies[c];
}

float CSoundPlayer::getSamplePan(std::string_view name) const {
    const int c = channelNamed(name);
    return c < 0 ? 0 : panes[c];
}

int32_t CSoundPlayer::getSamplePosition(std::string_view name) const {
    const int c = channelNamed(name);
    return c < 0 ? 0 : channels[c]->getPosition();
}

int32_t CSoundPlayer::getSampleVolume(std::string_view name) const {
    const int c = channelNamed(name);
    return c < 0 ? 0 : channels[c]->getVolume();
}

int32_t CSoundPlayer::getSampleDuration(std::string_view name) const {
    const int c = channelNamed(name);
    return c < 0 ? 0 : channels[c]->getDuration();
}

// This overwrites the channel volumes rather than scaling them. After a main volume of 40, channel
// 3 is at 40 even if empty, and setVolumeChannel() can raise it to 90 again.
void CSoundPlayer::setMainVolume(int32_t volume) {
    mainVolume = clampVolume(volume);
    for (int c = 0; c < NCHANNELS; ++c) {
        volumes[c] = mainVolume;
        if (channels[c]) channels[c]->setVolume(mainVolume);
    }
}

// The main pan is kept as given (clamped) and added once to each sound's own pan.
void CSoundPlayer::setPan(float pan) {
    mainPan = clampPan(pan);
    // Setting each sound's own pan again makes it take up the new main pan; passing an already
    // summed value would add the main pan twice.
    for (CSound* sound : channels)
        if (sound) sound->setPan(sound->ownPan());
}

// removeSound() may clear the channel being visited, which is harmless as the loop goes by index.
void CSoundPlayer::checkPlaying() {
    for (int c = 0; c < NCHANNELS; ++c)
        if (channels[c] && channels[c]->checkPlaying()) removeSound(channels[c]);
}

// Has to run before the bank's load(), which releases sounds that are not marked.
void CSoundPlayer::keepCurrentSounds() {
    if (!runApp || !runApp->soundBank) return;
    for (const CSound* sound : channels)
        if (sound && sound->bPlaying) runApp->soundBank->setToLoad(sound->handle);
}

void CSoundPlayer::beginInterruption() {
    pause(PAUSE_INACTIVE);
    if (runApp && runApp->ALPlayer) runApp->ALPlayer->beginInterruption();
}

// Reverses beginInterruption(): the output comes back and its sources are reset before the sounds
// resume on it.
void CSoundPlayer::endInterruption() {
    if (runApp && runApp->ALPlayer) {
        runApp->ALPlayer->endInterruption();
        runApp->ALPlayer->resetSources();
    }
    resume(PAUSE_INACTIVE);
}

void CSoundPlayer::setAudioSessionMode(bool allowOtherAppSounds, int32_t mode) {
    if (!runApp) return;
    // The choice is recorded before the restart below, so the output comes back with it.
    runApp->enable_ext_sounds = allowOtherAppSounds;
    if (runApp->ALPlayer) runApp->ALPlayer->setAllowOtherAppSounds(allowOtherAppSounds);
    if (mode != 1) return;  // there is no session to set up again on Linux
    beginInterruption();
    endInterruption();
}
