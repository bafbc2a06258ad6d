// The image-sequence player in a running frame over a fake image bank that counts the uses the
// object takes and gives back: the creation data, the play timelines, the loaders and the
// balance of loads and releases.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "ExtensionFixture.h"
#include "VuroWriter.h"
#include "app/CRunFrame.h"
#include "extensions/vuro/CRunVuro.h"

using namespace extfix;

namespace {

// Counts each handle's uses taken and given back; handles from 50 on have no image. An image's
// size and hot spot are made from its handle.
struct FakeBank : VuroImageSource {
    bool load(int16_t h) override {
        ++loads[h];
        return h < 50;
    }
    void release(int16_t h) override { ++releases[h]; }
    CImage* image(int16_t) override { return nullptr; }
    ImageInfo info(int16_t h, float, float, float) override {
        ImageInfo i;
        i.isFound = true;
        i.width = static_cast<int16_t>(10 + h);
        i.height = static_cast<int16_t>(20 + h);
        i.xSpot = h;
        i.ySpot = static_cast<int16_t>(2 * h);
        return i;
    }
    // Uses of the handle the object holds now (taken less given back, by the bank's answer).
    int held(int16_t h) const {
        auto get = [](const std::map<int16_t, int>& m, int16_t k) {
            auto it = m.find(k);
            return it == m.end() ? 0 : it->second;
        };
        return (h < 50 ? get(loads, h) : 0) - get(releases, h);
    }
    std::map<int16_t, int> loads, releases;
};

// The bank the next object made takes.
FakeBank* nextBank = nullptr;

std::unique_ptr<CRunExtension> makeOverFakeBank() {
    auto object = std::make_unique<CRunVuro>();
    object->setImageSource(nextBank);
    return object;
}

constexpr ExtensionClass kClasses[] = {{"Vuro", &makeOverFakeBank}};

// A frame with one player at (100, 60); the test runs the object's own tick, one frame loop
// each, so that pushed events stay queued to be counted.
struct VuroGame {
    explicit VuroGame(const VuroRecord& r, int32_t version = 1) {
        nextBank = &bank;
        FrameLayout f;
        f.objects = {{20, OI_EXT, 100, 60, 0, 0, 0}};
        h = std::make_unique<RunHarness>(applicationBytes(
            {f}, directoryWith({extensionInfo(OI_EXT, EXT_TYPE, "Seq", CObject::OEFLAG_SPRITE,
                                              vuroData(r), version)})));
        ok = installExtensions(h->app, kClasses, {listed(0, "Vuro")}) && h->loaded && h->start();
        nextBank = nullptr;
        if (!ok) return;
        for (CExtension* host : hosts(*h, OI_EXT)) {
            ho = host;
            vuro = dynamic_cast<CRunVuro*>(host->runObject());
        }
        ok = vuro != nullptr;
    }
    void tick() {
        ++h->run().rhLoopCount;
        vuro->handleRunObject();
    }
    // The object's own event n queued since the start.
    int pushed(int32_t n) const {
        const auto code = static_cast<int32_t>((static_cast<uint32_t>(-(81 + n)) << 16) |
                                               static_cast<uint16_t>(EXT_TYPE));
        int count = 0;
        for (const CPushedEvent& e : h->events().rh2PushedEvents) count += e.code == code;
        return count;
    }
    int16_t image() const { return ho->roc->rcImage; }

    FakeBank bank;
    std::unique_ptr<RunHarness> h;
    CExtension* ho = nullptr;
    CRunVuro* vuro = nullptr;
    bool ok = false;
};

VuroRecord images(std::vector<int16_t> handles, int32_t flags = 0, int32_t mode = 0) {
    VuroRecord r;
    r.images = std::move(handles);
    r.flags = flags;
    r.mode = mode;
    return r;
}

TEST(VuroCreation, ReadsTheDataAndBringsItIntoRange) {
    auto withBack = [](int16_t back, std::vector<int16_t> handles) {
        VuroRecord r = images(std::move(handles));
        r.backToFrame = back;
        return r;
    };
    auto withSpeed = [](int32_t speed) {
        VuroRecord r = images({1, 2});
        r.speed = speed;
        return r;
    };
    auto withCount = [](int16_t count, std::vector<int16_t> handles) {
        VuroRecord r = images(std::move(handles));
        r.count = count;
        return r;
    };
    struct Case {
        const char* what;
        VuroRecord record;
        int32_t version;
        int16_t qty;
        int32_t back, speed;
    } cases[] = {
        {"back-to-frame read in version 2", withBack(3, {1, 2, 3, 4, 5}), 2, 5, 3, 100},
        {"no back-to-frame outside version 2", images({1, 2, 3, 4, 5}), 1, 5, 0, 100},
        {"back-to-frame past the list", withBack(10, {1, 2, 3, 4, 5}), 2, 5, 4, 100},
        {"negative back-to-frame", withBack(-3, {1, 2, 3, 4, 5}), 2, 5, 0, 100},
        {"back-to-frame on one image", withBack(1, {7}), 2, 1, 0, 100},
        {"speed above 100", withSpeed(250), 1, 2, 0, 100},
        {"negative speed", withSpeed(-5), 1, 2, 0, 0},
        {"negative count", withCount(-2, {}), 1, 0, 0, 100},
        {"count past the data", withCount(10, {4, 5, 6}), 1, 3, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VuroGame g(c.record, c.version);
        ASSERT_TRUE(g.ok);
        EXPECT_EQ(g.vuro->AnimQty, c.qty);
        EXPECT_EQ(g.vuro->AnimImages.size(), static_cast<size_t>(c.qty));
        EXPECT_EQ(g.vuro->BackToFrame, c.back);
        EXPECT_EQ(g.vuro->play_speed, c.speed);
        EXPECT_EQ(g.ho->roc->rcSpeed, c.speed);
        EXPECT_EQ(g.ho->hoImgWidth, 32);
    }
}

TEST(VuroCreation, FirstImageShownAtCreationIsTakenAndLoaded) {
    VuroGame g(images({4, 5, 6}, CRunVuro::FLAG_FIRST_CREATED, 3));
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.image(), 4);
    EXPECT_EQ(g.ho->hoImgWidth, 14);
    EXPECT_EQ(g.ho->hoImgYSpot, 8);
    EXPECT_EQ(g.vuro->loadFrame, 1);
    EXPECT_EQ(g.bank.held(4), 1);  // no loader comes back to it
}

// The play of a list over ticks: the frame shown after each tick, then whether it still plays
// and how often the end was raised.
TEST(VuroPlay, TimelinesOfFramesShown) {
    using Setup = std::function<void(CRunVuro&)>;
    auto backTo2 = [] {
        VuroRecord r = images({10, 11, 12, 13, 14}, CRunVuro::FLAG_PLAY | CRunVuro::FLAG_REPEAT);
        r.backToFrame = 2;
        return r;
    };
    auto timed = [](double coefficient) {
        return [coefficient](CRunVuro& o) {
            o.rh->rhFrame->leFlags |= CRunFrame::LEF_TIMEDMVTS;
            o.rh->rh4MvtTimerCoef = coefficient;
        };
    };
    const VuroRecord five = images({10, 11, 12, 13, 14}, CRunVuro::FLAG_PLAY);
    const VuroRecord endless = images({10, 11, 12}, CRunVuro::FLAG_PLAY | CRunVuro::FLAG_REPEAT);
    struct Case {
        const char* what;
        VuroRecord record;
        Setup setup;
        std::vector<int16_t> frames;
        bool playing;
        int ends;
    } cases[] = {
        {"speed 100 once",
         images({10, 11, 12}, CRunVuro::FLAG_PLAY),
         nullptr,
         {0, 1, 2, 2, 2},
         false,
         1},
        {"endless loop from action 2 with 0",
         images({10, 11, 12}),
         [](CRunVuro& o) { o.actPlayLoop(0); },
         {0, 1, 2, 0, 1, 2, 0},
         true,
         0},
        {"back to the second frame", backTo2(), nullptr, {0, 1, 2, 3, 4, 1, 2, 3, 4, 1}, true, 0},
        {"speed 0",
         images({10, 11, 12}, CRunVuro::FLAG_PLAY),
         [](CRunVuro& o) { o.actPlaySpeed(0); },
         {0, 0, 0, 0},
         true,
         0},
        {"speed 50 twice",
         images({10, 11}),
         [](CRunVuro& o) {
             o.actPlaySpeed(50);
             o.actPlayLoop(2);
         },
         {0, 0, 1, 1, 0, 0, 1, 1, 1, 1},
         false,
         1},
        {"reset stops and rewinds",
         images({10, 11, 12}, CRunVuro::FLAG_PLAY | CRunVuro::FLAG_REPEAT),
         [](CRunVuro& o) {
             o.handleRunObject();
             o.handleRunObject();
             o.actReset();
         },
         {0, 0},
         false,
         0},
        // A step of 250 advances two frames and carries 50.
        {"timer coefficient 2.5", five, timed(2.5), {2, 4, 4}, false, 1},
        // Each tick ends both passes an endless play has in hand.
        {"huge timer coefficient", endless, timed(1e300), {2, 2, 2}, true, 3},
        {"timer coefficient not a number", endless, timed(std::nan("")), {0, 0}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VuroGame g(c.record, c.record.backToFrame ? 2 : 1);
        ASSERT_TRUE(g.ok);
        if (c.setup) c.setup(*g.vuro);
        std::vector<int16_t> frames;
        for (size_t t = 0; t < c.frames.size(); ++t) {
            g.tick();
            frames.push_back(g.vuro->AnimFrame);
            EXPECT_EQ(g.image(), c.record.images[static_cast<size_t>(g.vuro->AnimFrame)]) << t;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(g.vuro->bPlay, c.playing);
        EXPECT_EQ(g.pushed(CRunVuro::CND_AT_END), c.ends);
    }
}

TEST(VuroActions, ValuesBroughtIntoRange) {
    struct Case {
        const char* what;
        std::function<void(CRunVuro&)> act;
        std::function<int32_t(const CRunVuro&)> read;
        int32_t expected;
    } cases[] = {
        {"back-to-frame 10 of 5", [](CRunVuro& o) { o.actSetBackToFrame(10); },
         [](const CRunVuro& o) { return o.BackToFrame; }, 4},
        {"back-to-frame -3", [](CRunVuro& o) { o.actSetBackToFrame(-3); },
         [](const CRunVuro& o) { return o.BackToFrame; }, 0},
        {"speed 250", [](CRunVuro& o) { o.actPlaySpeed(250); },
         [](const CRunVuro& o) { return o.play_speed; }, 100},
        {"speed -5", [](CRunVuro& o) { o.actPlaySpeed(-5); },
         [](const CRunVuro& o) { return o.play_speed; }, 0},
        {"load mode 7", [](CRunVuro& o) { o.actLoadMode(7); },
         [](const CRunVuro& o) { return o.mode; }, 5},
        {"load mode -1", [](CRunVuro& o) { o.actLoadMode(-1); },
         [](const CRunVuro& o) { return o.mode; }, 0},
        {"custom period 0 keeps the mode", [](CRunVuro& o) { o.actLoadCustom(0); },
         [](const CRunVuro& o) { return o.mode; }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VuroGame g(images({1, 2, 3, 4, 5}, 0, 2));
        ASSERT_TRUE(g.ok);
        c.act(*g.vuro);
        EXPECT_EQ(c.read(*g.vuro), c.expected);
    }
}

TEST(VuroExpressions, ScalesAndAngleReadBack) {
    VuroGame g(images({1}));
    ASSERT_TRUE(g.ok);
    g.vuro->actSetScaleY(2.5, 1);
    EXPECT_DOUBLE_EQ(g.vuro->expression(4)->getDouble(), 2.5);
    EXPECT_DOUBLE_EQ(g.vuro->expression(3)->getDouble(), 1.0);
    EXPECT_TRUE(g.vuro->bAntiA);
    g.vuro->actSetAngle(30, 0);
    EXPECT_DOUBLE_EQ(g.vuro->expression(5)->getDouble(), 30.0);
    EXPECT_EQ(g.vuro->expression(1)->getInt(), 1);
    EXPECT_EQ(g.vuro->expression(6), nullptr);  // integer 0
}

// The ticks each progressive loader takes to bring three images in, counted from the tick the
// mode was set; every image is then held once and the end of loading raised once.
TEST(VuroLoading, ProgressiveLoadersCountEveryNthTick) {
    struct Case {
        const char* what;
        std::function<void(CRunVuro&)> set;
        int ticks;
    } cases[] = {
        {"every tick", [](CRunVuro& o) { o.actLoadMode(3); }, 3},
        {"every 2nd tick", [](CRunVuro& o) { o.actLoadMode(4); }, 6},
        {"every 3rd tick", [](CRunVuro& o) { o.actLoadMode(5); }, 9},
        {"every 4th tick", [](CRunVuro& o) { o.actLoadCustom(4); }, 12},
        {"period 0 counts as 1",
         [](CRunVuro& o) {
             o.actLoadCustom(1);
             o.loadNCustom = 0;
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VuroGame g(images({20, 21, 22}));
        ASSERT_TRUE(g.ok);
        g.h->run().rhLoopCount = 0;
        c.set(*g.vuro);
        for (int t = 1; t < c.ticks; ++t) g.tick();
        EXPECT_LT(g.vuro->loadFrame, 3);
        EXPECT_EQ(g.pushed(CRunVuro::CND_ALL_LOADED), 0);
        g.tick();
        EXPECT_EQ(g.vuro->loadFrame, 3);
        for (int16_t h : {20, 21, 22}) EXPECT_EQ(g.bank.held(h), 1) << h;
        for (int t = 0; t < 5; ++t) g.tick();
        EXPECT_EQ(g.pushed(CRunVuro::CND_ALL_LOADED), 1);
    }
}

TEST(VuroLoading, PlayingWithImagesUnloadedLoadsEachImageShown) {
    VuroGame g(images({30, 31, 32}, CRunVuro::FLAG_PLAY));
    ASSERT_TRUE(g.ok);
    g.tick();
    EXPECT_EQ(g.vuro->mode, CRunVuro::MODE_WHILE_PLAYING);
    EXPECT_EQ(g.bank.held(30), 1);
    EXPECT_EQ(g.bank.held(31), 0);
    g.tick();
    EXPECT_EQ(g.bank.held(31), 1);
}

// An empty list, whatever the flags ask, shows nothing, loads nothing and plays nothing.
TEST(VuroLoading, EmptyListShowsNothing) {
    for (int16_t count : {0, -2}) {
        for (int32_t mode : {1, 2, 3}) {
            VuroRecord r = images({}, 0x33, mode);
            r.count = count;
            VuroGame g(r);
            ASSERT_TRUE(g.ok);
            g.vuro->actReset();
            for (int t = 0; t < 5; ++t) g.tick();
            EXPECT_EQ(g.image(), -1) << count << " mode " << mode;
            EXPECT_TRUE(g.bank.loads.empty());
        }
    }
}

// Endless play for 40,000 passes: the object never holds more than one use per entry of its
// list, and at its end it gives back exactly what it took, once.
TEST(VuroImages, LoadsAndReleasesBalanceOverManyPasses) {
    struct Case {
        const char* what;
        int32_t mode;
        std::function<void(CRunVuro&)> set;
    } cases[] = {
        {"loaded when shown", 2, nullptr},
        {"loaded while playing", 0, nullptr},
        {"every 2nd tick", 4, nullptr},
        {"all at once", 1, nullptr},
        {"every 5th tick", 0, [](CRunVuro& o) { o.actLoadCustom(5); }},
    };
    const std::vector<int16_t> list = {5, 6, 5, 60};  // a repeated handle, one without an image
    constexpr int kPasses = 40000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VuroGame g(images(list, CRunVuro::FLAG_PLAY | CRunVuro::FLAG_REPEAT, c.mode));
        ASSERT_TRUE(g.ok);
        if (c.set) c.set(*g.vuro);
        for (int t = 0; t < kPasses * static_cast<int>(list.size()); ++t) {
            g.tick();
            if (g.bank.held(5) > 2 || g.bank.held(6) > 1) {
                ADD_FAILURE() << "tick " << t << ": " << g.bank.held(5) << ", " << g.bank.held(6);
                break;
            }
        }
        EXPECT_EQ(g.bank.held(5), 2);
        EXPECT_EQ(g.bank.held(6), 1);
        g.ho->kill(false);
        g.ho->kill(false);
        EXPECT_EQ(g.bank.held(5), 0);
        EXPECT_EQ(g.bank.held(6), 0);
        EXPECT_EQ(g.bank.releases[60], 0);  // nothing was taken
    }
}

}  // namespace
