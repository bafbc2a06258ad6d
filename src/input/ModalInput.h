#pragma once
// A text-input dialog: asks the user for one line of text, a number, a name with a password, or
// several lines, over the game. Its presenter shows it; it ends once, by OK or cancel, and then
// tells its delegate and is dismissed. `text` and `password` hold the answer from then on.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CRenderer;
class ModalInput;

// The dialog's buttons, numbered as they are shown.
enum class ModalInputAction { Ok = 1, Cancel = 2 };

// Told when a dialog ends, after its answer is stored and before it is dismissed.
class ModalInputDelegate {
  public:
    virtual ~ModalInputDelegate() = default;
    virtual void endedWithAction(ModalInputAction action, ModalInput& input) = 0;
};

// Shows dialogs over the game and takes them off again: on this platform the player's window.
class IModalInputPresenter {
  public:
    virtual ~IModalInputPresenter() = default;
    // False when the dialog cannot be shown (another one shows).
    virtual bool present(ModalInput& input) = 0;
    virtual void dismiss(ModalInput& input) = 0;
    // Draws the dialog showing over the game's finished picture.
    virtual void drawOver(CRenderer& renderer) = 0;
};

// One input of a dialog.
struct ModalInputField {
    enum class Alignment { Natural, Right };
    std::string placeholder;
    Alignment alignment = Alignment::Natural;
    bool secure = false;      // shown masked, never logged
    bool decimalPad = false;  // takes digits and a decimal point from the keyboard
    bool multiLine = false;   // a scrolling text view of several lines
    std::string text;
};

class ModalInput {
  public:
    enum class Kind { String, Number, NamePassword, MultiLineString };
    // The multi-line text view's size in points.
    static constexpr int kMultiLineWidth = 272, kMultiLineHeight = 250;

    // The four kinds of dialog. The presenter is not owned; without one the dialog never
    // shows.
    static std::unique_ptr<ModalInput> initStringWithTitle(std::string title, std::string message,
                                                           IModalInputPresenter* presenter,
                                                           std::string cancelButtonTitle,
                                                           std::string okButtonTitle) {
        return create(Kind::String, std::move(title), std::move(message), presenter,
                      std::move(cancelButtonTitle), std::move(okButtonTitle));
    }
    static std::unique_ptr<ModalInput> initNumberWithTitle(std::string title, std::string message,
                                                           IModalInputPresenter* presenter,
                                                           std::string cancelButtonTitle,
                                                           std::string okButtonTitle) {
        return create(Kind::Number, std::move(title), std::move(message), presenter,
                      std::move(cancelButtonTitle), std::move(okButtonTitle));
    }
    static std::unique_ptr<ModalInput> initNamePasswordWithTitle(std::string title,
                                                                 std::string message,
                                                                 IModalInputPresenter* presenter,
                                                                 std::string cancelButtonTitle,
                                                                 std::string okButtonTitle) {
        return create(Kind::NamePassword, std::move(title), std::move(message), presenter,
                      std::move(cancelButtonTitle), std::move(okButtonTitle));
    }
    static std::unique_ptr<ModalInput> initMultiLineStringWithTitle(std::string title,
                                                                    std::string message,
                                                                    IModalInputPresenter* presenter,
                                                                    std::string cancelButtonTitle,
                                                                    std::string okButtonTitle) {
        return create(Kind::MultiLineString, std::move(title), std::move(message), presenter,
                      std::move(cancelButtonTitle), std::move(okButtonTitle));
    }
    static std::unique_ptr<ModalInput> create(Kind kind, std::string title, std::string message,
                                              IModalInputPresenter* presenter,
                                              std::string cancelButtonTitle,
                                              std::string okButtonTitle);

    // Takes itself off its presenter when it still shows; wipes what was typed.
    ~ModalInput();
    ModalInput(const ModalInput&) = delete;
    ModalInput& operator=(const ModalInput&) = delete;

    // Shows the dialog through its presenter; false without one, once it has ended, or when the
    // presenter refuses.
    bool show();
    bool isShowing() const { return showing; }
    bool hasEnded() const { return ended; }
    // Pre-fills input `index` (the text view of a multi-line dialog whatever the index); an
    // index the dialog does not have is ignored.
    void setTextField(std::string_view text, size_t index);

    // Presses a button: OK stores the inputs in `text` and `password`, cancel empties both; the
    // delegate is told and the dialog dismissed. False when the dialog does not show.
    bool press(ModalInputAction action);
    // Button n from 1 (OK, cancel); false for a button the dialog does not have.
    bool pressButton(int n);

    // Scripted input: replaces the text of the next input not filled by this call yet; false
    // when every input has been filled.
    bool fillNextField(std::string_view text);
    // Keyboard input into the focused input: typed text (a number input keeps only its digits
    // and decimal points), deleting the last character, moving to the next input.
    void typeText(std::string_view utf8);
    void deleteBackward();
    void focusNextField();
    size_t focusedField() const { return focus; }

    Kind kind() const { return inputKind; }
    const std::string& title() const { return titleText; }
    const std::string& message() const { return messageText; }
    const std::string& okButtonTitle() const { return okTitle; }
    const std::string& cancelButtonTitle() const { return cancelTitle; }
    const std::vector<ModalInputField>& fields() const { return inputs; }
    // What input i shows: its text, a bullet for each character of a secure one.
    std::string displayText(size_t i) const;
    // Grows on every change of what the dialog shows.
    uint64_t revision() const { return changes; }

    // The delegate is held weakly: it may go at any time.
    void setDelegate(std::weak_ptr<ModalInputDelegate> newDelegate) {
        delegateRef = std::move(newDelegate);
    }
    std::shared_ptr<ModalInputDelegate> delegate() const { return delegateRef.lock(); }
    const std::string& text() const { return answerText; }
    const std::string& password() const { return answerPassword; }
    void setText(std::string value) { answerText = std::move(value); }
    void setPassword(std::string value);
    // The presenter is going: the dialog no longer shows and never calls it again.
    void presenterGone();

  private:
    ModalInput(Kind kind, std::string title, std::string message, IModalInputPresenter* presenter,
               std::string cancelButtonTitle, std::string okButtonTitle);
    void endedWithAction(ModalInputAction action);

    Kind inputKind;
    std::string titleText, messageText, cancelTitle, okTitle;
    IModalInputPresenter* presenter;  // not owned
    std::weak_ptr<ModalInputDelegate> delegateRef;
    std::vector<ModalInputField> inputs;
    std::string answerText, answerPassword;
    size_t focus = 0;
    size_t nextFilled = 0;
    uint64_t changes = 0;
    bool showing = false;
    bool ended = false;
    // Expires with the dialog: a delegate may release the dialog while it is being told.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};
