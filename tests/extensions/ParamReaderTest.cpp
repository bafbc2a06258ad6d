// The readers of extension parameters over action and condition records made by our writer:
// literals read in place and bounded by their parameter, expressions evaluated by the run.
#include <gtest/gtest.h>

#include <functional>

#include "ExtensionFixture.h"
#include "extensions/CExtParams.h"

using namespace extfix;

namespace {

constexpr int16_t CODE_TIME = 2, CODE_COLOUR = 24, CODE_FILENAME = 40, CODE_FILENAME2 = 63;
constexpr int16_t CODE_EXTENSION = 49, CODE_POSITION = 9;

// The bytes go in as they are, so a test can make a parameter shorter than its code calls for.
ParamRecord raw(int16_t code, std::initializer_list<uint8_t> data) {
    return {code, Bytes(data)};
}
ParamRecord i32Param(int16_t code, int32_t v) {
    ByteWriter w;
    w.i32(v);
    return {code, w.bytes};
}
// An absolute position block at (x, y).
ParamRecord position(int16_t x, int16_t y) {
    // The block is 22 bytes long, with x at byte 4 and y at byte 6.
    ByteWriter w;
    w.i16(-1);
    w.i16(0);
    w.i16(x);
    w.i16(y);
    w.zeros(10);
    w.i16(0);
    w.i16(-1);
    return {CODE_POSITION, w.bytes};
}
// The length field and the real number of data bytes are given separately so that they can
// disagree. A matching length is bytes + 6, because it counts itself and the four zero bytes after
// it.
ParamRecord extensionData(int16_t length, size_t bytes) {
    ByteWriter w;
    w.i16(length);
    w.zeros(4);
    // The data counts up from 0xA0, so the first byte read shows where the reader started.
    for (size_t i = 0; i < bytes; ++i) w.u8(static_cast<uint8_t>(0xA0 + i));
    return {CODE_EXTENSION, w.bytes};
}

// The record's bytes exactly: a reader going past the last parameter leaves the buffer.
struct Record {
    // Action and condition records differ in layout, so isCondition has to select both the builder
    // and the form of the bytes. Only one branch runs, so params is moved once.
    explicit Record(std::vector<ParamRecord> params, bool isCondition = false)
        : bytes(eventRecordBytes(isCondition ? condition(EXT_TYPE, -81, std::move(params), OI_EXT)
                                             : action(EXT_TYPE, 80, std::move(params), OI_EXT),
                                 isCondition)) {}
    // The tagEVT is made from a pointer into bytes, so the Record has to stay alive while a reader
    // uses it.
    tagEVT evt() { return tagEVT(bytes.data()); }
    Bytes bytes;
};

struct Readers : ::testing::Test {
    Readers() : h(applicationBytes({twoHeroes()})) {}
    // The run has to be started first, as expression parameters are evaluated through it.
    void SetUp() override { ASSERT_TRUE(h.loaded && h.start()); }
    CRun* rh() { return &h.run(); }
    RunHarness h;
};

TEST_F(Readers, IntegerFormsOfEveryLiteralCode) {
    // In the position case y = 2 fills the high 16 bits and x = -1 the low ones as 0xFFFF, giving
    // 0x0002FFFF; without masking x, its sign bits would cover y. The double is cut towards zero,
    // so -2.75 gives -2 and not -3. A literal shorter than its type and an index past the last
    // parameter both read as 0.
    struct Case {
        const char* what;
        ParamRecord param;
        std::function<int32_t(const CActExtension&, CRun*)> read;
        int32_t expected;
    } cases[] = {
        {"colour literal swaps red and blue, clears byte 3", i32Param(CODE_COLOUR, 0x7F112233),
         [](auto& r, CRun* rh) { return r.getParamColour(rh, 0); }, 0x00332211},
        {"colour expression", expressionParam(E().integer(0x00AABBCC), 22),
         [](auto& r, CRun* rh) { return r.getParamColour(rh, 0); }, 0x00CCBBAA},
        {"time literal", timerParam(1500), [](auto& r, CRun* rh) { return r.getParamTime(rh, 0); },
         1500},
        {"time expression", expressionParam(E().integer(70), 22),
         [](auto& r, CRun* rh) { return r.getParamTime(rh, 0); }, 70},
        {"animation literal", shortParam(10, 6),
         [](auto& r, CRun* rh) { return r.getParamAnimation(rh, 0); }, 6},
        {"direction literal", shortParam(29, 24),
         [](auto& r, CRun* rh) { return r.getParamNewDirection(rh, 0); }, 24},
        {"double expression truncates", expressionParam(E().real(-2.75), 22),
         [](auto& r, CRun* rh) { return r.getParamExpression(rh, 0); }, -2},
        {"position (-1, 2)", position(-1, 2),
         [](auto& r, CRun* rh) { return r.getParamPosition(rh, 0); }, 0x0002FFFF},
        {"16-bit word", shortParam(53, -7),
         [](auto& r, CRun*) { return r.getParamAltValue(nullptr, 0); }, -7},
        {"truncated colour literal", raw(CODE_COLOUR, {0x11, 0x22}),
         [](auto& r, CRun* rh) { return r.getParamColour(rh, 0); }, 0},
        {"truncated 16-bit word", raw(53, {0x05}),
         [](auto& r, CRun*) { return r.getParamShort(0); }, 0},
        {"missing parameter", shortParam(53, 9),
         [](auto& r, CRun* rh) { return r.getParamExpression(rh, 3); }, 0},
    };
    for (auto& c : cases) {
        // The record is declared before the reader, so it is destroyed after it.
        Record rec({c.param});
        CActExtension reader;
        reader.initialize(rec.evt());
        EXPECT_EQ(c.read(reader, rh()), c.expected) << c.what;
    }
}

TEST_F(Readers, FileNamesAreBoundedByTheirParameter) {
    // Expected texts are UTF-8: 0xE9 becomes C3 A9 in either width, and the unit 0x043B becomes D0
    // BB. Without a terminator the parameter's size ends the text, and with three bytes of UTF-16
    // the lone last byte is dropped.
    struct Case {
        const char* what;
        bool unicode;
        ParamRecord param;
        bool condition;
        std::string expected;
    } cases[] = {
        {"8-bit", false, raw(CODE_FILENAME, {'a', 0xE9, 0, 'x'}), false, "a\xC3\xA9"},
        {"UTF-16 in a Unicode application", true,
         raw(CODE_FILENAME, {'a', 0, 0xE9, 0, 0x3B, 0x04, 0, 0}), false, "a\xC3\xA9\xD0\xBB"},
        {"conditions read 8 bits whatever the width", true, raw(CODE_FILENAME, {'b', 0, 'c', 0}),
         true, "b"},
        {"no terminator: up to the parameter's end", false, raw(CODE_FILENAME, {'a', 'b', 'c'}),
         false, "abc"},
        {"odd UTF-16 length", true, raw(CODE_FILENAME, {'a', 0, 'b'}), false, "a"},
        {"code 63 is 8-bit", true, raw(CODE_FILENAME2, {'z', 0}), false, "z"},
    };
    for (auto& c : cases) {
        // The width comes from the application and not from the parameter, so it is set for each
        // case before the text is read.
        h.app.bUnicode = c.unicode;
        Record rec({c.param}, c.condition);
        std::string text;
        // The same bytes read differently by kind: in a condition {'b', 0, 'c', 0} ends at the
        // first zero byte and gives "b", even in a Unicode application.
        if (c.condition) {
            CCndExtension reader;
            reader.initialize(rec.evt());
            text = c.param.code == CODE_FILENAME2 ? reader.getParamFilename2(rh(), 0)
                                                  : reader.getParamFilename(rh(), 0);
        } else {
            CActExtension reader;
            reader.initialize(rec.evt());
            text = c.param.code == CODE_FILENAME2 ? reader.getParamFilename2(rh(), 0)
                                                  : reader.getParamFilename(rh(), 0);
        }
        EXPECT_EQ(text, c.expected) << c.what;
    }
    h.app.bUnicode = false;
}

TEST_F(Readers, ExtensionDataLengthIsCheckedAgainstTheParameter) {
    // The length includes a head of 6 bytes. So 10 leaves the 4 data bytes, 6 leaves none and 5 or
    // -2 would leave a negative size; 30 claims 24 bytes where only 4 exist. All but the first of
    // these give no file.
    struct Case {
        int16_t length;
        size_t bytes;
        std::optional<size_t> expected;
    } cases[] = {{6, 4, std::nullopt},
                 {5, 4, std::nullopt},
                 {10, 4, 4},
                 {30, 4, std::nullopt},
                 {-2, 4, std::nullopt}};
    for (const auto& c : cases) {
        Record rec({extensionData(c.length, c.bytes)});
        CActExtension reader;
        reader.initialize(rec.evt());
        auto file = reader.getParamExtension(rh(), 0);
        // Presence is compared first, so below it a missing file is an expected one and the loop
        // can go on without dereferencing it.
        ASSERT_EQ(file.has_value(), c.expected.has_value()) << c.length;
        if (!file) continue;
        EXPECT_EQ(file->length(), *c.expected);
        EXPECT_EQ(file->readAByte(), 0xA0) << "the data starts at byte 10";
    }
}

TEST_F(Readers, TimeComparisonAndParametersPastSixteen) {
    // The parameter holds the time, a zero word of 32 bits and the comparison. The comparison is
    // strict: 500 < 1000 holds, 1000 < 1000 does not.
    ByteWriter w;
    w.i32(1000);
    w.i32(0);
    w.i16(3);  // less than
    Record rec({ParamRecord{2, w.bytes}}, true);
    CCndExtension cnd;
    cnd.initialize(rec.evt());
    EXPECT_TRUE(cnd.compareTime(rh(), 0, 500));
    EXPECT_FALSE(cnd.compareTime(rh(), 0, 1000));
    EXPECT_FALSE(cnd.compareTime(rh(), 1, 500)) << "no such parameter";

    std::vector<ParamRecord> many;
    // Each value is three times its index, so a read at a wrong index shows: 18 gives 54 and 19
    // gives 57. Index 20 is one past the last parameter and gives 0.
    for (int16_t i = 0; i < 20; ++i) many.push_back(shortParam(53, static_cast<int16_t>(i * 3)));
    Record big(many);
    CActExtension act;
    act.initialize(big.evt());
    EXPECT_EQ(act.getParamShort(18), 54);
    EXPECT_EQ(act.getParamShort(19), 57);
    EXPECT_EQ(act.getParamShort(20), 0);
}

}  // namespace
