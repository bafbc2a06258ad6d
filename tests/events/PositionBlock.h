#pragma once
// Position blocks as event parameters carry them: an absolute point or an offset from a parent
// object list, then the creation data of a create action or of a shot.

#include <cstdint>
#include <optional>

#include "EventWriter.h"

namespace posfix {

constexpr int16_t TYPE_ACTIVE = 2;
constexpr int16_t CODE_POSITION = 9, CODE_SHOOT = 16, CODE_CREATE = 21;

// Parent handle (-1: absolute), flags, x, y, polar distance and angle, direction mask, parent
// type, parent object list (filled by assembly in a loaded program), layer.
struct Block {
    int16_t parent = -1;
    uint16_t flags = 0;
    int16_t x = 0, y = 0, distance = 0, angle = 0;
    uint32_t directions = 0;
    int16_t parentList = -1;
    int16_t layer = 0;
    // The block alone, or followed by the level object and the object info to create.
    Bytes bytes(std::optional<int16_t> createOi = std::nullopt, int16_t levelObject = -1) const {
        ByteWriter w;
        w.i16(parent);
        w.u16(flags);
        w.i16(x);
        w.i16(y);
        w.i16(distance);
        w.i16(angle);
        w.u32(directions);
        w.i16(TYPE_ACTIVE);
        w.i16(parentList);
        w.i16(layer);
        if (createOi) {
            w.i16(levelObject);
            w.i16(*createOi);
        }
        return w.bytes;
    }
    // A shoot parameter: the block, the projectile's object info and its speed.
    ParamRecord shoot(int16_t oi, int16_t speed, int16_t code = CODE_SHOOT) const {
        Bytes b = bytes(oi);
        ByteWriter w;
        w.zeros(4);
        w.i16(speed);
        b.insert(b.end(), w.bytes.begin(), w.bytes.end());
        return {code, b};
    }
    ParamRecord position() const { return {CODE_POSITION, bytes()}; }
};

}  // namespace posfix
