#pragma once
// The one check of a loaded event program: every size, offset and count of its groups,
// conditions, actions, parameters and expression tokens, the object infos and qualifiers they
// name, their routine numbers, and the stack depth of every expression. A program that passes
// can be walked, dispatched and evaluated without further checks.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "app/CLOList.h"
#include "events/EventRecords.h"

class CEventProgram;

// The number of arguments a system expression's routine reads after its token (the parenthesis,
// -1, reads one: the nested level up to its closing token); -1 when the count is not known.
int systemExpressionArguments(int number);

class CEventCheck {
  public:
    // `typeOf` answers the type of an object-info handle; when empty, handles are only checked
    // for sign.
    CEventCheck(const CEventProgram& program, const CLOList::OITypeOf& typeOf)
        : program(program), typeOf(typeOf) {}

    // Checks `bytes` (the groups, then the end of the program at `end`). False with the reason
    // in `problem`, naming the group index and the byte offset.
    [[nodiscard]] bool check(std::span<uint8_t> bytes, size_t end, std::string& problem);

  private:
    bool fail(size_t offset, const std::string& what);
    bool checkGroup(size_t at, size_t groupEnd);
    bool checkRecord(size_t at, size_t recordEnd, bool condition);
    bool checkParams(tagEVT record, size_t at, size_t recordEnd);
    bool checkParam(eventParam param, size_t at, size_t paramEnd);
    bool checkChildObjects(eventParam param, size_t at, size_t paramEnd);
    bool checkObject(size_t at, int16_t oi, int type);
    bool checkExpression(size_t at, size_t paramEnd);
    bool checkToken(tagEXP token, size_t at, size_t tokenEnd);
    // The players' routines hold the player in their object-info field: 0 to 3.
    static bool isPlayer(int16_t oi) { return oi >= 0 && oi <= 3; }

    // The token grammar: one evaluation level starting at stack index `start`, and one operand
    // at `slot`. `pos` is the offset of the current token.
    bool parseLevel(int start);
    bool parseOperand(int slot);
    bool parseArguments(int slot, int count);
    bool reachDepth(int index);
    tagEXP tokenAt(size_t offset) const { return tagEXP(base + offset); }
    size_t offsetOf(tagEXP token) const { return static_cast<size_t>(token.ptr - base); }

    const CEventProgram& program;
    const CLOList::OITypeOf& typeOf;
    uint8_t* base = nullptr;
    size_t programEnd = 0;
    int groupIndex = 0;
    std::string* problem = nullptr;
    size_t pos = 0;  // current token while parsing an expression
};
