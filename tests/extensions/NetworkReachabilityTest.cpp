// The machine's reachability monitor: the route table read for a default route, the host names
// it will resolve, and hosts resolved in the background and cached.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/NetworkReachability.h"

namespace {

constexpr const char* kHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(Reachability, FindsTheDefaultRouteInTheRouteTable) {
    struct Case {
        std::string rows;
        std::optional<std::string> iface;
    } cases[] = {
        {"eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n", "eth0"},
        {"wlan0\t0002A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n"
         "wlan0\t00000000\t0102A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n",
         "wlan0"},
        // A local network only, a default route that is down, one through loopback.
        {"eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n", std::nullopt},
        {"eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n", std::nullopt},
        {"lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", std::nullopt},
        // Broken rows are passed over.
        {"eth0\t00000000\n", std::nullopt},
        {"eth0\tzz000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n", std::nullopt},
        {"eth0\t000000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(defaultRouteInterface(std::string(kHeader) + c.rows), c.iface) << c.rows;
    EXPECT_EQ(defaultRouteInterface(""), std::nullopt);
}

TEST(Reachability, ResolvesOnlyWhatLooksLikeAHostName) {
    struct Case {
        std::string host;
        bool ok;
    } cases[] = {
        {"example.com", true},
        {"my-host_1", true},
        {"::1", true},
        {"", false},
        {"-x", false},
        {"a b", false},
        {"a;b", false},
        {"exämple.com", false},
        {std::string(253, 'a'), true},
        {std::string(254, 'a'), false},
    };
    for (const auto& c : cases) EXPECT_EQ(isResolvableHostName(c.host), c.ok) << c.host;
}

// Waits for the background resolution to answer.
int statusOnceSettled(NetworkReachability& r, const std::string& host, int expected) {
    int status = r.hostStatus(host);
    for (int i = 0; i < 2000 && status != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        status = r.hostStatus(host);
    }
    return status;
}

TEST(Reachability, HostsAreResolvedInTheBackgroundOnceAndCached) {
    std::atomic<int> calls{0};
    std::atomic<bool> release{false};
    NetworkReachability r([&](const std::string& host) {
        ++calls;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return host == "good.example";
    });
    // The first question does not wait for the answer.
    EXPECT_EQ(r.hostStatus("good.example"), 0);
    EXPECT_EQ(r.hostStatus("bad.example"), 0);
    EXPECT_EQ(r.hostStatus("-x"), 0);  // never asked
    release = true;
    EXPECT_EQ(statusOnceSettled(r, "good.example", 1), 1);
    EXPECT_EQ(statusOnceSettled(r, "bad.example", 0), 0);
    for (int i = 0; i < 50; ++i) r.hostStatus("good.example");
    // Let a stray second resolution show itself before counting.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(calls.load(), 2);
}

// No more names are kept than the cache holds, however many the game asks about.
TEST(Reachability, TheCacheHoldsABoundedNumberOfHosts) {
    std::atomic<int> calls{0};
    NetworkReachability r([&](const std::string&) {
        ++calls;
        return true;
    });
    for (size_t i = 0; i < 4 * NetworkReachability::kMaxHosts; ++i) {
        const std::string host = "h" + std::to_string(i);
        statusOnceSettled(r, host, 1);
    }
    EXPECT_EQ(statusOnceSettled(r, "h0", 1), 1);  // forgotten, then asked again
    EXPECT_EQ(calls.load(), static_cast<int>(4 * NetworkReachability::kMaxHosts + 1));
}

}  // namespace
