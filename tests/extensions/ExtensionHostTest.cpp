// The extension framework on whole games: extension objects made from their creation data,
// handled, paused, killed and asked for their conditions, actions and expressions, with a fake
// extension class that notes what it is asked.
#include <gtest/gtest.h>

#include <string>

#include "ExtensionFixture.h"
#include "extensions/CExtParams.h"
#include "extensions/CExtStorage.h"
#include "graphics/CSpriteGen.h"

using namespace extfix;

namespace {

// What the fake run objects were asked (one journal for the test that runs).
struct Journal {
    int created = 0, ready = 0, handled = 0, displayed = 0, destroyed = 0, deleted = 0;
    int paused = 0, continued = 0, pushes = 0;
    int handleAnswer = 0;
    int32_t pushOnHandle = -1;  // the parameter pushed from handleRunObject, -1 none
    bool hadFile = false;
    std::vector<uint8_t> data;
    int version = -1;
    int32_t privateData = 0;
    std::vector<std::string> notes;
};
Journal* journal = nullptr;

class FakeRun : public CRunExtension {
  public:
    // The game may outlive the journal of its test.
    ~FakeRun() override {
        if (journal) ++journal->deleted;
    }
    int getNumberOfConditions() override { return 3; }
    bool createRunObject(CFile* file, const CCreateObjectInfo&, int version) override {
        ++journal->created;
        journal->hadFile = file != nullptr;
        journal->version = version;
        journal->privateData = ho->privateData;
        // Eight bytes, whatever the data holds: those past its end read as zeros.
        journal->data.clear();
        for (int i = 0; file && i < 8; ++i) journal->data.push_back(file->readAByte());
        return true;
    }
    void runtimeIsReady() override { ++journal->ready; }
    int handleRunObject() override {
        ++journal->handled;
        if (journal->pushOnHandle >= 0) ho->pushEvent(0, journal->pushOnHandle);
        return journal->handleAnswer;
    }
    void displayRunObject(CRenderer*) override { ++journal->displayed; }
    void destroyRunObject(bool) override { ++journal->destroyed; }
    void pauseRunObject() override { ++journal->paused; }
    void continueRunObject() override { ++journal->continued; }
    // 0: raised (true in the event form only); 1: polled, the object's x equals the parameter.
    bool condition(int n, CCndExtension& cnd) override {
        if (n == 0) return (ho->hoFlags & CObject::HOF_TRUEEVENT) != 0;
        if (n == 1) return cnd.getParamExpression(rh, 0) == ho->hoX;
        return false;
    }
    // 0 pushes condition 0, 1 raises it now, 2 notes its parameter and the object's x.
    void action(int n, CActExtension& act) override {
        const int32_t p = act.getParamExpression(rh, 0);
        if (n == 0) {
            ++journal->pushes;
            ho->pushEvent(0, p);
        }
        if (n == 1) ho->generateEvent(0, p);
        if (n == 2) journal->notes.push_back(std::to_string(p) + "@" + std::to_string(ho->hoX));
    }
    // 0: its two arguments a, b as a * 10 + b; 1: the event's parameter.
    CValue* expression(int n) override {
        if (n == 0) {
            const int32_t a = ho->getExpParam().getInt();
            return &rh->getTempValue(a * 10 + ho->getExpParam().getInt());
        }
        if (n == 1) return &rh->getTempValue(ho->getEventParam());
        return nullptr;
    }
};

std::unique_ptr<CRunExtension> makeFake() {
    return std::make_unique<FakeRun>();
}
constexpr ExtensionClass kClasses[] = {{"Fake", &makeFake}};

// A game with two fake objects at x 100 and 200 (and the standard heroes), the events given.
struct Game {
    explicit Game(std::vector<GroupRecord> events, uint32_t oeFlags = 0,
                  objw::Bytes data = {1, 2, 3, 4, 5, 6})
        : h(bytes(std::move(events), oeFlags, std::move(data))) {
        journal = &j;
        installed = installExtensions(h.app, kClasses, {listed(0, "Fake.ext")});
    }
    static std::vector<uint8_t> bytes(std::vector<GroupRecord> events, uint32_t oeFlags,
                                      objw::Bytes data) {
        FrameLayout f;
        f.objects = {{10, OI_EXT, 100, 50, 0, 0, 0}, {11, OI_EXT, 200, 50, 0, 0, 0}};
        f.events = std::move(events);
        return applicationBytes(
            {f}, directoryWith({extensionInfo(OI_EXT, EXT_TYPE, "Fake", oeFlags, data, 7, 42),
                                extensionInfo(OI_EXT2, EXT_TYPE, "Other", 0)}));
    }
    bool start() { return installed && h.loaded && h.start(); }
    // Before the harness, so that the objects it ends at the end still note into it.
    Journal j;
    RunHarness h;
    bool installed = false;
};

TEST(ExtensionHost, CreationReadsTheDataOnlyUpToItsLength) {
    Game g({});
    ASSERT_TRUE(g.start());
    EXPECT_EQ(hosts(g.h, OI_EXT).size(), 2u);
    EXPECT_EQ(g.j.created, 2);
    EXPECT_EQ(g.j.ready, 2) << "once each, after the starting objects exist";
    EXPECT_TRUE(g.j.hadFile);
    EXPECT_EQ(g.j.data, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 0, 0}));
    EXPECT_EQ(g.j.version, 7);
    EXPECT_EQ(g.j.privateData, 42);
    // Made later, the object is told at once that the frame runs.
    ASSERT_GE(g.h.run().f_CreateObject(-1, OI_EXT, 10, 10, 0, 0, 0, -1), 0);
    EXPECT_EQ(g.j.ready, 3);
}

TEST(ExtensionHost, UnknownExtensionMakesNoObject) {
    Journal j;
    journal = &j;
    RunHarness h(Game::bytes({}, 0, {}));
    ASSERT_TRUE(installExtensions(h.app, kClasses, {listed(0, "Unknown")}));
    ASSERT_TRUE(h.start());
    EXPECT_TRUE(hosts(h, OI_EXT).empty());
    EXPECT_EQ(h.run().f_CreateObject(-1, OI_EXT, 0, 0, 0, 0, 0, -1), -1);
    journal = nullptr;
}

// handleRunObject's answer: bit 0 redisplays, bit 1 stops the calls until reHandle.
TEST(ExtensionHost, HandleAnswersRedisplayAndStop) {
    struct Case {
        int answer, handled, displayed;
    } cases[] = {{0, 3, 0}, {1, 3, 3}, {2, 1, 0}, {3, 1, 1}};
    for (const Case& c : cases) {
        Game g({});
        ASSERT_TRUE(g.start());
        g.h.run().f_KillObject(1, true);  // one object is enough
        g.j.handleAnswer = c.answer;
        for (int i = 0; i < 3; ++i) g.h.tick();
        EXPECT_EQ(g.j.handled, c.handled) << c.answer;
        EXPECT_EQ(g.j.displayed, c.displayed) << c.answer;
        hosts(g.h, OI_EXT)[0]->reHandle();
        g.h.tick();
        EXPECT_EQ(g.j.handled, c.handled + 1) << c.answer;
    }
}

TEST(ExtensionHost, PauseAndContinueOnceAroundNestedPauses) {
    Game g({});
    ASSERT_TRUE(g.start());
    g.h.run().pause();
    g.h.run().pause2();
    EXPECT_EQ(g.j.paused, 2) << "both objects, once";
    g.h.run().resume2();
    EXPECT_EQ(g.j.continued, 0);
    g.h.run().resume();
    EXPECT_EQ(g.j.continued, 2);
}

// The run object cleans up once and goes once, whether its sprite or its host ends first, and
// a sprite deleted later never calls back into a host that is gone.
TEST(ExtensionHost, KillsFastAndDeferredReleaseTheRunObjectOnce) {
    enum class Order { Fast, Deferred, SpriteFirst };
    for (Order order : {Order::Fast, Order::Deferred, Order::SpriteFirst}) {
        Game g({}, CObject::OEFLAG_SPRITE);
        ASSERT_TRUE(g.start());
        CExtension* host = hosts(g.h, OI_EXT)[0];
        g.j.deleted = 0;  // the table's trial object
        ASSERT_TRUE(host->roc && host->roc->rcSprite);
        ASSERT_TRUE(host->roc->rcSprite->sprFlags & CSprite::SPR_OWNERDRAW);
        const int number = host->hoNumber;
        if (order != Order::Fast) host->ros->kill(false);
        if (order == Order::SpriteFirst) {
            g.h.run().spriteGen->spriteClear();
            EXPECT_EQ(g.j.destroyed, 1);
            EXPECT_EQ(g.j.deleted, 1);
        }
        g.h.run().f_KillObject(number, order == Order::Fast);
        g.h.tick();
        g.h.run().spriteGen->spriteClear();
        EXPECT_EQ(g.j.destroyed, 1) << static_cast<int>(order);
        EXPECT_EQ(g.j.deleted, 1) << static_cast<int>(order);
    }
}

// Action 0 in an always group pushes condition 0 with the parameter 5; its group runs after the
// always groups of the step, sees the parameter, and sees the event form.
TEST(ExtensionHost, PushedEventsRunAfterTheAlwaysEventsWithTheirParameter) {
    const E param = extExpression(*std::make_unique<E>(), EXT_TYPE, 1, OI_EXT);
    Game g({
        eventGroup({extCondition(EXT_TYPE, 0, OI_EXT)},
                   {extAction(EXT_TYPE, 2, OI_EXT, {expressionParam(param, 22)})}),
        eventGroup({always()}, {extAction(EXT_TYPE, 2, OI_EXT, {number(-1)})}),
    });
    ASSERT_TRUE(g.start());
    g.j.pushOnHandle = 5;
    g.h.tick();
    // The always group acts on both objects (newest first); then each pushed event, in the
    // order the objects were handled, selects its own object.
    EXPECT_EQ(g.j.notes, (std::vector<std::string>{"-1@200", "-1@100", "5@100", "5@200"}));
}

// An event whose group pushes it again would never end the step: the pass stops at its bound.
TEST(ExtensionHost, AnEventThatPushesItselfEndsThePushedPass) {
    Game g({eventGroup({always()}, {extAction(EXT_TYPE, 0, OI_EXT, {number(1)})}),
            eventGroup({extCondition(EXT_TYPE, 0, OI_EXT)},
                       {extAction(EXT_TYPE, 0, OI_EXT, {number(2)})})});
    ASSERT_TRUE(g.start());
    g.h.run().f_KillObject(1, true);
    g.h.tick();
    EXPECT_EQ(g.j.pushes, 1 + static_cast<int>(CEventProgram::MAX_PUSHED_EVENTS_PER_STEP));
    EXPECT_TRUE(g.h.events().rh2PushedEvents.empty());
}

TEST(ExtensionHost, EventsRaisedWhilePausedAreLost) {
    Game g({eventGroup({extCondition(EXT_TYPE, 0, OI_EXT)},
                       {extAction(EXT_TYPE, 2, OI_EXT, {number(9)})})});
    ASSERT_TRUE(g.start());
    CExtension* host = hosts(g.h, OI_EXT)[0];
    g.h.run().pause();
    host->generateEvent(0, 1);
    host->pushEvent(0, 1);
    EXPECT_TRUE(g.h.events().rh2PushedEvents.empty());
    g.h.run().resume();
    EXPECT_TRUE(g.j.notes.empty());
    host->generateEvent(0, 1);
    EXPECT_EQ(g.j.notes, (std::vector<std::string>{"9@100"}));
}

// Polled with NOT: the objects for which the routine answers false stay selected.
TEST(ExtensionHost, PolledConditionWithNotKeepsTheObjectsAnsweringFalse) {
    Game g({eventGroup({alwaysCondition(extCondition(EXT_TYPE, 1, OI_EXT, {number(100)})),
                        extCondition(EXT_TYPE, 1, OI_EXT, {number(100)}, tagEVT::EVFLAG2_NOT)},
                       {extAction(EXT_TYPE, 2, OI_EXT, {number(1)})}),
            eventGroup({alwaysCondition(
                           extCondition(EXT_TYPE, 1, OI_EXT, {number(100)}, tagEVT::EVFLAG2_NOT))},
                       {extAction(EXT_TYPE, 2, OI_EXT, {number(2)})})});
    ASSERT_TRUE(g.start());
    g.h.tick();
    EXPECT_EQ(g.j.notes, (std::vector<std::string>{"2@200"}));
}

// (ext(3, 4) + 1): both arguments are read in order and the sum goes on after the closing
// token; on an object info without objects the arguments are passed over and give 0.
TEST(ExtensionHost, ExpressionArgumentsAreReadInOrderAndPassedOver) {
    auto sumPlusOne = [](int16_t oi) {
        E e;
        extExpression(e, EXT_TYPE, 0, oi)
            .integer(3)
            .separator()
            .integer(4)
            .close()
            .add()
            .integer(1);
        return expressionParam(e, 22);
    };
    Game g({eventGroup({always()}, {extAction(EXT_TYPE, 2, OI_EXT, {sumPlusOne(OI_EXT)}),
                                    extAction(EXT_TYPE, 2, OI_EXT, {sumPlusOne(OI_EXT2)})})});
    ASSERT_TRUE(g.start());
    CExtension* second = hosts(g.h, OI_EXT)[1];
    g.h.run().f_KillObject(second->hoNumber, true);
    g.h.tick();
    EXPECT_EQ(g.j.notes, (std::vector<std::string>{"35@100", "1@100"}));
}

TEST(ExtensionHost, ObjectWalkStopsAtTheTableWhateverTheCount) {
    Game g({});
    ASSERT_TRUE(g.start());
    CExtension* host = hosts(g.h, OI_EXT)[0];
    int seen = 0;
    for (CObject* o = host->getFirstObject(); o; o = host->getNextObject()) ++seen;
    EXPECT_EQ(seen, g.h.run().rhNObjects);
    g.h.run().rhNObjects += 1000;  // a count that lies
    seen = 0;
    for (CObject* o = host->getFirstObject(); o; o = host->getNextObject()) ++seen;
    EXPECT_EQ(seen, g.h.run().rhNObjects - 1000);
    g.h.run().rhNObjects -= 1000;
}

TEST(ExtensionHost, StorageKeepsOneObjectPerIdentifier) {
    Game g({});
    ASSERT_TRUE(g.start());
    CRun& run = g.h.run();
    EXPECT_EQ(run.getStorage(4), nullptr);
    EXPECT_EQ(run.addStorage(std::make_unique<CExtStorage>(), 4), nullptr);
    ASSERT_NE(run.getStorage(4), nullptr);
    EXPECT_EQ(run.getStorage(4)->sid, 4);
    EXPECT_NE(run.addStorage(std::make_unique<CExtStorage>(), 4), nullptr) << "given back";
    EXPECT_NE(run.delStorage(4), nullptr);
    EXPECT_EQ(run.getStorage(4), nullptr);
    EXPECT_EQ(run.delStorage(4), nullptr);
}

}  // namespace
