#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "MixerFixture.h"
#include "platform/AudioBackend.h"
#include "platform/AudioDevice.h"
#include "sound/CALPlayer.h"

namespace {

TEST(CALPlayer, TopPlayerOpensDeviceAndContext) {
    CALPlayer player;
    ASSERT_TRUE(player.hasDevice());
    EXPECT_TRUE(player.hasContext());
    EXPECT_FALSE(player.isPaused());
    for (int channel : {-1, 0, 47, 48}) EXPECT_EQ(player.sourceOfChannel(channel), 0u);
}

TEST(CALPlayer, SubPlayerSharesTheParentDeviceWithoutAContext) {
    CALPlayer parent;
    {
        CALPlayer child(&parent);
        EXPECT_EQ(child.hasDevice(), parent.hasDevice());
        EXPECT_FALSE(child.hasContext());
        EXPECT_NE(child.sourceForChannel(3), 0u);
    }
    // The child left the parent's device and context working.
    EXPECT_NE(parent.sourceForChannel(5), 0u);
}

TEST(CALPlayer, ResetSourcesDeletesIdleSources) {
    CALPlayer player;
    ASSERT_TRUE(player.hasContext());
    uint32_t source = player.sourceForChannel(7);
    ASSERT_NE(source, 0u);
    EXPECT_EQ(player.sourceForChannel(7), source);  // made once per channel
    EXPECT_EQ(player.sourceForChannel(48), 0u);
    player.resetSources();  // a source that never played is idle
    EXPECT_EQ(player.sourceOfChannel(7), 0u);
}

TEST(CALPlayer, InterruptionSuspendsAndRestoresTheContext) {
    CALPlayer player;
    ASSERT_TRUE(player.hasContext());
    player.beginInterruption();
    EXPECT_EQ(player.sourceForChannel(1), 0u);  // no current context while interrupted
    player.endInterruption();
    EXPECT_NE(player.sourceForChannel(1), 0u);
}

// The end of the player lets the shared output go: a player that still holds it plays on until
// it goes, and a player made afterwards opens a device of its own that works.
TEST(CALPlayer, OutputLetGoAtTheEndStaysWithItsHoldersAndOpensAgain) {
    {
        CALPlayer holder;
        ASSERT_TRUE(holder.hasContext());
        { AudioOutputClosing closing = closeAudioOutput(); }
        EXPECT_NE(holder.sourceForChannel(2), 0u);
    }
    CALPlayer later;
    ASSERT_TRUE(later.hasContext());
    EXPECT_NE(later.sourceForChannel(1), 0u);
    { AudioOutputClosing whileHeld = closeAudioOutput(); }
    { AudioOutputClosing nothingLeft = closeAudioOutput(); }
    EXPECT_NE(later.sourceForChannel(3), 0u);
}

TEST(CALPlayer, InterruptionOfAnUnopenedDeviceLeavesItClosed) {
    CALPlayer player;
    player.beginInterruption();
    player.endInterruption();
    EXPECT_FALSE(player.isOutputRequested());
}

TEST(CALPlayer, WhilePausedEveryChannelCountsAsPlaying) {
    CALPlayer player;
    EXPECT_FALSE(player.checkPlaying(4));  // no source, no sound
    player.pause(2);
    EXPECT_TRUE(player.isPaused());
    for (int channel : {-1, 0, 4, 47}) EXPECT_TRUE(player.checkPlaying(channel));
    player.resume(9);  // any channel's resume ends the player's pause
    EXPECT_FALSE(player.isPaused());
    EXPECT_FALSE(player.checkPlaying(4));
}

TEST(CALPlayer, StopDeletesTheSourceAndEndsThePause) {
    CALPlayer player;
    ASSERT_NE(player.sourceForChannel(3), 0u);
    player.pause(3);
    player.stop(3);
    EXPECT_EQ(player.sourceOfChannel(3), 0u);
    EXPECT_FALSE(player.isPaused());
    player.pause(0);
    player.stop(0);  // a channel without a source: nothing to stop, still paused
    EXPECT_TRUE(player.isPaused());
}

TEST(CALPlayer, AllowOtherAppSoundsIsKept) {
    CALPlayer player;
    EXPECT_FALSE(player.allowsOtherAppSounds());
    player.setAllowOtherAppSounds(true);
    EXPECT_TRUE(player.allowsOtherAppSounds());
}

// Over the audio library's null output, which plays in real time without a sound card.
void waitMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Polls the mixer until the channel empties or the time is up; answers the milliseconds.
int msUntilFree(MixerFixture& f, int channel, int limitMs) {
    using clock = std::chrono::steady_clock;
    const clock::time_point start = clock::now();
    auto elapsed = [&] {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count());
    };
    while (elapsed() < limitMs && f.mixer().soundOfChannel(channel)) {
        waitMs(5);
        f.mixer().checkPlaying();
    }
    return elapsed();
}

TEST(CALPlayerOnTheDevice, LoopCountsPlayThroughAndFreeTheChannel) {
    MixerFixture f(3, true);
    ASSERT_TRUE(f.output().hasContext());
    f.play(0, 0, 3);  // 3 × 50 ms
    f.play(1, 1, 0);  // for ever
    f.play(2, 2, 0x7fffffff);
    const int waited = msUntilFree(f, 0, 1000);
    EXPECT_GE(waited, 60);  // more than one pass, though the output may catch up after a stall
    EXPECT_LT(waited, 1000);
    waitMs(100);
    f.mixer().checkPlaying();
    EXPECT_TRUE(f.mixer().isChannelPlaying(1));
    EXPECT_TRUE(f.mixer().isChannelPlaying(2));
    EXPECT_LE(openALBackend().queuedBuffers(f.output().sourceOfChannel(2)),
              CALPlayer::QUEUED_PASSES);
}

TEST(CALPlayerOnTheDevice, ASoundFinishedAcrossResetSourcesPlaysAgain) {
    MixerFixture f(1, true);
    ASSERT_TRUE(f.output().hasContext());
    CSound* sound = f.sound(0);
    sound->play(1, 0);
    waitMs(120);
    f.output().resetSources();
    sound->play(1, 0);
    ASSERT_NE(f.output().sourceOfChannel(0), 0u);
    EXPECT_EQ(openALBackend().sourceState(f.output().sourceOfChannel(0)),
              audio::SourceState::Playing);
}

// In the background the device stops mixing: a playing source stands still, where
// suspending the context alone would let it run on.
TEST(CALPlayerOnTheDevice, TheBackgroundStopsTheMixing) {
    const std::vector<uint8_t> tone =
        encodeAudio({"wav", "pcm_s16le", 1, 8000}, sineSamples(440, 2, 8000, 1));
    MixerFixture f(0, true, {{0, "long", 2000, tone}});
    ASSERT_TRUE(f.output().hasContext());
    f.play(0, 0);
    waitMs(50);
    const float before = openALBackend().offsetSeconds(f.output().sourceOfChannel(0));
    f.mixer().beginInterruption();
    waitMs(300);
    f.output().endInterruption();  // the context only, to read the source
    const float after = openALBackend().offsetSeconds(f.output().sourceOfChannel(0));
    EXPECT_LT(after - before, 0.1f);
    EXPECT_TRUE(f.mixer().isChannelPaused(0));
    f.mixer().resume(CSoundPlayer::PAUSE_INACTIVE);
    EXPECT_FALSE(f.mixer().isChannelPaused(0));
}

// A long sound streams: it plays its passes and ends, reported at a poll.
TEST(CStreamPlayerOnTheDevice, StreamsLoopsAndEnds) {
    const std::vector<uint8_t> tone =
        encodeAudio({"wav", "pcm_s16le", 2, 8000}, sineSamples(440, 0.3, 8000, 2));
    // A record that says 20 s streams; it holds 0.3 s.
    MixerFixture f(0, true, {{0, "streamed", 20000, tone}});
    ASSERT_NE(f.sound(0), nullptr);
    ASSERT_TRUE(f.sound(0)->isStreamed());
    f.play(0, 0, 2);  // 2 × 300 ms
    waitMs(100);
    f.mixer().checkPlaying();
    EXPECT_TRUE(f.mixer().isChannelPlaying(0));
    const int waited = msUntilFree(f, 0, 2000);
    EXPECT_GE(waited, 200);
    EXPECT_LT(waited, 2000);
}

}  // namespace
