// The frame's ink and effect routines, in a game without shader effects (the drawing with
// effects is tested with the run).
#include "ObjectRoutineFixture.h"
#include "app/CRunFrame.h"
#include "events/CExpressionEvaluator.h"

using namespace objfix;

namespace {

// The type number the actions below are built with; frameExpression uses the same -3, as 0xFFFD,
// for its tokens.
constexpr int16_t FRAME = -3;

// A name stored in the parameter's data, in 8-bit or 16-bit characters, with its terminator
// unless `terminated` is false.
ParamRecord storedName(const std::string& name, bool unicode, bool terminated = true) {
    ByteWriter w(unicode);
    if (terminated) {
        w.string(name);
    } else {
        for (char c : name)
            unicode ? w.u16(static_cast<uint8_t>(c)) : w.u8(static_cast<uint8_t>(c));
    }
    return {45, w.bytes};
}

// Wraps the expression as a stored parameter and lets the running game's evaluator read it. The
// record is a size word, a code word and the data, and the size counts its own two words, hence
// the 4. eventParam points into w, so w has to live until the call returns.
int32_t evaluate(ObjectGame& g, const E& e) {
    const ParamRecord p = compare(e, 0);
    ByteWriter w;
    w.i16(static_cast<int16_t>(4 + p.data.size()));
    w.i16(p.code);
    w.raw(p.data);
    return g.run().evaluator().get_EventExpressionInt(eventParam(w.bytes.data()));
}

// The number goes in the high word and the type in the low one, so 16 gives 0x0010FFFD.
E frameExpression(int16_t number) {
    E e;
    e.token(static_cast<int32_t>((static_cast<uint32_t>(number) << 16) | 0xFFFDu));
    return e;
}

TEST(FrameEffectActions, SetEffectByNameKeepsTheUpperBits) {
    const struct {
        const char* name;
        bool unicode;
        bool terminated;
        uint32_t ink;
    } cases[] = {
        {"Add", false, true, 9},    {"Add", true, true, 9}, {"add", false, true, 0},
        {"", false, true, 0},       {"XOR", true, true, 3}, {"AND", false, true, 4},
        {"Blend", false, false, 1},  // no terminator: the parameter's end ends the name
        {"Mono", true, false, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.unicode ? " (16-bit)" : " (8-bit)"));
        ObjectGame g;
        ASSERT_TRUE(g.started);
        g.harness->app.bUnicode = c.unicode;
        CRunFrame& frame = *g.run().rhFrame;
        // The low word starts at 5 so that a name giving ink 0 ("add" in lower case, or an empty
        // one) shows that the old ink was replaced, while 0x1234 must survive.
        frame.effect = 0x12340005;
        frame.frameInkEffectShader = 7;
        g.act(action(FRAME, 32, {storedName(c.name, c.unicode, c.terminated)}));
        EXPECT_EQ(frame.effect, 0x12340000u | c.ink);
        EXPECT_EQ(frame.frameInkEffectShader, -1);
    }
}

// The top byte of the parameter holds 255 minus the alpha: 55 is stored as 200, or 0xC8, and 300
// is limited to 255 and stored as 0. Colours swap their red and blue bytes on the way in and out,
// so 0x123456 is stored as 0x563412. Both actions set bit 0x1000 of the effect.
TEST(FrameEffectActions, AlphaAndColourCoefficients) {
    const struct {
        const char* name;
        uint32_t effect, param;
        int16_t number;
        int32_t value;
        uint32_t newEffect, newParam;
        int32_t alpha, rgb;  // the expressions afterwards
    } cases[] = {
        {"alpha 0 without coefficient", 0x2, 0xFFFFFFFF, 35, 0, 0x1002, 0xFFFFFFFF, 0, 0xFFFFFF},
        {"alpha 300", 0x1, 64, 35, 300, 0x1001, 0x00FFFFFF, 255, 0xFFFFFF},
        {"alpha keeps the colour", 0x11000, 0x80123456, 35, 55, 0x1000, 0xC8123456, 55, 0x563412},
        {"red from a plain ink", 0, 0xFFFFFFFF, 36, 0xFF, 0x1000, 0xFFFF0000, 0, 0xFF},
        {"colour from a blend coefficient", 0x1, 64, 36, 0x0000FF00, 0x1001, 0x7F00FF00, 128,
         0x00FF00},
        {"colour keeps the alpha", 0x1000, 0x40000000, 36, 0x123456, 0x1000, 0x40563412, 191,
         0x123456},
        // 255 - 2 x the coefficient, kept to its low byte.
        {"colour from blend 200", 0x1, 200, 36, 0x00FF00, 0x1001, 0x6F00FF00, 144, 0x00FF00},
        {"colour from blend -2", 0x1, 0xFFFFFFFE, 36, 0, 0x1001, 0x03000000, 252, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectGame g;
        ASSERT_TRUE(g.started);
        CRunFrame& frame = *g.run().rhFrame;
        frame.effect = c.effect;
        frame.effectParam = c.param;
        g.act(action(FRAME, c.number, {compare(E().integer(c.value), 0)}));
        EXPECT_EQ(frame.effect, c.newEffect);
        EXPECT_EQ(frame.effectParam, c.newParam);
        EXPECT_EQ(evaluate(g, frameExpression(16)), c.alpha);
        EXPECT_EQ(evaluate(g, frameExpression(17)), c.rgb);
    }
}

// Without bit 0x1000 the parameter is a blend coefficient: the alpha expression gives twice its
// value, 40 reading as 80, and the colour expression gives white.
TEST(FrameEffectExpressions, PlainInksReadAsBlendAndWhite) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    CRunFrame& frame = *g.run().rhFrame;
    frame.effect = 0;
    frame.effectParam = 0xFFFFFFFF;
    EXPECT_EQ(evaluate(g, frameExpression(16)), 0);
    EXPECT_EQ(evaluate(g, frameExpression(17)), 0xFFFFFF);
    frame.effectParam = 40;
    EXPECT_EQ(evaluate(g, frameExpression(16)), 80);
}

}  // namespace
