#pragma once
// A system alert with a title, a message and a row of buttons, shown over the player's window
// until one is pressed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ButtonAlert {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;  // in the order shown, from the left
};

// The characters of a line of an alert's message: SDL's message boxes break lines only where
// the text has a line break.
constexpr size_t kAlertColumns = 60;

// The text with line breaks between its words so that no line passes `columns` characters
// (UTF-8 characters, not bytes); its own line breaks are kept (CR LF becomes LF), and a word
// longer than a line stays whole on a line of its own.
std::string wrapText(std::string_view text, size_t columns);

// A question as an alert: the application's name is the title, the question, wrapped, is the
// message, and the buttons are the question's.
ButtonAlert questionAlert(const std::string& appName, std::string_view question,
                          std::vector<std::string> buttons);

// Blocks until a button is pressed and answers its number (from 1, in the order given); none
// when the alert has no button, cannot be shown or is closed without a button.
std::optional<int> showButtonAlert(const ButtonAlert& alert);
