/*
 * Lays out a VuroRecord as bytes; a set backToFrame inserts four bytes, moving the image count
 * from offset 20 to 24.
 */
#include "VuroWriter.h"

#include "PxtWriter.h"

std::vector<uint8_t> vuroData(const VuroRecord& r) {
    ByteWriter w;
    w.i16(r.width);
    w.i16(r.height);
    w.i32(r.mode);
    w.i32(r.flags);
    w.zeros(4);
    w.i32(r.speed);
    if (r.backToFrame) {
        w.i16(*r.backToFrame);
        w.zeros(2);
    }
    w.i16(r.count ? *r.count : static_cast<int16_t>(r.images.size()));
    for (int16_t h : r.images) w.i16(h);
    return w.bytes;
}
