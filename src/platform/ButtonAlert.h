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
// when the alert has no button, cannot be shown, is closed without a button or the player is
// asked to quit meanwhile. The alert is shown by a process of its own (see runAlertProcess).
std::optional<int> showButtonAlert(const ButtonAlert& alert);

// The option that makes the player program the process that shows one alert.
constexpr std::string_view kAlertProcessOption = "--show-alert";

// The alert process: reads one alert from standard input, shows it and writes the number of the
// pressed button to standard output (0 when it was closed without one), or "!" and the reason
// when it cannot be shown; its exit status.
int runAlertProcess();

// An alert as the bytes sent to its process, each text as its length, ':' and its bytes; and
// back: none when the bytes are not exactly one alert.
std::string encodeAlert(const ButtonAlert& alert);
std::optional<ButtonAlert> decodeAlert(std::string_view bytes);
