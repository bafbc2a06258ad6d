/*
 * Keeps the state of a text dialog, its fields, focus and answers, while a presenter puts it on
 * the screen. The constructor makes the fields for the kind, show hands the dialog to the
 * presenter, and the editing methods change the fields and count each change. press copies the
 * fields into the answers, and endedWithAction then tells the delegate before the dialog is
 * dismissed. Once ended, a dialog cannot be shown again.
 */
#include "input/ModalInput.h"

#include <algorithm>

#include "base/Log.h"

namespace {

constexpr const char* kBullet = "\u2022";

// In UTF-8 the bytes after a character's first one start with the bits 10, so counting the other
// bytes counts characters.
bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Overwrites the characters before the string lets them go, so that a password typed into a
// dialog does not linger in freed memory.
void wipe(std::string& s) {
    std::fill(s.begin(), s.end(), '\0');
    s.clear();
}

ModalInputField textField(const char* placeholder) {
    ModalInputField field;
    field.placeholder = placeholder;
    return field;
}

}  // namespace

ModalInput::ModalInput(Kind kind, std::string title, std::string message,
                       IModalInputPresenter* presenter, std::string cancelButtonTitle,
                       std::string okButtonTitle)
    : inputKind(kind),
      titleText(std::move(title)),
      messageText(std::move(message)),
      cancelTitle(std::move(cancelButtonTitle)),
      okTitle(std::move(okButtonTitle)),
      presenter(presenter) {
    // Each case adds at least one field; press, typeText and deleteBackward index the fields
    // without testing for an empty list.
    switch (kind) {
        case Kind::String:
            inputs.push_back(textField("Text"));
            break;
        case Kind::Number: {
            ModalInputField number = textField("Number");
            number.alignment = ModalInputField::Alignment::Right;
            number.decimalPad = true;
            inputs.push_back(number);
            break;
        }
        case Kind::NamePassword: {
            inputs.push_back(textField("Name"));
            ModalInputField password = textField("Password");
            password.secure = true;
            inputs.push_back(password);
            break;
        }
        case Kind::MultiLineString: {
            ModalInputField view;
            view.multiLine = true;
            inputs.push_back(view);
            break;
        }
    }
}

std::unique_ptr<ModalInput> ModalInput::create(Kind kind, std::string title, std::string message,
                                               IModalInputPresenter* presenter,
                                               std::string cancelButtonTitle,
                                               std::string okButtonTitle) {
    return std::unique_ptr<ModalInput>(new ModalInput(kind, std::move(title), std::move(message),
                                                      presenter, std::move(cancelButtonTitle),
                                                      std::move(okButtonTitle)));
}

ModalInput::~ModalInput() {
    // A dialog destroyed while on the screen is taken off it first, while its fields still hold
    // their text.
    if (showing && presenter) presenter->dismiss(*this);
    for (ModalInputField& field : inputs) wipe(field.text);
    wipe(answerPassword);
}

// Drops the pointer, so that neither the destructor nor endedWithAction calls the presenter
// afterwards.
void ModalInput::presenterGone() {
    presenter = nullptr;
    showing = false;
}

bool ModalInput::show() {
    if (!presenter || ended) return false;
    // A repeated call answers true without presenting the dialog twice.
    if (showing) return true;
    showing = presenter->present(*this);
    return showing;
}

void ModalInput::setTextField(std::string_view text, size_t index) {
    // A lone multi-line field takes the text whatever the index; otherwise an index out of range
    // changes nothing.
    if (inputs.size() == 1 && inputs[0].multiLine) index = 0;
    if (index >= inputs.size()) return;
    inputs[index].text.assign(text);
    ++changes;
}

void ModalInput::setPassword(std::string value) {
    // Wiped first, because plain assignment could free the old characters without overwriting
    // them.
    wipe(answerPassword);
    answerPassword = std::move(value);
}

bool ModalInput::press(ModalInputAction action) {
    if (!showing) return false;
    if (action == ModalInputAction::Ok) {
        // The answers are stored before endedWithAction runs, so the delegate finds them in place.
        answerText = inputs[0].text;
        setPassword(inputs.size() > 1 ? inputs[1].text : std::string());
    } else {
        answerText.clear();
        setPassword({});
    }
    endedWithAction(action);
    return true;
}

bool ModalInput::pressButton(int n) {
    // Compared rather than cast, so that an unknown number does not become an action.
    if (n == static_cast<int>(ModalInputAction::Ok)) return press(ModalInputAction::Ok);
    if (n == static_cast<int>(ModalInputAction::Cancel)) return press(ModalInputAction::Cancel);
    return false;
}

void ModalInput::endedWithAction(ModalInputAction action) {
    // Set before the delegate is told, so a call to show from inside its callback is refused.
    ended = true;
    // Only the title is logged: what was typed may be a password.
    LOG_DEBUG("Text dialog \"%s\" ended with %s", titleText.c_str(),
              action == ModalInputAction::Ok ? "OK" : "cancel");
    if (auto told = delegateRef.lock()) {
        // This local copy survives the dialog. If the delegate destroys the dialog in the
        // callback, it expires, and no member may be touched after that.
        const std::weak_ptr<int> alive = lifetime;
        told->endedWithAction(action, *this);
        // Released by its delegate: its destructor took it off the presenter.
        if (alive.expired()) return;
    }
    if (showing) {
        showing = false;
        if (presenter) presenter->dismiss(*this);
    }
}

bool ModalInput::fillNextField(std::string_view text) {
    if (nextFilled >= inputs.size()) return false;
    inputs[nextFilled].text.assign(text);
    // The focus moves on but stops at the last field: with two fields both fills leave it at 1,
    // and a third fill answers false.
    focus = std::min(nextFilled + 1, inputs.size() - 1);
    ++nextFilled;
    ++changes;
    return true;
}

void ModalInput::typeText(std::string_view utf8) {
    ModalInputField& field = inputs[focus];
    // A decimal pad drops other characters one by one, so "1a.5" adds "1.5".
    if (field.decimalPad) {
        for (char c : utf8)
            if ((c >= '0' && c <= '9') || c == '.') field.text.push_back(c);
    } else {
        field.text.append(utf8);
    }
    ++changes;
}

void ModalInput::deleteBackward() {
    std::string& text = inputs[focus].text;
    while (!text.empty() && isContinuationByte(text.back())) text.pop_back();
    // The loop has taken the continuation bytes, and this takes the first byte, so a three-byte
    // character goes as a whole.
    if (!text.empty()) text.pop_back();
    ++changes;
}

void ModalInput::focusNextField() {
    focus = (focus + 1) % inputs.size();
    ++changes;
}

std::string ModalInput::displayText(size_t i) const {
    if (i >= inputs.size()) return {};
    const ModalInputField& field = inputs[i];
    if (!field.secure) return field.text;
    std::string masked;
    // One bullet for each character, not each byte: a two-byte letter shows a single one.
    for (char c : field.text)
        if (!isContinuationByte(c)) masked += kBullet;
    return masked;
}
