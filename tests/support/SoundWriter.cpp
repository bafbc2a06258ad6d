/*
 * Appends sound records to the caller's ByteWriter, back to back without padding.
 */
#include "SoundWriter.h"

#include "base/TextEncoding.h"

void writeSoundRecord(ByteWriter& w, const SoundRecord& record) {
    // UTF-16 units are the right count in 8-bit mode too, where fixedString() makes one byte from
    // each unit.
    size_t characters = text::utf16Length(record.name);
    w.i16(record.handle);
    w.i16(static_cast<int16_t>(characters));
    w.fixedString(record.name, characters);
    w.i32(record.duration);
    w.i32(static_cast<int32_t>(record.data.size()));
    w.raw(record.data);
}

void writeSoundBank(ByteWriter& w, int16_t handleCount, const std::vector<SoundRecord>& records) {
    w.i16(handleCount);
    w.i16(static_cast<int16_t>(records.size()));
    for (const SoundRecord& record : records) writeSoundRecord(w, record);
}
