// The device object over a fake network and a recording opener: addresses opened or refused,
// the internal commands, the reachability conditions, the languages, and in a running frame
// its registration as the receiver of the application's life-cycle events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "ExtensionFixture.h"
#include "app/CRunApp.h"
#include "extensions/CExtParams.h"
#include "extensions/calcrect/CRunCalcRect.h"
#include "extensions/ios/CRuniOS.h"
#include "extensions/ios/DeviceServices.h"
#include "run/CRun.h"

using namespace extfix;

namespace {

// Answers with whatever numbers the test has set, all 0 at the start. The condition cases use 0, 1
// and 2, and tell 1 and 2 apart.
struct FakeNetwork : IReachability {
    int internet = 0, local = 0;
    std::map<std::string, int> hosts;
    int internetStatus() override { return internet; }
    int localNetworkStatus() override { return local; }
    int hostStatus(const std::string& host) override {
        const auto it = hosts.find(host);
        // A host the test has not listed reads as 0. The lookup uses find, so asking does not add
        // an entry to the map.
        return it == hosts.end() ? 0 : it->second;
    }
};

// Reports success for whatever it is handed and notes it in order. A refused address is therefore
// one missing from the list: the refusal has to happen before the opener is reached.
struct RecordingOpener : IUrlOpener {
    std::vector<std::string> opened;
    bool openURL(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};

struct RecordingControls : IDeviceControls {
    int keyboardDismissed = 0, vibrations = 0;
    void dismissKeyboard() override { ++keyboardDismissed; }
    void vibrate() override { ++vibrations; }
};

// A device object with no frame around it, over fakes and a clock the test moves.
struct LoneDevice {
    // The raw pointers are taken before the moves, because the unique pointers are null
    // afterwards. The services own the fakes, so the pointers hold for as long as the LoneDevice
    // lives.
    LoneDevice() {
        auto n = std::make_unique<FakeNetwork>();
        auto o = std::make_unique<RecordingOpener>();
        auto c = std::make_unique<RecordingControls>();
        network = n.get();
        opener = o.get();
        controls = c.get();
        services.reachability = std::move(n);
        services.urlOpener = std::move(o);
        services.controls = std::move(c);
        // The clock reads this object's own field through the captured this, so a LoneDevice must
        // stay where it was built. Adding to now moves the time without any waiting.
        services.now = [this] { return now; };
        device.services = &services;
    }
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    DeviceServices services;
    FakeNetwork* network;
    RecordingOpener* opener;
    RecordingControls* controls;
    // Declared after services and so destroyed before them: its pointer to them stays valid for
    // its whole life.
    CRuniOS device;
};

TEST(DeviceAddresses, OpensWebAndMailAddressesAndRunsInternalCommands) {
    struct Case {
        std::string text;
        bool opened;
        int keyboardDismissed;
    } cases[] = {
        {"http://example.com/a?b=c&d=%20#top", true, 0},
        {"HTTPS://example.com/", true, 0},
        {"mailto:someone@example.com?subject=Hi", true, 0},
        {"vantor://dismissKeyboard", false, 1},
        // Not the internal prefix, and not an address we open.
        {"Vantor://dismissKeyboard", false, 0},
        {"vantor://startWirelessControllerDiscovery", false, 0},
        {"vantor://somethingElse", false, 0},
        {"vantor://", false, 0},
        // Refused: other schemes, options to the desktop's opener, characters no address holds.
        {"-x", false, 0},
        {"--help http://example.com", false, 0},
        {"file:///etc/passwd", false, 0},
        {"javascript:alert(1)", false, 0},
        {"ftp://example.com", false, 0},
        {"http://", false, 0},
        {"http ://example.com", false, 0},
        {"http://example.com/a b", false, 0},
        {"http://example.com/\n-x", false, 0},
        {"http://example.com/\"`$(id)`", false, 0},
        {"http://exämple.com", false, 0},
        {"http://example.com/" + std::string(9000, 'a'), false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        // A new device for each case, since the limit of one address a second would otherwise
        // refuse the second good address of the table.
        LoneDevice d;
        d.device.actOpenURL(c.text);
        const std::vector<std::string> expected =
            c.opened ? std::vector<std::string>{c.text} : std::vector<std::string>{};
        EXPECT_EQ(d.opener->opened, expected) << c.text;
        EXPECT_EQ(d.controls->keyboardDismissed, c.keyboardDismissed) << c.text;
    }
}

// Only an opened address starts the second. Here a opens at 0 ms, b is refused at 0 ms, c at 999
// ms, and d opens at 1000 ms. Had c restarted the wait, d would come 1 ms after it and be refused.
TEST(DeviceAddresses, OneAddressASecondAtMost) {
    LoneDevice d;
    d.device.actOpenURL("http://a.example/");
    d.device.actOpenURL("http://b.example/");  // too soon
    d.now += std::chrono::milliseconds(999);
    d.device.actOpenURL("http://c.example/");  // still too soon
    d.device.actOpenURL("-x");                 // refused, and not counted
    d.now += std::chrono::milliseconds(1);
    d.device.actOpenURL("http://d.example/");
    EXPECT_EQ(d.opener->opened,
              (std::vector<std::string>{"http://a.example/", "http://d.example/"}));
}

// Services without an opener answer false, and a device without services lets its actions pass and
// its condition 5 answer false. The calls with no expectation only have to return.
TEST(DeviceAddresses, NoServicesOpenNothing) {
    DeviceServices none;
    EXPECT_FALSE(none.openAddress("http://example.com/"));
    CRuniOS device;  // never created in a frame: no services at all
    device.actOpenURL("http://example.com/");
    device.actOpenURL("vantor://dismissKeyboard");
    CActExtension act;
    device.action(1, act);
    CCndExtension cnd;
    EXPECT_FALSE(device.condition(5, cnd));
}

// The rows fix the meaning of each number. Conditions 0 and 2 hold with every status at 0, while
// 1, 3, 4, 12 and -1 are false. With internet status 2, condition 5 holds, 6 holds and 7 does not;
// with status 1, 6 and 7 change places. Condition 8 reads the local network, and 9 to 11 repeat 5
// to 7 for a host: {1, 1, 0, 9} is false because the host's own status is 0.
TEST(DeviceConditions, AnswerByNumberAndNetworkStatus) {
    struct Case {
        int internet, local, host;
        int number;
        bool expected;
    } cases[] = {
        {0, 0, 0, 0, true},  {0, 0, 0, 2, true},   {1, 1, 1, 4, false},  {0, 0, 0, 1, false},
        {0, 0, 0, 3, false}, {1, 1, 1, 12, false}, {1, 1, 1, -1, false}, {0, 1, 0, 5, false},
        {1, 0, 0, 5, true},  {1, 0, 0, 6, false},  {1, 0, 0, 7, true},   {2, 0, 0, 5, true},
        {2, 0, 0, 6, true},  {2, 0, 0, 7, false},  {1, 0, 0, 8, false},  {0, 1, 0, 8, true},
        {1, 1, 0, 9, false}, {0, 0, 1, 9, true},   {0, 0, 1, 10, false}, {0, 0, 1, 11, true},
        {0, 0, 2, 10, true}, {0, 0, 2, 11, false}, {0, 0, 2, 9, true},
    };
    for (const auto& c : cases) {
        LoneDevice d;
        d.network->internet = c.internet;
        d.network->local = c.local;
        d.network->hosts["example.com"] = c.host;
        // Conditions 9 to 11 need a host name, which the empty CCndExtension does not carry, so
        // they are asked through reachabilityCondition. The others go through condition, as the
        // event program would ask them.
        const bool got = c.number >= 9 && c.number <= 11
                             ? d.device.reachabilityCondition(c.number, "example.com")
                             : [&] {
                                   CCndExtension none;
                                   return d.device.condition(c.number, none);
                               }();
        EXPECT_EQ(got, c.expected) << "condition " << c.number << " internet " << c.internet
                                   << " local " << c.local << " host " << c.host;
    }
}

// LC_ALL goes before LC_MESSAGES, and that before LANG; an empty LC_ALL counts as unset. Encoding
// and modifier are cut off and the underscore becomes a hyphen, so "pt_BR.UTF-8" gives "pt-BR".
// LANGUAGE is split at colons, dropping empty and repeated entries: "sv:fr_FR:sv" gives sv and
// fr-FR. C and POSIX name no language, and a list left empty becomes "en".
TEST(DeviceLanguages, FromTheLanguageListThenTheMessagesLocale) {
    struct Case {
        std::map<std::string, std::string> env;
        std::vector<std::string> expected;
    } cases[] = {
        {{}, {"en"}},
        {{{"LANG", "C"}}, {"en"}},
        {{{"LANG", "POSIX"}, {"LANGUAGE", ""}}, {"en"}},
        {{{"LANG", "fr_CA.UTF-8"}}, {"fr-CA"}},
        {{{"LANG", "de_DE.UTF-8@euro"}, {"LC_MESSAGES", "it_IT"}}, {"it-IT"}},
        {{{"LANG", "de_DE"}, {"LC_MESSAGES", "it_IT"}, {"LC_ALL", "pt_BR.UTF-8"}}, {"pt-BR"}},
        {{{"LANG", "de_DE"}, {"LC_ALL", ""}}, {"de-DE"}},
        {{{"LANGUAGE", "sv:fr_FR:sv"}, {"LANG", "fr_FR.UTF-8"}}, {"sv", "fr-FR"}},
        {{{"LANGUAGE", "::nb_NO::"}, {"LANG", "C.UTF-8"}}, {"nb-NO"}},
    };
    for (const auto& c : cases) {
        // Keeps the contract of the real getenv: null for a name that is not set, "" for one set
        // to nothing. The pointer leads into the case's own map, which outlives the call.
        const auto getenv = [&c](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(preferredLanguages(getenv), c.expected) << testing::PrintToString(c.env);
    }
}

TEST(DeviceLanguages, AnIndexOutsideTheListGivesNothing) {
    // preferredLanguageAt takes no environment, so this test runs on that of the process and
    // compares the two functions instead of expecting fixed names. The valid indices are 0 to
    // count - 1.
    const auto count = static_cast<int32_t>(preferredLanguages(std::getenv).size());
    ASSERT_GE(count, 1);
    EXPECT_EQ(CRuniOS::preferredLanguageAt(-1), "");
    EXPECT_EQ(CRuniOS::preferredLanguageAt(count), "");
    EXPECT_EQ(CRuniOS::preferredLanguageAt(0), preferredLanguages(std::getenv)[0]);
}

// Name, version and model differ from machine to machine, so they only have to be non-empty.
TEST(DeviceNamesTest, NamesTheMachine) {
    const DeviceNames names = currentDeviceNames();
    EXPECT_FALSE(names.name.empty());
    EXPECT_EQ(names.system, "Linux");
    EXPECT_FALSE(names.version.empty());
    EXPECT_FALSE(names.model.empty());
}

// A frame with a device object (handle 0) and a rectangle calculator (handle 1) that records
// the device's events in its maximum width: event n sets it to 11 × n.
constexpr int16_t OI_CALC = OI_LAYER;
// An extension's object type is 32 plus its handle in the extension list, so type 33 belongs to
// the class listed under handle 1.
constexpr int16_t CALC_TYPE = LAYER_TYPE;

// A constructor cannot return a result, so ok gathers it: tests assert ok before they touch device
// or calc, which stay null when loading or starting fails.
struct DeviceGame {
    explicit DeviceGame(std::vector<GroupRecord> events = recorders()) {
        FrameLayout f;
        f.events = std::move(events);
        f.objects = {{20, OI_EXT, 10, 10, 0, 0, 0}, {21, OI_CALC, 50, 10, 0, 0, 0}};
        h = std::make_unique<RunHarness>(
            applicationBytes({f}, directoryWith({extensionInfo(OI_EXT, EXT_TYPE, "Device", 0),
                                                 extensionInfo(OI_CALC, CALC_TYPE, "Calc", 0)})));
        // The extension table has to be in place before start, because the frame's objects are
        // made then and an object whose class is not found is not made.
        ok = installExtensions(h->app, builtInExtensions(),
                               {listed(0, "iOS"), listed(1, "CalcRect")}) &&
             h->loaded && h->start();
        if (!ok) return;
        for (CExtension* host : hosts(*h, OI_EXT)) device = host;
        // The cast gives null for a run object of another class, which then makes ok false below.
        for (CExtension* host : hosts(*h, OI_CALC))
            calc = dynamic_cast<CRunCalcRect*>(host->runObject());
        ok = device && calc;
    }
    static std::vector<GroupRecord> recorders() {
        std::vector<GroupRecord> groups;
        // One group for each device condition, writing 11, 22 or 33. The width thus tells which
        // event ran last, and a wrong number cannot pass for the right one.
        for (int16_t n = 1; n <= 3; ++n)
            groups.push_back(eventGroup({extCondition(EXT_TYPE, n, OI_EXT)},
                                        {extAction(CALC_TYPE, 2, OI_CALC, {number(11 * n)})}));
        return groups;
    }
    std::unique_ptr<RunHarness> h;
    // Borrowed from the run's object list, as is calc: once a test has killed the device, this
    // pointer must not be used.
    CExtension* device = nullptr;
    CRunCalcRect* calc = nullptr;
    bool ok = false;
};

TEST(DeviceLifeCycle, EventsReachTheRegisteredObjectUnlessPaused) {
    DeviceGame g;
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.h->app.iOSObject, g.device);
    g.h->tick();
    EXPECT_EQ(g.calc->maxWidth, CRunCalcRect::kDefaultMaxWidth);  // none polled true
    for (int n = 1; n <= 3; ++n) {
        // The width is checked with no tick in between, so the event's group has to run inside
        // this call.
        raiseDeviceEvent(g.h->app, n);
        EXPECT_EQ(g.calc->maxWidth, 11 * n);
    }
    g.h->run().pause();
    raiseDeviceEvent(g.h->app, 1);
    // The 33 of event 3 is still there; 11 would mean that the event raised during the pause had
    // run.
    EXPECT_EQ(g.calc->maxWidth, 33);
    g.h->run().resume();
    raiseDeviceEvent(g.h->app, 1);
    EXPECT_EQ(g.calc->maxWidth, 11);

    // Killing the device must also clear the application's pointer to it, or the next event would
    // go to an object that is gone. Event 2 would have written 22, so the 11 below shows that
    // nothing ran.
    g.h->run().f_KillObject(g.device->hoNumber, true);
    EXPECT_EQ(g.h->app.iOSObject, nullptr);
    g.h->tick();
    raiseDeviceEvent(g.h->app, 2);  // no receiver
    EXPECT_EQ(g.calc->maxWidth, 11);
}

// Expression 7 of the device feeds an action of the calculator.
TEST(DeviceLifeCycle, ExpressionsReachTheEventProgram) {
    E e;
    extExpression(e, EXT_TYPE, 7, OI_EXT);
    DeviceGame g(
        {eventGroup({always()}, {extAction(CALC_TYPE, 2, OI_CALC, {expressionParam(e, 22)})})});
    ASSERT_TRUE(g.ok);
    g.h->tick();
    // Expression 7 gives the number of preferred languages. It depends on the environment of the
    // process, so the expected value is worked out from the same source.
    EXPECT_EQ(g.calc->maxWidth, static_cast<int32_t>(preferredLanguages(std::getenv).size()));
}

}  // namespace
