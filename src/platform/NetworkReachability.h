#pragma once
// Reachability of the network from this machine: the internet through the default route of
// /proc/net/route, the local network through the interfaces getifaddrs lists, and named hosts
// through name resolution on a worker thread, cached. The status is never 2: this machine has
// no cellular network.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "extensions/ios/DeviceServices.h"

// The interface of a default route (destination 0.0.0.0, flag up) in the text of
// /proc/net/route; none when there is none but through loopback.
std::optional<std::string> defaultRouteInterface(std::string_view routeTable);

// A host name the resolver is asked about: 1 to 253 letters, digits, '.', '-', '_' or ':' (an
// IPv6 literal), not starting with '-'.
bool isResolvableHostName(std::string_view host);

class NetworkReachability : public IReachability {
  public:
    // Answers whether a host name resolves; called on the worker thread.
    using Resolver = std::function<bool(const std::string& host)>;
    static constexpr size_t kMaxHosts = 64;

    // The system's resolver (getaddrinfo) unless another is given.
    explicit NetworkReachability(Resolver resolve = {});
    ~NetworkReachability() override;
    NetworkReachability(const NetworkReachability&) = delete;
    NetworkReachability& operator=(const NetworkReachability&) = delete;

    int internetStatus() override;
    int localNetworkStatus() override;
    // 1 once the name has resolved, 0 while it is being resolved or when it did not; a name
    // is resolved again a minute after its last answer, which stands meanwhile.
    int hostStatus(const std::string& host) override;

    struct Shared;

  private:
    // The interfaces' state, read again at most once a second.
    void refreshInterfaces();

    std::shared_ptr<Shared> shared;
    std::optional<std::chrono::steady_clock::time_point> interfacesRead;
    bool defaultRoute = false, localAddress = false;
};
