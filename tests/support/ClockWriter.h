#pragma once
// Writes the creation data of the clock extension ("zqclock").

#include <cstdint>
#include <string>
#include <vector>

struct ClockRecord {
    int16_t width = 64, height = 64;
    int16_t type = 0;  // 0 analogue, 1 digital, 2 nothing drawn, 3 calendar
    int16_t clockMode = 0;
    int16_t border = 0, hourLines = 0, markerType = 2;
    int32_t fontHeight = 12, fontWeight = 400;
    std::string faceName = "Arial";
    uint8_t textRGB[3] = {0, 0, 0};
    int16_t secondsHand = 0, minutesHand = 0, hoursHand = 0;
    uint8_t secondsRGB[3] = {0, 0, 0}, minutesRGB[3] = {0, 0, 0}, hoursRGB[3] = {0, 0, 0};
    int16_t digitalType = 0, calendarType = 0, calendarFormat = 0;
    int16_t countdown[3] = {0, 0, 0};  // hours, minutes, seconds
    int16_t marginWidth = 0, marginHeight = 0;
};

// Fixed text fields are 8-bit or UTF-16 as the application's strings are.
std::vector<uint8_t> clockData(const ClockRecord& r, bool unicode = false);
