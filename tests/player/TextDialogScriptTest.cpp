// Text-input dialogs in the main loop: the script's `text` lines fill the dialog showing, its
// `answer` lines press OK or cancel; in a window the dialog is drawn over the game.
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "app/CRunApp.h"
#include "app/MainView.h"
#include "graphics/CRenderer.h"
#include "input/ModalInput.h"
#include "player/CommandLine.h"
#include "player/ModalInputHost.h"
#include "player/PlayerLoop.h"
#include "player/RuntimeIPhoneAppDelegate.h"

namespace {

// Keeps each action reported, so a test can tell one ending from none or several.
class Answers : public ModalInputDelegate {
  public:
    void endedWithAction(ModalInputAction action, ModalInput&) override {
        actions.push_back(action);
    }
    std::vector<ModalInputAction> actions;
};

// Members go in reverse order after the destructor has ended the application, so the scratch
// folder is removed last.
struct DialogRun {
    explicit DialogRun(int16_t width = 160, int16_t height = 120) {
        writeFile(scratch.path / "game.pxt", oneFrameGame(width, height, 0x000000C0));
        CommandLine cl;
        cl.game = (scratch.path / "game.pxt").string();
        cl.dataDir = (scratch.path / "data").string();
        // A constructor cannot use ASSERT, so the result is kept for the test to check before it
        // calls show().
        launched = delegate.application(cl);
    }
    ~DialogRun() { delegate.applicationWillTerminate(); }

    // A dialog shown the way a caller would: through the main view's presenter.
    std::unique_ptr<ModalInput> show(ModalInput::Kind kind) {
        IModalInputPresenter* presenter = delegate.mainView->modalInputPresenter;
        auto input = ModalInput::create(kind, "Who", "Sign in", presenter, "Cancel", "OK");
        input->setDelegate(answers);
        EXPECT_TRUE(input->show());
        // The caller owns the dialog, and destroying it while it shows takes it off the screen.
        return input;
    }

    // Each call runs a new loop and script over the same delegate, so a dialog that is showing
    // stays up from one call to the next. A script that does not parse fails the test but still
    // plays, with no events.
    PlayerLoop::End play(const char* text, uint64_t ticks, bool window = false) {
        InputScriptResult parsed = parseInputScript(text);
        EXPECT_TRUE(parsed.events) << parsed.error;
        PlayerLoop loop(delegate, InputScript(parsed.events.value_or(std::vector<ScriptEvent>{})),
                        {ticks, true, window});
        return loop.run();
    }

    ScratchFolder scratch;
    RuntimeIPhoneAppDelegate delegate{openOffscreenWindow};
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
    bool launched = false;
};

// Successive text lines fill successive inputs, here the name and then the password. Escapes are
// undone twice: four backslashes in the source are two in the script and one in the password.
TEST(TextDialogScript, TextLinesFillTheInputsAndAnswerPressesOkOrCancel) {
    struct Case {
        const char* what;
        ModalInput::Kind kind;
        const char* script;
        bool ended;
        const char* text;
        const char* password;
    } cases[] = {
        {"ok", ModalInput::Kind::NamePassword, "2 text ann\n3 text p\\\\w d\n4 answer 1\n", true,
         "ann", "p\\w d"},
        {"cancel gives empty strings", ModalInput::Kind::NamePassword,
         "2 text ann\n3 text pw\n4 answer 2\n", true, "", ""},
        {"a line past the last input and a third button are ignored", ModalInput::Kind::String,
         "2 text one\\ntwo\n3 text more\n4 answer 3\n5 answer 1\n", true, "one\ntwo", ""},
        {"unanswered, the dialog keeps showing", ModalInput::Kind::Number, "2 text 42\n", false, "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogRun run;
        ASSERT_TRUE(run.launched);
        auto input = run.show(c.kind);
        // Eight ticks reach past the last script line, which is at tick 5.
        EXPECT_EQ(run.play(c.script, 8), PlayerLoop::End::TickLimit);
        EXPECT_EQ(input->hasEnded(), c.ended);
        EXPECT_EQ(input->isShowing(), !c.ended);
        EXPECT_EQ(run.delegate.modalInputs->showing(), c.ended ? nullptr : input.get());
        // The ignored third button must not report an action, so an ended dialog has exactly one.
        EXPECT_EQ(run.answers->actions.size(), c.ended ? 1u : 0u);
        // Typed text is handed over only by OK: the unanswered dialog was given 42 and its text is
        // still empty.
        EXPECT_EQ(input->text(), c.text);
        EXPECT_EQ(input->password(), c.password);
    }
}

// Lines for a dialog that is not showing are logged and ignored; the game plays on.
TEST(TextDialogScript, LinesWithoutADialogAreIgnored) {
    DialogRun run;
    ASSERT_TRUE(run.launched);
    // Capturing starts after the launch, so the log holds what the loop writes.
    testing::internal::CaptureStderr();
    EXPECT_EQ(run.play("2 text hello\n3 answer 1\n", 6), PlayerLoop::End::TickLimit);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("line 1: no text dialog shows"), std::string::npos) << log;
    EXPECT_NE(log.find("line 2: no question shows"), std::string::npos) << log;
    // All six ticks counted, so the ignored lines did not pause the game.
    EXPECT_EQ(run.delegate.runApp->VBLCount, 6);
}

// In a window the dialog covers the game, dimmed around a light panel; a dialog that goes while
// showing leaves the game's picture as it was.
TEST(TextDialogScript, WindowDrawsTheDialogOverTheGame) {
    DialogRun run(400, 300);
    ASSERT_TRUE(run.launched);
    auto input = run.show(ModalInput::Kind::String);
    ASSERT_EQ(run.play("", 3, true), PlayerLoop::End::TickLimit);
    CRenderer& renderer = *run.delegate.renderer;
    // This point lies outside the panel, the next one inside it.
    const std::vector<uint8_t> corner = renderer.readPixels(5, 5, 1, 1);
    const std::vector<uint8_t> panel = renderer.readPixels(200, 86, 1, 1);
    ASSERT_EQ(corner.size(), 4u);
    ASSERT_EQ(panel.size(), 4u);
    // The game is filled with red 0xC0, which is 192; 192 * 0.55 = 105.6, so 103 to 108 pass.
    EXPECT_NEAR(corner[0], 0xC0 * 0.55, 3) << "the game dimmed";
    EXPECT_GE(panel[0], 0xE0);
    EXPECT_GE(panel[1], 0xE0);
    EXPECT_GE(panel[2], 0xE0);

    // The dialog is destroyed without an answer, and the host must stop pointing to it.
    input.reset();
    EXPECT_EQ(run.delegate.modalInputs->showing(), nullptr);
    // The picture has to be drawn again before the corner is read; it then has the exact fill
    // colour, with no dimming left.
    ASSERT_EQ(run.play("", 2, true), PlayerLoop::End::TickLimit);
    EXPECT_EQ(renderer.readPixels(5, 5, 1, 1)[0], 0xC0);
}

}  // namespace
