#pragma once
// The OpenAL back end: one device and context, one source per channel.

class CALPlayer {
public:
    // Opens the default device and makes a context current.
    CALPlayer() = default;
    // A sub-application's player sharing the parent's device, without a context of its own.
    explicit CALPlayer(CALPlayer* parent) : parentPlayer(parent) {}

    void setAllowOtherAppSounds(bool allow) { allowOtherAppSounds = allow; }

private:
    CALPlayer* parentPlayer = nullptr;
    bool allowOtherAppSounds = false;
};
