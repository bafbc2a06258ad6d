/*
 * Puts together the device services from SDL calls, a network reachability object and the caller's
 * game controllers. The factory makes a new object for each service. The controls keep the
 * caller's pointer, use it at each vibration and do not free it.
 */
#include "platform/SystemDevice.h"

#include <SDL.h>

#include "base/Log.h"
#include "platform/GameControllers.h"
#include "platform/NetworkReachability.h"

namespace {

// A vibration of the phone lasts about this long.
constexpr uint32_t kRumbleMilliseconds = 400;

class SdlUrlOpener : public IUrlOpener {
  public:
    bool openURL(const std::string& url) override {
        // SDL_OpenURL returns 0 when it succeeded; SDL_GetError then tells why it did not.
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        LOG_DEBUG("The desktop could not open an address: %s", SDL_GetError());
        return false;
    }
};

class SdlDeviceControls : public IDeviceControls {
  public:
    explicit SdlDeviceControls(GameControllers* controllers) : controllers(controllers) {}
    void dismissKeyboard() override { SDL_StopTextInput(); }
    void vibrate() override {
        // The null test comes first, so without controllers the request ends in the log line
        // alone.
        if (!controllers || !controllers->rumble(0xFFFF, kRumbleMilliseconds))
            LOG_DEBUG("No game controller to vibrate");
    }

  private:
    GameControllers* controllers;
};

}  // namespace

DeviceServices openSystemDeviceServices(GameControllers* controllers) {
    DeviceServices services;
    services.reachability = std::make_unique<NetworkReachability>();
    services.urlOpener = std::make_unique<SdlUrlOpener>();
    services.controls = std::make_unique<SdlDeviceControls>(controllers);
    return services;
}
