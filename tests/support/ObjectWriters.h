#pragma once
// Writers of the object-info directory and of object definition records with their movement
// and animation blocks, for fixtures. Each function returns the bytes of one record; offsets
// inside a record are laid out by the writer.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace objw {

using Bytes = std::vector<uint8_t>;

// Object-info chunk ids.
constexpr int16_t kHeaderChunk = 0x4444;
constexpr int16_t kNameChunk = 0x4445;
constexpr int16_t kDefinitionChunk = 0x4446;
constexpr int16_t kEffectChunk = 0x4448;
constexpr int16_t kLastChunk = 0x7F7F;

// A chunk: 16-bit id, 16-bit flags 0, 32-bit size, then the data.
Bytes chunk(int16_t id, const Bytes& data);

struct EffectRecord {
    int32_t index = 0;
    std::vector<int32_t> values{};
};

struct ObjectInfoRecord {
    int16_t handle = 0;
    int16_t type = 2;
    uint16_t flags = 0;
    int32_t inkEffect = 0;
    int32_t inkEffectParam = 0;
    std::string name{};
    std::optional<Bytes> definition{};  // no definition chunk when absent
    std::optional<EffectRecord> effect{};
};

Bytes objectInfoHeader(const ObjectInfoRecord& oi);  // the 16 bytes of the header chunk
Bytes effectData(const EffectRecord& effect);
// One object info's run: header, name, effect and definition chunks, then the last chunk.
Bytes objectInfoRun(const ObjectInfoRecord& oi, bool unicode = false);
// The data of the object-info directory chunk: the count, then the runs as given.
Bytes objectDirectory(const std::vector<Bytes>& runs);

// Object definition of type 2 and up. Each non-empty block is placed after the header in
// this order and its offset filled in; an empty block gets offset 0.
struct ObjectCommonRecord {
    uint32_t oeFlags = 0;
    std::array<int16_t, 8> qualifiers{};
    uint16_t flags2 = 0;
    uint16_t oePrefs = 0;
    uint32_t identifier = 0;
    int32_t backColor = 0;  // 0x00BBGGRR
    Bytes movements{}, values{}, strings{}, animations{}, counter{}, extension{}, fadeIn{},
        fadeOut{}, ownData{};
};
Bytes objectCommon(const ObjectCommonRecord& oc);
// Byte positions of the offsets in the definition header.
namespace ocOffset {
constexpr size_t extension = 4, movements = 6, counter = 10, animations = 12, ownData = 14;
constexpr size_t values = 38, strings = 40, fadeIn = 54, fadeOut = 58;
}  // namespace ocOffset

struct BackdropRecord {
    int16_t obstacleType = 0, colMode = 0;
    int32_t cx = 0, cy = 0;
    int16_t image = 0;
};
Bytes backdrop(const BackdropRecord& b);

struct ShapeRecord {
    int16_t borderSize = 0;
    int32_t borderColor = 0;
    int16_t shape = 0, fillType = 0, lineFlags = 0;
    int32_t color1 = 0, color2 = 0, gradientFlags = 0;
    int16_t image = 0;  // quick backdrop fill type 3
};
struct QuickBackdropRecord {
    int16_t obstacleType = 0, colMode = 0;
    int32_t cx = 0, cy = 0;
    ShapeRecord shape{};
};
Bytes quickBackdrop(const QuickBackdropRecord& q);

Bytes counterRecord(int32_t init, int32_t mini, int32_t maxi);

struct CountersRecord {
    int32_t cx = 0, cy = 0;
    int16_t player = 0, displayType = 0, displayFlags = 0, font = 0;
    ShapeRecord shape{};            // display types 2, 3 and 5
    std::vector<int16_t> frames{};  // display types 1 and 4
};
Bytes countersRecord(const CountersRecord& c);

struct TextRecord {
    int16_t font = 0, flags = 0;
    int32_t color = 0;
    std::string text{};
};
Bytes textsRecord(int32_t cx, int32_t cy, const std::vector<TextRecord>& texts,
                  bool unicode = false);

Bytes subApplicationRecord(int32_t cx, int32_t cy, int16_t version, int16_t startFrame,
                           int32_t options);

Bytes extensionBlock(int32_t version, int32_t id, int32_t privateWord, const Bytes& data);

Bytes valuesRecord(const std::vector<int32_t>& values, std::optional<int32_t> flags);
Bytes stringsRecord(const std::vector<std::string>& strings, bool unicode = false);

// Movement block.
struct MovementRecord {
    int16_t control = 0, type = 0;
    uint8_t moveAtStart = 1, opt = 0;
    uint32_t dirAtStart = 0;
    Bytes typeData{};
    std::string moduleName{};  // type 14: the stored name, four trailing characters included
    int32_t moduleId = 0;
};
Bytes movementBlock(const std::vector<MovementRecord>& movements, bool unicode = false);
// Type data made of 16-bit fields (mouse, race car, ball, platform).
Bytes shortFields(const std::vector<int16_t>& fields);
Bytes genericData(int16_t speed, int16_t acc, int16_t dec, int16_t bounce, uint32_t dirs);
struct PathStepRecord {
    uint8_t speed = 0, dir = 0;
    int16_t dx = 0, dy = 0, cosinus = 0, sinus = 0, length = 0, pause = 0;
    std::string name{};
    uint8_t gap = 0;  // extra bytes before the next step
};
Bytes pathData(int16_t minSpeed, int16_t maxSpeed, uint8_t loop, uint8_t repos, uint8_t reverse,
               const std::vector<PathStepRecord>& steps, bool unicode = false);
Bytes moduleData(const Bytes& data);  // 14 reserved bytes, then the module's data

// Animation block.
struct AnimDirRecord {
    uint8_t minSpeed = 0, maxSpeed = 0;
    int16_t repeat = 0, repeatFrame = 0;
    std::vector<int16_t> frames{};
};
using AnimRecord = std::map<int, AnimDirRecord>;  // by direction 0 to 31
Bytes animationBlock(int16_t slots, const std::map<int, AnimRecord>& animations);

// Overwrites a 16-bit or 32-bit value of a record (for malformed fixtures).
void patch16(Bytes& bytes, size_t at, int16_t value);
void patch32(Bytes& bytes, size_t at, int32_t value);

}  // namespace objw
