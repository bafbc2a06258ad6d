/*
 * Checks the arithmetic, bitwise, comparison, conversion and copy rules of a value that holds an
 * int, a double or a string. Small builders make the operands, tables pair them with the expected
 * outcome, and a strict comparison checks type as well as content. The arithmetic and bitwise
 * operations change their receiver, so loops work on a copy of the table's left operand or on the
 * entry itself. Outcomes at the edges are fixed here too: wrapping, zero divisors, NaN, text mixed
 * with numbers, and self-assignment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "events/CValue.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The parameter type of each builder picks the constructor, so D(2) would still make a double, and
// a table row shows its operand types at a glance.
CValue I(int32_t n) {
    return CValue(n);
}
CValue D(double x) {
    return CValue(x);
}
CValue S(const char* s) {
    return CValue(s);
}

std::string show(const CValue& v) {
    return v.description();
}

// Same type and same value (doubles bit for bit, so -0.0 differs from 0.0).
::testing::AssertionResult same(const CValue& actual, const CValue& expected) {
    // Each later check runs only while the earlier ones hold. Once the two types are known to be
    // equal, looking at the type of actual alone is enough to choose the content check. NaN is
    // unequal to itself, so this helper cannot confirm an expected NaN.
    bool ok = actual.getType() == expected.getType();
    if (ok && actual.getType() == CValue::TYPE_INT) ok = actual.getInt() == expected.getInt();
    // The == operator treats 0.0 and -0.0 as equal, so the sign bits are compared as well.
    if (ok && actual.getType() == CValue::TYPE_DOUBLE)
        ok = actual.getDouble() == expected.getDouble() &&
             std::signbit(actual.getDouble()) == std::signbit(expected.getDouble());
    if (ok && actual.getType() == CValue::TYPE_STRING)
        ok = actual.getString() == expected.getString();
    // A number must read as empty text. This catches a value that changed from string to number
    // but still hands out its old text.
    if (ok && actual.getType() != CValue::TYPE_STRING) ok = actual.getString().empty();
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << show(actual) << " (type " << actual.getType() << "), expected " << show(expected)
           << " (type " << expected.getType() << ")";
}

using BinaryOp = void (CValue::*)(const CValue&);

// The operation is held as a pointer to member, so one table can drive every operator that takes a
// CValue. It writes its result into left, and expected describes left afterwards.
struct BinaryCase {
    const char* name;
    BinaryOp op;
    CValue left;
    CValue right;
    CValue expected;
};

// If either number is a double the result is a double. When one side is text and the other a
// number, the receiver stays as it was, except in pow, which gives a double and reads text as 0:
// "ab" ^ 3 is 0.0 and 3 ^ "ab" is 1.0. Strings join under add, while sub leaves the left one
// alone.
TEST(CValue, ArithmeticFollowsPromotionAndZeroRules) {
    // Integers wrap at 32 bits: 0x10000 * 0x10000 is 2^32, whose low 32 bits are 0, and min / -1
    // stays min because 2^31 does not fit. Division truncates toward zero, so -7 / 2 is -3 and -7
    // mod 2 is -1. A zero divisor gives zero in the promoted type, and 5 / -0.0 gives plain 0.0.
    // Bitwise operations truncate doubles first: 7 AND -2.9 is 7 & -2, which is 6, and text on the
    // right leaves the truncated 2 of 2.7.
    const BinaryCase cases[] = {
        {"int + int", &CValue::add, I(2), I(3), I(5)},
        {"int + int wraps", &CValue::add, I(kMax), I(1), I(kMin)},
        {"int + double", &CValue::add, I(1), D(0.5), D(1.5)},
        {"double + int", &CValue::add, D(0.5), I(2), D(2.5)},
        {"int + string", &CValue::add, I(1), S("ab"), I(1)},
        {"double + string", &CValue::add, D(1.5), S("ab"), D(1.5)},
        {"string + string", &CValue::add, S("ab"), S("cd"), S("abcd")},
        {"string + int", &CValue::add, S("ab"), I(1), S("ab")},
        {"string + double", &CValue::add, S("ab"), D(1.0), S("ab")},
        {"int - int wraps", &CValue::sub, I(kMin), I(1), I(kMax)},
        {"int - double", &CValue::sub, I(1), D(0.25), D(0.75)},
        {"string - string", &CValue::sub, S("ab"), S("a"), S("ab")},
        {"int - string", &CValue::sub, I(4), S("a"), I(4)},
        {"int * int wraps", &CValue::mul, I(0x10000), I(0x10000), I(0)},
        {"int * int negative wrap", &CValue::mul, I(kMax), I(2), I(-2)},
        {"double * int", &CValue::mul, D(1.5), I(2), D(3.0)},
        {"string * int", &CValue::mul, S("x"), I(2), S("x")},
        {"7 / 2", &CValue::div, I(7), I(2), I(3)},
        {"-7 / 2", &CValue::div, I(-7), I(2), I(-3)},
        {"int / 0", &CValue::div, I(5), I(0), I(0)},
        {"min / -1", &CValue::div, I(kMin), I(-1), I(kMin)},
        {"int / 0.0", &CValue::div, I(5), D(0.0), D(0.0)},
        {"int / -0.0", &CValue::div, I(5), D(-0.0), D(0.0)},
        {"int / double", &CValue::div, I(5), D(2.0), D(2.5)},
        {"double / int 0", &CValue::div, D(5.5), I(0), D(0.0)},
        {"double / double 0", &CValue::div, D(5.5), D(0.0), D(0.0)},
        {"double / double", &CValue::div, D(1.0), D(4.0), D(0.25)},
        {"string / int", &CValue::div, S("8"), I(2), S("8")},
        {"int / string", &CValue::div, I(8), S("2"), I(8)},
        {"7 mod -2", &CValue::mod, I(7), I(-2), I(1)},
        {"-7 mod 2", &CValue::mod, I(-7), I(2), I(-1)},
        {"int mod 0", &CValue::mod, I(5), I(0), I(0)},
        {"min mod -1", &CValue::mod, I(kMin), I(-1), I(0)},
        {"int mod double", &CValue::mod, I(7), D(2.5), D(2.0)},
        {"-7.5 mod 2", &CValue::mod, D(-7.5), I(2), D(-1.5)},
        {"double mod 0.0", &CValue::mod, D(7.5), D(0.0), D(0.0)},
        {"int mod 0.0", &CValue::mod, I(7), D(0.0), D(0.0)},
        {"string mod int", &CValue::mod, S("7"), I(2), S("7")},
        {"2 ^ 3", &CValue::pow, I(2), I(3), D(8.0)},
        {"2.0 ^ 0.5", &CValue::pow, D(4.0), D(0.5), D(2.0)},
        {"string ^ int", &CValue::pow, S("ab"), I(3), D(0.0)},
        {"int ^ string", &CValue::pow, I(3), S("ab"), D(1.0)},
        {"int AND int", &CValue::andLog, I(6), I(3), I(2)},
        {"2.7 AND 1", &CValue::andLog, D(2.7), I(1), I(0)},
        {"2.7 AND string", &CValue::andLog, D(2.7), S("x"), I(2)},
        {"int AND double", &CValue::andLog, I(7), D(-2.9), I(6)},
        {"string AND int", &CValue::andLog, S("x"), I(1), S("x")},
        {"int OR int", &CValue::orLog, I(4), I(1), I(5)},
        {"-1.5 OR 4", &CValue::orLog, D(-1.5), I(4), I(-1)},
        {"int XOR int", &CValue::xorLog, I(6), I(3), I(5)},
        {"min XOR -1", &CValue::xorLog, I(kMin), I(-1), I(kMax)},
    };
    for (const auto& c : cases) {
        // The table is const and the operation overwrites its receiver, so each case runs on a
        // copy.
        CValue left = c.left;
        const CValue right = c.right;
        (left.*c.op)(right);
        EXPECT_TRUE(same(left, c.expected)) << c.name;
        // Comparing the argument with the table entry afterwards shows that promotion, such as int
        // to double, happened on a temporary and not on the operand itself.
        EXPECT_TRUE(same(right, c.right)) << c.name << ": the argument changed";
    }
}

// The variants taking a plain number must follow the same wrapping and promotion as those taking a
// CValue.
TEST(CValue, NumberArgumentArithmetic) {
    CValue v = I(kMax);
    // The largest int plus 1 wraps to the smallest, and subtracting 1 wraps back, so the pair
    // checks both directions.
    v.addInt(1);
    EXPECT_TRUE(same(v, I(kMin)));
    v.subInt(1);
    EXPECT_TRUE(same(v, I(kMax)));
    v = D(1.5);
    v.addInt(2);
    EXPECT_TRUE(same(v, D(3.5)));
    v.subInt(4);
    EXPECT_TRUE(same(v, D(-0.5)));
    v = I(1);
    // Adding a double turns an int receiver into a double, even though the receiver started as the
    // int 1.
    v.addDouble(0.25);
    EXPECT_TRUE(same(v, D(1.25)));
    v = I(1);
    v.subDouble(0.25);
    EXPECT_TRUE(same(v, D(0.75)));
    // Both pointers have the same signature, which lets the braced list deduce one element type.
    // Text ignores a number added to it or taken from it.
    for (auto op : {&CValue::addInt, &CValue::subInt}) {
        CValue s = S("t");
        (s.*op)(3);
        EXPECT_TRUE(same(s, S("t")));
    }
    for (auto op : {&CValue::addDouble, &CValue::subDouble}) {
        CValue s = S("t");
        (s.*op)(3.0);
        EXPECT_TRUE(same(s, S("t")));
    }
}

// The smallest int has no positive counterpart and stays itself. Negating 0.0 must give -0.0,
// which computing 0.0 - x would miss, since 0.0 - 0.0 is 0.0.
TEST(CValue, Negate) {
    struct {
        CValue in, out;
    } cases[] = {
        {I(5), I(-5)}, {I(kMin), I(kMin)}, {D(0.0), D(-0.0)}, {D(-2.5), D(2.5)}, {S("a"), S("a")}};
    // The reference is not const because negate rewrites the entry in place.
    for (auto& c : cases) {
        c.in.negate();
        EXPECT_TRUE(same(c.in, c.out));
    }
}

// Reading a double as an int truncates toward zero, holds values beyond the range at the nearest
// limit and turns NaN into 0. A bare C++ cast is undefined for the out-of-range and NaN rows, so
// the conversion has to test for them first.
TEST(CValue, ConversionsOnRead) {
    struct {
        double in;
        int32_t out;
    } toInt[] = {{-2.7, -2},
                 {2.7, 2},
                 {3e9, kMax},
                 {-3e9, kMin},
                 {2147483647.9, kMax},
                 {-2147483648.5, kMin},
                 {std::numeric_limits<double>::infinity(), kMax},
                 {std::nan(""), 0}};
    for (const auto& c : toInt) EXPECT_EQ(D(c.in).getInt(), c.out) << c.in;
    // Text is not parsed: even "3" reads as zero, both as an int and as a double.
    EXPECT_EQ(S("3").getInt(), 0);
    EXPECT_EQ(S("3").getDouble(), 0.0);
    EXPECT_EQ(I(-4).getDouble(), -4.0);
    // Numbers are not formatted on read either; description is what shows them as text.
    EXPECT_EQ(I(5).getString(), "");
    EXPECT_EQ(D(5.0).getString(), "");
}

// The force calls replace both type and content, the convert calls change the type but carry the
// number over, and setValue keeps the type and converts what comes in.
TEST(CValue, SettingAndConverting) {
    CValue v = S("text");
    v.forceInt(3);
    EXPECT_TRUE(same(v, I(3)));
    v.forceDouble(2.5);
    EXPECT_TRUE(same(v, D(2.5)));
    // The fraction is lost on the way through int: 2.5 becomes 2, and converting back gives 2.0.
    v.convertToInt();
    EXPECT_TRUE(same(v, I(2)));
    v.convertToDouble();
    EXPECT_TRUE(same(v, D(2.0)));
    v.forceString("x");
    // Both conversions leave a string as it is, although reading it as a number would give 0.
    v.convertToInt();
    v.convertToDouble();
    EXPECT_TRUE(same(v, S("x")));

    // A version that freed the receiver's text before copying the argument would lose it here.
    v.forceValue(v);  // itself: unchanged
    EXPECT_TRUE(same(v, S("x")));
    v.forceValue(D(1.5));
    EXPECT_TRUE(same(v, D(1.5)));

    // setValue keeps the receiver's type.
    CValue s = S("old");
    // A number reads as empty text, so the string receiver ends up empty instead of holding "5".
    s.setValue(I(5));
    EXPECT_TRUE(same(s, S("")));
    CValue i = I(1);
    i.setValue(D(-7.9));
    EXPECT_TRUE(same(i, I(-7)));
    i.setValue(S("9"));
    EXPECT_TRUE(same(i, I(0)));
    CValue d = D(1.0);
    d.setValue(I(4));
    EXPECT_TRUE(same(d, D(4.0)));

    CValue r = S("keep type");
    // Releasing drops the text but not the type, so the value still counts as a string.
    r.releaseString();
    EXPECT_EQ(r.getType(), CValue::TYPE_STRING);
    EXPECT_EQ(r.getString(), "");

    CValue copy(S("own copy"));
    CValue original = copy;
    // Appending to one of two equal strings must not reach the other, which would happen if they
    // shared a buffer.
    copy.add(S("!"));
    EXPECT_EQ(original.getString(), "own copy");
}

// Expected answers of equal, notEqual, lower, lowerThan, greater, greaterThan.
struct CompareCase {
    const char* name;
    CValue left;
    CValue right;
    // The order matters, since a failure reports only the position. lower and greater include
    // equality, lowerThan and greaterThan do not: 3 against 3 gives true at 0, 2 and 4.
    bool expected[6];
};

// Text against a number is not ordered and not equal, so notEqual alone is true, and NaN behaves
// the same way. An int and a double compare by numeric value. Strings differ by case, and a prefix
// is lower than the longer text. The accented letter written as one code point equals the letter
// followed by a combining accent, so a plain byte comparison would fail that row.
TEST(CValue, ComparisonsAcrossTypes) {
    const double nan = std::nan("");
    const CompareCase cases[] = {
        {"3 vs 3", I(3), I(3), {true, false, true, false, true, false}},
        {"-1 vs 2", I(-1), I(2), {false, true, true, true, false, false}},
        {"min vs max", I(kMin), I(kMax), {false, true, true, true, false, false}},
        {"3 vs 3.0", I(3), D(3.0), {true, false, true, false, true, false}},
        {"3.5 vs 3", D(3.5), I(3), {false, true, false, false, true, true}},
        {"0.0 vs -0.0", D(0.0), D(-0.0), {true, false, true, false, true, false}},
        {"abc vs ABC", S("abc"), S("ABC"), {false, true, false, false, true, true}},
        {"abc vs abd", S("abc"), S("abd"), {false, true, true, true, false, false}},
        {"ab vs abc", S("ab"), S("abc"), {false, true, true, true, false, false}},
        {"empty vs empty", S(""), S(""), {true, false, true, false, true, false}},
        {"composed vs decomposed",
         S("\xC3\xA9"),
         S("e\xCC\x81"),
         {true, false, true, false, true, false}},
        {"10 text vs 10", S("10"), I(10), {false, true, false, false, false, false}},
        {"10 vs 10 text", I(10), S("10"), {false, true, false, false, false, false}},
        {"1.5 vs text", D(1.5), S("1.5"), {false, true, false, false, false, false}},
        {"NaN vs NaN", D(nan), D(nan), {false, true, false, false, false, false}},
        {"NaN vs 1", D(nan), I(1), {false, true, false, false, false, false}},
    };
    for (const auto& c : cases) {
        // These calls must stay in the order used by CompareCase, because results are matched by
        // index.
        const bool got[6] = {c.left.equal(c.right),   c.left.notEqual(c.right),
                             c.left.lower(c.right),   c.left.lowerThan(c.right),
                             c.left.greater(c.right), c.left.greaterThan(c.right)};
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(got[k], c.expected[k]) << c.name << ", comparison " << k;
    }
}

TEST(CValue, ComparisonsWithPlainNumbers) {
    struct {
        CValue left;
        int32_t n;
        double x;
        bool expected[6];
    } cases[] = {
        {I(3), 3, 3.0, {true, false, true, false, true, false}},
        {I(kMax), kMin, -1e10, {false, true, false, false, true, true}},
        {D(2.5),
         2,
         2.5,
         {false, true, false, false, true, true}},  // the int row; the double row is equal
        {S("3"), 3, 3.0, {false, true, false, false, false, false}},
    };
    for (const auto& c : cases) {
        const CValue& v = c.left;
        // Same order as in CompareCase, this time through the calls that take a bare int.
        const bool gotInt[6] = {v.equalInt(c.n),     v.notEqualInt(c.n), v.lowerInt(c.n),
                                v.lowerThanInt(c.n), v.greaterInt(c.n),  v.greaterThanInt(c.n)};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(gotInt[k], c.expected[k]) << show(v) << " int " << k;
    }
    const CValue half = D(2.5);
    EXPECT_TRUE(half.equalDouble(2.5));
    EXPECT_FALSE(half.notEqualDouble(2.5));
    EXPECT_TRUE(half.lowerDouble(2.5));
    EXPECT_FALSE(half.lowerThanDouble(2.5));
    // The int is widened to double for the comparison. Truncating 2.5 to 2 instead would make 2 <
    // 2 false.
    EXPECT_TRUE(I(2).lowerThanDouble(2.5));
    EXPECT_TRUE(I(3).greaterThanDouble(2.5));
    EXPECT_TRUE(I(3).greaterDouble(3.0));
    const CValue text = S("3");
    EXPECT_FALSE(text.equalDouble(3.0));
    EXPECT_TRUE(text.notEqualDouble(3.0));
    EXPECT_FALSE(text.greaterDouble(0.0));
    EXPECT_FALSE(text.lowerThanDouble(10.0));
}

TEST(CValue, Description) {
    EXPECT_EQ(I(-4).description(), "CValue int: '-4'");
    EXPECT_EQ(D(0.1).description(), "CValue double: '0.100000'");
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold, so it prints as 16777216
    // although the stored double is exact.
    EXPECT_EQ(D(16777217.0).description(), "CValue double: '16777216.000000'");  // single precision
    EXPECT_EQ(S("hi").description(), "CValue string: 'hi'");
}

// Copies and moves between every pair of types: the receiver takes the source's type and
// value, a copy owns its own text, a moved-from string is left empty, and a value is its own
// copy. Run under the address sanitizer, any text lost or freed twice shows here.
TEST(CValue, CopiesAndMovesBetweenTypes) {
    // A string whose text was released is a state of its own, so it joins the list beside the
    // plain empty string.
    CValue released = S("gone");
    released.releaseString();
    const CValue values[] = {I(-3), D(2.5), S("a text longer than any small-string buffer"), S(""),
                             released};
    for (const CValue& from : values) {
        for (const CValue& to : values) {
            SCOPED_TRACE(show(from) + " onto " + show(to));
            // The receiver starts as each kind of value in turn, so assignment must also clean up
            // whatever it held before.
            CValue assigned = to;
            assigned = from;
            EXPECT_TRUE(same(assigned, from));
            CValue source = from;
            CValue moved = to;
            moved = std::move(source);
            EXPECT_TRUE(same(moved, from));
            // This asks more than C++ does of a moved-from object: the type stays, and a string is
            // left empty instead of merely valid.
            EXPECT_EQ(source.getType(), from.getType());
            if (source.getType() == CValue::TYPE_STRING) {
                EXPECT_EQ(source.getString(), "");
            }
            CValue built(std::move(moved));
            EXPECT_TRUE(same(built, from));
            // For strings this lengthens assigned; for numbers it does nothing. Either way the
            // value built by the move must not notice.
            assigned.add(S("+"));  // changes the copy only
            EXPECT_TRUE(same(built, from));
        }
        CValue self = from;
        // Through the reference both sides of the next assignments are the same object. A move
        // that emptied its source as a last step would wipe the value.
        CValue& alias = self;
        self = alias;
        EXPECT_TRUE(same(self, from));
        self = std::move(alias);
        EXPECT_TRUE(same(self, from));
    }
}

}  // namespace
