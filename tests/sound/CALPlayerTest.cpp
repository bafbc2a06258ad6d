#include <gtest/gtest.h>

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

}  // namespace
