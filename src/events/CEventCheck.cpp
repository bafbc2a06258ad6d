/*
 * Walks the raw bytes of an event program from groups to records to parameters, and stops at the
 * first size, count, code or object handle that does not fit, describing it in the caller's
 * string. Each level tests a size against the bytes its parent has left before it passes the
 * resulting range down, so the deeper reads rely on the tests above them. Positions are byte
 * offsets from the program's start. The entry point stores that start, the end and the message
 * target, which the other methods use, so it has to run first.
 */
#include "events/CEventCheck.h"

#include <algorithm>
#include <cstdio>

#include "events/CEventProgram.h"
#include "events/RoutineTables.h"

namespace {

std::string hex(size_t offset) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%zx", offset);
    return text;
}

constexpr int BLOCK_START = -10;

}  // namespace

// Returns false in every case, so a caller can report and leave in one statement. The group index
// counts from 0, while the offset is that of the group, record, parameter or pair at fault.
bool CEventCheck::fail(size_t offset, const std::string& what) {
    *problem =
        "event group " + std::to_string(groupIndex) + " at offset " + hex(offset) + ": " + what;
    return false;
}

// On success problemOut is left as it was.
bool CEventCheck::check(std::span<uint8_t> bytes, size_t end, std::string& problemOut) {
    base = bytes.data();
    programEnd = end;
    problem = &problemOut;
    groupIndex = 0;
    size_t at = 0;
    for (;;) {
        // The end of the program at `end` is always readable; a group must stop before it.
        const int16_t size = tagEVG(base + at).evgSize();
        // A zero size ends the walk with success, even when it comes before programEnd.
        if (size == 0) return true;
        // Group sizes are stored negative: -40 gives a length of 40, and a positive size keeps
        // length 0 and is refused. As an accepted length is at least a header and at most
        // programEnd - at, the walk advances and that unsigned subtraction cannot wrap.
        const size_t length = size < 0 ? static_cast<size_t>(-static_cast<int32_t>(size)) : 0;
        if (size > 0 || length < static_cast<size_t>(tagEVG::HEADER_SIZE) ||
            length > programEnd - at)
            return fail(at, "group size " + std::to_string(size) + " does not fit");
        if (!checkGroup(at, at + length)) return false;
        at += length;
        ++groupIndex;
    }
}

bool CEventCheck::checkGroup(size_t at, size_t groupEnd) {
    tagEVG group(base + at);
    const int nCond = group.evgNCond();
    const int nAct = group.evgNAct();
    if (nCond < 1) return fail(at, "group without conditions");
    size_t record = at + tagEVG::HEADER_SIZE;
    // Conditions and actions form one run of records, told apart by index alone. With 2
    // conditions, record 2 in a message is the first action.
    for (int i = 0; i < nCond + nAct; ++i) {
        const bool condition = i < nCond;
        const size_t header =
            condition ? tagEVT::CONDITION_HEADER_SIZE : tagEVT::ACTION_HEADER_SIZE;
        if (groupEnd - record < header)
            return fail(record, "record " + std::to_string(i) + " past the group's end");
        const int16_t size = tagEVT(base + record).evtSize();
        // The signed comparison comes first: it refuses zero and negative sizes, which the cast to
        // size_t would turn into huge ones.
        if (size < static_cast<int16_t>(header) || static_cast<size_t>(size) > groupEnd - record)
            return fail(record, "record size " + std::to_string(size) + " does not fit");
        if (!checkRecord(record, record + static_cast<size_t>(size), condition)) return false;
        record += static_cast<size_t>(size);
    }
    return true;
}

bool CEventCheck::checkRecord(size_t at, size_t recordEnd, bool condition) {
    tagEVT record(base + at);
    const int type = record.evtType();
    const int number = record.evtNum();
    const bool known =
        condition ? hasConditionRoutine(type, number) : hasActionRoutine(type, number);
    if (!known)
        return fail(at, std::string(condition ? "condition" : "action") + " " +
                            std::to_string(number) + " of object type " + std::to_string(type) +
                            " has no routine");
    if (type >= objtype::ACTIVE && !checkObject(at, record.evtOi(), type)) return false;
    if (type == objtype::PLAYER && !isPlayer(record.evtOi()))
        return fail(at, "player " + std::to_string(record.evtOi()) + " is not 0 to 3");
    if (record.evtNParams() < 0) return fail(at, "negative parameter count");
    if (!checkParams(record, at, recordEnd)) return false;
    // A group-block start keeps its block flags in the data word of its first parameter.
    if (condition && type == objtype::SYSTEM && number == BLOCK_START) {
        // Runs after checkParams, which has shown that the first parameter's header lies inside
        // the record. The count is tested first, since without parameters there is no size to
        // read.
        if (record.evtNParams() < 1 || record.firstParam().evpSize() < eventParam::HEADER_SIZE + 2)
            return fail(at, "group-block start without its flags");
    }
    return true;
}

bool CEventCheck::checkParams(tagEVT record, size_t at, size_t recordEnd) {
    size_t param = static_cast<size_t>(record.firstParam().ptr - base);
    for (int i = 0; i < record.evtNParams(); ++i) {
        if (recordEnd - param < static_cast<size_t>(eventParam::HEADER_SIZE))
            return fail(param, "parameter " + std::to_string(i) + " past the record's end");
        eventParam p(base + param);
        if (p.evpSize() < eventParam::HEADER_SIZE ||
            static_cast<size_t>(p.evpSize()) > recordEnd - param)
            return fail(param, "parameter size " + std::to_string(p.evpSize()) + " does not fit");
        if (p.evpCode() < 1 || p.evpCode() > paramcode::LAST)
            return fail(param, "parameter code " + std::to_string(p.evpCode()));
        if (!checkParam(p, param, param + static_cast<size_t>(p.evpSize()))) return false;
        param += static_cast<size_t>(p.evpSize());
    }
    return true;
}

bool CEventCheck::checkParam(eventParam p, size_t at, size_t paramEnd) {
    const size_t data = static_cast<size_t>(p.evpSize() - eventParam::HEADER_SIZE);
    const int16_t code = p.evpCode();
    // The fewest data bytes, header excluded, that the code's fixed fields take up. An object
    // parameter needs 6 because its last word is read at data offset 4; codes not named here need
    // none.
    size_t needed = 0;
    if (code == paramcode::OBJECT)
        needed = 6;
    else if (code == paramcode::TIMER || code == paramcode::EVERY)
        needed = 8;
    else if (code == paramcode::CREATE)
        needed = 24;
    else if (paramcode::isPosition(code))
        needed = 20;
    else if (code == paramcode::RUNTIME_WORD || code == paramcode::SAMPLE ||
             code == paramcode::MUSIC)
        needed = 4;
    else if (code == paramcode::COLLISION_OPTION)
        needed = 2;
    else if (code == paramcode::CHILD_OBJECTS)
        needed = 4;
    else if (paramcode::isExpression(code))
        needed = 2 + tagEXP::HEADER_SIZE;
    // Has to precede the dataShort calls below, which read at fixed offsets.
    if (data < needed) return fail(at, "parameter of code " + std::to_string(code) + " too short");

    if (code == paramcode::OBJECT) return checkObject(at, p.dataShort(2), p.dataShort(4));
    if (paramcode::isPosition(code)) {
        const int16_t parent = p.dataShort(0);
        // A parent of -1 means the position refers to no object; otherwise the word at data offset
        // 16 is the type that object must have.
        return parent == -1 || checkObject(at, parent, p.dataShort(16));
    }
    if (code == paramcode::CHILD_OBJECTS) return checkChildObjects(p, at, paramEnd);
    if (paramcode::isExpression(code))
        return checkExpression(at + eventParam::HEADER_SIZE + 2, paramEnd);
    return true;
}

// From +4: pairs (oi, oiList) ended by an oi of -1.
bool CEventCheck::checkChildObjects(eventParam p, size_t at, size_t paramEnd) {
    // The end marker needs a full 4-byte pair too. With 12 data bytes there is room for one object
    // and the end; with 10, an object at 4 leaves 2 bytes and the list is refused.
    for (size_t pair = at + eventParam::HEADER_SIZE + 4; paramEnd - pair >= 4 && pair < paramEnd;
         pair += 4) {
        const int16_t oi = evbytes::get<int16_t>(base + pair);
        if (oi == -1) return true;
        if (!checkObject(pair, oi, -1)) return false;
    }
    return fail(at, "object list without its end");
}

// `type` -1: any object type.
bool CEventCheck::checkObject(size_t at, int16_t oi, int type) {
    // A negative handle is a qualifier and only has to be among the program's qualifiers; the
    // expected type is not compared for it.
    if (oi < 0) {
        const auto& q = program.qualifiers;
        if (std::none_of(q.begin(), q.end(),
                         [oi](const CLoadQualifiers& c) { return c.qOi == oi; }))
            return fail(at, "qualifier " + std::to_string(oi) + " is not in the header");
        return true;
    }
    // Without a lookup function, non-negative handles are accepted unchecked.
    if (!typeOf) return true;
    const std::optional<int16_t> actual = typeOf(oi);
    if (!actual) return fail(at, "no object info has handle " + std::to_string(oi));
    if (type != -1 && *actual != type)
        return fail(at, "object info " + std::to_string(oi) + " is of type " +
                            std::to_string(*actual) + ", not " + std::to_string(type));
    return true;
}
