/*
 * Turns plain records into the byte layouts of an object-info directory, working from the inside
 * out. Movement, animation, value and similar blocks are built first, objectCommon gathers them
 * behind one header, and its result becomes the definition that objectInfoRun wraps in chunks and
 * objectDirectory joins. Where a position depends on what precedes it, zeros are reserved and
 * patched once the data is placed. Such offsets count from the start of their own structure, so
 * finished bytes can be embedded elsewhere unchanged.
 */
#include "ObjectWriters.h"

#include "PxtWriter.h"

namespace objw {

namespace {

void append(ByteWriter& w, const Bytes& bytes) {
    w.raw(bytes);
}

// Ten fixed bytes come first, then a tail chosen by shape and fill type. Shape 1 is tested first,
// so it takes line flags whatever its fill type. Fill type 3 adds an image for a quick backdrop
// but nothing for a counter, whose shape then ends after the ten bytes.
void writeShape(ByteWriter& w, const ShapeRecord& s, bool quickBackdrop) {
    w.i16(s.borderSize);
    w.i32(s.borderColor);
    w.i16(s.shape);
    w.i16(s.fillType);
    if (s.shape == 1) {
        w.i16(s.lineFlags);
    } else if (quickBackdrop && s.fillType == 3) {
        w.i16(s.image);
    } else if (s.fillType == 2) {
        w.i32(s.color1);
        w.i32(s.color2);
        w.i32(s.gradientFlags);
    } else if (s.fillType == 1) {
        w.i32(s.color1);
    }
}

// The start shared by both backdrop records.
void writeBackdropHead(ByteWriter& w, int16_t obstacleType, int16_t colMode, int32_t cx,
                       int32_t cy) {
    // The head is 16 bytes long, so a backdrop's image or a quick backdrop's shape starts at byte
    // 16.
    w.zeros(4);
    w.i16(obstacleType);
    w.i16(colMode);
    w.i32(cx);
    w.i32(cy);
}

}  // namespace

// The size counts the data without the 8 bytes of id, flags and size, so empty data gives an
// 8-byte chunk of size 0.
Bytes chunk(int16_t id, const Bytes& data) {
    ByteWriter w;
    w.i16(id);
    w.i16(0);
    w.i32(static_cast<int32_t>(data.size()));
    append(w, data);
    return w.bytes;
}

Bytes objectInfoHeader(const ObjectInfoRecord& oi) {
    ByteWriter w;
    w.i16(oi.handle);
    w.i16(oi.type);
    w.u16(oi.flags);
    w.zeros(2);
    w.i32(oi.inkEffect);
    w.i32(oi.inkEffectParam);
    return w.bytes;
}

Bytes effectData(const EffectRecord& effect) {
    ByteWriter w;
    w.i32(effect.index);
    w.i32(static_cast<int32_t>(effect.values.size()));
    for (int32_t v : effect.values) w.i32(v);
    return w.bytes;
}

Bytes objectInfoRun(const ObjectInfoRecord& oi, bool unicode) {
    ByteWriter w(unicode);
    append(w, chunk(kHeaderChunk, objectInfoHeader(oi)));
    if (!oi.name.empty()) {
        // The name needs a writer of its own because chunk must know the encoded length before it
        // writes the size.
        ByteWriter name(unicode);
        name.string(oi.name);
        append(w, chunk(kNameChunk, name.bytes));
    }
    if (oi.effect) append(w, chunk(kEffectChunk, effectData(*oi.effect)));
    if (oi.definition) append(w, chunk(kDefinitionChunk, *oi.definition));
    // Written even when the optional chunks are left out, since this marks where the run ends and
    // the next begins.
    append(w, chunk(kLastChunk, {}));
    return w.bytes;
}

Bytes objectDirectory(const std::vector<Bytes>& runs) {
    ByteWriter w;
    w.i32(static_cast<int32_t>(runs.size()));
    for (const Bytes& run : runs) append(w, run);
    return w.bytes;
}

// The order of the place calls decides the layout: with 50 bytes of movements followed by values,
// movements get offset 62 and values get 112.
Bytes objectCommon(const ObjectCommonRecord& oc) {
    constexpr size_t headerSize = 62;
    ByteWriter w;
    w.zeros(headerSize);
    // Blocks follow the header; each offset is patched once its block is placed.
    auto place = [&](const Bytes& block, size_t at, bool wide) {
        // The zero already in the header then stands for an absent block; no placed block can have
        // it, as the first starts at byte 62.
        if (block.empty()) return;
        const auto offset = static_cast<int32_t>(w.size());
        // Only the fade offsets are 32-bit. The own data comes after the fades yet has a 16-bit
        // offset, so everything before it must stay small enough for that field.
        if (wide)
            patch32(w.bytes, at, offset);
        else
            patch16(w.bytes, at, static_cast<int16_t>(offset));
        append(w, block);
    };
    place(oc.movements, ocOffset::movements, false);
    place(oc.values, ocOffset::values, false);
    place(oc.strings, ocOffset::strings, false);
    place(oc.animations, ocOffset::animations, false);
    place(oc.counter, ocOffset::counter, false);
    place(oc.extension, ocOffset::extension, false);
    place(oc.fadeIn, ocOffset::fadeIn, true);
    place(oc.fadeOut, ocOffset::fadeOut, true);
    place(oc.ownData, ocOffset::ownData, false);
    patch32(w.bytes, 16, static_cast<int32_t>(oc.oeFlags));
    for (size_t i = 0; i < oc.qualifiers.size(); ++i)
        patch16(w.bytes, 20 + 2 * i, oc.qualifiers[i]);
    patch16(w.bytes, 42, static_cast<int16_t>(oc.flags2));
    patch16(w.bytes, 44, static_cast<int16_t>(oc.oePrefs));
    patch32(w.bytes, 46, static_cast<int32_t>(oc.identifier));
    patch32(w.bytes, 50, oc.backColor);
    return w.bytes;
}

Bytes backdrop(const BackdropRecord& b) {
    ByteWriter w;
    writeBackdropHead(w, b.obstacleType, b.colMode, b.cx, b.cy);
    w.i16(b.image);
    return w.bytes;
}

Bytes quickBackdrop(const QuickBackdropRecord& q) {
    ByteWriter w;
    writeBackdropHead(w, q.obstacleType, q.colMode, q.cx, q.cy);
    writeShape(w, q.shape, true);
    return w.bytes;
}

Bytes counterRecord(int32_t init, int32_t mini, int32_t maxi) {
    ByteWriter w;
    w.zeros(2);
    w.i32(init);
    w.i32(mini);
    w.i32(maxi);
    return w.bytes;
}

Bytes countersRecord(const CountersRecord& c) {
    ByteWriter w;
    w.zeros(4);
    w.i32(c.cx);
    w.i32(c.cy);
    w.i16(c.player);
    w.i16(c.displayType);
    w.i16(c.displayFlags);
    w.i16(c.font);
    // The display type decides the tail: a shape, or a count with its frames. Other types, such as
    // 0, end after the font at 20 bytes.
    if (c.displayType == 2 || c.displayType == 3 || c.displayType == 5) {
        writeShape(w, c.shape, false);
    } else if (c.displayType == 1 || c.displayType == 4) {
        w.i16(static_cast<int16_t>(c.frames.size()));
        for (int16_t f : c.frames) w.i16(f);
    }
    return w.bytes;
}

Bytes textsRecord(int32_t cx, int32_t cy, const std::vector<TextRecord>& texts, bool unicode) {
    ByteWriter w(unicode);
    w.zeros(4);
    w.i32(cx);
    w.i32(cy);
    w.i32(static_cast<int32_t>(texts.size()));
    const size_t table = w.size();
    w.zeros(4 * texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        // The offset counts from the record's start and is taken before the text is written. With
        // two texts the table fills bytes 16 to 23, so the first offset is 24.
        patch32(w.bytes, table + 4 * i, static_cast<int32_t>(w.size()));
        w.i16(texts[i].font);
        w.i16(texts[i].flags);
        w.i32(texts[i].color);
        w.string(texts[i].text);
    }
    return w.bytes;
}

Bytes subApplicationRecord(int32_t cx, int32_t cy, int16_t version, int16_t startFrame,
                           int32_t options) {
    ByteWriter w;
    w.zeros(4);
    w.i32(cx);
    w.i32(cy);
    w.i16(version);
    w.i16(startFrame);
    w.i32(options);
    return w.bytes;
}

Bytes extensionBlock(int32_t version, int32_t id, int32_t privateWord, const Bytes& data) {
    ByteWriter w;
    // Unlike a chunk's size, this one includes the block's own five 32-bit fields: 6 bytes of data
    // give 26.
    w.i32(static_cast<int32_t>(20 + data.size()));
    w.zeros(4);
    w.i32(version);
    w.i32(id);
    w.i32(privateWord);
    append(w, data);
    return w.bytes;
}

Bytes valuesRecord(const std::vector<int32_t>& values, std::optional<int32_t> flags) {
    ByteWriter w;
    w.i16(static_cast<int16_t>(values.size()));
    for (int32_t v : values) w.i32(v);
    // Unset flags add no bytes at all, which differs from flags of 0.
    if (flags) w.i32(*flags);
    return w.bytes;
}

Bytes stringsRecord(const std::vector<std::string>& strings, bool unicode) {
    ByteWriter w(unicode);
    w.i16(static_cast<int16_t>(strings.size()));
    for (const std::string& s : strings) w.string(s);
    return w.bytes;
}

// A count, a directory of 16-byte entries, the movements, then the module names. For two movements
// the directory ends at byte 36, where the first movement starts; with 8 bytes of type data its
// size is 20 and the second starts at 56.
Bytes movementBlock(const std::vector<MovementRecord>& movements, bool unicode) {
    ByteWriter w(unicode);
    w.i32(static_cast<int32_t>(movements.size()));
    const size_t directory = w.size();
    w.zeros(16 * movements.size());
    for (size_t i = 0; i < movements.size(); ++i) {
        const MovementRecord& m = movements[i];
        const size_t entry = directory + 16 * i;
        patch32(w.bytes, entry + 4, m.moduleId);
        patch32(w.bytes, entry + 8, static_cast<int32_t>(w.size()));
        // The 12 covers the fixed fields from control to dirAtStart and must change with them.
        patch32(w.bytes, entry + 12, static_cast<int32_t>(12 + m.typeData.size()));
        w.i16(m.control);
        w.i16(m.type);
        w.u8(m.moveAtStart);
        w.u8(m.opt);
        w.zeros(2);
        w.u32(m.dirAtStart);
        append(w, m.typeData);
    }
    // Names wait until every movement is written, so they never fall inside the sizes stored
    // above. Other types keep a name offset of 0.
    for (size_t i = 0; i < movements.size(); ++i) {
        if (movements[i].type != 14) continue;
        patch32(w.bytes, directory + 16 * i, static_cast<int32_t>(w.size()));
        w.string(movements[i].moduleName);
    }
    return w.bytes;
}

Bytes shortFields(const std::vector<int16_t>& fields) {
    ByteWriter w;
    for (int16_t f : fields) w.i16(f);
    return w.bytes;
}

Bytes genericData(int16_t speed, int16_t acc, int16_t dec, int16_t bounce, uint32_t dirs) {
    ByteWriter w;
    w.i16(speed);
    w.i16(acc);
    w.i16(dec);
    w.i16(bounce);
    w.u32(dirs);
    return w.bytes;
}

Bytes pathData(int16_t minSpeed, int16_t maxSpeed, uint8_t loop, uint8_t repos, uint8_t reverse,
               const std::vector<PathStepRecord>& steps, bool unicode) {
    ByteWriter w(unicode);
    w.i16(static_cast<int16_t>(steps.size()));
    w.i16(minSpeed);
    w.i16(maxSpeed);
    w.u8(loop);
    w.u8(repos);
    w.u8(reverse);
    w.u8(0);
    for (const PathStepRecord& s : steps) {
        const size_t start = w.size();
        w.u8(0);
        w.u8(0);  // distance to the next step, patched below
        w.u8(s.speed);
        w.u8(s.dir);
        for (int16_t v : {s.dx, s.dy, s.cosinus, s.sinus, s.length, s.pause}) w.i16(v);
        w.string(s.name);
        w.zeros(s.gap);
        // The distance runs from the step's first byte and includes the name and the gap, so a
        // reader following it skips the gap. It is a single byte: the 16 fixed bytes, name and gap
        // together must not exceed 255.
        w.bytes[start + 1] = static_cast<uint8_t>(w.size() - start);
    }
    return w.bytes;
}

Bytes moduleData(const Bytes& data) {
    ByteWriter w;
    w.zeros(14);
    append(w, data);
    return w.bytes;
}

// Animation numbers must lie from 0 to slots - 1 and directions from 0 to 31, because the patches
// below index their tables unchecked. Slots without an animation keep offset 0.
Bytes animationBlock(int16_t slots, const std::map<int, AnimRecord>& animations) {
    ByteWriter w;
    w.zeros(2);
    w.i16(slots);
    const size_t table = w.size();
    w.zeros(2 * static_cast<size_t>(slots > 0 ? slots : 0));
    for (const auto& [number, anim] : animations) {
        const size_t start = w.size();
        patch16(w.bytes, table + 2 * static_cast<size_t>(number), static_cast<int16_t>(start));
        // Room for 32 direction offsets of 16 bits; a direction missing from the map keeps 0.
        w.zeros(64);
        for (const auto& [d, dir] : anim) {
            // Direction offsets count from their animation, not from the block. With two slots,
            // the first animation starts at byte 8 and its first direction has offset 64, which is
            // byte 72 of the block.
            patch16(w.bytes, start + 2 * static_cast<size_t>(d),
                    static_cast<int16_t>(w.size() - start));
            w.u8(dir.minSpeed);
            w.u8(dir.maxSpeed);
            w.i16(dir.repeat);
            w.i16(dir.repeatFrame);
            w.i16(static_cast<int16_t>(dir.frames.size()));
            for (int16_t f : dir.frames) w.i16(f);
        }
    }
    return w.bytes;
}

// Stores the low byte first and overwrites in place: both bytes must already exist, as the vector
// is neither checked nor grown.
void patch16(Bytes& bytes, size_t at, int16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
}

void patch32(Bytes& bytes, size_t at, int32_t value) {
    // Low byte first again, so 62 becomes 3E 00 00 00. Shifting the value as unsigned keeps
    // negative numbers well defined.
    for (int k = 0; k < 4; ++k)
        bytes[at + k] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * k));
}

}  // namespace objw
