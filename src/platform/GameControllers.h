#pragma once
// The machine's game controllers and accelerometer through SDL. Controllers plugged in or
// unplugged while the player runs are followed at each update().

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// One connected controller. Directions as joystick bits: 1 up, 2 down, 4 left, 8 right.
struct ControllerReading {
    uint8_t dpad = 0;
    uint8_t leftThumbstick = 0;
    uint8_t rightThumbstick = 0;
    bool buttonA = false, buttonB = false;
    bool leftShoulder = false, rightShoulder = false;
};

// Acceleration in units of gravity on the device's axes: x to the right, y to the top, z out
// of the screen; a device lying flat, screen up, reads (0, 0, -1).
struct AccelReading {
    double x = 0, y = 0, z = 0;
};

// A thumbstick direction counts as pressed once the stick is past half its range.
uint8_t thumbstickBits(int16_t x, int16_t y);
// SDL's accelerometer values (m/s², gravity read as an upward push) in our units and signs.
AccelReading accelFromSensor(const float values[3]);

class GameControllers {
  public:
    // Null (logged) when SDL's controller and sensor support cannot start.
    static std::unique_ptr<GameControllers> open();
    ~GameControllers();
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    // Opens the controllers plugged in since the last call, closes the unplugged ones and
    // reads every open one.
    void update();
    std::span<const ControllerReading> controllers() const { return readings; }
    bool hasAccelerometer() const;
    // Rumbles every open controller that can, both motors at this strength (0-65535) for this
    // long; false when none could.
    bool rumble(uint16_t strength, uint32_t milliseconds);
    // The latest reading; 0, 0, 0 without an accelerometer.
    AccelReading accelerometer() const;

  private:
    struct Device;
    GameControllers();

    std::vector<std::unique_ptr<Device>> devices;
    std::vector<ControllerReading> readings;
    struct Sensor;
    std::unique_ptr<Sensor> sensor;
};
