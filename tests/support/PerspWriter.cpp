/*
 * Builds a perspective extension object in three steps: perspectiveRecord fills the settings,
 * perspectiveData lays them out as 26 bytes, and perspectiveObject wraps such bytes in an
 * extension block and a definition, ready for an object directory.
 */
#include "PerspWriter.h"

#include "PxtWriter.h"

PerspectiveRecord perspectiveRecord(int8_t effect, uint8_t direction, int32_t zoom, int16_t w,
                                    int16_t h, int32_t waves, int32_t offset, uint8_t side) {
    // Fields without a parameter, such as resample, keep the record's defaults.
    PerspectiveRecord r;
    r.width = w;
    r.height = h;
    r.effect = effect;
    r.direction = direction;
    r.zoom = zoom;
    r.waves = waves;
    r.offset = offset;
    r.perspectiveSide = side;
    return r;
}

std::vector<uint8_t> perspectiveData(const PerspectiveRecord& r) {
    ByteWriter w;
    w.zeros(4);
    w.i16(r.width);
    w.i16(r.height);
    w.u8(static_cast<uint8_t>(r.effect));
    w.u8(r.direction);
    w.zeros(2);
    w.i32(r.zoom);
    // The offset precedes the waves here, the reverse of perspectiveRecord's parameters.
    w.i32(r.offset);
    w.i32(r.waves);
    w.u8(r.perspectiveSide);
    w.u8(static_cast<uint8_t>(r.resample));
    return w.bytes;
}

objw::ObjectInfoRecord perspectiveObject(const std::vector<uint8_t>& data) {
    objw::ObjectCommonRecord oc;
    oc.oeFlags = 0x0204;  // sprites, and a sprite of its own: the object draws itself
    oc.flags2 = 0x0008;   // visible at start
    // As the definition's sole block it starts right after the header, at byte 62.
    oc.extension = objw::extensionBlock(1, 0, 0, data);
    objw::ObjectInfoRecord oi;
    oi.type = 32;
    oi.name = "Perspective";
    oi.definition = objw::objectCommon(oc);
    return oi;
}
