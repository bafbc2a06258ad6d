#pragma once
// The accelerometer joystick: the device's tilt read as direction bits, polled once per step.

class CRunApp;

// Acceleration in units of gravity, on the device's own axes.
struct Acceleration {
    double x = 0, y = 0, z = 0;
};

// The platform's motion sensor.
class IMotionSource {
  public:
    virtual ~IMotionSource() = default;
    virtual bool isAccelerometerAvailable() const = 0;
    virtual void startAccelerometerUpdates() = 0;
    virtual void stopAccelerometerUpdates() = 0;
    // The latest reading; 0, 0, 0 before the first one.
    virtual Acceleration accelerometerData() const = 0;
};

class CJoystickAcc {
  public:
    // Starts the sensor's updates when the device has one; motion may be null (no sensor).
    CJoystickAcc(CRunApp* app, IMotionSource* motion);
    ~CJoystickAcc();
    CJoystickAcc(const CJoystickAcc&) = delete;
    CJoystickAcc& operator=(const CJoystickAcc&) = delete;

    // Reads the latest tilt and answers 8 (x > 0.1) or 4 (x < -0.1), ORed with 1 (y > 0.1) or
    // 2 (y < -0.1); the thresholds are strict.
    int getJoystick();

    CRunApp* app;  // not owned
    Acceleration acceleration;
    int joystick = 0;

  private:
    IMotionSource* motionManager;  // not owned
    bool updating = false;
};
