/*
 * Drives the mixer, the output player and the sound bank together over a fake audio back end, and
 * checks the mixer's answers and the fake's sources. The mixer chooses a channel and keeps its
 * volume, pan and frequency, which reach the source as gain, position and pitch. Passes end when a
 * test calls finishPasses(), and checkPlaying() must follow for the player to free a finished
 * channel or top up its queue. Some tests call CSound::play() directly to use an output channel
 * without the mixer.
 */
#include <gtest/gtest.h>

#include <functional>

#include "MixerFixture.h"
#include "base/Log.h"
#include "sound/CSoundPlayer.h"

namespace {

TEST(CSoundPlayer, StartsWithSoundsOnAndNothingPaused) {
    CSoundPlayer top(nullptr);
    CSoundPlayer sub(nullptr, &top);
    for (const CSoundPlayer* player : {&top, &sub}) {
        EXPECT_TRUE(player->getOnOff());
        EXPECT_TRUE(player->isMultipleSounds());
        EXPECT_EQ(player->pausedBy, -1);
        EXPECT_EQ(player->getMainVolume(), 100);
        EXPECT_EQ(player->getPan(), 0.0f);
        EXPECT_EQ(player->getVolumeChannel(0), 0);  // empty channel
    }
    EXPECT_EQ(top.getParentPlayer(), nullptr);
    EXPECT_EQ(sub.getParentPlayer(), &top);
}

TEST(CSoundPlayer, LocksSurviveUntilResetAndIgnoreOtherChannels) {
    CSoundPlayer player(nullptr);
    // Valid channels are 0 to 47, so -1 and 48 are the nearest ones outside. Locking those must
    // change nothing.
    for (int channel : {-1, 0, 47, 48}) player.lockChannel(channel);
    EXPECT_TRUE(player.isChannelLocked(0));
    EXPECT_TRUE(player.isChannelLocked(47));
    EXPECT_FALSE(player.isChannelLocked(48));
    EXPECT_FALSE(player.isChannelLocked(-1));
    player.unLockChannel(0);
    EXPECT_FALSE(player.isChannelLocked(0));
    player.reset();
    EXPECT_FALSE(player.isChannelLocked(47));
}

TEST(CSoundPlayer, ChannelChoiceAndReplacement) {
    struct Case {
        const char* what;
        std::function<void(MixerFixture&)> act;
        std::vector<int16_t> expected;  // handle on channels 0, 1, 2 (-1 empty)
    };
    // f.play() takes handle, channel, loops and priority, and a channel of -1 leaves the choice to
    // the mixer. A lock keeps a channel out of that choice but does not refuse an explicit request
    // for it.
    const Case cases[] = {
        {"automatic channels fill in order",
         [](MixerFixture& f) { f.play(0), f.play(1); },
         {0, 1, -1}},
        {"a sound already on a channel plays again as a copy",
         [](MixerFixture& f) { f.play(0), f.play(0); },
         {0, 0, -1}},
        {"a locked channel is skipped by the automatic choice",
         [](MixerFixture& f) { f.mixer().lockChannel(0), f.play(1); },
         {-1, 1, -1}},
        {"an explicit channel plays on a locked one",
         [](MixerFixture& f) { f.mixer().lockChannel(2), f.play(1, 2); },
         {-1, -1, 1}},
        {"a channel above 47 plays nothing", [](MixerFixture& f) { f.play(1, 48); }, {-1, -1, -1}},
        {"with multiple sounds off the second replaces the first",
         [](MixerFixture& f) { f.mixer().setMultipleSounds(false), f.play(0), f.play(1); },
         {1, -1, -1}},
        {"an uninterruptible sound keeps its channel from an interruptible one",
         [](MixerFixture& f) {
             // Sound 1 is dropped here although channels 1 and up are free, because multiple
             // sounds are off and sound 0 may not be interrupted.
             f.mixer().setMultipleSounds(false), f.play(0, -1, 1, true), f.play(1);
         },
         {0, -1, -1}},
        {"an uninterruptible sound gives way to another uninterruptible one",
         [](MixerFixture& f) {
             f.mixer().setMultipleSounds(false), f.play(0, -1, 1, true), f.play(1, -1, 1, true);
         },
         {1, -1, -1}},
        {"sounds off plays nothing",
         [](MixerFixture& f) { f.mixer().setOnOff(false), f.play(0); },
         {-1, -1, -1}},
        {"an unknown handle plays nothing",
         [](MixerFixture& f) { f.play(7), f.play(-1); },
         {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MixerFixture f;
        ASSERT_TRUE(f.loaded);
        c.act(f);
        std::vector<int16_t> got;
        for (int channel = 0; channel < 3; ++channel) {
            CSound* sound = f.mixer().soundOfChannel(channel);
            got.push_back(sound ? sound->handle : -1);
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(CSoundPlayer, CopiesShareTheDecodedSamplesAndStopSeparately) {
    MixerFixture f;
    // The sounds were loaded by the fixture and their buffers exist by now, so neither play may
    // add one.
    const size_t buffers = f.fake.buffers.size();
    f.play(0);
    f.play(0);
    EXPECT_EQ(f.fake.buffers.size(), buffers) << "the copy decoded again";
    EXPECT_NE(f.mixer().soundOfChannel(0), f.mixer().soundOfChannel(1));
    EXPECT_EQ(f.source(1).queue, f.source(0).queue);
    f.mixer().stopChannel(1);
    EXPECT_TRUE(f.mixer().isChannelPlaying(0));
    EXPECT_FALSE(f.mixer().isChannelPlaying(1));
    // A copy of a paused sound starts unpaused, and pausing all pauses it too.
    f.mixer().pauseChannel(0);
    // Channel 0 still holds the paused sound, so the copy goes to channel 1, which was stopped
    // above.
    f.play(0);
    EXPECT_FALSE(f.mixer().isChannelPaused(1));
    f.mixer().pause(CSoundPlayer::PAUSE_ACTION);
    EXPECT_TRUE(f.mixer().isChannelPaused(1));
}

TEST(CSoundPlayer, AFullPlayerFreesItsInterruptibleUnlockedChannelsAndPlaysNothing) {
    MixerFixture f;
    f.mixer().lockChannel(5);
    // An explicit request fills the locked channel 5 too, and channel 7 gets the one
    // uninterruptible sound.
    for (int channel = 0; channel < CSoundPlayer::NCHANNELS; ++channel)
        f.play(static_cast<int16_t>(channel % 3), channel, 1, channel == 7);
    // With no channel free, the automatic play stops the sounds it may stop and gives up for this
    // call. The next one then finds channel 0 empty.
    f.play(1);
    for (int channel = 0; channel < CSoundPlayer::NCHANNELS; ++channel)
        EXPECT_EQ(f.mixer().soundOfChannel(channel) != nullptr, channel == 5 || channel == 7)
            << channel;
    f.play(2);
    EXPECT_EQ(f.mixer().soundOfChannel(0)->handle, 2);
}

TEST(CSoundPlayer, StoredChannelSettings) {
    MixerFixture f;
    // Volume -1 on a given channel keeps its settings; on an automatic channel it resets them.
    f.mixer().play(0, 1, 3, false, 40, 50, 22000);
    EXPECT_EQ(f.mixer().getVolumeChannel(3), 40);
    EXPECT_FLOAT_EQ(f.mixer().getPanChannel(3), 0.5f);
    EXPECT_EQ(f.mixer().getFrequencyChannel(3), 22000);
    f.play(1, 3);
    EXPECT_EQ(f.mixer().getVolumeChannel(3), 40);
    EXPECT_FLOAT_EQ(f.mixer().getPanChannel(3), 0.5f);
    // The main volume also replaces volumes stored for channels: channel 3 goes from 40 to 100
    // further down. The 10 and -20 given to channel 0 must not carry over to the next automatic
    // play, which starts from 70 and a centred pan.
    f.mixer().setMainVolume(70);
    f.mixer().play(2, 1, 0, false, 10, -20, 0);
    f.mixer().stopChannel(0);
    f.play(2);
    EXPECT_EQ(f.mixer().getVolumeChannel(0), 70);
    EXPECT_EQ(f.mixer().getPanChannel(0), 0.0f);
    // An empty channel keeps a volume for its next sound but no frequency.
    f.mixer().setVolumeChannel(9, 30);
    f.mixer().setFreqChannel(9, 11000);
    f.play(0, 9);
    EXPECT_EQ(f.mixer().getVolumeChannel(9), 30);
    EXPECT_EQ(f.mixer().getFrequencyChannel(9), 0);
    // Clamping.
    f.mixer().setMainVolume(150);
    EXPECT_EQ(f.mixer().getMainVolume(), 100);
    EXPECT_EQ(f.mixer().getVolumeChannel(3), 100);
    // Setting a frequency of 0 on a sound gives 42000, whereas play() with 0 left it at 0.
    f.mixer().setFreqChannel(9, 0);
    EXPECT_EQ(f.mixer().getFrequencyChannel(9), 42000);
    f.mixer().setFreqChannel(9, 200000);
    EXPECT_EQ(f.mixer().getFrequencyChannel(9), 100000);
    f.mixer().setPanChannel(9, -3);
    EXPECT_EQ(f.mixer().getPanChannel(9), -1.0f);
    // Channels outside 0..47 are ignored and answer 0.
    for (int channel : {-1, 48, 1000}) {
        f.mixer().setPanChannel(channel, 0.5f);
        EXPECT_EQ(f.mixer().getPanChannel(channel), 0.0f);
        EXPECT_EQ(f.mixer().getVolumeChannel(channel), 0);
        EXPECT_EQ(f.mixer().getSoundNameChannel(channel), "");
    }
}

TEST(CSoundPlayer, PauseReasons) {
    struct Case {
        int32_t pausedWith, resumedWith;
        bool pausedAfter;
    } cases[] = {{0, 1, true}, {2, 1, true}, {1, 1, false}, {2, 2, false}, {0, 0, false}};
    // A sound resumes when the reason matches the one it was paused with: paused with 2 and
    // resumed with 1, it stays paused.
    for (const Case& c : cases) {
        MixerFixture f;
        f.play(0);
        f.mixer().pauseChannel(0);
        f.mixer().resumeChannel(0);
        f.mixer().pause(c.pausedWith);
        // If this call replaced the stored reason with 3, matching cases such as 1 and 1 would
        // stay paused.
        f.mixer().pause(3);  // a paused sound is not paused again under another reason
        f.mixer().resume(c.resumedWith);
        EXPECT_EQ(f.mixer().isChannelPaused(0), c.pausedAfter) << c.pausedWith << c.resumedWith;
        EXPECT_EQ(f.mixer().pausedBy, -1);
    }
}

// The main pan is a float, stored as given and added once to each sound's own pan.
TEST(CSoundPlayer, MainPanIsAddedOnceToEachSoundsPan) {
    MixerFixture f;
    // Sound 0 has a pan of 0.2 of its own and sound 1 has 0, so a main pan of 0.5 gives 0.7 and
    // 0.5.
    f.mixer().play(0, 1, 0, false, 100, 20, 0);
    f.play(1, 1);
    f.mixer().setPan(0.5f);
    EXPECT_FLOAT_EQ(f.mixer().getPan(), 0.5f);
    EXPECT_FLOAT_EQ(f.mixer().soundOfChannel(0)->getPan(), 0.7f);
    EXPECT_FLOAT_EQ(f.mixer().soundOfChannel(1)->getPan(), 0.5f);
    EXPECT_FLOAT_EQ(f.source(1).x, 0.5f * 0.99f);
    // -4 is cut to -1, and sound 0 comes to 0.2 - 1 = -0.8. Adding to the earlier sum would give
    // 0.7 - 1 = -0.3, so a sound's own pan must be kept apart from the sum.
    f.mixer().setPan(-4);
    EXPECT_FLOAT_EQ(f.mixer().getPan(), -1.0f);
    EXPECT_FLOAT_EQ(f.mixer().soundOfChannel(0)->getPan(), -0.8f);
}

TEST(CSoundPlayer, QueriesByName) {
    MixerFixture f;
    // Names are compared with case. The duration by name comes from sounds on channels, so s2,
    // loaded but not playing, answers 0 while the bank still finds its handle.
    f.mixer().play(1, 1, 4, false, 60, -30, 0);
    EXPECT_EQ(f.mixer().getChannel("s1"), 4);
    EXPECT_EQ(f.mixer().getChannel("S1"), -1);
    EXPECT_EQ(f.mixer().getSampleVolume("s1"), 60);
    EXPECT_FLOAT_EQ(f.mixer().getSamplePan("s1"), -0.3f);
    EXPECT_EQ(f.mixer().getSampleDuration("s1"), 50);
    EXPECT_EQ(f.mixer().getSampleDuration("s2"), 0);
    EXPECT_EQ(f.app.soundBank->getSoundHandleFromName("s2"), 2);
    EXPECT_EQ(f.app.soundBank->getSoundHandleFromName("S2"), -1);
}

// A negative volume from the game reaches the output clamped, as it refuses negative gains; a
// volume above full keeps its gain.
TEST(CSoundPlayer, VolumesReachTheOutputAsGainsItTakes) {
    MixerFixture f;
    // -50 is taken as a volume, unlike -1, which stands for none given. It comes out as gain 0,
    // and 250 as 2.5.
    f.mixer().play(0, 1, 0, false, -50, 0, 0);
    f.mixer().play(1, 1, 1, false, 250, 0, 0);
    EXPECT_FALSE(f.fake.refusedValue);
    EXPECT_EQ(f.source(0).gain, 0.0f);
    EXPECT_FLOAT_EQ(f.source(1).gain, 2.5f);
    EXPECT_EQ(f.mixer().getSampleVolume("s0"), -50);  // the value given
}

TEST(CALPlayer, LoopCounts) {
    MixerFixture f;
    // Three passes: queued, played, and the next poll frees the channel.
    f.play(0, 0, 3);
    // Each pass is one entry in the queue, so a finite count needs no looping flag.
    EXPECT_EQ(f.source(0).queue.size(), 3u);
    EXPECT_FALSE(f.source(0).looping);
    f.fake.finishPasses(f.output().sourceOfChannel(0), 3);
    f.mixer().checkPlaying();
    EXPECT_EQ(f.mixer().soundOfChannel(0), nullptr);
    // 0 loops for ever on one attached buffer.
    f.play(1, 1, 0);
    EXPECT_TRUE(f.source(1).looping);
    EXPECT_EQ(f.source(1).queue.size(), 1u);
    f.fake.finishPasses(f.output().sourceOfChannel(1), 10);
    f.mixer().checkPlaying();
    EXPECT_TRUE(f.mixer().isChannelPlaying(1));
    // 2^31 - 1 passes queue a few at a time, topped up at each poll.
    f.play(2, 2, 0x7fffffff);
    // The source id is held across the polls, so the checks below fail if topping up moves to
    // another source.
    const uint32_t source = f.output().sourceOfChannel(2);
    EXPECT_EQ(f.source(2).queue.size(), size_t{CALPlayer::QUEUED_PASSES});
    for (int poll = 0; poll < 5; ++poll) {
        f.fake.finishPasses(source, 3);  // the queue ran dry between two polls
        f.mixer().checkPlaying();
        EXPECT_TRUE(f.mixer().isChannelPlaying(2));
        EXPECT_EQ(f.fake.sources[source].queue.size(), size_t{CALPlayer::QUEUED_PASSES});
        // A source that runs out of buffers stops, so queueing more is not enough: the poll must
        // start it again.
        EXPECT_EQ(f.fake.sources[source].state, audio::SourceState::Playing);
    }
}

TEST(CALPlayer, PanPlacesTheSourceAndReplayKeepsIt) {
    MixerFixture f;
    f.mixer().play(0, 1, 0, false, 80, 0, 0);
    f.mixer().setPanChannel(0, 0.5f);
    // The source's x is 0.99 times the pan: 0.5 * 0.99 = 0.495. Setting a pan also multiplies the
    // gain by 1.1, which gives 0.88 for volume 80, and the factor stays when the pan returns to 0.
    EXPECT_FLOAT_EQ(f.source(0).x, 0.495f);
    EXPECT_FLOAT_EQ(f.source(0).z, 0.495f);
    EXPECT_FLOAT_EQ(f.source(0).gain, 1.1f * 0.8f);
    f.mixer().setPanChannel(0, 0);
    EXPECT_EQ(f.source(0).x, 0.0f);
    EXPECT_FLOAT_EQ(f.source(0).gain, 1.1f * 0.8f);
    // The same sound again on its own output channel keeps the source's settings.
    f.mixer().setFreqChannel(0, 21000);
    CSound* sound = f.sound(1);
    sound->play(1, 5);
    // This value is a marker set directly in the fake: a second play that set up the source anew
    // would overwrite the 0.3.
    f.fake.sources[f.output().sourceOfChannel(5)].gain = 0.3f;
    sound->play(1, 5);
    EXPECT_FLOAT_EQ(f.source(5).gain, 0.3f);
    // 21000 is half of 42000, the value that a frequency of 0 turns into.
    EXPECT_FLOAT_EQ(f.source(0).pitch, 0.5f);
}

TEST(CALPlayer, APausedChannelKeepsEveryChannelPlaying) {
    MixerFixture f;
    f.play(0, 0);
    f.play(1, 1);
    f.mixer().pauseChannel(0);
    // Channel 1 runs out while channel 0 is paused, and the poll must leave it in place. The first
    // poll after the resume frees it.
    f.fake.finishPasses(f.output().sourceOfChannel(1), 1);
    f.mixer().checkPlaying();
    EXPECT_TRUE(f.mixer().isChannelPlaying(1));
    f.mixer().resumeChannel(0);
    f.mixer().checkPlaying();
    EXPECT_FALSE(f.mixer().isChannelPlaying(1));
}

// Sources deleted while idle take the channel's sound with them: the next play of that
// sound makes a new source and plays.
TEST(CALPlayer, ASoundFinishedAcrossResetSourcesPlaysAgain) {
    MixerFixture f;
    CSound* sound = f.sound(0);
    sound->play(1, 0);
    // No checkPlaying() follows, so the player has not been polled since the end when
    // resetSources() deletes the source.
    f.fake.finishPasses(f.output().sourceOfChannel(0), 1);
    f.output().resetSources();
    EXPECT_EQ(f.output().sourceOfChannel(0), 0u);
    sound->play(1, 0);
    ASSERT_NE(f.output().sourceOfChannel(0), 0u);
    EXPECT_EQ(f.source(0).state, audio::SourceState::Playing);
    EXPECT_EQ(f.source(0).queue.size(), 1u);
}

// A sound the next frame does not need goes with its buffer, taken off the source first.
TEST(CSoundBank, FrameLoadKeepsMarkedSoundsAndReleasesTheRest) {
    MixerFixture f;
    CSound* kept = f.sound(1);
    f.play(0);
    f.play(1);
    f.fake.finishPasses(f.output().sourceOfChannel(0), 1);
    f.mixer().checkPlaying();
    f.mixer().keepCurrentSounds();  // sound 1 still plays
    // load() acts on the marks that keepCurrentSounds() leaves, so that call has to come first.
    // The fixture marked all three sounds for its own load, and those marks must be gone by now
    // for 0 and 2 to be released.
    f.app.soundBank->load();
    EXPECT_EQ(f.sound(1), kept);
    EXPECT_EQ(f.sound(0), nullptr);
    EXPECT_EQ(f.sound(2), nullptr);
    EXPECT_FALSE(f.fake.deletedWhileQueued);
    EXPECT_EQ(f.mixer().soundOfChannel(0), nullptr);
    EXPECT_TRUE(f.mixer().isSamplePlaying(1));
    EXPECT_EQ(f.fake.buffers.size(), 1u);
}

TEST(CSoundBank, BackEndChoice) {
    struct Case {
        int32_t duration;
        int16_t flags;
        bool streamed;
    } cases[] = {
        {15000, 0, true}, {14999, 0, false}, {60000, 8, false}, {100, 12, true}, {100, 4, true}};
    // Streaming starts at 15000, with 14999 just below. Flag 8 turns it off for a long sound, flag
    // 4 turns it on for a short one, and with both set (12) flag 4 wins. The tone itself lasts 50
    // ms in each case, so the choice rests on the record's duration and not on the data.
    for (const Case& c : cases) {
        const std::vector<uint8_t> tone =
            encodeAudio({"wav", "pcm_s16le", 1, 8000}, sineSamples(440, 0.05, 8000, 1));
        FakeAudioBackend fake;
        ByteWriter w;
        writeSoundBank(w, 1, {{0, "long", c.duration, tone}});
        CFile reader = CFile::initWithNSData(std::move(w.bytes));
        CRunApp app;
        app.file = &reader;
        app.soundBank = std::make_unique<CSoundBank>(&app);
        app.ALPlayer = std::make_unique<CALPlayer>(fake);
        ASSERT_TRUE(app.soundBank->preLoad());
        // Marks and flags go to handles with records, so preLoad() must come before them, and
        // load() after them, as it makes the sound they describe.
        app.soundBank->setToLoad(0);
        app.soundBank->setFlags(0, c.flags);
        app.soundBank->load();
        ASSERT_NE(app.soundBank->getSoundFromHandle(0), nullptr);
        EXPECT_EQ(app.soundBank->getSoundFromHandle(0)->isStreamed(), c.streamed)
            << c.duration << " " << c.flags;
        app.soundBank.reset();
    }
}

TEST(CSoundBank, UndecodableDataStaysSilentWithOneLogLine) {
    MixerFixture f(0, false, {{0, "noise", 100, {1, 2, 3, 4, 5, 6, 7, 8}}});
    ASSERT_NE(f.sound(0), nullptr);
    // The fixture has already loaded the sound, so a line about its data comes before this count.
    // The two plays must add none.
    const unsigned long before = plog::errorCount();
    f.play(0);
    f.play(0);
    EXPECT_EQ(plog::errorCount(), before);
    f.mixer().checkPlaying();
    EXPECT_FALSE(f.mixer().isSoundPlaying());
}

}  // namespace
