// Routine tables of the sound object (type -2); one condition table serves both forms. Each
// routine finds the sound and hands one call to the application's sound mixer. Channels are
// 1..48 in the events and 0..47 in the mixer; pans are percent here and -1..1 there.
#include "app/CRunApp.h"
#include "events/CExpressionEvaluator.h"
#include "events/EventRecords.h"
#include "events/Routines.h"
#include "events/routines/ConditionTools.h"
#include "events/routines/TableBuilder.h"
#include "run/CRun.h"
#include "sound/CSoundBank.h"
#include "sound/CSoundPlayer.h"

namespace {

using cndtools::paramAt;
using tables::atConditions;
using tables::atNumbers;
using tables::filled;

// The result of reading a sample parameter. The default value stands for no sound, and the
// routines that use a sample test for a handle of 0 or more before they call the mixer with it.
struct Sample {
    int16_t handle = -1;  // negative: no sound
    bool uninterruptible = false;
};

// Null when the run, its application or its sound player is missing, so the result is tested
// before each use. Without a mixer the actions have no effect, the numeric expressions give 0, and
// the conditions see nothing playing or paused.
CSoundPlayer* mixer(CRun* rh) {
    return rh && rh->rhApp ? rh->rhApp->soundPlayer.get() : nullptr;
}

// Expressions reach the mixer through the evaluator's run pointer; the overload above handles a
// null one.
CSoundPlayer* mixer(CExpressionEvaluator& ev) {
    return mixer(ev.rhPtr);
}

// The sound a sample parameter names: by name (interruptible) or by handle and flags.
Sample readSample(eventParam p, CRun* rh) {
    // The parameter's code decides how its data is read: a string expression is evaluated and
    // looked up in the sound bank, anything else is read as raw data below. Without a bank the
    // handle is -1, meaning no sound.
    if (p.evpCode() == paramcode::STRING_EXPRESSION) {
        const std::string& name = rh->evaluator().get_EventExpressionString(p);
        const CSoundBank* bank = rh->rhApp ? rh->rhApp->soundBank.get() : nullptr;
        return {bank ? bank->getSoundHandleFromName(name) : int16_t{-1}, false};
    }
    // The raw form needs two 16-bit fields, the handle at offset 0 and the flags at offset 2. With
    // less than 4 bytes after the header neither is read and the result is no sound.
    if (p.evpSize() - eventParam::HEADER_SIZE < 4) return {};
    const auto raw = static_cast<uint16_t>(p.dataShort(0));
    // Bit 15 marks a handle that would be negative as int16_t: 0xFFFF is refused here, while
    // 0x0005 goes on as handle 5.
    if (raw & 0x8000) return {};
    // Only bit 0 of the flags counts: flags 3 make the sound uninterruptible, flags 2 do not.
    return {static_cast<int16_t>(raw), (p.dataShort(2) & 1) != 0};
}

// The sample is the first parameter in every condition and action that names one, so further
// parameters count from 1.
Sample sampleOf(tagEVT evt, CRun* rh) {
    return readSample(paramAt(evt, 0), rh);
}

int32_t intParam(tagEVT evt, int n, CRun* rh) {
    return rh->evaluator().get_EventExpressionInt(paramAt(evt, n));
}

double doubleParam(tagEVT evt, int n, CRun* rh) {
    return rh->evaluator().get_EventExpressionDouble(paramAt(evt, n));
}

// The channel parameter, counted from 1, as the mixer's number.
int32_t channelParam(tagEVT evt, int n, CRun* rh) {
    // Event channel 1 becomes 0 and 48 becomes 47. An event channel of 0 becomes -1, the same
    // number the plays without a channel pass.
    return intParam(evt, n, rh) - 1;
}

// Takes the mixer's number, after the 1 has been subtracted: 0 to 47 pass, while event channels 0
// and 49 arrive as -1 and 48 and fail.
bool validEventChannel(int32_t channel) {
    return channel >= 0 && channel < CSoundPlayer::NCHANNELS;
}

// Conditions.

bool cndSndSampleNotPlaying(tagEVT cnd, CRun* rh, CObject*) {
    // A sound that cannot be found, or a missing mixer, counts as not playing, so the plain
    // condition is then true and the negated one false.
    const Sample s = sampleOf(cnd, rh);
    CSoundPlayer* player = mixer(rh);
    const bool playing = s.handle >= 0 && player && player->isSamplePlaying(s.handle);
    // The test is for "not playing", hence == where the paused conditions use !=. A silent sample
    // without NOT compares false with false and gives true; with NOT it gives false.
    return playing == cnd.isNot();
}

bool cndSndNoSoundPlaying(tagEVT cnd, CRun* rh, CObject*) {
    CSoundPlayer* player = mixer(rh);
    // Without a mixer this counts as silence: true, or false with NOT.
    return !(player && player->isSoundPlaying()) != cnd.isNot();
}

bool cndSndSamplePaused(tagEVT cnd, CRun* rh, CObject*) {
    const Sample s = sampleOf(cnd, rh);
    CSoundPlayer* player = mixer(rh);
    // A missing sound or mixer counts as not paused, so the plain condition is false and the
    // negated one true.
    const bool paused = s.handle >= 0 && player && player->isSamplePaused(s.handle);
    return paused != cnd.isNot();
}

bool cndSndChannelNotPlaying(tagEVT cnd, CRun* rh, CObject*) {
    const int32_t channel = channelParam(cnd, 0, rh);
    CSoundPlayer* player = mixer(rh);
    // The inner test asks whether the channel plays, the first ! turns it into "not playing", and
    // != applies the NOT flag. A missing mixer counts as not playing.
    return !(player && player->isChannelPlaying(channel)) != cnd.isNot();
}

bool cndSndChannelPaused(tagEVT cnd, CRun* rh, CObject*) {
    const int32_t channel = channelParam(cnd, 0, rh);
    CSoundPlayer* player = mixer(rh);
    // The range test comes first, so isChannelPaused is called only with 0 to 47. Any other
    // channel counts as not paused, which makes the negated condition true.
    const bool paused = validEventChannel(channel) && player && player->isChannelPaused(channel);
    return paused != cnd.isNot();
}

// Actions.

void play(CRun* rh, Sample s, int32_t loops, int32_t channel) {
    // The last three arguments are volume, pan and frequency. The simple plays send the fixed
    // values -1, 0 and 0; actSndPlaySampleEx sends its own from the event.
    if (CSoundPlayer* player = mixer(rh); player && s.handle >= 0)
        player->play(s.handle, loops, channel, s.uninterruptible, -1, 0, 0);
}

void actSndPlaySample(tagEVT act, CRun* rh) {
    // One loop, and -1 in place of a channel number.
    play(rh, sampleOf(act, rh), 1, -1);
}

void actSndPlaySampleLoop(tagEVT act, CRun* rh) {
    // The loop count is the second parameter and is evaluated before the sample, even when the
    // sample turns out to be missing.
    const int32_t loops = intParam(act, 1, rh);
    play(rh, sampleOf(act, rh), loops, -1);
}

void actSndPlayChannel(tagEVT act, CRun* rh) {
    // Here the second parameter is the channel, not the loop count as in actSndPlaySampleLoop.
    const int32_t channel = channelParam(act, 1, rh);
    play(rh, sampleOf(act, rh), 1, channel);
}

void actSndPlayChannelLoop(tagEVT act, CRun* rh) {
    const int32_t channel = channelParam(act, 1, rh);
    const int32_t loops = intParam(act, 2, rh);
    play(rh, sampleOf(act, rh), loops, channel);
}

void actSndPlaySampleEx(tagEVT act, CRun* rh) {
    const Sample s = sampleOf(act, rh);
    CSoundPlayer* player = mixer(rh);
    // Leaving here skips the evaluation of the five remaining parameters, whereas the other play
    // actions evaluate theirs before they look for the sound.
    if (!player || s.handle < 0) return;
    const int32_t channel = channelParam(act, 1, rh);
    const int32_t loops = intParam(act, 2, rh);
    const int32_t volume = intParam(act, 3, rh);
    // The pan is handed on as the integer the event gives, without the 0.01 factor of the set-pan
    // actions.
    const int32_t pan = intParam(act, 4, rh);
    const int32_t freq = intParam(act, 5, rh);
    player->play(s.handle, loops, channel, s.uninterruptible, volume, pan, freq);
}

void actSndStopAll(tagEVT, CRun* rh) {
    if (CSoundPlayer* player = mixer(rh)) player->stopAllSounds();
}

void actSndPauseAll(tagEVT, CRun* rh) {
    // Pausing and resuming name the same PAUSE_ACTION; change it in both actions or in neither.
    if (CSoundPlayer* player = mixer(rh)) player->pause(CSoundPlayer::PAUSE_ACTION);
}

void actSndResumeAll(tagEVT, CRun* rh) {
    if (CSoundPlayer* player = mixer(rh)) player->resume(CSoundPlayer::PAUSE_ACTION);
}

// A mixer call on the sample of the first parameter.
template <void (CSoundPlayer::*call)(int16_t)>
void onSample(tagEVT act, CRun* rh) {
    // The sample is read even without a mixer, so a name expression is evaluated in either case.
    const Sample s = sampleOf(act, rh);
    if (CSoundPlayer* player = mixer(rh); player && s.handle >= 0) (player->*call)(s.handle);
}

// A mixer call on the sample of the first parameter with the integer of the second, which is
// evaluated whether or not the sample exists.
template <class V, void (CSoundPlayer::*call)(int16_t, V)>
void onSampleWith(tagEVT act, CRun* rh, V value) {
    // The caller has already evaluated the second parameter to pass it as value, so it is worked
    // out before the sample. V lets the pan go through as a float and the other settings as
    // int32_t.
    const Sample s = sampleOf(act, rh);
    if (CSoundPlayer* player = mixer(rh); player && s.handle >= 0) (player->*call)(s.handle, value);
}

void actSndSetSamplePosition(tagEVT act, CRun* rh) {
    onSampleWith<int32_t, &CSoundPlayer::setPositionSample>(act, rh, intParam(act, 1, rh));
}

void actSndSetSampleVolume(tagEVT act, CRun* rh) {
    onSampleWith<int32_t, &CSoundPlayer::setVolumeSample>(act, rh, intParam(act, 1, rh));
}

void actSndSetSamplePan(tagEVT act, CRun* rh) {
    // Read as a double so that fractions of a percent survive: 50 becomes 0.5, -100 becomes -1 and
    // 12.5 becomes 0.125. Nothing is clamped here.
    const auto pan = static_cast<float>(doubleParam(act, 1, rh) * 0.01);
    onSampleWith<float, &CSoundPlayer::setPanSample>(act, rh, pan);
}

void actSndSetSampleFreq(tagEVT act, CRun* rh) {
    onSampleWith<int32_t, &CSoundPlayer::setFreqSample>(act, rh, intParam(act, 1, rh));
}

// A mixer call on the channel of the first parameter.
template <void (CSoundPlayer::*call)(int)>
void onChannel(tagEVT act, CRun* rh) {
    // The channel expression is evaluated before the mixer is looked up, so it runs even when
    // there is none.
    const int32_t channel = channelParam(act, 0, rh);
    if (CSoundPlayer* player = mixer(rh)) (player->*call)(channel);
}

// A mixer setter on the channel of the first parameter with the integer of the second.
template <void (CSoundPlayer::*call)(int, int32_t)>
void onChannelWith(tagEVT act, CRun* rh) {
    // Two statements fix the order of evaluation: the channel first, then the value.
    const int32_t channel = channelParam(act, 0, rh);
    const int32_t value = intParam(act, 1, rh);
    if (CSoundPlayer* player = mixer(rh)) (player->*call)(channel, value);
}

void actSndSetChannelPan(tagEVT act, CRun* rh) {
    // Separate from onChannelWith because that template takes setters with an int32_t value, while
    // the pan is a scaled float.
    const int32_t channel = channelParam(act, 0, rh);
    const auto pan = static_cast<float>(doubleParam(act, 1, rh) * 0.01);
    if (CSoundPlayer* player = mixer(rh)) player->setPanChannel(channel, pan);
}

void actSndSetMainVolume(tagEVT act, CRun* rh) {
    const int32_t volume = intParam(act, 0, rh);
    if (CSoundPlayer* player = mixer(rh)) player->setMainVolume(volume);
}

void actSndSetMainPan(tagEVT act, CRun* rh) {
    const auto pan = static_cast<float>(doubleParam(act, 0, rh) * 0.01);
    if (CSoundPlayer* player = mixer(rh)) player->setPan(pan);
}

// Expressions.

void expSndMainVolume(CExpressionEvaluator& ev) {
    CSoundPlayer* player = mixer(ev);
    ev.result().forceInt(player ? player->getMainVolume() : 0);
}

void expSndMainPan(CExpressionEvaluator& ev) {
    CSoundPlayer* player = mixer(ev);
    // Turns the mixer's fraction back into percent: -0.5 gives -50. The float is widened before
    // the multiplication, so the product is computed as a double.
    ev.result().forceDouble(player ? static_cast<double>(player->getPan()) * 100 : 0.0);
}

// An integer answer of the mixer about the sound named by the function's argument.
template <int32_t (CSoundPlayer::*query)(std::string_view) const>
void byName(CExpressionEvaluator& ev) {
    // Steps from the function's token to its argument. The argument is evaluated before the mixer
    // is tested, so the expression is read equally far with or without one.
    ev.nextToken();
    const std::string name = ev.get_ExpressionStringNoCopy();
    CSoundPlayer* player = mixer(ev);
    ev.result().forceInt(player ? (player->*query)(name) : 0);
}

// An integer answer of the mixer about the channel of the function's argument (from 1).
template <int32_t (CSoundPlayer::*query)(int) const>
void byChannel(CExpressionEvaluator& ev) {
    ev.nextToken();
    // The same change from event to mixer numbering as in channelParam, here on a function
    // argument.
    const int32_t channel = ev.get_ExpressionInt() - 1;
    CSoundPlayer* player = mixer(ev);
    ev.result().forceInt(player ? (player->*query)(channel) : 0);
}

void expSndSamplePan(CExpressionEvaluator& ev) {
    ev.nextToken();
    const std::string name = ev.get_ExpressionStringNoCopy();
    CSoundPlayer* player = mixer(ev);
    ev.result().forceDouble(player ? static_cast<double>(player->getSamplePan(name)) * 100 : 0.0);
}

void expSndChannelPan(CExpressionEvaluator& ev) {
    ev.nextToken();
    const int32_t channel = ev.get_ExpressionInt() - 1;
    CSoundPlayer* player = mixer(ev);
    ev.result().forceDouble(player ? static_cast<double>(player->getPanChannel(channel)) * 100
                                   : 0.0);
}

void expSndChannelSampleName(CExpressionEvaluator& ev) {
    ev.nextToken();
    const int32_t channel = ev.get_ExpressionInt() - 1;
    CSoundPlayer* player = mixer(ev);
    // The range test guards the two channel queries after it. A channel that neither plays nor is
    // paused gives an empty string, as does one outside 0 to 47.
    const bool holds = player && validEventChannel(channel) &&
                       (player->isChannelPlaying(channel) || player->isChannelPaused(channel));
    ev.result().forceString(holds ? player->getSoundNameChannel(channel) : std::string());
}

constexpr auto eventConditions = [] {
    // Numbers -2, -4, -5 and -7 are not placed below and keep cndAlwaysFalse.
    auto t = filled<CndRoutine, 9>(cndAlwaysFalse);
    atConditions<CndRoutine>(t, -1, {-1}, cndSndSampleNotPlaying);
    atConditions<CndRoutine>(t, -1, {-3}, cndSndNoSoundPlaying);
    atConditions<CndRoutine>(t, -1, {-6}, cndSndSamplePaused);
    atConditions<CndRoutine>(t, -1, {-8}, cndSndChannelNotPlaying);
    atConditions<CndRoutine>(t, -1, {-9}, cndSndChannelPaused);
    return t;
}();

// The copy works because these conditions ask the mixer for its state at the moment of the call
// and read nothing from a raised event.
constexpr auto conditions = eventConditions;

constexpr auto actions = [] {
    // Numbers 2, 3, 5, 9, 10, 26 to 29, 34 and 35 are not placed below and keep actDoNothing, so
    // no slot is null.
    auto t = filled<ActRoutine, 37>(actDoNothing);
    atNumbers<ActRoutine>(t, 0, {0}, actSndPlaySample);
    atNumbers<ActRoutine>(t, 0, {1}, actSndStopAll);
    atNumbers<ActRoutine>(t, 0, {4}, actSndPlaySampleLoop);
    // The mixer method is a template argument, so each instantiation is a plain function that fits
    // an ActRoutine slot.
    atNumbers<ActRoutine>(t, 0, {6}, onSample<&CSoundPlayer::stopSample>);
    atNumbers<ActRoutine>(t, 0, {7}, onSample<&CSoundPlayer::pauseSample>);
    atNumbers<ActRoutine>(t, 0, {8}, onSample<&CSoundPlayer::resumeSample>);
    atNumbers<ActRoutine>(t, 0, {11}, actSndPlayChannel);
    atNumbers<ActRoutine>(t, 0, {12}, actSndPlayChannelLoop);
    atNumbers<ActRoutine>(t, 0, {13}, onChannel<&CSoundPlayer::pauseChannel>);
    atNumbers<ActRoutine>(t, 0, {14}, onChannel<&CSoundPlayer::resumeChannel>);
    atNumbers<ActRoutine>(t, 0, {15}, onChannel<&CSoundPlayer::stopChannel>);
    atNumbers<ActRoutine>(t, 0, {16}, onChannelWith<&CSoundPlayer::setPositionChannel>);
    atNumbers<ActRoutine>(t, 0, {17}, onChannelWith<&CSoundPlayer::setVolumeChannel>);
    atNumbers<ActRoutine>(t, 0, {18}, actSndSetChannelPan);
    atNumbers<ActRoutine>(t, 0, {19}, actSndSetSamplePosition);
    atNumbers<ActRoutine>(t, 0, {20}, actSndSetMainVolume);
    atNumbers<ActRoutine>(t, 0, {21}, actSndSetSampleVolume);
    atNumbers<ActRoutine>(t, 0, {22}, actSndSetMainPan);
    atNumbers<ActRoutine>(t, 0, {23}, actSndSetSamplePan);
    atNumbers<ActRoutine>(t, 0, {24}, actSndPauseAll);
    atNumbers<ActRoutine>(t, 0, {25}, actSndResumeAll);
    atNumbers<ActRoutine>(t, 0, {30}, onChannel<&CSoundPlayer::lockChannel>);
    atNumbers<ActRoutine>(t, 0, {31}, onChannel<&CSoundPlayer::unLockChannel>);
    atNumbers<ActRoutine>(t, 0, {32}, onChannelWith<&CSoundPlayer::setFreqChannel>);
    atNumbers<ActRoutine>(t, 0, {33}, actSndSetSampleFreq);
    atNumbers<ActRoutine>(t, 0, {36}, actSndPlaySampleEx);
    return t;
}();

// The position in the list selects the routine, 0 to 12, so the order must not change. The size is
// fixed at 13: leaving an entry out would still compile, shift those after it and end the table
// with a null routine.
constexpr std::array<ExpRoutine, 13> expressions = {
    expSndMainVolume,
    byName<&CSoundPlayer::getSampleVolume>,
    byChannel<&CSoundPlayer::getVolumeChannel>,
    expSndMainPan,
    expSndSamplePan,
    expSndChannelPan,
    byName<&CSoundPlayer::getSamplePosition>,
    byChannel<&CSoundPlayer::getPositionChannel>,
    byName<&CSoundPlayer::getSampleDuration>,
    byChannel<&CSoundPlayer::getDurationChannel>,
    byName<&CSoundPlayer::getSampleFrequency>,
    byChannel<&CSoundPlayer::getFrequencyChannel>,
    expSndChannelSampleName,
};

}  // namespace

// constinit makes the compiler reject anything but constant initialization, so the family is ready
// before any dynamic initialization runs.
constinit const RoutineFamily soundRoutines{eventConditions, conditions, actions, expressions};
