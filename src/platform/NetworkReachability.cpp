/*
 * Answers three status queries without waiting for name resolution. The two interface queries
 * share one snapshot, taken from the route table and the interface list and renewed once it is a
 * second old. hostStatus looks a name up in a cache; an unknown or stale name goes into a queue,
 * and a detached worker thread resolves the queued names one by one and writes the answers back.
 * Cache, queue and flags sit in one block under a mutex.
 */
#include "platform/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "base/Log.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kInterfacesLifetime = std::chrono::seconds(1);
constexpr auto kHostLifetime = std::chrono::seconds(60);
constexpr size_t kMaxHostName = 253;

bool systemResolves(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int error = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (found) freeaddrinfo(found);
    return error == 0;
}

// A hexadecimal field of the route table; none when it is not one.
std::optional<unsigned long> hexField(const std::string& field) {
    // The length and digit checks keep std::stoul from throwing and from accepting a sign, a space
    // or a 0x prefix.
    if (field.empty() || field.size() > 8 || !std::all_of(field.begin(), field.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        }))
        return std::nullopt;
    return std::stoul(field, nullptr, 16);
}

bool hasLocalAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (const ifaddrs* i = list; i && !found; i = i->ifa_next) {
        const unsigned flags = i->ifa_flags;
        // An interface may be listed without an address, so the pointer is tested before the
        // family is read.
        found = i->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
                !(flags & IFF_LOOPBACK) &&
                (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6);
    }
    freeifaddrs(list);
    return found;
}

std::string readRouteTable() {
    // A file that cannot be opened yields an empty text, in which defaultRouteInterface finds no
    // route.
    std::ifstream in("/proc/net/route");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::optional<std::string> defaultRouteInterface(std::string_view routeTable) {
    constexpr unsigned long kRouteUp = 0x1;
    std::istringstream lines{std::string(routeTable)};
    std::string line;
    std::getline(lines, line);  // the column names
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags, refs, use, metric, mask;
        if (!(fields >> iface >> destination >> gateway >> flags >> refs >> use >> metric >> mask))
            continue;
        // A field that is not hexadecimal gives nullopt, which equals no number, so its row is
        // passed over. A row for eth0 with destination and mask 00000000 and flags 0003 matches;
        // with mask 00FFFFFF it does not.
        const auto dest = hexField(destination), fl = hexField(flags), m = hexField(mask);
        if (dest == 0ul && m == 0ul && fl && (*fl & kRouteUp) && iface != "lo") return iface;
    }
    return std::nullopt;
}

// Spelled-out ranges keep the test independent of the locale. A null character is refused too, so
// c_str() hands the resolver the whole name.
bool isResolvableHostName(std::string_view host) {
    if (host.empty() || host.size() > kMaxHostName || host.front() == '-') return false;
    return std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-' || c == '_' || c == ':';
    });
}

// The cache and the queue of names, shared with the worker thread, which may outlive the
// monitor while a resolution is under way (the system resolver cannot be interrupted).
struct NetworkReachability::Shared {
    struct Host {
        bool resolved = false;
        bool pending = false;
        std::optional<Clock::time_point> answered;
    };

    Resolver resolve;
    std::mutex lock;
    std::map<std::string, Host, std::less<>> hosts;
    std::deque<std::string> queue;
    bool workerRunning = false;
    bool closed = false;

    // With the lock held: queues the name and starts the worker unless it runs.
    void request(const std::shared_ptr<Shared>& self, const std::string& name) {
        hosts[name].pending = true;
        queue.push_back(name);
        if (workerRunning) return;
        try {
            // The thread's copy of the shared_ptr keeps this block alive after the monitor is
            // gone. The new thread waits in work() for the lock the caller holds, so workerRunning
            // is set before the worker can clear it.
            std::thread([self] { self->work(); }).detach();
            workerRunning = true;
        } catch (const std::system_error&) {
            LOG_ERROR("Cannot start the thread that resolves host names");
            queue.clear();
            hosts[name].pending = false;
        }
    }

    void work() {
        std::unique_lock<std::mutex> held(lock);
        while (!queue.empty() && !closed) {
            const std::string name = queue.front();
            queue.pop_front();
            // The lock is dropped for the slow call, so status queries go on meanwhile; the name
            // is still pending, which keeps makeRoom from erasing its entry.
            held.unlock();
            const bool ok = resolve(name);
            held.lock();
            if (auto it = hosts.find(name); it != hosts.end()) {
                it->second.resolved = ok;
                it->second.pending = false;
                it->second.answered = Clock::now();
            }
        }
        // Cleared under the lock that saw the queue empty: a request either reaches the running
        // worker or starts a new one.
        workerRunning = false;
    }

    // With the lock held: makes room for one more name by forgetting the oldest answer.
    void makeRoom() {
        if (hosts.size() < kMaxHosts) return;
        auto oldest = hosts.end();
        // When every entry is pending nothing is erased, so the caller must check the size again.
        for (auto it = hosts.begin(); it != hosts.end(); ++it)
            if (!it->second.pending &&
                (oldest == hosts.end() || it->second.answered < oldest->second.answered))
                oldest = it;
        if (oldest != hosts.end()) hosts.erase(oldest);
    }
};

NetworkReachability::NetworkReachability(Resolver resolve) : shared(std::make_shared<Shared>()) {
    shared->resolve = resolve ? std::move(resolve) : Resolver(systemResolves);
}

// Does not wait for the worker, which finishes the resolution under way, then sees `closed` and
// leaves the rest of the queue.
NetworkReachability::~NetworkReachability() {
    std::lock_guard<std::mutex> held(shared->lock);
    shared->closed = true;
}

void NetworkReachability::refreshInterfaces() {
    const auto now = Clock::now();
    if (interfacesRead && now - *interfacesRead < kInterfacesLifetime) return;
    interfacesRead = now;
    defaultRoute = defaultRouteInterface(readRouteTable()).has_value();
    localAddress = hasLocalAddress();
}

int NetworkReachability::internetStatus() {
    refreshInterfaces();
    return defaultRoute ? 1 : 0;
}

int NetworkReachability::localNetworkStatus() {
    refreshInterfaces();
    return localAddress ? 1 : 0;
}

int NetworkReachability::hostStatus(const std::string& host) {
    if (!isResolvableHostName(host)) return 0;
    std::lock_guard<std::mutex> held(shared->lock);
    auto it = shared->hosts.find(host);
    if (it == shared->hosts.end()) {
        // A refusal for lack of room leaves no entry, so a later call tries the name again.
        if (shared->queue.size() >= kMaxHosts) return 0;
        shared->makeRoom();
        if (shared->hosts.size() >= kMaxHosts) return 0;
        shared->request(shared, host);
        return 0;
    }
    const Shared::Host& entry = it->second;
    // An answer 59 seconds old is returned as it is; at 60 the name is queued again, and `pending`
    // keeps further calls from queueing it twice.
    if (!entry.pending && entry.answered && Clock::now() - *entry.answered >= kHostLifetime) {
        const bool resolved = entry.resolved;
        shared->request(shared, host);
        return resolved ? 1 : 0;
    }
    return entry.resolved ? 1 : 0;
}
