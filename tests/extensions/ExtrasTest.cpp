// The extras object over a temporary preferences folder: user defaults with encrypted strings
// that survive a restart, the key text made once, brightness, view modes, other applications'
// audio and the screen read-outs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "../run/RunFixture.h"
#include "DataFolders.h"
#include "app/MainScreen.h"
#include "app/Preferences.h"
#include "base/Aes.h"
#include "events/CValue.h"
#include "extensions/iosplus/CRuniOSPlus.h"
#include "extensions/iosplus/ExtrasDefaults.h"
#include "run/CCreateObjectInfo.h"
#include "sound/CSoundPlayer.h"

namespace fs = std::filesystem;

namespace {

// Tests change window and info between calls to turn the window or swap the display. The last
// number of info is the density, where 0 stands for unknown.
struct FakeScreen : IMainScreen {
    ScreenSize boundsSize() const override { return window; }
    double scale() const override { return 1; }
    DisplayInfo display() const override { return info; }
    ScreenSize window{800, 600};
    DisplayInfo info{1920, 1080, 0};
};

// A missing file gives 0, which equals none of the modes expected below, so a file that was not
// written fails the check.
unsigned permissions(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// The DataFolders base is built before the members and destroyed after them, so the application is
// current for the whole life of the objects.
class Extras : public ::testing::Test, protected DataFolders {
  protected:
    Extras() : DataFolders("iosplus") {
        // Only the path is set: the folder itself is not made here, so a test that puts a file
        // there before the first object must create it.
        app.folders.preferences = base / "config";
        app.mainScreen = &screen;
    }
    ~Extras() override {
        // Runs while the application and the fake screen still exist. After restart the list is
        // empty or holds only newer objects, so none is ended twice.
        for (auto& x : objects) x->destroyRunObject(false);
    }
    // Makes an object with no creation data and no frame. It uses EXPECT because ASSERT cannot be
    // used in a function that returns a value. The reference survives further calls, since the
    // vector holds pointers, but not restart.
    CRuniOSPlus& make() {
        objects.push_back(std::make_unique<CRuniOSPlus>());
        EXPECT_TRUE(objects.back()->createRunObject(nullptr, {}, 0));
        return *objects.back();
    }
    // Ends every object and the application's shared record, as the end of a run does.
    void restart() {
        // The objects are ended and freed before the shared record they work on is cleared.
        // References from make are dead afterwards, so each test calls make again.
        for (auto& x : objects) x->destroyRunObject(false);
        objects.clear();
        app.extensionStorage.clear();
    }
    fs::path config(const char* name) const { return base / "config" / name; }

    FakeScreen screen;
    std::vector<std::unique_ptr<CRuniOSPlus>> objects;
};

TEST_F(Extras, StringsReadBackEqualAcrossARestartAndAreNotStoredInClear) {
    const std::string big(100 * 1024, 'x');
    // The lengths matter as well as the letters: 16 bytes fill exactly one AES block, 1 byte
    // leaves most of one to padding, 100 KB runs over many blocks, and the third text has
    // characters of two to four bytes.
    const std::string texts[] = {"a", "Hello", "déjà vu – 日本語 🎮", std::string(16, 'b'), big};
    CRuniOSPlus& x = make();
    int n = 0;
    for (const auto& t : texts) x.setKeyString(t, "key" + std::to_string(n++));
    n = 0;
    for (const auto& t : texts) EXPECT_EQ(x.GetKeyString("key" + std::to_string(n++)), t);
    restart();
    CRuniOSPlus& again = make();
    n = 0;
    // The first round of reads could be served from memory. This one has only the two files to go
    // on, the defaults and the key text.
    for (const auto& t : texts) EXPECT_EQ(again.GetKeyString("key" + std::to_string(n++)), t);
    EXPECT_EQ(read(config("user-defaults")).find("Hello"), std::string::npos);
    EXPECT_EQ(read(config("user-defaults")).find("48656c6c6f"), std::string::npos);  // in hex
}

TEST_F(Extras, NumbersSurviveARestartAndReadAcrossTypes) {
    CRuniOSPlus& x = make();
    x.setKeyInteger(-7, "lives");
    x.setKeyFloat(2.5, "speed");
    x.setKeyFloat(-1e300, "huge");
    x.setKeyInteger(9, "gone");
    x.removeKey("gone");
    x.setKeyInteger(5, "");  // ignored
    restart();
    CRuniOSPlus& again = make();
    EXPECT_EQ(again.GetKeyInteger("lives"), -7);
    EXPECT_EQ(again.GetKeyFloat("lives"), -7.0);
    EXPECT_EQ(again.GetKeyFloat("speed"), 2.5);
    // Reading across types converts: 2.5 gives 2, and -1e300 stops at the lowest 32-bit value,
    // where a plain cast would be undefined. A number read as a string gives "", not its digits.
    EXPECT_EQ(again.GetKeyInteger("speed"), 2);
    EXPECT_EQ(again.GetKeyInteger("huge"), INT32_MIN);
    EXPECT_EQ(again.GetKeyInteger("gone"), 0);
    EXPECT_EQ(again.GetKeyInteger(""), 0);
    EXPECT_EQ(again.GetKeyString("lives"), "");
}

TEST_F(Extras, FilesAreTheOwnersOnlyAndTheKeyIsMadeOnce) {
    CRuniOSPlus& x = make();
    x.setKeyString("secret", "s");
    // Copied into a string, because x is gone after the restart.
    const std::string vendor = x.vendorIdentifier();
    restart();
    EXPECT_EQ(permissions(config("user-defaults")), 0600u);
    EXPECT_EQ(permissions(config("string-key")), 0600u);
    EXPECT_EQ(permissions(base / "config"), 0700u);
    const std::string key = read(config("string-key"));
    // 24 bytes as 48 lower-case hex digits and a line end. On failure only the size is printed,
    // not the key.
    EXPECT_TRUE(std::regex_match(key, std::regex("[0-9a-f]{48}\n"))) << key.size();
    // The form of a random (version 4) UUID: the third group begins with 4 and the fourth with 8,
    // 9, A or B.
    EXPECT_TRUE(std::regex_match(
        vendor, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")));
    CRuniOSPlus& again = make();
    EXPECT_EQ(again.GetKeyString("s"), "secret");
    EXPECT_EQ(again.vendorIdentifier(), vendor);
    EXPECT_EQ(read(config("string-key")), key);
}

TEST_F(Extras, AnotherKeyTextReadsNothing) {
    CRuniOSPlus& x = make();
    x.setKeyString("only under the first key", "s");
    restart();
    {
        // The key is replaced while no object is alive, and the stream closes at the end of this
        // block, so the new text is on disk before the next object is made.
        std::ofstream out(config("string-key"), std::ios::trunc);
        out << "0123456789abcdef0123456789abcdef0123456789abcdef\n";
    }
    CRuniOSPlus& again = make();
    EXPECT_EQ(again.GetKeyString("s"), "");
}

// Data under a key decrypts to "" when the padding fails, the length is not whole blocks, or the
// bytes are not UTF-8.
TEST_F(Extras, UndecryptableOrNonUtf8DataReadsEmpty) {
    fs::create_directories(base / "config");
    // A fixed key makes the encrypted bytes the same on every run. Under a random one, the block
    // of the bad padding case would now and then decrypt to padding that looks right. The text has
    // the 48 characters of a generated key.
    std::ofstream(config("string-key")) << "fixed key text for a repeatable cipher, 48 chars\n";
    CRuniOSPlus& x = make();
    ExtrasDefaults& shared = *x.shared;
    const std::string key = shared.keyText();
    // The bytes 0xFF and 0xFE occur in no UTF-8 text. This case decrypts correctly and fails only
    // at the check of the text.
    const uint8_t notUtf8[] = {0xFF, 0xFE, 0x41};
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    } cases[] = {
        {"not UTF-8", *aes::encrypt(notUtf8, key)},
        {"short", {1, 2, 3, 4, 5}},
        {"empty", {}},
        {"bad padding", *aes::encrypt(std::vector<uint8_t>(16, 16), key)},
    };
    // The padding block alone decrypts against the wrong chaining block: its padding fails.
    cases[3].data.erase(cases[3].data.begin(), cases[3].data.begin() + 16);
    x.setKeyString("before", "k");
    for (const auto& c : cases) {
        // Puts the bytes straight into the defaults, past the encryption that setKeyString
        // applies.
        shared.defaults.setData("k", c.data);
        x.GetKeyString("k");
        EXPECT_EQ(x.str, "") << c.what;
    }
}

// Setting an empty string is ignored and does not delete the key; removeKey does that. An empty
// key stores nothing and reads as "".
TEST_F(Extras, AnEmptyValueLeavesTheStoredString) {
    CRuniOSPlus& x = make();
    x.setKeyString("kept", "k");
    x.setKeyString("", "k");
    x.setKeyString("nothing", "");
    EXPECT_EQ(x.GetKeyString("k"), "kept");
    EXPECT_EQ(x.GetKeyString(""), "");
}

TEST_F(Extras, ChangesAreWrittenTogetherAfterTheDelay) {
    CRuniOSPlus& x = make();
    x.setKeyInteger(1, "a");
    // The wait counts from the first change and is not restarted by later ones. With a delay of
    // 30, the loop makes 29 calls with a change before each, and the file is still absent; the
    // 30th call writes both keys, b with its last value, 29.
    for (int i = 1; i < ExtrasDefaults::SAVE_DELAY; ++i) {
        x.setKeyInteger(i, "b");
        x.handleRunObject();
    }
    EXPECT_FALSE(fs::exists(config("user-defaults")));
    x.handleRunObject();
    const std::string text = read(config("user-defaults"));
    EXPECT_NE(text.find("i a 1\n"), std::string::npos);
    EXPECT_NE(text.find("i b 29\n"), std::string::npos);
}

// The case 29 guards the conversion to a fraction and back: 0.29 * 100 in doubles is just under
// 29, so cutting off the decimals would give 28.
TEST_F(Extras, BrightnessIsClampedToAPercent) {
    const struct {
        int32_t set, read;
    } cases[] = {{150, 100}, {-20, 0}, {37, 37}, {29, 29}, {INT32_MIN, 0}};
    CRuniOSPlus& x = make();
    EXPECT_EQ(x.brightnessPercent(), 100);
    for (const auto& c : cases) {
        x.setScreenBrightness(c.set);
        EXPECT_EQ(x.brightnessPercent(), c.read) << c.set;
    }
}

// The object remembers in sound_flag whether it has asked for the sounds itself. Without its own
// request, disabling leaves the true set elsewhere. While the flag is set, a second enable does
// nothing, so the false set in between stays.
TEST_F(Extras, OtherAppSoundsFollowOnlyThisObjectsOwnRequests) {
    app.soundPlayer = std::make_unique<CSoundPlayer>(&app);
    CRuniOSPlus& x = make();
    app.enable_ext_sounds = true;  // set by someone else
    x.actDisableOtherAppSounds();
    EXPECT_TRUE(app.enable_ext_sounds);
    x.actEnableOtherAppSounds();
    app.enable_ext_sounds = false;
    x.actEnableOtherAppSounds();  // already enabled once: nothing
    EXPECT_FALSE(app.enable_ext_sounds);
    x.actDisableOtherAppSounds();
    EXPECT_FALSE(app.enable_ext_sounds);
    EXPECT_FALSE(x.sound_flag);
}

TEST_F(Extras, ViewModesOutsideTheKnownOnesAreIgnored) {
    app.viewMode = 2;
    CRuniOSPlus& x = make();
    // Keeps the current mode, 2, in ActualMode, for RestoreViewMode to put back after the change
    // to 4.
    x.saveViewMode();
    x.setViewMode(6);
    x.setViewMode(-1);
    EXPECT_EQ(app.viewMode, 2);
    x.setViewMode(4);
    EXPECT_EQ(app.viewMode, 4);
    x.RestoreViewMode();
    EXPECT_EQ(x.ActualMode, 2);
    EXPECT_EQ(app.viewMode, 2);
}

TEST_F(Extras, TurningTheWindowExchangesTheScreenSides) {
    CRuniOSPlus& x = make();
    EXPECT_EQ(x.screenWidth, 1920);
    EXPECT_EQ(x.screenHeight, 1080);
    // With density 0 the object reckons with 96 dots an inch: 1920 / 96 = 20 inches, 1080 / 96 =
    // 11.25, and a diagonal of about 22.947.
    EXPECT_EQ(x.screenPPI, 96);  // unknown density
    EXPECT_DOUBLE_EQ(x.screenWidthIn, 20.0);
    EXPECT_DOUBLE_EQ(x.screenHeightIn, 11.25);
    EXPECT_NEAR(x.screenDiagonalIn, 22.946, 1e-3);
    screen.window = {600, 800};
    // The screen is read again on each handled step. The display still says 1920 by 1080; the
    // sides are exchanged because the window is now taller than wide.
    x.handleRunObject();
    EXPECT_EQ(x.screenWidth, 1080);
    EXPECT_EQ(x.screenHeight, 1920);
    EXPECT_DOUBLE_EQ(x.screenWidthIn, 11.25);
    EXPECT_DOUBLE_EQ(x.screenHeightIn, 20.0);
    screen.info = {2000, 1000, 200};
    screen.window = {700, 300};
    x.handleRunObject();
    EXPECT_EQ(x.screenPPI, 200);
    EXPECT_EQ(x.screenWidth, 2000);
    // The new display's own density is used: 1000 / 200 = 5 inches.
    EXPECT_DOUBLE_EQ(x.screenHeightIn, 5.0);
}

TEST(ExtrasExpressions, UnusedNumbersAndThePrefixGiveEmptyText) {
    runfix::RunHarness h(runfix::applicationBytes({runfix::FrameLayout{}}));
    ASSERT_TRUE(h.loaded);
    CRuniOSPlus x;
    // The object is given a run but not created in it. Its expressions must answer all the same,
    // and with an empty string value, not null, for the numbers that have no meaning.
    x.rh = &h.run();
    for (int n : {1, 7, 19, 200, -1}) {
        CValue* v = x.expression(n);
        ASSERT_NE(v, nullptr) << n;
        EXPECT_EQ(v->getType(), CValue::TYPE_STRING) << n;
        EXPECT_EQ(v->getString(), "") << n;
    }
    EXPECT_EQ(x.expression(6)->getInt(), 0);
    EXPECT_EQ(x.expression(11)->getInt(), 100);
}

TEST(UserDefaults, KeysOfAnyBytesAndMalformedLines) {
    // The saved form has one entry a line with spaces between its fields, as in "i a 1", so these
    // keys would break it if written as they are. The last one needs its length given, or it would
    // end at the NUL.
    const std::string keys[] = {"plain",      "with space", "line\nbreak",           "100%",
                                "tab\tand\r", "é",          std::string("nul\0x", 5)};
    Preferences p{fs::path()};
    int64_t n = 0;
    for (const auto& k : keys) p.setInteger(k, n++);
    p.setData("bytes", {0, 255, 10});
    p.setDouble("nan", std::nan(""));
    Preferences q{fs::path()};
    // Goes through the text form with no file between. The added lines have an unknown kind,
    // missing fields, a number with a letter after it, and an odd count of hex digits. They must
    // be skipped without harm to the good entries, leaving k and odd unset.
    q.parse(p.toText() + "x bad 1\ni\ni k\ni k 1x\nb odd abc\nd k\n");
    n = 0;
    for (const auto& k : keys) EXPECT_EQ(q.integerForKey(k), n++) << k;
    ASSERT_NE(q.dataForKey("bytes"), nullptr);
    EXPECT_EQ(*q.dataForKey("bytes"), (std::vector<uint8_t>{0, 255, 10}));
    EXPECT_TRUE(std::isnan(q.doubleForKey("nan")));
    // Converting NaN to an integer is undefined in C++, so it has to be caught and read as 0.
    EXPECT_EQ(q.integerForKey("nan"), 0);
    EXPECT_EQ(q.integerForKey("k"), 0);
    EXPECT_EQ(q.dataForKey("odd"), nullptr);
}

}  // namespace
