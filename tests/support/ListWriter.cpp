#include "ListWriter.h"

#include "PxtWriter.h"

std::vector<uint8_t> listData(const ListRecord& r, bool unicode) {
    ByteWriter w(unicode);
    w.i16(r.width);
    w.i16(r.height);
    if (unicode) {  // the LOGFONT record
        w.i32(r.fontHeight);
        w.zeros(12);  // width, escapement, orientation
        w.i32(r.fontWeight);
        w.zeros(8);  // italic, underline, strike-out, character set, precisions, quality, pitch
        w.fixedString(r.faceName, 32);
    } else {  // the short record, whose face name is 8-bit
        w.i16(r.fontHeight);
        w.zeros(6);
        w.i16(r.fontWeight);
        w.zeros(8);  // italic, underline, strike-out, five bytes unused
        ByteWriter face(false);
        face.fixedString(r.faceName, 32);
        w.raw(face.bytes);
    }
    w.colour(r.textRGB[0], r.textRGB[1], r.textRGB[2]);
    w.zeros(40 * (unicode ? 2 : 1) + 64);
    w.colour(r.backRGB[0], r.backRGB[1], r.backRGB[2]);
    w.i32(r.flags);
    w.i16(static_cast<int16_t>(r.lines.size()));
    w.i32(r.indexBase);
    w.zeros(12);
    for (const std::string& line : r.lines) w.string(line);
    return w.bytes;
}
