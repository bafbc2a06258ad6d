// The demo game played in a real X11 window on a virtual X server: it starts and asks its
// question in a message box, whose button a click answers; a click on a coin collects it; the
// keyboard steers the runner; a window twice as wide letterboxes the game, where a click still
// lands; F11 fills the screen and F11 again gives the window back. Each test reads the window's
// pixels back from the server.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "DemoPicture.h"
#include "XSession.h"
#include "platform/PngWriter.h"

namespace {

using namespace demopic;

// The screen: the demo's 640 x 480 window fits it once, not twice.
constexpr int kScreenWidth = 1400, kScreenHeight = 1000;

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first level is showing: its runner at the start and the coin before it.
bool onFirstLevel(const Picture& p) {
    const auto runner = runnerBox(p);
    return p.width == kWidth && runner[2] != 0 && runner[0] < kStartX + 20 &&
           coinAt(p, 160, kGroundTop - 16);
}

class DemoWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server = std::make_unique<XvfbServer>(kScreenWidth, kScreenHeight);
        demo = std::filesystem::path(PLAYER_TEST_TMP) / "window" / "demo";
        const std::string make = std::string(MAKE_DEMO_BINARY) + " '" + demo.string() + "'";
        demoWritten = std::system(make.c_str()) == 0;
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        ASSERT_FALSE(server->display().empty()) << server->error();
        ASSERT_TRUE(demoWritten);
        if (managed()) {
            manager = std::make_unique<WindowManager>(server->display());
            ASSERT_TRUE(manager->running());
        }
        x = std::make_unique<XClient>(server->display());
        ASSERT_TRUE(x->connected());
        ASSERT_TRUE(x->hasXTest());
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::path(PLAYER_TEST_TMP) / "window" / info->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        player = std::make_unique<PlayerProcess>(
            server->display(),
            std::vector<std::string>{"-v", "--data-dir", folder.string(), demo.string()},
            log().string());
        ASSERT_TRUE(player->started());
        ASSERT_TRUE(waitFor([this] { return gameWindow().has_value() || !player->running(); }, 30))
            << "no window\n"
            << readText(log());
        ASSERT_TRUE(player->running()) << readText(log());
    }

    void TearDown() override {
        if (!player) return;
        EXPECT_EQ(player->stop(), 0) << readText(log());
        player.reset();
        x.reset();
        manager.reset();
    }

    // Whether the screen has a window manager while the test runs.
    virtual bool managed() const { return false; }

    std::filesystem::path log() const { return folder / "player.log"; }

    // The game's window: the largest shown.
    std::optional<WindowBox> gameWindow() {
        std::optional<WindowBox> best;
        for (const WindowBox& w : x->shownWindows())
            if (w.width >= 320 && (!best || w.width * w.height > best->width * best->height))
                best = w;
        return best;
    }
    // Another shown window: the question's message box.
    std::optional<WindowBox> messageBox() {
        const std::optional<WindowBox> game = gameWindow();
        for (const WindowBox& w : x->shownWindows())
            if (!game || w.id != game->id) return w;
        return std::nullopt;
    }

    // The game window's pixels, written beside the log as NAME.png for a look when a test fails.
    std::optional<Picture> shot(const std::string& name) {
        const std::optional<WindowBox> w = gameWindow();
        if (!w) return std::nullopt;
        std::optional<Picture> p = x->capture(*w);
        if (p) keep(*p, name);
        return p;
    }
    void keep(const Picture& p, const std::string& name) const {
        std::string error;
        (void)writePngFile(folder / (name + ".png"), p.width, p.height, p.rgba, error);
    }

    // The buttons of the message box, left to right, as boxes in the screen's coordinates:
    // the runs of the buttons' own colour along the row through their middle.
    std::vector<std::array<int, 4>> buttons(const WindowBox& box) {
        std::vector<std::array<int, 4>> found;
        const std::optional<Picture> p = x->capture(box);
        if (!p) return found;
        keep(*p, "message-box");
        const uint8_t* corner = p->at(1, 1);
        const auto differs = [&](const uint8_t* q) {
            return std::abs(q[0] - corner[0]) + std::abs(q[1] - corner[1]) +
                       std::abs(q[2] - corner[2]) >
                   24;
        };
        // The buttons sit in the box's lower part: the lowest row whose pixels differ from the
        // background in long runs crosses them.
        for (int y = p->height - 3; y > p->height / 3 && found.empty(); --y) {
            int runStart = -1;
            for (int px = 0; px <= p->width; ++px) {
                const bool in = px < p->width && differs(p->at(px, y));
                if (in && runStart < 0) runStart = px;
                if (!in && runStart >= 0) {
                    if (px - runStart >= 30)
                        found.push_back({box.x + runStart, box.y + y, box.x + px, box.y + y + 1});
                    runStart = -1;
                }
            }
            if (found.size() < 2) found.clear();
        }
        return found;
    }

    // Clicks the message box's first button (the question's first answer).
    void answerFirst() {
        std::optional<WindowBox> box;
        ASSERT_TRUE(waitFor([&] { return (box = messageBox()).has_value(); }, 20))
            << "no message box\n"
            << readText(log());
        std::vector<std::array<int, 4>> found;
        ASSERT_TRUE(waitFor([&] { return (found = buttons(*box)).size() >= 2; }, 10))
            << "no buttons in the message box";
        x->moveMouse((found[0][0] + found[0][2]) / 2, found[0][1] - 4);
        x->click();
        ASSERT_TRUE(waitFor([&] { return !messageBox().has_value(); }, 10))
            << "the message box stays";
    }

    // Answers the title's question, waits for the first level and focuses the game's window
    // with the pointer over it; the window, none when the level never showed.
    std::optional<WindowBox> focusFirstLevel() {
        answerFirst();
        if (!waitForPicture("level", onFirstLevel)) return std::nullopt;
        const std::optional<WindowBox> w = gameWindow();
        if (!w) return w;
        x->moveMouse(w->x + w->width / 2, w->y + 40);
        x->focus(*w);
        return w;
    }

    // Clicks at (gx, gy) of the game's window.
    void clickInWindow(int gx, int gy) {
        const std::optional<WindowBox> w = gameWindow();
        ASSERT_TRUE(w);
        x->moveMouse(w->x + gx, w->y + gy);
        x->click();
    }

    // Waits until the game window's picture passes the test; the last one is kept as NAME.png.
    bool waitForPicture(const std::string& name, const std::function<bool(const Picture&)>& test,
                        double seconds = 10) {
        return waitFor(
            [&] {
                const std::optional<Picture> p = shot(name);
                return p && test(*p);
            },
            seconds);
    }

    static std::unique_ptr<XvfbServer> server;
    static std::filesystem::path demo;
    static bool demoWritten;
    std::unique_ptr<WindowManager> manager;
    std::unique_ptr<XClient> x;
    std::unique_ptr<PlayerProcess> player;
    std::filesystem::path folder;
};

std::unique_ptr<XvfbServer> DemoWindow::server;
std::filesystem::path DemoWindow::demo;
bool DemoWindow::demoWritten = false;

TEST_F(DemoWindow, StartsAndAClickOnTheQuestionsButtonStartsTheFirstLevel) {
    answerFirst();
    EXPECT_TRUE(waitForPicture("level", onFirstLevel)) << readText(log());
}

TEST_F(DemoWindow, AClickOnACoinCollectsIt) {
    answerFirst();
    ASSERT_TRUE(waitForPicture("level", onFirstLevel));
    const std::string before = scoreGlyphs(*shot("level"));
    clickInWindow(160, kGroundTop - 16);
    EXPECT_TRUE(waitForPicture("collected", [&](const Picture& p) {
        return !coinAt(p, 160, kGroundTop - 16) && scoreGlyphs(p) != before;
    })) << readText(log());
}

// The part of the picture from (left, top), width x height.
Picture cut(const Picture& p, int left, int top, int width, int height) {
    Picture part;
    part.width = width;
    part.height = height;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            const bool inside = x >= 0 && y >= 0 && x < p.width && y < p.height;
            const uint8_t* q = inside ? p.at(x, y) : nullptr;
            for (int c = 0; c < 4; ++c) part.rgba.push_back(q ? q[c] : 0);
        }
    return part;
}

bool black(const Picture& p, int x, int y) {
    const uint8_t* q = p.at(x, y);
    return q[0] < 8 && q[1] < 8 && q[2] < 8;
}

// The keyboard is a controller: the right arrow walks the runner right, Space makes it jump.
TEST_F(DemoWindow, TheKeyboardSteersTheRunner) {
    const std::optional<WindowBox> w = focusFirstLevel();
    ASSERT_TRUE(w);
    x->key(XK_Right, true);
    const bool walked = waitForPicture(
        "walked", [](const Picture& p) { return runnerBox(p)[0] > kStartX + 60; }, 5);
    x->key(XK_Right, false);
    EXPECT_TRUE(walked) << readText(log());
    x->key(XK_space, true);
    const bool jumped = waitForPicture(
        "jumped",
        [](const Picture& p) {
            const auto runner = runnerBox(p);
            return runner[2] != 0 && runner[3] < kGroundTop - 30;
        },
        3);
    x->key(XK_space, false);
    EXPECT_TRUE(jumped) << readText(log());
}

// Twice as wide, the window shows the game at its own size in the middle, with black bars
// left and right; a click on a coin there still collects it.
TEST_F(DemoWindow, TwiceTheWidthLetterboxesTheGameAndAClickStillLands) {
    answerFirst();
    ASSERT_TRUE(waitForPicture("level", onFirstLevel));
    const std::optional<WindowBox> w = gameWindow();
    ASSERT_TRUE(w);
    x->resize(*w, 2 * kWidth, kHeight);
    const int bar = kWidth / 2;
    EXPECT_TRUE(waitForPicture("wide", [&](const Picture& p) {
        return p.width == 2 * kWidth && black(p, 10, kHeight / 2) &&
               black(p, p.width - 10, kHeight / 2) && onFirstLevel(cut(p, bar, 0, kWidth, kHeight));
    })) << readText(log());
    const std::string before = scoreGlyphs(cut(*shot("wide"), bar, 0, kWidth, kHeight));
    clickInWindow(bar + 160, kGroundTop - 16);
    EXPECT_TRUE(waitForPicture("wide-collected", [&](const Picture& p) {
        const Picture game = cut(p, bar, 0, kWidth, kHeight);
        return !coinAt(game, 160, kGroundTop - 16) && scoreGlyphs(game) != before;
    })) << readText(log());
}

// The desktop's full screen is the window manager's to give: these tests run under the little
// one of the harness.
class ManagedDemoWindow : public DemoWindow {
    bool managed() const override { return true; }
};

// F11 fills the screen with the game, scaled and centred between black bars; F11 again gives
// the window its size back.
TEST_F(ManagedDemoWindow, F11FillsTheScreenAndF11AgainGivesTheWindowBack) {
    const std::optional<WindowBox> w = focusFirstLevel();
    ASSERT_TRUE(w);
    x->key(XK_F11, true);
    x->key(XK_F11, false);
    // 1400 x 1000 fits the game 2.08 times: 1333 pixels wide, 33 of bar on either side.
    EXPECT_TRUE(waitForPicture("fullscreen", [](const Picture& p) {
        return p.width == kScreenWidth && p.height == kScreenHeight && black(p, 16, 500) &&
               black(p, kScreenWidth - 16, 500) && !black(p, 50, 8) && !black(p, 50, 990) &&
               !black(p, kScreenWidth - 50, 990) && !black(p, kScreenWidth - 50, 8);
    })) << readText(log());
    x->focus(*gameWindow());
    x->key(XK_F11, true);
    x->key(XK_F11, false);
    EXPECT_TRUE(waitForPicture("windowed", onFirstLevel)) << readText(log());
}

}  // namespace
