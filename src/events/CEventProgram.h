#pragma once
// The event program of the application: the header of the frame's event chunk (object and
// condition counts, qualifiers) and the loaded program bytes.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CFile;
class CRunApp;

// One qualifier named by the event chunk's header.
class CLoadQualifiers {
  public:
    int16_t qOi = 0;    // the qualifier number (negative)
    int16_t qType = 0;  // object type
};

class CEventProgram {
  public:
    // Number of object types whose condition counts the header gives: -7 to 9.
    static constexpr int NUM_CONDITION_TYPES = 17;
    // Offset of type 0 in nConditions.
    static constexpr int CONDITION_TYPE_BASE = 7;
    // The group flags kept from the file, and the one an option adds.
    static constexpr uint32_t EVG_FLAGS_DEFAULT_MASK = 0xA140;
    static constexpr uint32_t EVGFLAGS_STOPINGROUP = 0x0080;

    explicit CEventProgram(CRunApp* app = nullptr) : app(app) {}

    // Reads the event chunk's data (the reader holds exactly that data). False, with the reason
    // in problem, when a size or count does not fit, a block comes before the size record, or
    // the end tag is missing. The program keeps whatever an earlier load left only on success.
    [[nodiscard]] bool load(CFile& file, std::string& problem);

    // The condition count of an object type from -7 to 9.
    int16_t conditionCount(int type) const {
        return nConditions[static_cast<size_t>(type + CONDITION_TYPE_BASE)];
    }

    CRunApp* app;
    int16_t maxObjects = 500;
    int16_t maxOi = 0;
    int16_t nPlayers = 0;
    std::array<int16_t, NUM_CONDITION_TYPES> nConditions{};
    int16_t nQualifiers = 0;
    std::vector<CLoadQualifiers> qualifiers;
    // The groups as loaded, followed by the end of the program (a 16-bit 0 and a 16-bit -1).
    // Later stages read and rewrite it in place; empty until a chunk is loaded.
    std::vector<uint8_t> pEvents;
    uint32_t gEvgFlagsDefaultMask = EVG_FLAGS_DEFAULT_MASK;

  private:
    [[nodiscard]] bool loadHeader(CFile& file, std::string& problem);
    [[nodiscard]] bool loadBlock(CFile& file, size_t& writePos, bool haveBuffer,
                                 std::string& problem);
};
