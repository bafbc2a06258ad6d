#pragma once
// A system alert with a title and a row of buttons, shown over the player's window until one is
// pressed.

#include <optional>
#include <string>
#include <vector>

// Blocks until a button is pressed and answers its number (from 1, in the order given); none
// when the alert cannot be shown or is closed without a button.
std::optional<int> showButtonAlert(const std::string& title,
                                   const std::vector<std::string>& buttons);
