#pragma once
// Connects the frame runtime to the player's input sources and sound mixer: the game
// controllers' joystick bits (scripted ones included), the application's on-screen and tilt
// joysticks and its touch button reach the player's input through here, and the frame's
// sound calls reach the application's mixer.

#include "run/CRunHooks.h"

class CJoystickGamepad;
class CRunApp;

class PlayerRunHooks : public CRunHooks {
  public:
    PlayerRunHooks(const CJoystickGamepad& gamepad, CRunApp& app)
        : gamepad(&gamepad), app(&app), top(&app) {}
    // A sub-application's: its own sounds and touch button, the top application's joysticks.
    PlayerRunHooks(const CJoystickGamepad& gamepad, CRunApp& app, CRunApp& top)
        : gamepad(&gamepad), app(&app), top(&top) {}

    std::optional<int> gamepadJoystick() const override;
    std::optional<int> onScreenJoystick() const override;
    std::optional<int> tiltJoystick() const override;
    bool isMouseDown() const override;

    void checkPlaying() override;
    void pauseSounds(int reason) override;
    void resumeSounds(int reason) override;
    void resetSounds() override;
    void stopAllSounds() override;
    void keepCurrentSounds() override;
    std::unique_ptr<CRunHooks> forSubApplication(CRunApp& sub) const override;

  private:
    const CJoystickGamepad* gamepad;  // not owned
    CRunApp* app;                     // the application of the run, not owned
    CRunApp* top;                     // the outermost application, not owned
};
