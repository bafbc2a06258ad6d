/*
 * Checks how the player chooses its application file and bundle id, launches from that file and
 * passes life-cycle calls on to subscribers. The path tests call the choosing functions alone,
 * with folders laid out in a scratch directory. The delegate tests write a tiny application file,
 * call application() on it and then read the delegate's public fields. The window comes from a
 * function given to the constructor, so a test can open an offscreen one, refuse one or note what
 * was asked for. Life-cycle calls reach subscribers once application() has succeeded, and
 * applicationWillTerminate() clears runApp.
 */
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "graphics/CRenderer.h"
#include "player/CommandLine.h"
#include "player/RuntimeIPhoneAppDelegate.h"

namespace fs = std::filesystem;

namespace {

// Records the calls it receives into a shared journal.
class Recorder : public IOSEventSubscriber {
  public:
    // The journal is kept by reference and must outlive the recorder. Several recorders write into
    // the same one, which makes the order of calls across subscribers visible.
    Recorder(std::string name, std::vector<std::string>& journal)
        : name(std::move(name)), journal(journal) {}
    void applicationDidBecomeActive() override { journal.push_back(name + " active"); }
    void applicationWillResignActive() override { journal.push_back(name + " resign"); }
    void applicationDidEnterBackground() override { journal.push_back(name + " background"); }
    void applicationWillEnterForeground() override { journal.push_back(name + " foreground"); }
    void applicationDidReceiveMemoryWarning() override { journal.push_back(name + " memory"); }
    void applicationWillTerminate() override { journal.push_back(name + " terminate"); }
    std::string name;
    std::vector<std::string>& journal;
};

// The bundle id, scale and headless fields keep their defaults, so the bundle id follows from the
// game path.
CommandLine commandLineFor(const fs::path& game, const fs::path& dataDir) {
    CommandLine cl;
    cl.game = game.string();
    cl.dataDir = dataDir.string();
    return cl;
}

TEST(ApplicationPath, GameArgumentIsReadAsGiven) {
    ScratchFolder scratch;
    AppFolders folders =
        makeAppFolders(scratch.path / "data", "Application", scratch.path / "bundle");
    fs::create_directories(folders.applicationSupport);  // ignored when GAME is given
    fs::create_directories(scratch.path / "game");
    // No x.pxt has been written: a path that is no folder comes back unchanged, whether or not the
    // file exists.
    EXPECT_EQ(chooseApplicationPath((scratch.path / "x.pxt").string(), folders).path,
              scratch.path / "x.pxt");
    // This folder exists, so it stands for the Application.pxt inside it, again without a check
    // that the file is there.
    ApplicationPath inFolder = chooseApplicationPath((scratch.path / "game").string(), folders);
    EXPECT_EQ(inFolder.path, scratch.path / "game" / "Application.pxt");
    EXPECT_FALSE(inFolder.fromApplicationSupport);
}

TEST(ApplicationPath, ExistingApplicationSupportFolderWinsEvenWhenEmpty) {
    ScratchFolder scratch;
    AppFolders folders = makeAppFolders(scratch.path / "data", "com.x", scratch.path / "bundle");
    writeFile(scratch.path / "bundle" / "Application.pxt", minimalApplication());

    // The support folder is not on disk yet, so the choice falls to the bundle.
    ApplicationPath bundled = chooseApplicationPath("", folders);
    EXPECT_EQ(bundled.path, scratch.path / "bundle" / "Application.pxt");
    EXPECT_FALSE(bundled.fromApplicationSupport);

    // Nothing is put into the folder. Its presence alone decides, so the path returned names a
    // file that does not exist and the bundle's real one is passed over.
    fs::create_directories(folders.applicationSupport);
    ApplicationPath support = chooseApplicationPath("", folders);
    EXPECT_EQ(support.path,
              scratch.path / "data" / "Application Support" / "com.x" / "Application.pxt");
    EXPECT_TRUE(support.fromApplicationSupport);
}

// An explicit bundle id comes first, then the game file's name without its extension; with no
// game, or with a folder, the id is "Application".
TEST(ApplicationPath, BundleIdDefaultsToTheFileName) {
    ScratchFolder scratch;
    CommandLine cl;
    EXPECT_EQ(chooseBundleId(cl), "Application");
    cl.game = (scratch.path / "My Game.pxt").string();
    EXPECT_EQ(chooseBundleId(cl), "My Game");
    // The scratch folder exists, so its own name is not taken as the id.
    cl.game = scratch.path.string();
    EXPECT_EQ(chooseBundleId(cl), "Application");
    // The game path is still set here, which shows that the explicit id overrides it.
    cl.bundleId = "org.example";
    EXPECT_EQ(chooseBundleId(cl), "org.example");
}

TEST(RuntimeIPhoneAppDelegate, LaunchLoadsTheFileAndOpensTheWindow) {
    ScratchFolder scratch;
    writeFile(scratch.path / "game" / "Application.pxt", minimalApplication());
    RuntimeIPhoneAppDelegate delegate(openOffscreenWindow);
    ASSERT_TRUE(delegate.application(commandLineFor(scratch.path / "game", scratch.path / "data")));
    ASSERT_NE(delegate.runApp, nullptr);
    ASSERT_NE(delegate.window, nullptr);
    EXPECT_EQ(delegate.appPath, (scratch.path / "game" / "Application.pxt").string());
    EXPECT_EQ(delegate.runApp->folders.documents, scratch.path / "data" / "Documents");
    // The game was given as a folder, so the last part of the path is the default bundle id.
    EXPECT_EQ(delegate.applicationDataDirectory(),
              scratch.path / "data" / "Application Support" / "Application");
}

TEST(RuntimeIPhoneAppDelegate, LaunchFailsWithoutFileOrWindow) {
    ScratchFolder scratch;
    RuntimeIPhoneAppDelegate missing(openOffscreenWindow);
    // The missing file makes the launch fail before a window is kept.
    EXPECT_FALSE(missing.application(commandLineFor(scratch.path / "none.pxt", scratch.path)));
    EXPECT_EQ(missing.window, nullptr);

    writeFile(scratch.path / "a.pxt", minimalApplication());
    // The file is valid this time, so the failure can come only from the opener returning null.
    RuntimeIPhoneAppDelegate noWindow([](const std::string&, int, int) { return nullptr; });
    EXPECT_FALSE(noWindow.application(commandLineFor(scratch.path / "a.pxt", scratch.path)));
}

// The window is titled with the application's name and opens at --scale times the game's
// size; the game's picture keeps its own size and fills the window.
TEST(RuntimeIPhoneAppDelegate, WindowTakesTheNameAndTheScale) {
    ScratchFolder scratch;
    // Written out by hand because oneFrameGame sets no application name, which the title check
    // needs.
    PxtWriter w;
    PxtAppHeader header;
    header.widthSetting = 100;
    header.heightSetting = 50;
    w.header = header;
    w.appName = "Gem Hunt";
    w.addFrame(frameInnerChunks({
        {CRunFrame::CHUNK_FRAMEHEADER, frameHeaderData(100, 50, 0, 0)},
        {CRunFrame::CHUNK_FRAMELAYERS, layersData({LayerRecord{}})},
    }));
    writeFile(scratch.path / "gems.pxt", w.build());
    writeFile(scratch.path / "plain.pxt", oneFrameGame(100, 50, 0));
    struct Case {
        const char* file;
        std::optional<int> scale;
        const char* title;
        int width, height;
    };
    const Case cases[] = {
        {"gems.pxt", 3, "Gem Hunt", 300, 150},
        {"gems.pxt", std::nullopt, "Gem Hunt", 100, 50},  // headless: 1 unless given
        {"plain.pxt", 2, "plain", 200, 100},              // no name: the bundle id
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::string title;
        int opened[2] = {0, 0};
        // The opener notes its arguments, then opens a real offscreen window so that the launch
        // can go on. It captures title and opened by reference, so they are declared before the
        // delegate.
        RuntimeIPhoneAppDelegate delegate([&](const std::string& t, int width, int height) {
            title = t;
            opened[0] = width;
            opened[1] = height;
            return openOffscreenWindow(t, width, height);
        });
        CommandLine cl = commandLineFor(scratch.path / c.file, scratch.path / "data");
        // Without headless the case that gives no scale could not count on 1.
        cl.headless = true;
        cl.scale = c.scale;
        ASSERT_TRUE(delegate.application(cl));
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(opened[0], c.width);
        EXPECT_EQ(opened[1], c.height);
        // The backing size is the game's own in each case; the scale changes only where the
        // picture is shown. At scale 3 the 100 by 50 picture covers 300 by 150.
        EXPECT_EQ(delegate.renderer->backingWidth, 100);
        EXPECT_EQ(delegate.renderer->backingHeight, 50);
        const CRect shown = delegate.renderer->pictureShownAt();
        EXPECT_EQ(shown, CRect(0, 0, c.width, c.height));
        delegate.applicationWillTerminate();
    }
}

// The scale is the largest whole number at which both sides fit, kept within 1 and 32. For a 640
// by 480 game the width allows 1728 / 640 = 2.7 and the height 2.025, so the height decides and
// the result is 2. Sizes of zero give 1.
TEST(GameWindow, DefaultScaleFitsNinetyPercentOfTheDisplay) {
    struct Case {
        int displayW, displayH, gameW, gameH, scale;
    };
    const Case cases[] = {
        {1920, 1080, 320, 240, 4},    // 1728 / 320 = 5.4, 972 / 240 = 4.05
        {1920, 1080, 640, 480, 2},    // 972 / 480 = 2.025
        {1920, 1080, 1080, 1080, 1},  // 90% of the height is less than the game: at least 1
        {3840, 2160, 320, 180, 10},   // 3456 / 320 = 10.8, 1944 / 180 = 10.8
        {1000, 1000, 300, 300, 3},    // 900 / 300 exactly
        {0, 0, 320, 240, 1},          // the display is unknown
        {1920, 1080, 0, 0, 1},
        {100000, 100000, 1, 1, 32},  // no more than the largest --scale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.displayW << "x" << c.displayH << " " << c.gameW);
        EXPECT_EQ(defaultWindowScale({c.displayW, c.displayH, 0}, c.gameW, c.gameH), c.scale);
    }
}

TEST(RuntimeIPhoneAppDelegate, SubscribersHearLifeCycleCallsInOrder) {
    ScratchFolder scratch;
    writeFile(scratch.path / "a.pxt", minimalApplication());
    std::vector<std::string> journal;
    Recorder first("first", journal), second("second", journal), gone("gone", journal);
    RuntimeIPhoneAppDelegate delegate(openOffscreenWindow);
    ASSERT_TRUE(delegate.application(commandLineFor(scratch.path / "a.pxt", scratch.path)));
    delegate.registerForiOSEvents(&first);
    delegate.registerForiOSEvents(&gone);
    delegate.registerForiOSEvents(&second);
    // Removing the subscriber in the middle must leave the other two in their order of
    // registration.
    delegate.unregisterForiOSEvents(&gone);

    delegate.applicationWillResignActive();
    delegate.applicationDidEnterBackground();
    delegate.applicationWillEnterForeground();
    delegate.applicationDidBecomeActive();
    delegate.applicationDidReceiveMemoryWarning();
    delegate.applicationWillTerminate();
    // Both subscribers hear one call before the next call begins. The terminate entries show that
    // they are told even though runApp is null afterwards.
    EXPECT_EQ(journal,
              (std::vector<std::string>{
                  "first resign", "second resign", "first background", "second background",
                  "first foreground", "second foreground", "first active", "second active",
                  "first memory", "second memory", "first terminate", "second terminate"}));
    EXPECT_EQ(delegate.runApp, nullptr);
}

TEST(RuntimeIPhoneAppDelegate, WithoutAnApplicationCallsAreDropped) {
    std::vector<std::string> journal;
    Recorder recorder("r", journal);
    RuntimeIPhoneAppDelegate delegate(openOffscreenWindow);
    // Registering works before a launch. With a subscriber in place, an empty journal means the
    // calls were dropped for want of an application.
    delegate.registerForiOSEvents(&recorder);
    delegate.applicationDidBecomeActive();
    delegate.applicationWillResignActive();
    delegate.applicationDidEnterBackground();
    delegate.applicationWillEnterForeground();
    delegate.applicationDidReceiveMemoryWarning();
    delegate.applicationWillTerminate();
    EXPECT_TRUE(journal.empty());
}

}  // namespace
