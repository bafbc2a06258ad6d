/*
 * Lays out a PerspectiveRecord as 26 little-endian bytes, with four zero bytes at the start and
 * two more after the direction.
 */
#include "PerspectiveWriter.h"

#include "PxtWriter.h"

std::vector<uint8_t> perspectiveData(const PerspectiveRecord& r) {
    ByteWriter w;
    w.zeros(4);
    w.i16(r.width);
    w.i16(r.height);
    w.u8(static_cast<uint8_t>(r.effect));
    w.u8(r.direction);
    w.zeros(2);
    w.i32(r.zoom);
    w.i32(r.offset);
    w.i32(r.waves);
    w.u8(r.perspectiveSide);
    w.u8(static_cast<uint8_t>(r.resample));
    return w.bytes;
}
