#pragma once
// The position parameter reader shared by every routine that places something: the create
// actions, the frame's window centring, the common set-position and shoot actions, and the
// position readers of extension parameters.

#include <cstdint>

#include "events/EventRecords.h"

class CRun;
class CObject;

// Where a position block puts things.
struct PositionResult {
    int32_t x = 0, y = 0;
    int32_t dir = -1;
    int32_t layer = -1;
    // The parent object list has further instances to visit in this action.
    bool repeat = false;
};

// Request bits of readPositionParam, and the offsets in a position block and in the creation
// data after it.
namespace position {
constexpr uint32_t WITH_DIRECTION = 0x1;
constexpr int OFF_PARENT = 0, OFF_FLAGS = 2, OFF_X = 4, OFF_Y = 6, OFF_DISTANCE = 8, OFF_ANGLE = 10,
              OFF_DIRECTIONS = 12, OFF_PARENT_TYPE = 16, OFF_PARENT_LIST = 18, OFF_LAYER = 20,
              OFF_LEVEL_OBJECT = 22, OFF_CREATE_OI = 24;
constexpr int CREATE_DATA_SIZE = 26;
// The bytes of a position block up to and with its layer word: what readPositionParam reads.
constexpr int BLOCK_SIZE = 22;
}  // namespace position
// The bytes of a position parameter the program check guarantees (the layer field follows them,
// read inside the program's trailing zeros when a parameter ends there).
constexpr int POSITION_SIZE = 20;

// Reads a position block (an absolute point, or an offset from the current instance of a parent
// object list); false when the parent has no instance. The direction is produced when bit 0 of
// `request` is set, and in the absolute form for any non-zero request.
bool readPositionParam(CRun* rh, const uint8_t* block, uint32_t request, PositionResult& out);

// The position parameter n of a record; false (nothing produced) when the record has no such
// parameter or it is too short to hold a position, as well as when readPositionParam fails.
bool readPositionAt(tagEVT record, int n, CRun* rh, uint32_t request, PositionResult& out);

// Moves (x, y) from the object's hot spot to its action point in the image it shows (turned and
// scaled as the object is); unchanged for an object without animations or image.
void addActionPoint(CRun* rh, const CObject& ho, int32_t& x, int32_t& y);
