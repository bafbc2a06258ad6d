/*
 * Serialises event programs from the inside out. ExpressionWriter collects tokens, the parameter
 * functions wrap them or plain values into ParamRecords, and condition() and action() gather those
 * into EventRecords. eventRecordBytes() and groupBytes() then add the sizes, and programBytes()
 * joins the groups for eventsChunk(). Token, parameter, event and group sizes are 16-bit and
 * include their own headers, so each piece must stay small enough to fit.
 */
#include "EventWriter.h"

#include <cstring>

#include "PxtWriter.h"

namespace {

constexpr int16_t SYSTEM = -1;

// Low byte first; the unsigned cast keeps the sign out of the shift. -2 becomes FE FF.
Bytes le16(int16_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8)};
}

}  // namespace

ExpressionWriter& ExpressionWriter::token(int32_t code, const Bytes& data) {
    ByteWriter w;
    w.i32(code);
    // The 6 is the code and this length word, so an integer token has length 10 and a real 14.
    w.i16(static_cast<int16_t>(6 + data.size()));
    w.raw(data);
    tokens.insert(tokens.end(), w.bytes.begin(), w.bytes.end());
    ++count;
    return *this;
}

ExpressionWriter& ExpressionWriter::integer(int32_t v) {
    ByteWriter w;
    w.i32(v);
    // Codes are packed as in object(), number above type: this is number 0 of type -1, a real is
    // number 23 and a text number 3.
    return token(0x0000FFFF, w.bytes);
}

ExpressionWriter& ExpressionWriter::real(double v) {
    Bytes data(8);
    std::memcpy(data.data(), &v, 8);
    return token(0x0017FFFF, data);
}

ExpressionWriter& ExpressionWriter::text(const std::string& utf8) {
    ByteWriter w(unicode);
    w.string(utf8);
    // A text that comes out as a single byte gets a zero after it, making two bytes, the size of
    // the data textIndex() writes.
    if (w.bytes.size() < 2) w.zeros(1);
    return token(0x0003FFFF, w.bytes);
}

ExpressionWriter& ExpressionWriter::textIndex(uint16_t index) {
    // Same code as text(); only the data differs, an index in place of the characters.
    return token(0x0003FFFF, le16(static_cast<int16_t>(index)));
}

ExpressionWriter& ExpressionWriter::object(int16_t type, int16_t number, int16_t oi) {
    Bytes data = le16(oi);
    Bytes list = le16(-1);
    data.insert(data.end(), list.begin(), list.end());
    return token(
        static_cast<int32_t>((static_cast<uint32_t>(number) << 16) | static_cast<uint16_t>(type)),
        data);
}

// The end token goes onto a copy, so more tokens can be added afterwards, and it is not included
// in count.
Bytes ExpressionWriter::bytes() const {
    Bytes out = tokens;
    ByteWriter w;
    w.i32(0);
    w.i16(6);
    out.insert(out.end(), w.bytes.begin(), w.bytes.end());
    return out;
}

Bytes paramBytes(const ParamRecord& p) {
    ByteWriter w;
    w.i16(static_cast<int16_t>(4 + p.data.size()));
    w.i16(p.code);
    w.raw(p.data);
    return w.bytes;
}

ParamRecord expressionParam(const ExpressionWriter& e, int16_t code, int16_t comparison) {
    // The comparison word comes before the first token.
    ParamRecord p{code, le16(comparison)};
    Bytes tokens = e.bytes();
    p.data.insert(p.data.end(), tokens.begin(), tokens.end());
    return p;
}

ParamRecord objectParam(int16_t oi, int16_t type) {
    ByteWriter w;
    w.i16(-1);
    w.i16(oi);
    w.i16(type);
    return {1, w.bytes};
}

ParamRecord zoneParam(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    ByteWriter w;
    for (int16_t v : {left, top, right, bottom}) w.i16(v);
    return {19, w.bytes};
}

ParamRecord timerParam(int32_t time, int32_t runWord) {
    ByteWriter w;
    w.i32(time);
    w.i32(runWord);
    return {2, w.bytes};
}

ParamRecord everyParam(int32_t interval, int32_t countdown) {
    ByteWriter w;
    w.i32(interval);
    w.i32(countdown);
    return {13, w.bytes};
}

ParamRecord positionParam(int16_t code, int16_t parentOi, int16_t parentType) {
    ByteWriter w;
    w.i16(parentOi);
    w.zeros(14);
    w.i16(parentType);
    w.i16(-1);                   // parent oiList
    // This makes the data 24 bytes for code 21 and 20 for other codes.
    if (code == 21) w.zeros(4);  // level-object handle and padding
    return {code, w.bytes};
}

ParamRecord sampleParam(int16_t code, int16_t handle, int16_t flags, const std::string& name) {
    ByteWriter w;
    w.i16(handle);
    w.i16(flags);
    w.string(name);
    return {code, w.bytes};
}

ParamRecord shortParam(int16_t code, int16_t value) {
    return {code, le16(value)};
}

ParamRecord childObjectsParam(const std::vector<int16_t>& ois) {
    ByteWriter w;
    w.i32(0);
    for (int16_t oi : ois) {
        w.i16(oi);
        w.i16(-1);
    }
    // A pair of -1 ends the list, so two objects give 4 + 8 + 4 = 16 bytes.
    w.i16(-1);
    w.i16(-1);
    return {69, w.bytes};
}

EventRecord condition(int16_t type, int16_t number, std::vector<ParamRecord> params, int16_t oi) {
    EventRecord r;
    r.type = type;
    r.number = number;
    r.oi = oi;
    r.params = std::move(params);
    return r;
}

EventRecord action(int16_t type, int16_t number, std::vector<ParamRecord> params, int16_t oi) {
    // Both kinds share one record; they differ only when eventRecordBytes() writes them.
    return condition(type, number, std::move(params), oi);
}

GroupRecord blockStart(uint16_t blockFlags) {
    GroupRecord g;
    g.conditions.push_back(
        condition(SYSTEM, -10, {shortParam(39, static_cast<int16_t>(blockFlags))}));
    return g;
}

GroupRecord blockEnd() {
    GroupRecord g;
    g.conditions.push_back(condition(SYSTEM, -11));
    return g;
}

Bytes eventRecordBytes(const EventRecord& r, bool isCondition) {
    ByteWriter w;
    w.i16(0);  // size, patched below
    w.i16(r.type);
    w.i16(r.number);
    w.i16(r.oi);
    w.i16(r.oiList);
    w.u8(r.flags);
    w.u8(r.flags2);
    // The count is one byte, so at most 255 parameters.
    w.u8(static_cast<uint8_t>(r.params.size()));
    w.u8(r.defType);
    // Only conditions carry the identifier, so their header is 16 bytes and an action's 14. A
    // condition with one shortParam() has size 22.
    if (isCondition) w.i16(r.identifier);
    for (const ParamRecord& p : r.params) {
        w.i16(static_cast<int16_t>(4 + p.data.size()));
        w.i16(p.code);
        w.raw(p.data);
    }
    Bytes size = le16(static_cast<int16_t>(w.bytes.size()));
    std::memcpy(w.bytes.data(), size.data(), 2);
    return w.bytes;
}

Bytes groupBytes(const GroupRecord& g) {
    ByteWriter w;
    w.i16(0);  // size, patched below
    w.u8(static_cast<uint8_t>(g.conditions.size()));
    w.u8(static_cast<uint8_t>(g.actions.size()));
    w.u16(g.flags);
    w.u16(0);
    w.u32(g.wordA);
    w.u32(g.wordB);
    for (const EventRecord& c : g.conditions) w.raw(eventRecordBytes(c, true));
    for (const EventRecord& a : g.actions) w.raw(eventRecordBytes(a, false));
    // Group sizes are stored negative. blockEnd() has a 16-byte group header and one 16-byte
    // condition, so it stores -32, bytes E0 FF.
    Bytes size = le16(static_cast<int16_t>(-static_cast<int32_t>(w.bytes.size())));
    std::memcpy(w.bytes.data(), size.data(), 2);
    return w.bytes;
}

// Groups are joined without a separator or end mark; their sizes are what tells them apart.
Bytes programBytes(const std::vector<GroupRecord>& groups) {
    Bytes out;
    for (const GroupRecord& g : groups) {
        Bytes b = groupBytes(g);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

Bytes eventsChunk(const std::vector<GroupRecord>& groups, const EventHeaderRecord& header,
                  int32_t options) {
    // The groups form the single program passed on.
    return eventsChunkData(header, {programBytes(groups)}, options);
}
