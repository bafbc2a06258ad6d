/*
 * Keeps a list of open SDL controllers and turns their state into plain readings, and reads one
 * accelerometer on demand. open() starts SDL's subsystems, picks the sensor and runs a first
 * update(). Each update() refreshes SDL's state, drops detached controllers, opens new ones and
 * rewrites the readings in the order of devices. rumble() goes through the same list, so it
 * reaches the controllers found by the last update().
 */
#include "platform/GameControllers.h"

#include <SDL.h>

#include <algorithm>

#include "base/Log.h"

namespace {

constexpr uint32_t kSubsystems = SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR;
// Past half the axis range (SDL's axes run from -32768 to 32767).
constexpr int kPressed = 16384;

struct ControllerCloser {
    void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
};
struct SensorCloser {
    void operator()(SDL_Sensor* s) const { SDL_SensorClose(s); }
};

bool button(SDL_GameController* c, SDL_GameControllerButton b) {
    return SDL_GameControllerGetButton(c, b) != 0;
}

int16_t axis(SDL_GameController* c, SDL_GameControllerAxis a) {
    return SDL_GameControllerGetAxis(c, a);
}

}  // namespace

// The comparisons are strict, so 16384 is not yet a press and 16385 is. Diagonals set two bits: x
// = 20000 with y = -20000 gives 8 | 1 = 9.
uint8_t thumbstickBits(int16_t x, int16_t y) {
    uint8_t bits = 0;
    if (y < -kPressed) bits |= 1;
    if (y > kPressed) bits |= 2;  // SDL's y axis grows downwards
    if (x < -kPressed) bits |= 4;
    if (x > kPressed) bits |= 8;
    return bits;
}

AccelReading accelFromSensor(const float values[3]) {
    // SDL reports the push that holds the device up against gravity; our readings are the
    // acceleration itself, in units of gravity.
    const double g = SDL_STANDARD_GRAVITY;
    // For a device lying flat SDL gives about (0, 0, 9.80665), which becomes (0, 0, -1).
    return {-values[0] / g, -values[1] / g, -values[2] / g};
}

// The id is SDL's instance id, which stays with a controller while it is connected; its index in
// SDL's list can shift when another one is unplugged.
struct GameControllers::Device {
    std::unique_ptr<SDL_GameController, ControllerCloser> controller;
    SDL_JoystickID id = -1;
};

struct GameControllers::Sensor {
    std::unique_ptr<SDL_Sensor, SensorCloser> sensor;
};

GameControllers::GameControllers() = default;

GameControllers::~GameControllers() {
    // Controllers and sensor are closed by hand because the members would otherwise be destroyed
    // after this body, when SDL's subsystems have already been quit.
    devices.clear();
    sensor.reset();
    SDL_QuitSubSystem(kSubsystems);
}

std::unique_ptr<GameControllers> GameControllers::open() {
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        LOG_ERROR("Game controllers and sensors unavailable: %s", SDL_GetError());
        return nullptr;
    }
    // Created only after the subsystems have started, so the destructor's SDL_QuitSubSystem pairs
    // with one successful start.
    std::unique_ptr<GameControllers> controllers(new GameControllers());
    // The first accelerometer that opens is kept; one that fails to open is passed over for the
    // next.
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        if (SDL_Sensor* s = SDL_SensorOpen(i)) {
            controllers->sensor = std::make_unique<Sensor>();
            controllers->sensor->sensor.reset(s);
            break;
        }
    }
    // Fills the readings before the caller first asks for them.
    controllers->update();
    return controllers;
}

void GameControllers::update() {
    // Refreshes the state that the attachment checks and the button and axis reads below rely on.
    SDL_GameControllerUpdate();
    const size_t before = devices.size();
    std::erase_if(devices, [](const std::unique_ptr<Device>& d) {
        return !SDL_GameControllerGetAttached(d->controller.get());
    });
    if (devices.size() != before) LOG_INFO("A game controller was unplugged");
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        // Compared by instance id, since index i says nothing about which controllers are already
        // open. One that failed to open is not in the list and is tried again at the next update.
        if (std::any_of(devices.begin(), devices.end(), [&](auto& d) { return d->id == id; }))
            continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        auto device = std::make_unique<Device>();
        device->controller.reset(c);
        device->id = id;
        LOG_INFO("Game controller connected: %s", SDL_GameControllerName(c));
        devices.push_back(std::move(device));
    }
    // readings[i] belongs to devices[i], so a controller's position can change after an
    // unplugging. Resizing may also move the storage: a span taken from controllers() must be
    // fetched again after update().
    readings.resize(devices.size());
    for (size_t i = 0; i < devices.size(); ++i) {
        SDL_GameController* c = devices[i]->controller.get();
        ControllerReading& r = readings[i];
        // The same bits as thumbstickBits gives: up and right together make 1 | 8 = 9.
        r.dpad = static_cast<uint8_t>((button(c, SDL_CONTROLLER_BUTTON_DPAD_UP) ? 1 : 0) |
                                      (button(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN) ? 2 : 0) |
                                      (button(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT) ? 4 : 0) |
                                      (button(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ? 8 : 0));
        r.leftThumbstick =
            thumbstickBits(axis(c, SDL_CONTROLLER_AXIS_LEFTX), axis(c, SDL_CONTROLLER_AXIS_LEFTY));
        r.rightThumbstick = thumbstickBits(axis(c, SDL_CONTROLLER_AXIS_RIGHTX),
                                           axis(c, SDL_CONTROLLER_AXIS_RIGHTY));
        r.buttonA = button(c, SDL_CONTROLLER_BUTTON_A);
        r.buttonB = button(c, SDL_CONTROLLER_BUTTON_B);
        r.leftShoulder = button(c, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        r.rightShoulder = button(c, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    }
}

bool GameControllers::hasAccelerometer() const {
    return sensor != nullptr;
}

AccelReading GameControllers::accelerometer() const {
    if (!sensor) return {};
    // Brings the sensor's values up to date here, as update() refreshes only the controllers. A
    // failed read gives zeros, the same as having no sensor.
    SDL_SensorUpdate();
    float values[3] = {0, 0, 0};
    if (SDL_SensorGetData(sensor->sensor.get(), values, 3) != 0) return {};
    return accelFromSensor(values);
}

bool GameControllers::rumble(uint16_t strength, uint32_t milliseconds) {
    bool any = false;
    // The loop does not stop at the first success, so the remaining controllers rumble too. A new
    // call replaces the rumble still running, and a strength of 0 stops it.
    for (const auto& device : devices)
        if (SDL_GameControllerRumble(device->controller.get(), strength, strength, milliseconds) ==
            0)
            any = true;
    return any;
}
