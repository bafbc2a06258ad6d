#pragma once
// What the device object uses of the machine: network reachability, the desktop's opener of
// addresses, the on-screen keyboard and vibration. The platform layer installs the machine's
// own at start-up (CRunApp::device); a part left empty does nothing: no network is reachable,
// no address is opened.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reachability status: 0 not reachable, 1 reachable through a local network (Wi-Fi or wire),
// 2 reachable through a cellular network (never on this machine).
class IReachability {
  public:
    virtual ~IReachability() = default;
    // The internet: a default route through an interface that is up.
    virtual int internetStatus() = 0;
    // The local network: an interface other than loopback that is up with an address.
    virtual int localNetworkStatus() = 0;
    // A named host: known once its name has been resolved (in the background: 0 until then).
    virtual int hostStatus(const std::string& host) = 0;
};

class IUrlOpener {
  public:
    virtual ~IUrlOpener() = default;
    // Hands an address to the desktop; true when it was opened.
    virtual bool openURL(const std::string& url) = 0;
};

class IDeviceControls {
  public:
    virtual ~IDeviceControls() = default;
    // Takes the on-screen keyboard (text input) away.
    virtual void dismissKeyboard() = 0;
    // A short rumble of the game controllers that can.
    virtual void vibrate() = 0;
};

struct DeviceServices {
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    std::unique_ptr<IReachability> reachability;
    std::unique_ptr<IUrlOpener> urlOpener;
    std::unique_ptr<IDeviceControls> controls;
    // Addresses reach the opener one a second at most, whichever object asks.
    Clock now = [] { return std::chrono::steady_clock::now(); };
    std::optional<std::chrono::steady_clock::time_point> lastOpened;

    // Hands game text to the opener when it is an http, https or mailto address (scheme case
    // ignored) made only of the characters an address may hold, and a second has passed since
    // the last one; true when the opener opened it.
    bool openAddress(std::string_view url);
};

// An http, https or mailto address of at most 8192 characters, each one that an address may
// hold unescaped (letters, digits and -._~:/?#[]@!$&'()*+,;=%): no spaces, controls, quotes
// or bytes above 127.
bool isOpenableAddress(std::string_view url);

// The user's preferred languages, most preferred first, as language tags ("fr-CA"): the list
// in LANGUAGE, then the locale of messages (LC_ALL, else LC_MESSAGES, else LANG), without
// repeats; the C locale names none. "en" when nothing is named. getenv answers null for an
// unset variable.
std::vector<std::string> preferredLanguages(const std::function<const char*(const char*)>& getenv);
