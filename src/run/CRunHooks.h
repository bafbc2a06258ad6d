#pragma once
// What the frame runtime asks of the event program's list runner, the sound player, the input
// sources and the store of objects kept between frames while they do not offer it yet: every
// such call goes through here, so each one has a single place to be connected. The base does
// nothing and answers "none".

#include <cstdint>
#include <optional>

class CObject;

class CRunHooks {
  public:
    virtual ~CRunHooks() = default;

    // Event program: assembly of the event lists.
    virtual void assemblePrograms() {}
    // Event program: raising events. The parameter travels in the program's current parameter.
    virtual void handle_GlobalEvents(int32_t code, int32_t param) {}
    virtual void handle_Event(CObject* object, int32_t code, int32_t param) {}
    virtual void push_Event(int32_t code, int32_t param, CObject* object, int16_t oi) {}
    // Evaluates the polled form of the list of an event code, when the program has one.
    virtual void computeEventList(int32_t code) {}
    virtual void compute_TimerEvents() {}
    virtual void handle_TimerEvents() {}
    // The always-events.
    virtual void computeAlwaysEvents() {}
    virtual void handle_PushedEvents() {}
    // End of a tick: no click any more.
    virtual void clearCurrentClick() {}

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

    // The last picture of a frame, and the objects kept between frames.
    virtual void captureLastPicture() {}
    virtual void saveGlobalObjectsData() {}
    virtual void loadGlobalObjectsData() {}
};
