#pragma once
// Views of the packed little-endian records of a loaded event program: groups (`tagEVG`),
// conditions and actions (`tagEVT`), their parameters (`eventParam`) and expression tokens
// (`tagEXP`). A view is a pointer into the program buffer; every field is read and written at
// its byte offset with memcpy, so the records are never cast to structs and need no alignment.
// Views do no bounds checks: the program is checked once after loading (CEventCheck).

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

static_assert(std::endian::native == std::endian::little,
              "event records are read in place as little-endian");

namespace evbytes {

template <class T>
inline T get(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
inline void put(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

}  // namespace evbytes

// An event code or token code: (number << 16) | (object type & 0xFFFF).
constexpr int32_t eventCode(int type, int number) {
    return static_cast<int32_t>((static_cast<uint32_t>(number) << 16) |
                                (static_cast<uint32_t>(type) & 0xFFFFu));
}
constexpr int16_t codeType(int32_t code) {
    return static_cast<int16_t>(static_cast<uint32_t>(code) & 0xFFFFu);
}
constexpr int16_t codeNumber(int32_t code) {
    return static_cast<int16_t>(static_cast<uint32_t>(code) >> 16);
}

// Object types of the event engine.
namespace objtype {
constexpr int PLAYER = -7;
constexpr int KEYBOARD = -6;
constexpr int CREATE = -5;
constexpr int TIMER = -4;
constexpr int STORYBOARD = -3;
constexpr int SOUND = -2;
constexpr int SYSTEM = -1;
constexpr int OPERATORS = 0;  // in expression tokens
constexpr int ACTIVE = 2;
constexpr int TEXT = 3;
constexpr int QUESTION = 4;
constexpr int SCORE = 5;
constexpr int LIVES = 6;
constexpr int COUNTER = 7;
constexpr int SUBAPP = 9;
constexpr int FIRST_EXTENSION = 32;
constexpr int LAST = 127;
constexpr int FIRST = -7;
constexpr int COUNT = LAST - FIRST + 1;  // 135
}  // namespace objtype

// Group flags.
namespace evgflags {
constexpr uint16_t ONCE = 0x0001;
constexpr uint16_t NOTALWAYS = 0x0002;
constexpr uint16_t REPEAT = 0x0004;
constexpr uint16_t NOMORE = 0x0008;
constexpr uint16_t SHUFFLE = 0x0010;
constexpr uint16_t HASCHILDREN = 0x0040;
constexpr uint16_t STOPINGROUP = 0x0080;
constexpr uint16_t ORINGROUP = 0x0400;
constexpr uint16_t STOPS = 0x0800;
constexpr uint16_t ORLOGICAL = 0x1000;
constexpr uint16_t INACTIVE = 0x4000;
constexpr uint16_t ISCHILD = 0x8000;
}  // namespace evgflags

// Parameter codes the engine itself reads or rewrites.
namespace paramcode {
constexpr int16_t OBJECT = 1;
constexpr int16_t TIMER = 2;
constexpr int16_t SAMPLE = 6;
constexpr int16_t POSITION = 9;
constexpr int16_t EVERY = 13;
constexpr int16_t EXPRESSION = 15;
constexpr int16_t SHOOT = 16;
constexpr int16_t CREATE = 21;
constexpr int16_t RUNTIME_WORD = 25;
constexpr int16_t MUSIC = 35;
constexpr int16_t COLLISION_OPTION = 43;
constexpr int16_t CHILD_OBJECTS = 69;
// Codes 18 also carries a position block.
constexpr int16_t POSITION2 = 18;
// The largest parameter code an event program may carry.
constexpr int16_t LAST = 127;
// The parameters that hold a comparison code and an expression.
constexpr bool isExpression(int16_t code) {
    switch (code) {
        case 15:
        case 22:
        case 23:
        case 27:
        case 28:
        case 45:
        case 46:
        case 52:
        case 53:
        case 54:
        case 59:
        case 62:
            return true;
        default:
            return false;
    }
}
// The parameters that hold a position block; 16 and 17 are shoot parameters (a position block,
// then the projectile's creation data).
constexpr bool isPosition(int16_t code) {
    return code == 9 || code == 16 || code == 17 || code == 18 || code == 21;
}
}  // namespace paramcode

// Token codes the evaluator and the check know.
namespace expcode {
constexpr int32_t END = 0;
constexpr int32_t FIRST_OPERATOR = 0x00000001;
constexpr int32_t LAST_OPERATOR = 0x0013FFFF;
constexpr int32_t MINUS = 0x00040000;  // also the unary minus in operand position
constexpr int32_t LONG_CONST = eventCode(objtype::SYSTEM, 0);
constexpr int32_t STRING_CONST = eventCode(objtype::SYSTEM, 3);
constexpr int32_t DOUBLE_CONST = eventCode(objtype::SYSTEM, 23);
constexpr int32_t PARENTHESIS = eventCode(objtype::SYSTEM, -1);
constexpr bool isOperator(int32_t code) {
    return code >= FIRST_OPERATOR && code <= LAST_OPERATOR;
}
// The operator codes that have a routine (code >> 17 from 1 to 9). The evaluator takes only these
// as operators; a code below them in a well-formed program is never met where an operator is.
constexpr int32_t FIRST_BINARY = 0x00020000;
constexpr bool isBinaryOperator(int32_t code) {
    return code >= FIRST_BINARY && code <= LAST_OPERATOR;
}
}  // namespace expcode

class tagEVT;
class eventParam;
class tagEXP;

// An event group: a 16-byte header, its conditions, then its actions.
class tagEVG {
  public:
    static constexpr int HEADER_SIZE = 16;
    explicit tagEVG(uint8_t* p) : ptr(p) {}

    // Stored negative: the next group starts at this address minus the size; 0 ends the program.
    int16_t evgSize() const { return evbytes::get<int16_t>(ptr); }
    uint8_t evgNCond() const { return ptr[2]; }
    uint8_t evgNAct() const { return ptr[3]; }
    uint16_t evgFlags() const { return evbytes::get<uint16_t>(ptr + 4); }
    void setEvgFlags(uint16_t f) { evbytes::put(ptr + 4, f); }
    // Run-time word A: loop count, or the restriction interval in 1/100 s.
    uint32_t evgWordA() const { return evbytes::get<uint32_t>(ptr + 8); }
    void setEvgWordA(uint32_t v) { evbytes::put(ptr + 8, v); }
    // Run-time word B: remaining repeat count, or the time actions are allowed again.
    uint32_t evgWordB() const { return evbytes::get<uint32_t>(ptr + 12); }
    void setEvgWordB(uint32_t v) { evbytes::put(ptr + 12, v); }

    bool isEnd() const { return evgSize() == 0; }
    tagEVG next() const { return tagEVG(ptr - evgSize()); }
    inline tagEVT firstCondition() const;

    uint8_t* ptr;
};

// A condition (negative code) or an action; the parameters follow the header.
class tagEVT {
  public:
    static constexpr int CONDITION_HEADER_SIZE = 16;
    static constexpr int ACTION_HEADER_SIZE = 14;
    // Condition flags (evtFlags).
    static constexpr uint8_t EVFLAGS_ALWAYS = 0x20;
    static constexpr uint8_t EVFLAGS_DONE = 0x02;
    static constexpr uint8_t EVFLAGS_RUNTIME_MASK = 0x3D;  // kept by preparation
    // Action flags (evtFlags).
    static constexpr uint8_t ACTFLAGS_REPEAT = 0x01;
    static constexpr uint8_t ACTFLAGS_SKIP = 0x08;
    static constexpr uint8_t ACTFLAGS_NOOBJECT = 0x10;
    static constexpr uint8_t ACTFLAGS_BAD = 0x80;
    static constexpr uint8_t ACTFLAGS_RUNTIME_MASK = 0xEE;
    // Second flags (evtFlags2).
    static constexpr uint8_t EVFLAG2_NOT = 0x01;
    static constexpr uint8_t EVFLAG2_NOTABLE = 0x20;

    explicit tagEVT(uint8_t* p) : ptr(p) {}

    int16_t evtSize() const { return evbytes::get<int16_t>(ptr); }
    int32_t evtCode() const { return evbytes::get<int32_t>(ptr + 2); }
    void setEvtCode(int32_t c) { evbytes::put(ptr + 2, c); }
    int16_t evtType() const { return evbytes::get<int16_t>(ptr + 2); }
    int16_t evtNum() const { return evbytes::get<int16_t>(ptr + 4); }
    int16_t evtOi() const { return evbytes::get<int16_t>(ptr + 6); }
    int16_t evtOiList() const { return evbytes::get<int16_t>(ptr + 8); }
    void setEvtOiList(int16_t v) { evbytes::put(ptr + 8, v); }
    uint8_t evtFlags() const { return ptr[10]; }
    void setEvtFlags(uint8_t f) { ptr[10] = f; }
    uint8_t evtFlags2() const { return ptr[11]; }
    void setEvtFlags2(uint8_t f) { ptr[11] = f; }
    int8_t evtNParams() const { return static_cast<int8_t>(ptr[12]); }
    // Byte 13, the default type, is not read.
    // Conditions only.
    int16_t evtIdentifier() const { return evbytes::get<int16_t>(ptr + 14); }

    bool isCondition() const { return evtCode() < 0; }
    bool isNot() const { return (evtFlags2() & EVFLAG2_NOT) != 0; }
    tagEVT next() const { return tagEVT(ptr + evtSize()); }
    inline eventParam firstParam() const;

    uint8_t* ptr;
};

// A parameter of a condition or action: size, code, then the data.
class eventParam {
  public:
    static constexpr int HEADER_SIZE = 4;
    explicit eventParam(uint8_t* p) : ptr(p) {}

    int16_t evpSize() const { return evbytes::get<int16_t>(ptr); }
    int16_t evpCode() const { return evbytes::get<int16_t>(ptr + 2); }
    uint8_t* data() const { return ptr + HEADER_SIZE; }
    int16_t dataShort(int off) const { return evbytes::get<int16_t>(data() + off); }
    void setDataShort(int off, int16_t v) { evbytes::put(data() + off, v); }
    int32_t dataInt(int off) const { return evbytes::get<int32_t>(data() + off); }
    void setDataInt(int off, int32_t v) { evbytes::put(data() + off, v); }
    eventParam next() const { return eventParam(ptr + evpSize()); }
    // Expression parameters: the comparison code, then the first token.
    int16_t comparison() const { return dataShort(0); }
    inline tagEXP firstToken() const;

    uint8_t* ptr;
};

// A token of an expression: code, size, then the data.
class tagEXP {
  public:
    static constexpr int HEADER_SIZE = 6;
    explicit tagEXP(uint8_t* p) : ptr(p) {}

    int32_t expCode() const { return evbytes::get<int32_t>(ptr); }
    int16_t expType() const { return evbytes::get<int16_t>(ptr); }
    int16_t expNum() const { return evbytes::get<int16_t>(ptr + 2); }
    int16_t expSize() const { return evbytes::get<int16_t>(ptr + 4); }
    uint8_t* data() const { return ptr + HEADER_SIZE; }
    // Object tokens.
    int16_t expOi() const { return evbytes::get<int16_t>(ptr + 6); }
    int16_t expOiList() const { return evbytes::get<int16_t>(ptr + 8); }
    void setExpOiList(int16_t v) { evbytes::put(ptr + 8, v); }
    // Constants.
    int32_t expLong() const { return evbytes::get<int32_t>(ptr + 6); }
    double expDouble() const { return evbytes::get<double>(ptr + 6); }
    int16_t expShort(int off) const { return evbytes::get<int16_t>(ptr + off); }
    void setExpShort(int off, int16_t v) { evbytes::put(ptr + off, v); }

    bool isEnd() const { return expCode() == expcode::END; }
    tagEXP next() const { return tagEXP(ptr + expSize()); }

    uint8_t* ptr;
};

inline tagEVT tagEVG::firstCondition() const {
    return tagEVT(ptr + HEADER_SIZE);
}
inline eventParam tagEVT::firstParam() const {
    return eventParam(ptr + (isCondition() ? CONDITION_HEADER_SIZE : ACTION_HEADER_SIZE));
}
inline tagEXP eventParam::firstToken() const {
    return tagEXP(data() + 2);
}

// The n-th parameter of a record (from 0), when the record has it and its data holds at least
// dataBytes bytes. The program check verifies each parameter, not which ones a routine reads.
inline std::optional<eventParam> findParam(tagEVT record, int n, int dataBytes = 0) {
    if (n < 0 || n >= record.evtNParams()) return std::nullopt;
    eventParam p = record.firstParam();
    for (int i = 0; i < n; ++i) p = p.next();
    if (p.evpSize() - eventParam::HEADER_SIZE < dataBytes) return std::nullopt;
    return p;
}
