#pragma once
// A fade record of a frame (fade-in, fade-out) or of an object definition: the transition's
// module and number, its duration and its fade colour.

#include <cstdint>
#include <string>

class CFile;

class CTransitionData {
  public:
    static constexpr int32_t TRFLAG_COLOR = 0x1;  // fade through transColor

    // Reads the record at the reader's position P; the name and the parameters lie at offsets
    // from P. False when the record or its name lies outside the reader's data.
    [[nodiscard]] bool load(CFile& file);
    // The fade colour as render targets take it, 0x00RRGGBB.
    int32_t targetColour() const {
        return ((transColor & 0xFF) << 16) | (transColor & 0xFF00) | ((transColor >> 16) & 0xFF);
    }

    // The module's name: the record's name up to its first "." (the name is never loaded as
    // code: the player has no transition modules).
    std::string dllName;
    int32_t transID = 0;
    int32_t transDuration = 0;  // milliseconds
    int32_t transFlags = 0;
    int32_t transColor = 0;  // 0x00BBGGRR
    int32_t dataOffset = 0;  // absolute position of the transition's own parameters
};
