/*
 * Checks the expression evaluator on token streams that are built in memory, without loading a
 * game. An expression written with the builder is wrapped by Evaluation into the bytes of an event
 * parameter and handed to the evaluator. Most tests are tables run by runCases, which compares the
 * type, the value and the pile position left behind. The later tests call the evaluator directly,
 * because they look at its state: temporary values, reused stack entries, a pile that does not
 * start at 0, and streams that are cut short or nested very deeply.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EventWriter.h"
#include "PxtWriter.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/CLoop.h"

namespace {

using E = ExpressionWriter;

// An evaluator over one expression parameter at a time; the program holds the string list.
class Evaluation {
  public:
    // The position of a string in this list is the number that textIndex() puts in a token, so the
    // order has to match the index constants below. Append new strings at the end; inserting one
    // shifts the meaning of the constants after it.
    Evaluation() {
        program.allocatedStrings = {"ab",     "cd", "x",   "12",  "",           "hello",
                                    "abcabc", "c",  "abc", "3.5", "Hello World"};
    }

    // Lays out one parameter: its size, its code, then the tokens. The result points into buffer,
    // which the next call replaces, so a parameter must be evaluated before another is built from
    // the same Evaluation.
    eventParam param(const E& e) {
        ParamRecord p = expressionParam(e);
        ByteWriter w;
        // The size counts the two 16-bit header fields as well as the data: 10 bytes of data are
        // written as 14.
        w.i16(static_cast<int16_t>(4 + p.data.size()));
        w.i16(p.code);
        w.raw(p.data);
        buffer = w.bytes;
        return eventParam(buffer.data());
    }
    // The reference leads to an entry of the evaluator's stack, not to a copy. Read it before the
    // next evaluation, which may overwrite the entry.
    CValue& value(const E& e) { return ev.get_EventExpressionAnyNoCopy(param(e)); }

    CEventProgram program;
    // Keeps using the program given here to look up strings, so program is declared first and is
    // destroyed last.
    CExpressionEvaluator ev{nullptr, &program};
    // Backs the parameter that param() returned last; it must stay unchanged while that parameter
    // is in use.
    Bytes buffer;
};

// String list indexes of the fixture.
constexpr uint16_t AB = 0, CD = 1, X = 2, TWELVE = 3, EMPTY = 4, HELLO = 5, ABCABC = 6, C = 7,
                   ABC = 8, THREE_AND_A_HALF = 9, HELLO_WORLD = 10;

// I, D and S fix the type of an expected value as well as its content: I(3) and D(3.0) are
// different expectations.
CValue I(int32_t n) {
    return CValue(n);
}
CValue D(double x) {
    return CValue(x);
}
CValue S(const char* s) {
    return CValue(s);
}

// One row of a table. The name is printed with a failure, which is the only way to tell which row
// of a loop went wrong.
struct Case {
    const char* name;
    E expression;
    CValue expected;
};

// The type is compared first, because the getter used afterwards depends on it. ASSERT_EQ leaves
// only this helper on a mismatch, so the remaining rows of the table still run.
void expectSame(const CValue& actual, const CValue& expected, const char* name) {
    ASSERT_EQ(actual.getType(), expected.getType()) << name;
    switch (expected.getType()) {
        case CValue::TYPE_INT:
            EXPECT_EQ(actual.getInt(), expected.getInt()) << name;
            break;
        case CValue::TYPE_DOUBLE:
            EXPECT_EQ(actual.getDouble(), expected.getDouble()) << name;
            // 0.0 == -0.0 holds, so the equality check alone would accept the wrong sign of zero.
            // The row "-0.0" depends on this line, and so do the divisions by zero that expect
            // plain 0.0.
            EXPECT_EQ(std::signbit(actual.getDouble()), std::signbit(expected.getDouble())) << name;
            break;
        default:
            EXPECT_EQ(actual.getString(), expected.getString()) << name;
    }
}

// Each row gets a new Evaluation, so temporaries or stack contents of one row cannot influence the
// next.
void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        Evaluation e;
        expectSame(e.value(c.expression), c.expected, c.name);
        // A finished expression has to take back everything it pushed. A position other than 0
        // here would mean that an operand or operator was left on the pile.
        EXPECT_EQ(e.ev.rh4PosPile, 0) << c.name;
    }
}

// The left operand steers mixed types. A text on the left is joined with a text by +, and
// otherwise comes back unchanged from +, -, * and "and"; with ^ it gives 0.0. A number on the left
// treats a text on the right as adding nothing, so 1 + "ab" is 1. A double on either side of the
// arithmetic operators makes the result a double, while the bit operators cut doubles to integers
// first: 2.7 and 1 becomes 2 & 1, which is 0.
TEST(Expression, OperatorsOnIntegersDoublesAndStrings) {
    // The edge rows fix results that plain C++ leaves undefined: 2147483647 + 1 wraps to the
    // smallest integer, the smallest integer divided by -1 stays itself, and dividing by zero
    // gives 0 in the type the division would have had. Mod takes the sign of its left operand, so
    // 7 mod -2 is 1 and -7 mod 2 is -1.
    runCases({
        {"int + int", E().integer(7).add().integer(2), I(9)},
        {"int + double", E().integer(7).add().real(2.5), D(9.5)},
        {"double + int", E().real(2.5).add().integer(7), D(9.5)},
        {"string + string", E().textIndex(AB).add().textIndex(CD), S("abcd")},
        {"string + int", E().textIndex(AB).add().integer(1), S("ab")},
        {"int + string", E().integer(1).add().textIndex(AB), I(1)},
        {"int + int wraps", E().integer(2147483647).add().integer(1),
         I(std::numeric_limits<int32_t>::min())},
        {"int - int", E().integer(7).sub().integer(2), I(5)},
        {"int - double", E().integer(7).sub().real(0.5), D(6.5)},
        {"string - string", E().textIndex(AB).sub().textIndex(X), S("ab")},
        {"int * int", E().integer(6).mul().integer(7), I(42)},
        {"double * int", E().real(1.5).mul().integer(2), D(3.0)},
        {"string * int", E().textIndex(AB).mul().integer(2), S("ab")},
        {"int / int truncates", E().integer(7).div().integer(2), I(3)},
        {"negative / int", E().integer(-7).div().integer(2), I(-3)},
        {"int / 0", E().integer(5).div().integer(0), I(0)},
        {"int / 0.0", E().integer(5).div().real(0.0), D(0.0)},
        {"double / 0", E().real(5.5).div().integer(0), D(0.0)},
        {"double / int", E().real(7.0).div().integer(2), D(3.5)},
        {"smallest / -1", E().integer(std::numeric_limits<int32_t>::min()).div().minus().integer(1),
         I(std::numeric_limits<int32_t>::min())},
        {"int mod negative", E().integer(7).mod().integer(-2), I(1)},
        {"negative mod int", E().integer(-7).mod().integer(2), I(-1)},
        {"int mod 0", E().integer(5).mod().integer(0), I(0)},
        {"double mod int", E().real(7.5).mod().integer(2), D(1.5)},
        {"int ^ int is double", E().integer(2).pow().integer(3), D(8.0)},
        {"string ^ int", E().textIndex(AB).pow().integer(2), D(0.0)},
        {"int and int", E().integer(6).bitAnd().integer(3), I(2)},
        {"double and int truncates", E().real(2.7).bitAnd().integer(1), I(0)},
        {"double and string", E().real(2.7).bitAnd().textIndex(X), I(2)},
        {"string and int", E().textIndex(X).bitAnd().integer(1), S("x")},
        {"int or int", E().integer(4).bitOr().integer(1), I(5)},
        {"int xor int", E().integer(6).bitXor().integer(3), I(5)},
    });
}

// Operators that share a rank in C++ have separate ranks here. The rows show / and mod binding
// tighter than *, - tighter than +, "and" tighter than +, and xor tighter than or. Repeating one
// operator works from left to right: 10 - 3 - 2 is 5, not 9.
TEST(Expression, EachOperatorBindsByItsOwnRank) {
    // The operands are mostly chosen so that the wrong grouping shows. 7 * 3 / 2 gives 7 * 1 = 7,
    // where (7 * 3) / 2 would give 10. 12 and 10 + 1 gives 8 + 1 = 9, where 12 and 11 would give
    // 8. 1 or 1 xor 1 gives 1 or 0 = 1, where the other grouping would give 0.
    runCases({
        {"2 + 3 * 4", E().integer(2).add().integer(3).mul().integer(4), I(14)},
        {"2 * 3 + 4", E().integer(2).mul().integer(3).add().integer(4), I(10)},
        {"7 * 3 / 2 is 7 * (3 / 2)", E().integer(7).mul().integer(3).div().integer(2), I(7)},
        {"7 / 2 * 3", E().integer(7).div().integer(2).mul().integer(3), I(9)},
        {"5 * 7 mod 3", E().integer(5).mul().integer(7).mod().integer(3), I(5)},
        {"7 mod 3 * 5", E().integer(7).mod().integer(3).mul().integer(5), I(5)},
        {"10 - 3 - 2", E().integer(10).sub().integer(3).sub().integer(2), I(5)},
        {"10 - 3 + 2", E().integer(10).sub().integer(3).add().integer(2), I(9)},
        {"10 + 3 - 2 is 10 + (3 - 2)", E().integer(10).add().integer(3).sub().integer(2), I(11)},
        {"12 and 10 + 1", E().integer(12).bitAnd().integer(10).add().integer(1), I(9)},
        {"4 + 6 and 3", E().integer(4).add().integer(6).bitAnd().integer(3), I(6)},
        {"1 or 1 xor 1", E().integer(1).bitOr().integer(1).bitXor().integer(1), I(1)},
        {"1 xor 1 or 1", E().integer(1).bitXor().integer(1).bitOr().integer(1), I(1)},
        {"2 * 3 ^ 2", E().integer(2).mul().integer(3).pow().integer(2), D(18.0)},
    });
}

// Minus belongs to the operand that follows it and is applied before any binary operator, so -2 ^
// 2 is (-2) ^ 2 = 4.0 and not -4.0. Before a parenthesis it negates the whole group.
TEST(Expression, UnaryMinusAndParentheses) {
    // Negating the smallest integer wraps back to itself, since its positive counterpart does not
    // fit in 32 bits. Minus leaves a text as it is.
    runCases({
        {"-3 * 2", E().minus().integer(3).mul().integer(2), I(-6)},
        {"-(3 + 2)", E().minus().open().integer(3).add().integer(2).close(), I(-5)},
        {"(2 + 3) * 4", E().open().integer(2).add().integer(3).close().mul().integer(4), I(20)},
        {"((1))", E().open().open().integer(1).close().close(), I(1)},
        {"- - 4", E().minus().minus().integer(4), I(4)},
        {"-2 ^ 2", E().minus().integer(2).pow().integer(2), D(4.0)},
        {"-0.0", E().minus().real(0.0), D(-0.0)},
        {"-smallest", E().minus().integer(std::numeric_limits<int32_t>::min()),
         I(std::numeric_limits<int32_t>::min())},
        {"-string", E().minus().textIndex(AB), S("ab")},
        {"2 * (3 + 4) - 1",
         E().integer(2).mul().open().integer(3).add().integer(4).close().sub().integer(1), I(13)},
        {"(\"ab\" + \"cd\") + \"x\"",
         E().open().textIndex(AB).add().textIndex(CD).close().add().textIndex(X), S("abcdx")},
    });
}

// A token that has no value to give must still be stepped over by its full length, or the tokens
// behind it would be misread. Adding 5 after the object token shows that evaluation resumed at the
// right place.
TEST(Expression, ConstantsAndFunctionsNotYetAvailable) {
    // The list has 11 strings, so index 40 falls outside it and reads as the empty string. In the
    // last row the function takes one character of "ab", and "cd" is joined after its closing
    // token: "a" + "cd".
    runCases({
        {"double constant", E().real(-2.25), D(-2.25)},
        {"string index past the list", E().textIndex(40), S("")},
        {"counter expression gives 0 and the rest goes on", E().object(7, 80, 3).add().integer(5),
         I(5)},
        {"system function with arguments, and the rest goes on",
         E().system(19).textIndex(AB).separator().integer(1).close().add().textIndex(CD), S("acd")},
    });
}

// System functions of one to three arguments.

TEST(SystemExpression, TextFunctions) {
    // A function token opens its own argument list: arguments follow directly, with separators
    // between them and one closing token. Functions without arguments, such as 47 or 67 below,
    // take no closing token.
    const auto text2 = [](int16_t n, uint16_t a, int32_t b) {
        return E().system(n).textIndex(a).separator().integer(b).close();
    };
    // Argument order of the two searches, 53 and 54: the text, the text looked for, then the
    // position.
    const auto text3 = [](int16_t n, uint16_t a, uint16_t b, int32_t c) {
        return E().system(n).textIndex(a).separator().textIndex(b).separator().integer(c).close();
    };
    // The text is always "hello", so the rows differ only in start and count.
    const auto mid = [](int32_t start, int32_t count) {
        return E()
            .system(21)
            .textIndex(HELLO)
            .separator()
            .integer(start)
            .separator()
            .integer(count)
            .close();
    };
    // Positions count from 0. Find needs a start inside the text and something to look for, and
    // gives -1 otherwise; ReverseFind takes the last match at or before its position, so limit 4
    // in "abcabc" finds 2, and -1 means no limit. Mid moves a negative start to 0 without
    // shortening the count: -2 with 2 gives "he". Its largest count would overflow if simply added
    // to the start. Hex widens to 64 bits, hence 16 digits for -1, while Bin writes only its
    // prefix for zero and negative numbers.
    runCases({
        {"Left 2", text2(19, HELLO, 2), S("he")},
        {"Left 0", text2(19, HELLO, 0), S("")},
        {"Right 2", text2(20, HELLO, 2), S("lo")},
        {"Right past the length", text2(20, HELLO, 9), S("hello")},
        {"Mid 1 3", mid(1, 3), S("ell")},
        {"Mid past the end", mid(3, 10), S("lo")},
        {"Mid from before the start", mid(-2, 2), S("he")},
        {"Mid after the end", mid(7, 1), S("")},
        {"Mid with the largest count", mid(2, 2147483647), S("llo")},
        {"Len", E().system(22).textIndex(HELLO).close(), I(5)},
        {"Find", text3(53, ABCABC, C, 0), I(2)},
        {"Find from 3", text3(53, ABCABC, C, 3), I(5)},
        {"Find from the length", text3(53, ABC, C, 3), I(-1)},
        {"Find from -1", text3(53, ABC, C, -1), I(-1)},
        {"Find nothing", text3(53, ABC, EMPTY, 0), I(-1)},
        {"ReverseFind up to 4", text3(54, ABCABC, C, 4), I(2)},
        {"ReverseFind up to 10", text3(54, ABCABC, C, 10), I(5)},
        {"ReverseFind with -1", text3(54, ABCABC, C, -1), I(5)},
        {"ReverseFind absent", text3(54, ABCABC, X, 10), I(-1)},
        {"Upper", E().system(52).textIndex(HELLO).close(), S("HELLO")},
        {"Lower", E().system(51).textIndex(HELLO_WORLD).close(), S("hello world")},
        {"Replace",
         E().system(68).textIndex(ABCABC).separator().textIndex(C).separator().textIndex(X).close(),
         S("abxabx")},
        {"Replace by a longer text",
         E().system(68)
             .textIndex(ABCABC)
             .separator()
             .textIndex(C)
             .separator()
             .textIndex(C)
             .add()
             .textIndex(C)
             .close(),
         S("abccabcc")},
        {"Replace nothing",
         E().system(68)
             .textIndex(ABC)
             .separator()
             .textIndex(EMPTY)
             .separator()
             .textIndex(X)
             .close(),
         S("abc")},
        {"Str of 2", E().system(4).integer(2).close(), S("2")},
        {"Str of 2.5", E().system(4).real(2.5).close(), S("2.5")},
        {"Str of 1e20", E().system(4).real(1e20).close(), S("1e+20")},
        {"Str of 0.1", E().system(4).real(0.1).close(), S("0.1")},
        {"Str of a text", E().system(4).textIndex(AB).close(), S("0")},
        {"Val of 3.5", E().system(5).textIndex(THREE_AND_A_HALF).close(), D(3.5)},
        {"Val of 12", E().system(5).textIndex(TWELVE).close(), I(12)},
        {"Hex of 255", E().system(16).integer(255).close(), S("0xFF")},
        {"Hex of -1", E().system(16).integer(-1).close(), S("0xFFFFFFFFFFFFFFFF")},
        {"Bin of 5", E().system(17).integer(5).close(), S("0b101")},
        {"Bin of 0", E().system(17).integer(0).close(), S("0b")},
        {"Bin of -3", E().system(17).integer(-3).close(), S("0b")},
        {"new line", E().system(47), S("\r\n")},
        {"platform", E().system(67), S("iOS")},
        {"empty", E().system(61), S("")},
        {"FloatToString",
         E().system(58).real(3.14159).separator().integer(0).separator().integer(2).close(),
         S("3.14")},
        {"FloatToString of infinity",
         E().system(58)
             .real(1e308)
             .mul()
             .integer(10)
             .separator()
             .integer(3)
             .separator()
             .integer(-1)
             .close(),
         S("inf")},
    });
}

TEST(SystemExpression, NumberFunctions) {
    // Builds a call with two arguments of the same kind, since integer and double arguments can
    // give results of different types. Rows that mix the kinds are written out in the table.
    const auto two = [](int16_t n, double a, double b, bool doubles) {
        E e = E().system(n);
        // Appends to e in place; the reference returned by the builder is not needed.
        const auto arg = [&](double v) {
            if (doubles)
                e.real(v);
            else
                e.integer(static_cast<int32_t>(v));
        };
        arg(a);
        e.separator();
        arg(b);
        return e.close();
    };
    // Results too large for 32 bits stop at this limit instead of wrapping, as with 1e20 or the
    // distance between the two ends of the range.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Round sends halves upward: 2.5 gives 3 but -2.5 gives -2. Min, Max and Clamp turn to double
    // as soon as one argument is a double. Clamp applies the lower bound first, so with crossed
    // bounds 5 rises to 10 and then falls to the upper bound 3. Angles are in degrees with y
    // pointing down, which makes (0, -1) 90. Sin 180, Cos 90 and Cos 270 must be exactly 0.0,
    // whereas Sin 360 keeps the tiny remainder of std::sin. Rgb keeps 8 bits of each part and puts
    // the first lowest.
    runCases({
        {"Round 2.5", E().system(48).real(2.5).close(), I(3)},
        {"Round -2.5", E().system(48).real(-2.5).close(), I(-2)},
        {"Round -2.6", E().system(48).real(-2.6).close(), I(-3)},
        {"Round 2.4", E().system(48).real(2.4).close(), I(2)},
        {"Round of a huge value", E().system(48).real(1e20).close(), I(kMax)},
        {"Round up past the largest", E().system(48).real(2147483647.5).close(), I(kMax)},
        {"Int of -2.9", E().system(28).real(-2.9).close(), I(-2)},
        {"Int of a huge value", E().system(28).real(-1e20).close(),
         I(std::numeric_limits<int32_t>::min())},
        {"Min of 1 and 2.5", E().system(40).integer(1).separator().real(2.5).close(), D(1.0)},
        {"Min of 3 and 2", two(40, 3, 2, false), I(2)},
        {"Min of 2.5 and 1", E().system(40).real(2.5).separator().integer(1).close(), D(1.0)},
        {"Max of a text and 3", E().system(41).textIndex(AB).separator().integer(3).close(), I(3)},
        {"Max of 1.5 and 0.5", two(41, 1.5, 0.5, true), D(1.5)},
        {"Clamp 5 to 0..3",
         E().system(64).integer(5).separator().integer(0).separator().integer(3).close(), I(3)},
        {"Clamp with the bounds crossed",
         E().system(64).integer(5).separator().integer(10).separator().integer(3).close(), I(3)},
        {"Clamp 2.5 to 0..3",
         E().system(64).real(2.5).separator().integer(0).separator().integer(3).close(), D(2.5)},
        {"Angle to the right", two(63, 1, 0, false), I(0)},
        {"Angle up", two(63, 0, -1, false), I(90)},
        {"Angle to the left", two(63, -1, 0, false), I(180)},
        {"Angle down", two(63, 0, 1, false), I(270)},
        {"Distance 3 4",
         E().system(62)
             .integer(0)
             .separator()
             .integer(0)
             .separator()
             .integer(3)
             .separator()
             .integer(4)
             .close(),
         I(5)},
        {"Distance across the whole range",
         E().system(62)
             .integer(std::numeric_limits<int32_t>::min())
             .separator()
             .integer(0)
             .separator()
             .integer(kMax)
             .separator()
             .integer(0)
             .close(),
         I(kMax)},
        {"Sin 180", E().system(10).integer(180).close(), D(0.0)},
        {"Cos 90", E().system(11).integer(90).close(), D(0.0)},
        {"Cos 270", E().system(11).integer(270).close(), D(0.0)},
        {"Sin 360", E().system(10).integer(360).close(), D(std::sin(360 * 0.017453292519943295))},
        {"Atan2 of 1 1", two(59, 1, 1, true), D(std::atan2(1.0, 1.0) * 57.29577951308232)},
        {"Sqr 9", E().system(13).integer(9).close(), D(3.0)},
        {"Abs of an integer", E().system(29).integer(-4).close(), D(4.0)},
        {"Not 0", E().system(35).integer(0).close(), I(-1)},
        {"Rgb", E().system(42).integer(0x101).separator().integer(2).separator().integer(3).close(),
         I(0x030201)},
        {"GetGreen", E().system(44).integer(0x030201).close(), I(2)},
        {"GetBlue", E().system(45).integer(-1).close(), I(0xFF)},
        {"Zero", E().system(25), I(0)},
    });
}

TEST(Expression, ConversionsOfTheParameterForms) {
    // One expression read through each typed getter; both string getters share asString.
    struct Conversion {
        const char* name;
        E expression;
        // Doubles are cut toward zero, so -2.9 gives -2, and stop at the limits of the type.
        int32_t asInt;
        double asDouble;
        const char* asString;
    } cases[] = {
        {"string 12", E().textIndex(TWELVE), 0, 0.0, "12"},
        {"2.9", E().real(2.9), 2, 2.9, ""},
        {"-2.9", E().real(-2.9), -2, -2.9, ""},
        {"3", E().integer(3), 3, 3.0, ""},
        {"huge double", E().real(1e12), std::numeric_limits<int32_t>::max(), 1e12, ""},
    };
    // The getters do not convert between text and numbers: "12" reads as 0, and 3 reads as the
    // empty string. The parameter is built anew for every call, because param() reuses one buffer.
    for (const Conversion& c : cases) {
        Evaluation e;
        EXPECT_EQ(e.ev.get_EventExpressionInt(e.param(c.expression)), c.asInt) << c.name;
        EXPECT_EQ(e.ev.get_EventExpressionDouble(e.param(c.expression)), c.asDouble) << c.name;
        EXPECT_EQ(e.ev.get_EventExpressionString(e.param(c.expression)), c.asString) << c.name;
        EXPECT_EQ(e.ev.get_EventExpressionStringNoCopy(e.param(c.expression)), c.asString)
            << c.name;
    }
}

// Contrasts results that live in temporaries with those that stay on the stack. Later evaluations
// overwrite the second kind only.
TEST(Expression, CopyingFormsSurviveTheNextEvaluation) {
    Evaluation e;
    CValue& kept = e.ev.get_EventExpressionAny(e.param(E().textIndex(AB)));
    const std::string& text = e.ev.get_EventExpressionString(e.param(E().textIndex(CD)));
    // Both this call and the next put their result in the same stack entry, so the reference will
    // read 4 instead of 9.
    CValue& shared = e.ev.get_EventExpressionAnyNoCopy(e.param(E().integer(9)));
    e.ev.get_EventExpressionAnyNoCopy(e.param(E().integer(4)));
    EXPECT_EQ(kept.getString(), "ab");
    EXPECT_EQ(text, "cd");
    EXPECT_EQ(shared.getInt(), 4);  // the stack entry was reused
    // Each of the two copying calls took one temporary; the two calls without a copy took none.
    EXPECT_EQ(e.ev.rhCurTempValue, 2);
    // From here on kept and text are not read again, since their temporaries are given back. The
    // last line shows that a temporary can still be obtained afterwards.
    e.ev.rhCurTempValue = 0;
    e.ev.cleanTempValues();
    EXPECT_EQ(e.ev.getTempDouble(1.5).getDouble(), 1.5);
}

TEST(Expression, NestedEvaluationLeavesThePileWhereItWas) {
    Evaluation e;
    // Stands for an evaluation that begins while another has entries on the pile. The inner one
    // must work above position 5 and return to it, not to 0.
    e.ev.rh4PosPile = 5;
    E nested = E().integer(1)
                   .add()
                   .open()
                   .integer(2)
                   .mul()
                   .open()
                   .integer(3)
                   .sub()
                   .integer(1)
                   .close()
                   .close();
    // 1 + (2 * (3 - 1)) is 5; that this equals the starting position is a coincidence.
    EXPECT_EQ(e.ev.get_EventExpressionInt(e.param(nested)), 5);
    EXPECT_EQ(e.ev.rh4PosPile, 5);
    // The token pointer has to rest on the end token, which shows that both closing tokens were
    // consumed.
    EXPECT_TRUE(e.ev.rh4ExpToken.isEnd());
}

// Programs that passed no check: the evaluator still stays inside the expression and its stacks.
TEST(Expression, UncheckedTokensStayInsideTheExpressionAndStacks) {
    Evaluation e;
    // The end token also ends an open parenthesis, so the value read so far is the result.
    EXPECT_EQ(e.value(E().open().integer(7)).getInt(), 7);  // no closing token
    EXPECT_TRUE(e.ev.rh4ExpToken.isEnd());
    EXPECT_EQ(e.value(E().token(E::CLOSE)).getInt(), 0);  // a closing token as the operand
    // 400 parentheses with no operator between them and none closed. The value is not checked,
    // only that evaluation returns and unwinds the pile.
    E deep;
    for (int i = 0; i < 400; ++i) deep.open();
    deep.integer(1);
    e.value(deep);
    EXPECT_EQ(e.ev.rh4PosPile, 0);
    // Gives 1 + (1 * 2 + (1 * 2 + ... with nothing closed, so every level leaves a value and a +
    // waiting. This fills the pile with operands and operators, unlike the bare parentheses above.
    E rising;
    rising.integer(1);
    for (int i = 0; i < 200; ++i) rising.add().open().integer(1).mul().integer(2);
    e.value(rising);
    EXPECT_EQ(e.ev.rh4PosPile, 0);
}

// Codes 0 and 1 test equal and not equal; 2 accepts equal values where 3 does not. Codes outside 0
// to 5, here 6 and -1, give false. An integer and a double compare by value, but a text never
// equals a number, even "10" and 10, and is not ordered against it either. Texts compare with
// case.
TEST(Expression, CompareValuesByCode) {
    struct Compare {
        CValue a, b;
        int16_t code;
        bool expected;
    } cases[] = {
        {I(3), D(3.0), 0, true},        {I(3), I(4), 1, true},      {I(3), I(3), 2, true},
        {I(3), I(3), 3, false},         {D(4.5), I(4), 4, true},    {D(4.5), I(4), 5, true},
        {I(3), I(3), 6, false},         {I(3), I(3), -1, false},    {S("10"), I(10), 0, false},
        {S("10"), I(10), 1, true},      {S("10"), I(10), 4, false}, {S("abc"), S("abd"), 3, true},
        {S("abc"), S("ABC"), 0, false},
    };
    for (const Compare& c : cases)
        EXPECT_EQ(CExpressionEvaluator::compareValues(c.a, c.b, c.code), c.expected)
            << c.a.description() << " " << c.code << " " << c.b.description();
}

// The index in the text is the current one, so it is set after construction to show that it is
// read at the time of the call.
TEST(Expression, LoopDescribesItself) {
    CLoop loop("Walk");
    loop.index = 3;
    EXPECT_EQ(loop.description(), "Loop['Walk':3]");
}

}  // namespace
