#include <gtest/gtest.h>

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

}  // namespace
