/*
 * Runs the accelerometer for as long as the object lives, if there is one, and turns its latest
 * reading into direction bits at each poll.
 */
#include "input/CJoystickAcc.h"

namespace {
constexpr double tiltThreshold = 0.1;
}

CJoystickAcc::CJoystickAcc(CRunApp* app, IMotionSource* motion) : app(app), motionManager(motion) {
    if (motionManager && motionManager->isAccelerometerAvailable()) {
        motionManager->startAccelerometerUpdates();
        updating = true;
    }
}

CJoystickAcc::~CJoystickAcc() {
    if (updating) motionManager->stopAccelerometerUpdates();
}

int CJoystickAcc::getJoystick() {
    // Without running updates the reading counts as zero, which sets no bit.
    acceleration = updating ? motionManager->accelerometerData() : Acceleration{};
    int bits = 0;
    if (acceleration.x > tiltThreshold) bits |= 8;
    if (acceleration.x < -tiltThreshold) bits |= 4;
    if (acceleration.y > tiltThreshold) bits |= 1;
    if (acceleration.y < -tiltThreshold) bits |= 2;
    joystick = bits;
    return bits;
}
