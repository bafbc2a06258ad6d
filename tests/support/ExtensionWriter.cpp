/*
 * Serialises the extension list into one byte vector, building each record in its own buffer first
 * because its size is stored ahead of its fields.
 */
#include "ExtensionWriter.h"

#include "PxtWriter.h"

std::vector<uint8_t> writeExtensionList(const std::vector<ExtensionListRecord>& records,
                                        int16_t maxHandles, bool unicode) {
    ByteWriter w(unicode);
    w.i16(static_cast<int16_t>(records.size()));
    w.i16(maxHandles);
    for (const auto& r : records) {
        ByteWriter record(unicode);
        record.i16(r.handle);
        record.zeros(12);
        record.string(r.name);
        record.string(r.subType);
        record.zeros(r.extraBytes);
        // The size counts its own two bytes, so a record of 30 bytes is stored as 32.
        const auto size = static_cast<int16_t>(record.size() + 2);
        int16_t stored = r.sizeOverride ? r.sizeOverride : size;
        if (r.negativeSize) stored = static_cast<int16_t>(-stored);
        w.i16(stored);
        w.raw(record.bytes);
    }
    return w.bytes;
}
