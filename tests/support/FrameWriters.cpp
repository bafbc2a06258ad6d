/*
 * Turns plain records into the byte layouts of a frame's chunks. The functions fill a ByteWriter
 * and return bare chunk data; frameInnerChunks puts the headers in front, and frameChunkList
 * closes the list. List counts and data sizes are taken from the vectors passed in, so they agree
 * with what is written.
 */
#include "FrameWriters.h"

#include "PxtWriter.h"

Bytes frameInnerChunks(const std::vector<FrameChunk>& chunks) {
    ByteWriter w;
    for (const FrameChunk& c : chunks) {
        w.i16(c.id);
        w.i16(0);
        // The size leaves out the 8 header bytes: 16 bytes of data take up 24 but are stored as
        // 16.
        w.i32(static_cast<int32_t>(c.data.size()));
        w.raw(c.data);
    }
    return w.bytes;
}

Bytes frameChunkList(const std::vector<FrameChunk>& chunks) {
    ByteWriter w;
    w.raw(frameInnerChunks(chunks));
    // The end marker has the shape of an ordinary chunk header with a data size of 0.
    w.i16(0x7F7F);
    w.i16(0);
    w.i32(0);
    return w.bytes;
}

Bytes frameHeaderData(int32_t width, int32_t height, int32_t background, uint32_t flags) {
    ByteWriter w;
    w.i32(width);
    w.i32(height);
    w.i32(background);
    w.u32(flags);
    return w.bytes;
}

Bytes virtualRectData(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    ByteWriter w;
    for (int32_t v : {left, top, right, bottom}) w.i32(v);
    return w.bytes;
}

Bytes layersData(const std::vector<LayerRecord>& layers, bool unicode) {
    ByteWriter w(unicode);
    w.i32(static_cast<int32_t>(layers.size()));
    for (const LayerRecord& l : layers) {
        w.u32(l.options);
        w.i32(l.xCoef);
        w.i32(l.yCoef);
        w.i32(l.nBkdLOs);
        w.i32(l.nFirstLOIndex);
        w.string(l.name);
    }
    return w.bytes;
}

Bytes layerEffectsData(const std::vector<LayerEffectRecord>& effects) {
    ByteWriter w;
    // Offsets count from the start of the entries, and the values begin right after them. Two
    // effects with 3 and 1 values get offsets 40 and 52.
    int32_t valuesAt = static_cast<int32_t>(effects.size() * 20);
    for (const LayerEffectRecord& e : effects) {
        w.u32(e.effect);
        w.u32(e.effectParam);
        w.i32(e.effectIndex);
        w.i32(static_cast<int32_t>(e.values.size()));
        w.i32(valuesAt);
        valuesAt += static_cast<int32_t>(e.values.size() * 4);
    }
    // The values must follow in the same order as the entries, since the offsets were handed out
    // in that order.
    for (const LayerEffectRecord& e : effects)
        for (int32_t v : e.values) w.i32(v);
    return w.bytes;
}

Bytes frameEffectData(uint32_t effect, uint32_t effectParam, int32_t effectIndex,
                      const std::vector<int32_t>& values) {
    ByteWriter w;
    w.u32(effect);
    w.u32(effectParam);
    w.i32(effectIndex);
    w.i32(static_cast<int32_t>(values.size()));
    for (int32_t v : values) w.i32(v);
    return w.bytes;
}

Bytes levelObjectsData(const std::vector<LevelObjectRecord>& objects) {
    ByteWriter w;
    w.i32(static_cast<int32_t>(objects.size()));
    for (const LevelObjectRecord& o : objects) {
        w.i16(o.handle);
        w.i16(o.oiHandle);
        w.i32(o.x);
        w.i32(o.y);
        w.i16(o.parentType);
        w.i16(o.value);
        w.i16(o.layer);
        // Pads the record to 20 bytes.
        w.zeros(2);
    }
    return w.bytes;
}

Bytes eventTag(const char (&tag)[5]) {
    // The array type admits only literals of four characters, and the closing zero is not copied.
    return Bytes(tag, tag + 4);
}

Bytes eventHeaderData(const EventHeaderRecord& header) {
    ByteWriter w;
    w.raw(eventTag("ER>>"));
    w.i16(header.maxObjects);
    w.i16(header.maxOi);
    w.i16(header.nPlayers);
    for (int16_t n : header.nConditions) w.i16(n);
    w.i16(static_cast<int16_t>(header.qualifiers.size()));
    for (auto [oi, type] : header.qualifiers) {
        w.i16(oi);
        w.i16(type);
    }
    return w.bytes;
}

Bytes eventsChunkData(const EventHeaderRecord& header, const std::vector<Bytes>& blocks,
                      int32_t options) {
    ByteWriter w;
    w.raw(eventHeaderData(header));
    // A negative value leaves the section out; 0 is still written.
    if (options >= 0) {
        w.raw(eventTag("ERop"));
        w.i32(options);
    }
    int32_t total = 0;
    // The total covers the blocks' data without the tag and size ahead of each: blocks of 10 and
    // 20 bytes give 30.
    for (const Bytes& b : blocks) total += static_cast<int32_t>(b.size());
    w.raw(eventTag("ERes"));
    w.i32(total);
    for (const Bytes& b : blocks) {
        w.raw(eventTag("ERev"));
        w.i32(static_cast<int32_t>(b.size()));
        w.raw(b);
    }
    w.raw(eventTag("<<ER"));
    return w.bytes;
}

Bytes transitionData(const TransitionRecord& record, bool unicode) {
    ByteWriter w(unicode);
    w.i32(0);
    w.i32(record.id);
    w.i32(record.duration);
    w.i32(record.flags);
    w.colour(record.red, record.green, record.blue);
    // Both offsets count from the start of the record and are patched once the position is known.
    // The name lands at 28, the parameters at 28 plus the length of the name as stored.
    const size_t offsets = w.size();
    w.i32(0);  // name offset
    w.i32(0);  // parameter offset
    w.patchI32(offsets, static_cast<int32_t>(w.size()));
    w.string(record.name);
    w.patchI32(offsets + 4, static_cast<int32_t>(w.size()));
    w.raw(record.parameters);
    return w.bytes;
}
