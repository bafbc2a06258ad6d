#pragma once
// What the frame runtime asks of the sound player and the input sources while they do not offer
// it yet: every such call goes through here, so each one has a single place to be connected. The
// base does nothing and answers "none".

#include <cstdint>
#include <memory>
#include <optional>

class CRunApp;

class CRunHooks {
  public:
    virtual ~CRunHooks() = default;

    // Sound player.
    virtual void checkPlaying() {}
    virtual void pauseSounds(int reason) {}
    virtual void resumeSounds(int reason) {}
    virtual void resetSounds() {}
    virtual void stopAllSounds() {}
    virtual void keepCurrentSounds() {}

    // Input: the joystick bits of each source of the outermost application, none when it does
    // not exist; whether the touch is down.
    virtual std::optional<int> gamepadJoystick() const { return std::nullopt; }
    virtual std::optional<int> onScreenJoystick() const { return std::nullopt; }
    virtual std::optional<int> tiltJoystick() const { return std::nullopt; }
    virtual bool isMouseDown() const { return false; }

    // The last picture of a frame.
    virtual void captureLastPicture() {}

    // The neighbours of a sub-application's run: its own sounds and touch button, the input
    // sources of the outermost application. Null: the run keeps the base, which does nothing.
    virtual std::unique_ptr<CRunHooks> forSubApplication(CRunApp& sub) const { return nullptr; }
};
