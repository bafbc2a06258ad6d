/*
 * Lays out a ClockRecord as the clock extension's creation data, field by field in a fixed order
 * with zeros for the parts the record doesn't model, so that moving or resizing one write shifts
 * all that follow.
 */
#include "ClockWriter.h"

#include "PxtWriter.h"

std::vector<uint8_t> clockData(const ClockRecord& r, bool unicode) {
    ByteWriter w(unicode);
    // Scales the two blank 40-character text fields: 40 bytes each, or 80 in Unicode.
    const size_t chars = unicode ? 2 : 1;
    w.i16(r.width);
    w.i16(r.height);
    w.zeros(64);
    for (int16_t v : {r.type, r.clockMode, r.border, r.hourLines, r.markerType}) w.i16(v);
    // The LOGFONT record.
    w.i32(r.fontHeight);
    w.zeros(12);  // width, escapement, orientation
    w.i32(r.fontWeight);
    w.zeros(8);  // italic, underline, strike-out, character set, precisions, quality, pitch
    w.fixedString(r.faceName, 32);
    w.colour(r.textRGB[0], r.textRGB[1], r.textRGB[2]);
    w.zeros(40 * chars);
    w.i16(r.secondsHand);
    w.colour(r.secondsRGB[0], r.secondsRGB[1], r.secondsRGB[2]);
    w.i16(r.minutesHand);
    w.colour(r.minutesRGB[0], r.minutesRGB[1], r.minutesRGB[2]);
    w.i16(r.hoursHand);
    w.colour(r.hoursRGB[0], r.hoursRGB[1], r.hoursRGB[2]);
    for (int16_t v : {r.digitalType, r.calendarType, r.calendarFormat}) w.i16(v);
    w.zeros(40 * chars);
    for (int16_t v : r.countdown) w.i16(v);
    w.i16(r.marginWidth);
    w.i16(r.marginHeight);
    return w.bytes;
}
