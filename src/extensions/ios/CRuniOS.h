#pragma once
// The device extension: the application's life-cycle events (became active, will resign
// active, memory warning), network reachability, the machine's names and the user's preferred
// languages, opening addresses with two internal commands, and vibration. Its object is the
// one extension object that receives the life-cycle events: while one exists, the
// application's iOSObject is its host.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "extensions/CRunExtension.h"

class CRunApp;
struct DeviceServices;

// The machine's names as the device expressions give them.
struct DeviceNames {
    std::string name;     // the host name
    std::string system;   // the kernel's name ("Linux")
    std::string version;  // the kernel's release
    std::string model;    // the machine's hardware name ("x86_64")
};
DeviceNames currentDeviceNames();

// Raises a life-cycle event (1 became active, 2 will resign active, 3 memory warning) on the
// application's registered device object, when there is one; dropped while its frame is paused.
void raiseDeviceEvent(CRunApp& app, int code);

class CRuniOS : public CRunExtension {
  public:
    static constexpr int CONDITIONS = 12;
    static constexpr const char* kInternalPrefix = "vantor://";

    static std::unique_ptr<CRunExtension> make();

    int getNumberOfConditions() override { return CONDITIONS; }
    bool createRunObject(CFile* file, const CCreateObjectInfo& cob, int version) override;
    void destroyRunObject(bool fast) override;
    bool condition(int number, CCndExtension& cnd) override;
    void action(int number, CActExtension& act) override;
    CValue* expression(int number) override;

    // Action 0: an address to open, or an internal command after "vantor://".
    void actOpenURL(std::string_view url);
    // Conditions 5 to 11 by number; the host name is read by 9 to 11 only.
    bool reachabilityCondition(int number, const std::string& host);
    // Expression 6: "" outside the list.
    static std::string preferredLanguageAt(int32_t index);

    // The services of the top application; tests may point this at their own.
    DeviceServices* services = nullptr;
    // The game step in which the application last became active; never set, so the polled
    // form of condition 1 does not hold.
    int32_t reactivatedCount = -1;

  private:
    void runInternalCommand(std::string_view command);

    CRunApp* registeredIn = nullptr;
};
