/*
 * Ties one extension object to the application as the receiver of device events and answers its
 * conditions, actions and expressions from the machine. createRunObject stores the host object in
 * the application and takes the services of the topmost one; raiseDeviceEvent later finds that
 * host through the application and hands it the event code, until destroyRunObject removes it.
 * While services is null, the reachability conditions fail and opening or vibrating does nothing.
 * Names and languages do not depend on services: they are read from the system again at each
 * expression.
 */
#include "extensions/ios/CRuniOS.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

#include "app/CRunApp.h"
#include "base/Log.h"
#include "extensions/CExtParams.h"
#include "extensions/CExtension.h"
#include "extensions/ios/DeviceServices.h"
#include "run/CRun.h"

DeviceNames currentDeviceNames() {
    DeviceNames names;
    std::array<char, 256> host{};
    // One byte less than the buffer is offered, so the zero-filled last byte still ends the string
    // if a long name is cut without a terminator.
    if (gethostname(host.data(), host.size() - 1) == 0) names.name = host.data();
    struct utsname u {};
    // On failure the three fields stay empty, and the host name read above is kept.
    if (uname(&u) == 0) {
        names.system = u.sysname;
        names.version = u.release;
        names.model = u.machine;
    }
    return names;
}

void raiseDeviceEvent(CRunApp& app, int code) {
    CExtension* host = app.iOSObject;
    if (host && host->hoAdRunHeader) host->hoAdRunHeader->callEventExtension(host, code, 0);
}

std::unique_ptr<CRunExtension> CRuniOS::make() {
    return std::make_unique<CRuniOS>();
}

// Returns true even without an application: the object then exists but is not registered and gets
// no services here.
bool CRuniOS::createRunObject(CFile*, const CCreateObjectInfo&, int) {
    reactivatedCount = -1;
    CRunApp* app = ho ? ho->getApplication() : nullptr;
    if (!app) return true;
    app->iOSObject = ho;
    // Kept so that destroyRunObject can undo the registration without going through ho again.
    registeredIn = app;
    // The machine's services belong to the top application.
    CRunApp* top = app;
    while (top->parentApp) top = top->parentApp;
    services = &top->device;
    return true;
}

void CRuniOS::destroyRunObject(bool) {
    if (registeredIn) registeredIn->iOSObject = nullptr;
    registeredIn = nullptr;
}

// Conditions 5 to 7 ask about the internet, 8 about the local network and 9 to 11 about the named
// host. Within the first and last groups the order is the same: any connection, cellular (2),
// local network (1). With status 1, for example, 5 and 7 hold and 6 does not.
bool CRuniOS::reachabilityCondition(int number, const std::string& host) {
    IReachability* r = services ? services->reachability.get() : nullptr;
    if (!r) return false;
    switch (number) {
        case 5:
            return r->internetStatus() != 0;
        case 6:
            return r->internetStatus() == 2;
        case 7:
            return r->internetStatus() == 1;
        case 8:
            return r->localNetworkStatus() != 0;
        case 9:
            return r->hostStatus(host) != 0;
        case 10:
            return r->hostStatus(host) == 2;
        case 11:
            return r->hostStatus(host) == 1;
        default:
            return false;
    }
}

// Conditions 1 and 3 depend on the host's HOF_TRUEEVENT flag, while 0 and 2 hold whenever they are
// evaluated. The parameter is read for 9 to 11 alone; 5 to 8 go on with an empty host name, and
// other numbers, such as 4, are false.
bool CRuniOS::condition(int number, CCndExtension& cnd) {
    const bool raised = ho && (ho->hoFlags & CObject::HOF_TRUEEVENT);
    switch (number) {
        case 0:
        case 2:
            return true;
        case 1:
            return raised || (rh && rh->rhLoopCount == reactivatedCount);
        case 3:
            return raised;
        case 9:
        case 10:
        case 11:
            return reachabilityCondition(number, cnd.getParamExpString(rh, 0));
        default:
            return number >= 5 && number <= 8 && reachabilityCondition(number, {});
    }
}

void CRuniOS::runInternalCommand(std::string_view command) {
    if (command == "startWirelessControllerDiscovery") {
        // The controllers are followed as they come and go, so the search is over at once.
        LOG_INFO("Wireless controller discovery ended");
    } else if (command == "dismissKeyboard") {
        if (services && services->controls) services->controls->dismissKeyboard();
    }
}

void CRuniOS::actOpenURL(std::string_view url) {
    const std::string_view prefix(kInternalPrefix);
    if (url.substr(0, prefix.size()) == prefix) {
        runInternalCommand(url.substr(prefix.size()));
        return;
    }
    if (services && services->openAddress(url)) LOG_INFO("Opened url");
}

void CRuniOS::action(int number, CActExtension& act) {
    if (number == 0) {
        actOpenURL(act.getParamExpString(rh, 0));
    } else if (number == 1) {
        if (services && services->controls) services->controls->vibrate();
    }
}

std::string CRuniOS::preferredLanguageAt(int32_t index) {
    const auto languages = preferredLanguages(std::getenv);
    // Indexes count from 0. The list has at least one entry, so index 0 always gives a language.
    if (index < 0 || static_cast<size_t>(index) >= languages.size()) return {};
    return languages[static_cast<size_t>(index)];
}

CValue* CRuniOS::expression(int number) {
    if (!rh) return nullptr;
    switch (number) {
        case 1:
            return &rh->getTempString(currentDeviceNames().name);
        case 2:
            return &rh->getTempString(currentDeviceNames().system);
        case 3:
            return &rh->getTempString(currentDeviceNames().version);
        case 4:
        case 5:
            return &rh->getTempString(currentDeviceNames().model);
        case 6: {
            // Without a host there is no parameter to read; -1 lies outside the list and gives "".
            const int32_t index = ho ? ho->getExpParam().getInt() : -1;
            return &rh->getTempString(preferredLanguageAt(index));
        }
        case 7:
            return &rh->getTempValue(static_cast<int32_t>(preferredLanguages(std::getenv).size()));
        default:
            return &rh->getTempString("");
    }
}
