// The expression part of the program check: the tokens of an expression parameter, then the
// token grammar the evaluator follows, with the stack index each level and operator reaches.
#include <array>
#include <string>

#include "events/CEventCheck.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/RoutineTables.h"

namespace {

// The number of arguments of each system expression at number + 1 (-1: no routine). The
// parenthesis (-1) has one: the nested level up to its closing token.
// clang-format off
constexpr std::array<int8_t, 70> systemArguments = {
    1,                                 // -1
    0, 1, 1, 0, 1, 1, 0, 0, 0, 0,      // 0-9
    1, 1, 1, 1, 1, 1, 1, 1, 1, 2,      // 10-19
    2, 3, 1, 0, 0, 0, 0, 0, 1, 1,      // 20-29
    1, 1, 1, 1, 1, 1, -1, -1, -1, -1,  // 30-39
    2, 2, 3, 1, 1, 1, 1, 0, 1, 1,      // 40-49
    0, 1, 1, 3, 3, 0, -1, -1, 3, 2,    // 50-59
    0, 0, 4, 2, 3, 2, 1, 0, 3,         // 60-68
};
// clang-format on
constexpr int UNKNOWN_ARGUMENTS = -1;

constexpr int SYSTEM_GLOBAL_VALUE = 24;
constexpr int SYSTEM_GLOBAL_STRING = 50;
constexpr int MAX_INDEX = CExpressionEvaluator::STACK_SIZE - 1;

// A level ends at a token of type 0 that is not an operator: the end, a separator or a closing.
bool endsLevel(tagEXP token) {
    return token.expType() == 0 && !expcode::isBinaryOperator(token.expCode());
}
// After a function token, a token of another type than 0 opens its first argument.
bool startsOperand(tagEXP token) {
    return token.expType() != 0;
}
// The subtract code in operand position is the unary minus (unary routine at number / 2 = 2).
bool isUnaryMinus(tagEXP token) {
    return token.expType() == 0 && token.expNum() / 2 == expcode::MINUS >> 17;
}

// Bytes of data up to and including the string's zero (8- or 16-bit units), or 0 when none.
size_t stringLength(const uint8_t* data, size_t size, bool unicode) {
    const size_t unit = unicode ? 2 : 1;
    for (size_t i = 0; i + unit <= size; i += unit)
        if (data[i] == 0 && (!unicode || data[i + 1] == 0)) return i + unit;
    return 0;
}

}  // namespace

int systemExpressionArguments(int number) {
    const auto at = static_cast<size_t>(number + 1);
    return number >= -1 && at < systemArguments.size() ? systemArguments[at] : UNKNOWN_ARGUMENTS;
}

bool CEventCheck::checkExpression(size_t start, size_t paramEnd) {
    size_t at = start;
    for (;;) {
        if (paramEnd - at < static_cast<size_t>(tagEXP::HEADER_SIZE))
            return fail(at, "expression without its end");
        tagEXP token(base + at);
        const int16_t size = token.expSize();
        if (size < tagEXP::HEADER_SIZE || static_cast<size_t>(size) > paramEnd - at)
            return fail(at, "token size " + std::to_string(size) + " does not fit");
        if (!checkToken(token, at, at + static_cast<size_t>(size))) return false;
        if (token.isEnd()) break;
        at += static_cast<size_t>(size);
    }
    pos = start;
    return parseLevel(0);
}

bool CEventCheck::checkToken(tagEXP token, size_t at, size_t tokenEnd) {
    const int type = token.expType();
    const int number = token.expNum();
    const size_t data = tokenEnd - at - tagEXP::HEADER_SIZE;
    if (type == objtype::OPERATORS) {
        // Operators are the nine even numbers 2 to 18; other type-0 tokens end levels.
        if (expcode::isOperator(token.expCode()) &&
            (number % 2 != 0 || !hasBinaryOperator(token.expCode())))
            return fail(at, "operator token " + std::to_string(number));
        return true;
    }
    if (type < objtype::FIRST || type > objtype::LAST || !hasExpressionRoutine(type, number))
        return fail(at, "expression " + std::to_string(number) + " of object type " +
                            std::to_string(type) + " has no routine");
    if (type >= objtype::ACTIVE) {
        if (data < 4) return fail(at, "object token too short");
        return checkObject(at, token.expOi(), type);
    }
    if (type == objtype::PLAYER) {
        if (data < 2 || !isPlayer(token.expOi()))
            return fail(at, "player expression without a player 0 to 3");
        return true;
    }
    if (type != objtype::SYSTEM) return true;
    size_t needed = 0;
    if (token.expCode() == expcode::LONG_CONST)
        needed = 4;
    else if (token.expCode() == expcode::DOUBLE_CONST)
        needed = 8;
    else if (number == SYSTEM_GLOBAL_VALUE || number == SYSTEM_GLOBAL_STRING)
        needed = 6;
    else if (token.expCode() == expcode::STRING_CONST) {
        // The text until assembly, then a 16-bit index in its place.
        if (data < 2 || stringLength(token.data(), data, program.bUnicode) == 0)
            return fail(at, "string constant without its end");
    }
    if (data < needed) return fail(at, "constant token too short");
    return true;
}

bool CEventCheck::reachDepth(int index) {
    if (index > MAX_INDEX)
        return fail(pos,
                    "expression deeper than " + std::to_string(MAX_INDEX + 1) + " stack entries");
    return true;
}

// As the evaluator: a pending operator of higher code is applied before a lower or equal one is
// pushed; each pushed operator takes one more stack index.
bool CEventCheck::parseLevel(int start) {
    if (!reachDepth(start + 1)) return false;
    std::vector<int32_t> pending{0};
    int top = start + 1;
    if (!parseOperand(top)) return false;
    for (;;) {
        tagEXP token = tokenAt(pos);
        const int32_t code = token.expCode();
        if (!expcode::isBinaryOperator(code)) return true;
        if (code > pending.back()) {
            if (!reachDepth(top + 1)) return false;
            pending.push_back(code);
            pos += static_cast<size_t>(token.expSize());
            ++top;
            if (!parseOperand(top)) return false;
        } else {
            pending.pop_back();
            --top;
        }
    }
}

bool CEventCheck::parseOperand(int slot) {
    tagEXP token = tokenAt(pos);
    while (isUnaryMinus(token)) {
        pos += static_cast<size_t>(token.expSize());
        token = tokenAt(pos);
    }
    if (token.expType() == objtype::OPERATORS)
        return fail(pos, token.isEnd() ? "expression ends where an operand is expected"
                                       : "token " + std::to_string(token.expNum()) +
                                             " where an operand is expected");
    // Bounded: a system expression added to its table without a count here has unknown arguments.
    const int arguments = token.expType() == objtype::SYSTEM
                              ? systemExpressionArguments(token.expNum())
                              : UNKNOWN_ARGUMENTS;
    pos += static_cast<size_t>(token.expSize());
    if (arguments == 0) return true;
    // A function of another family has arguments when an operand follows its token.
    if (arguments == UNKNOWN_ARGUMENTS && !startsOperand(tokenAt(pos))) return true;
    return parseArguments(slot, arguments);
}

// Each argument is a nested level at the function's own slot; separators between them, and the
// closing token, which the enclosing level steps over. With an unknown count, a separator is a
// level end followed by another operand.
bool CEventCheck::parseArguments(int slot, int count) {
    for (int i = 1;; ++i) {
        if (!parseLevel(slot)) return false;
        tagEXP token = tokenAt(pos);
        if (token.isEnd()) return fail(pos, "expression ends inside the arguments of a function");
        if (!endsLevel(token))
            return fail(pos, "argument followed by token " + std::to_string(token.expCode()));
        const bool more = count == UNKNOWN_ARGUMENTS ? startsOperand(token.next()) : i < count;
        pos += static_cast<size_t>(token.expSize());
        if (!more) return true;
    }
}
