#pragma once
// What the frame runtime asks of the event program, the sound player, the input sources and
// the store of objects kept between frames while they do not offer it yet: every such call
// goes through here, so each one has a single place to be connected. The base does nothing
// and answers "none".

#include <cstdint>
#include <optional>
#include <span>

class CObject;
class CObjInfo;

class CRunHooks {
  public:
    virtual ~CRunHooks() = default;

    // Event program: per-frame preparation and release.
    virtual void prepareQualifierList(std::span<CObjInfo* const> oiList) {}
    virtual void prepareProgram() {}
    virtual void assemblePrograms() {}
    virtual void unBranchPrograms() {}
    virtual int16_t nPlayers() const { return 1; }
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
    // A new instance: its object info joins its qualifiers' current lists (when not there).
    virtual void insertInQualifiers(CObjInfo* oil) {}
    // The object info has no instance left: out of its qualifiers' current lists.
    virtual void removeFromQualifiers(CObjInfo* oil) {}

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
