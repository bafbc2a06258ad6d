// Text-input dialogs: the four kinds, their answers on OK and cancel, the delegate held weakly,
// the presenter, keyboard editing and masking.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/Log.h"
#include "input/ModalInput.h"

namespace {

using Alignment = ModalInputField::Alignment;

// Stands in for the screen. It keeps bare addresses without owning the dialogs, so a test may
// compare an entry after its dialog is gone but must not follow it.
class FakePresenter : public IModalInputPresenter {
  public:
    bool present(ModalInput& input) override {
        // A refused dialog is not recorded, and the false return is what makes show() fail.
        if (refuse) return false;
        shown.push_back(&input);
        return true;
    }
    void dismiss(ModalInput& input) override { dismissed.push_back(&input); }
    void drawOver(CRenderer&) override {}
    bool refuse = false;
    std::vector<ModalInput*> shown, dismissed;
};

class RecordingDelegate : public ModalInputDelegate {
  public:
    void endedWithAction(ModalInputAction action, ModalInput& input) override {
        actions.push_back(action);
        // The answer is stored before the delegate hears of it; the dialog still shows.
        texts.push_back(input.text());
        // Has to be read inside the call, because the dialog is taken off once the press is over.
        stillShowing = input.isShowing();
    }
    std::vector<ModalInputAction> actions;
    std::vector<std::string> texts;
    bool stillShowing = false;
};

using Make = std::unique_ptr<ModalInput> (*)(std::string, std::string, IModalInputPresenter*,
                                             std::string, std::string);

// Runs every kind once with OK and once with Cancel, through the same steps: check the inputs,
// fill them, show, press, then try to use the ended dialog again.
TEST(ModalInput, EachKindHasItsInputsAndAnswersOkAndCancel) {
    struct Case {
        const char* what;
        Make make;
        std::vector<const char*> placeholders;
        Alignment alignment;
        bool multiLine;
        const char* okText;
        const char* okPassword;
    } cases[] = {
        {"string",
         &ModalInput::initStringWithTitle,
         {"Text"},
         Alignment::Natural,
         false,
         "first",
         ""},
        {"number",
         &ModalInput::initNumberWithTitle,
         {"Number"},
         Alignment::Right,
         false,
         "first",
         ""},
        {"name and password",
         &ModalInput::initNamePasswordWithTitle,
         {"Name", "Password"},
         Alignment::Natural,
         false,
         "first",
         "second"},
        {"several lines",
         &ModalInput::initMultiLineStringWithTitle,
         {""},
         Alignment::Natural,
         true,
         "second",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const ModalInputAction action : {ModalInputAction::Ok, ModalInputAction::Cancel}) {
            // A dialog ends for good, so each action needs a new one. The presenter is declared
            // first and therefore outlives the dialog, which may still call it while being
            // destroyed.
            FakePresenter presenter;
            auto input = c.make("Title", "Message", &presenter, "Cancel", "OK");
            ASSERT_EQ(input->fields().size(), c.placeholders.size());
            for (size_t i = 0; i < c.placeholders.size(); ++i) {
                const ModalInputField& field = input->fields()[i];
                EXPECT_EQ(field.placeholder, c.placeholders[i]);
                EXPECT_EQ(field.alignment, c.alignment);
                // Only the name and password dialog has a second input, so index 1 is secure there
                // and no other kind has a secure input.
                EXPECT_EQ(field.secure, i == 1);
                EXPECT_EQ(field.multiLine, c.multiLine);
            }
            auto delegate = std::make_shared<RecordingDelegate>();
            // The dialog does not keep the delegate alive; the local shared pointer does, until
            // the checks are over.
            input->setDelegate(delegate);
            // A multi-line dialog has one text view, which every index fills.
            input->setTextField("first", 0);
            // What index 1 does depends on the kind: it fills the password, replaces "first" in
            // the multi-line view, and is ignored by the string and number dialogs. The number
            // dialog also shows that text set this way skips the digit filter that typing goes
            // through.
            input->setTextField("second", 1);
            ASSERT_TRUE(input->show());
            ASSERT_TRUE(input->press(action));
            const bool ok = action == ModalInputAction::Ok;
            // Cancel answers with empty strings although the inputs were filled.
            EXPECT_EQ(input->text(), ok ? c.okText : "");
            EXPECT_EQ(input->password(), ok ? c.okPassword : "");
            EXPECT_EQ(delegate->actions, std::vector<ModalInputAction>{action});
            EXPECT_EQ(delegate->texts, std::vector<std::string>{input->text()});
            EXPECT_TRUE(delegate->stillShowing);
            EXPECT_EQ(presenter.dismissed, std::vector<ModalInput*>{input.get()});
            // Ended once: nothing more is pressed and it never shows again.
            EXPECT_FALSE(input->press(ModalInputAction::Ok));
            EXPECT_FALSE(input->show());
            // The refused second press must not reach the delegate either.
            EXPECT_EQ(delegate->actions.size(), 1u);
        }
    }
}

TEST(ModalInput, ButtonsNumberedFromOneAndNothingPressedBeforeShowing) {
    FakePresenter presenter;
    auto input = ModalInput::initStringWithTitle("T", "M", &presenter, "Cancel", "OK");
    input->setTextField("typed", 0);
    EXPECT_FALSE(input->pressButton(1)) << "not shown yet";
    ASSERT_TRUE(input->show());
    // Numbers on either side of the two buttons are refused and leave the dialog open, so a valid
    // press can still follow.
    EXPECT_FALSE(input->pressButton(0));
    EXPECT_FALSE(input->pressButton(3));
    EXPECT_TRUE(input->isShowing());
    // Button 2 is the cancelling one: the answer is empty although "typed" was entered.
    EXPECT_TRUE(input->pressButton(2));
    EXPECT_EQ(input->text(), "");
    EXPECT_TRUE(input->hasEnded());
}

TEST(ModalInput, ShowsOnlyThroughAPresenterThatTakesIt) {
    auto orphan = ModalInput::initStringWithTitle("T", "M", nullptr, "Cancel", "OK");
    EXPECT_FALSE(orphan->show());
    FakePresenter refusing;
    refusing.refuse = true;
    auto refused = ModalInput::initStringWithTitle("T", "M", &refusing, "Cancel", "OK");
    EXPECT_FALSE(refused->show());
    // A refused dialog does not count as showing, so there is nothing to press.
    EXPECT_FALSE(refused->press(ModalInputAction::Ok));
}

TEST(ModalInput, DelegateGoneBeforeTheAnswerIsNotCalled) {
    FakePresenter presenter;
    auto input = ModalInput::initStringWithTitle("T", "M", &presenter, "Cancel", "OK");
    auto delegate = std::make_shared<RecordingDelegate>();
    input->setDelegate(delegate);
    // This was the last owner, so the delegate is destroyed here and the dialog's weak reference
    // expires before the press.
    delegate.reset();
    ASSERT_TRUE(input->show());
    // The press succeeds without a listener; the delegate is optional.
    EXPECT_TRUE(input->press(ModalInputAction::Ok));
    EXPECT_EQ(input->delegate(), nullptr);
}

// A delegate that lets the dialog go as soon as it hears the answer.
class ReleasingDelegate : public ModalInputDelegate {
  public:
    void endedWithAction(ModalInputAction, ModalInput&) override {
        // The answer is copied out first, because the reset on the next line destroys the dialog
        // that holds it.
        answer = owned->text();
        // The dialog dies while its own press is still running, so the press must not touch its
        // members once this call returns.
        owned.reset();
    }
    std::unique_ptr<ModalInput> owned;
    std::string answer;
};

TEST(ModalInput, DelegateMayReleaseTheDialogItIsToldAbout) {
    FakePresenter presenter;
    auto delegate = std::make_shared<ReleasingDelegate>();
    delegate->owned = ModalInput::initStringWithTitle("T", "M", &presenter, "Cancel", "OK");
    // Kept because owned is empty after the press. From then on the address may only be compared,
    // not followed.
    ModalInput* input = delegate->owned.get();
    input->setDelegate(delegate);
    ASSERT_TRUE(input->show());
    input->setTextField("bye", 0);
    EXPECT_TRUE(input->press(ModalInputAction::Ok));
    EXPECT_EQ(delegate->answer, "bye");
    EXPECT_EQ(delegate->owned, nullptr);
    // Both the end of a press and the destruction of a showing dialog take it off its presenter;
    // together they must do so just once.
    EXPECT_EQ(presenter.dismissed, std::vector<ModalInput*>{input}) << "taken off once";
}

TEST(ModalInput, DestroyedWhileShowingTakesItselfOffItsPresenter) {
    FakePresenter presenter;
    ModalInput* address = nullptr;
    {
        auto input = ModalInput::initStringWithTitle("T", "M", &presenter, "Cancel", "OK");
        // Saved for the comparison below, as the dialog is destroyed at the end of this block.
        address = input.get();
        ASSERT_TRUE(input->show());
    }
    EXPECT_EQ(presenter.dismissed, std::vector<ModalInput*>{address});
    // A presenter that goes first is never called again.
    FakePresenter going;
    auto input = ModalInput::initStringWithTitle("T", "M", &going, "Cancel", "OK");
    ASSERT_TRUE(input->show());
    // After this the dialog counts as not showing and its destructor leaves the presenter alone.
    // The fake in fact stays alive, so that a stray call would be recorded.
    input->presenterGone();
    EXPECT_FALSE(input->isShowing());
    input.reset();
    EXPECT_TRUE(going.dismissed.empty());
}

// The dialogs here have no presenter and are never shown: editing works on the inputs alone.
TEST(ModalInput, KeyboardEditsTheFocusedInput) {
    struct Case {
        const char* what;
        Make make;
        std::function<void(ModalInput&)> edit;
        std::vector<std::string> texts;
    } cases[] = {
        {"typing appends",
         &ModalInput::initStringWithTitle,
         [](ModalInput& m) {
             m.typeText("ab");
             m.typeText("c");
         },
         {"abc"}},
        {"a number keeps digits and points",
         &ModalInput::initNumberWithTitle,
         [](ModalInput& m) { m.typeText("1a2.5-e"); },
         {"12.5"}},
        {"delete takes a whole character",
         &ModalInput::initStringWithTitle,
         [](ModalInput& m) {
             // In UTF-8 the last two characters take two and three bytes. Two deletions must
             // remove all five and leave "x", with no partial character behind.
             m.typeText("x\u00e9\u20ac");
             m.deleteBackward();
             m.deleteBackward();
         },
         {"x"}},
        {"delete on empty input",
         &ModalInput::initStringWithTitle,
         [](ModalInput& m) { m.deleteBackward(); },
         {""}},
        {"tab moves to the password and back",
         &ModalInput::initNamePasswordWithTitle,
         [](ModalInput& m) {
             // Focus starts on the name and wraps after the last input, so the final "e" is
             // appended to "ann".
             m.typeText("ann");
             m.focusNextField();
             m.typeText("pw");
             m.focusNextField();
             m.typeText("e");
         },
         {"anne", "pw"}},
        {"script fills input after input, then no more",
         &ModalInput::initNamePasswordWithTitle,
         [](ModalInput& m) {
             m.setTextField("pre", 0);
             // Filling replaces what the input held, so "pre" is lost, whereas typing appends.
             EXPECT_TRUE(m.fillNextField("bob"));
             // The line break is kept although the input is not a multi-line one.
             EXPECT_TRUE(m.fillNextField("two\nlines"));
             EXPECT_FALSE(m.fillNextField("three"));
         },
         {"bob", "two\nlines"}},
        {"an index the dialog lacks",
         &ModalInput::initStringWithTitle,
         [](ModalInput& m) { m.setTextField("far", 5); },
         {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto input = c.make("T", "M", nullptr, "Cancel", "OK");
        const uint64_t before = input->revision();
        c.edit(*input);
        ASSERT_EQ(input->fields().size(), c.texts.size());
        for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(input->fields()[i].text, c.texts[i]);
        // The cases expecting a single empty text change nothing, so no new revision is asked of
        // them. The others must raise it.
        if (c.texts != std::vector<std::string>{""}) {
            EXPECT_GT(input->revision(), before);
        }
    }
}

TEST(ModalInput, PasswordIsMaskedAndNeverLogged) {
    FakePresenter presenter;
    auto input = ModalInput::initNamePasswordWithTitle("Sign in", "M", &presenter, "No", "Yes");
    input->setTextField("ann", 0);
    input->setTextField("s\u00e9cret", 1);
    EXPECT_EQ(input->displayText(0), "ann");
    // One bullet stands for each character, not each byte: the password has six characters but
    // seven bytes in UTF-8.
    EXPECT_EQ(input->displayText(1), "\u2022\u2022\u2022\u2022\u2022\u2022");
    EXPECT_EQ(input->displayText(2), "");
    const plog::Level level = plog::level();
    // The most detailed messages are let through so that a password logged at that level would be
    // caught. The level is shared by the whole program, hence the restore afterwards.
    plog::setLevel(plog::Level::Debug);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(input->show());
    ASSERT_TRUE(input->press(ModalInputAction::Ok));
    const std::string log = testing::internal::GetCapturedStderr();
    plog::setLevel(level);
    // Finding the title proves that the log was captured, without which the absence of the
    // password would mean nothing.
    EXPECT_NE(log.find("Sign in"), std::string::npos) << log;
    // Only the plain ASCII tail is searched for, so the password is found even if the accented
    // letter were written in another form.
    EXPECT_EQ(log.find("cret"), std::string::npos) << log;
    EXPECT_EQ(input->password(), "s\u00e9cret");
}

}  // namespace
