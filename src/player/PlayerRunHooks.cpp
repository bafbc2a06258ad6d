/*
 * Joystick and sound calls are passed straight on to the objects of the moment, with nothing kept
 * here, so a joystick or mixer made later is picked up and a missing one gives no value or no
 * sound call.
 */
#include "player/PlayerRunHooks.h"

#include "app/CRunApp.h"
#include "input/CJoystick.h"
#include "input/CJoystickAcc.h"
#include "input/CJoystickGamepad.h"
#include "sound/CSoundPlayer.h"

std::optional<int> PlayerRunHooks::gamepadJoystick() const {
    return gamepad->getJoystick();
}

std::optional<int> PlayerRunHooks::onScreenJoystick() const {
    if (!top->joystick) return std::nullopt;
    return top->joystick->getJoystick();
}

std::optional<int> PlayerRunHooks::tiltJoystick() const {
    if (!top->joystickAcc) return std::nullopt;
    return top->joystickAcc->getJoystick();
}

bool PlayerRunHooks::isMouseDown() const {
    return app->bMouseDown;
}

void PlayerRunHooks::checkPlaying() {
    if (app->soundPlayer) app->soundPlayer->checkPlaying();
}

void PlayerRunHooks::pauseSounds(int reason) {
    if (app->soundPlayer) app->soundPlayer->pause(reason);
}

void PlayerRunHooks::resumeSounds(int reason) {
    if (app->soundPlayer) app->soundPlayer->resume(reason);
}

void PlayerRunHooks::resetSounds() {
    if (app->soundPlayer) app->soundPlayer->reset();
}

void PlayerRunHooks::stopAllSounds() {
    if (app->soundPlayer) app->soundPlayer->stopAllSounds();
}

void PlayerRunHooks::keepCurrentSounds() {
    if (app->soundPlayer) app->soundPlayer->keepCurrentSounds();
}

std::unique_ptr<CRunHooks> PlayerRunHooks::forSubApplication(CRunApp& sub) const {
    // Passes on top, not app: a sub-application inside another still reads the outermost one's
    // joysticks. Only pointers are kept, so the three must outlive the hooks.
    return std::make_unique<PlayerRunHooks>(*gamepad, sub, *top);
}
