#pragma once
// The machine's services to the device object: the reachability of its network, the desktop's
// opener of addresses (SDL, which starts the desktop's opener directly, never through a shell),
// SDL's text input for the keyboard, and the game controllers' rumble for vibration.

#include "extensions/ios/DeviceServices.h"

class GameControllers;

// controllers (not owned, may be null: nothing vibrates) must outlive the services.
DeviceServices openSystemDeviceServices(GameControllers* controllers);
