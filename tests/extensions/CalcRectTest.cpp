// The rectangle calculator measuring text in the installed DejaVu faces: one line, wrapped
// lines, styles, unknown faces and sizes no screen has.
#include <gtest/gtest.h>

#include <climits>

#include "extensions/calcrect/CRunCalcRect.h"
#include "platform/FontRasterizer.h"
#include "run/CCreateObjectInfo.h"

namespace {

struct Expected {
    int32_t width, height;
};

// What the platform measures: the widest of the lines and their total height.
Expected measured(const std::vector<std::string>& lines, bool bold, bool italic, int size) {
    auto font = platform::Font::openNamed("DejaVu Sans", bold, italic, size);
    if (!font) return {-1, -1};
    Expected e{0, font->lineHeight() * static_cast<int32_t>(lines.size())};
    for (const auto& line : lines) e.width = std::max(e.width, font->measure(line));
    return e;
}

TEST(CalcRect, StartsEmptyAndKeepsAPositiveWidthOnly) {
    CRunCalcRect calc;
    ASSERT_TRUE(calc.createRunObject(nullptr, CCreateObjectInfo{}, 0));
    EXPECT_EQ(calc.calcWidth, 0);
    EXPECT_EQ(calc.calcHeight, 0);
    EXPECT_EQ(calc.fontHeight, 10);
    EXPECT_EQ(calc.maxWidth, 1000000);
    calc.SetMaxWidth(120);
    calc.SetMaxWidth(0);
    calc.SetMaxWidth(-5);
    EXPECT_EQ(calc.maxWidth, 120);
}

TEST(CalcRect, StyleBitsMakeTheFontDescription) {
    struct Case {
        int32_t style;
        int32_t weight;
        uint8_t italic, underline;
    } cases[] = {{0, 400, 0, 0}, {1, 600, 0, 0}, {2, 400, 1, 0},
                 {3, 600, 1, 0}, {4, 400, 0, 1}, {-1, 600, 1, 1}};
    for (const auto& c : cases) {
        CRunCalcRect calc;
        calc.SetFont("DejaVu Serif", 17, c.style);
        const CFontInfo info = calc.fontInfo();
        EXPECT_EQ(info.lfFaceName, "DejaVu Serif");
        EXPECT_EQ(info.lfHeight, 17);
        EXPECT_EQ(info.lfWeight, c.weight) << c.style;
        EXPECT_EQ(info.lfItalic, c.italic) << c.style;
        EXPECT_EQ(info.lfUnderline, c.underline) << c.style;
    }
}

TEST(CalcRect, MeasuresTextWrappedAtTheMaximumWidth) {
    const int helloWidth = measured({"Hello"}, false, false, 20).width;
    ASSERT_GT(helloWidth, 0) << "DejaVu Sans is not installed";
    const int lineWidth = std::max(helloWidth, measured({"world"}, false, false, 20).width) + 2;
    struct Case {
        std::string face;
        int32_t style;
        std::string text;
        int32_t maxWidth;  // 0: left as created
        Expected expected;
    } cases[] = {
        {"DejaVu Sans", 0, "Hello", 0, measured({"Hello"}, false, false, 20)},
        {"DejaVu Sans", 0, "Hello world", lineWidth,
         measured({"Hello", "world"}, false, false, 20)},
        {"DejaVu Sans", 0, "Hello\nworld", 0, measured({"Hello", "world"}, false, false, 20)},
        {"DejaVu Sans", 3, "Hello", 0, measured({"Hello"}, true, true, 20)},
        {"DejaVu Sans", 4, "Hello", 0, measured({"Hello"}, false, false, 20)},
        {"DejaVu Sans", 0, "", 0, measured({""}, false, false, 20)},
        // Unknown and empty faces measure in the system font of the same height.
        {"No Such Face", 0, "Hello", 0, measured({"Hello"}, false, false, 20)},
        {"", 1, "Hello", 0, measured({"Hello"}, true, false, 20)},
    };
    for (const auto& c : cases) {
        CRunCalcRect calc;
        calc.SetFont(c.face, 20, c.style);
        calc.SetText(c.text);
        if (c.maxWidth) calc.SetMaxWidth(c.maxWidth);
        calc.CalcRect();
        EXPECT_EQ(calc.calcWidth, c.expected.width)
            << c.face << " '" << c.text << "' " << c.maxWidth;
        EXPECT_EQ(calc.calcHeight, c.expected.height)
            << c.face << " '" << c.text << "' " << c.maxWidth;
    }
    // The bold italic face is wider than the regular one.
    EXPECT_GT(measured({"Hello"}, true, true, 20).width, helloWidth);

    // A word wider than the line is cut between characters, each piece within the width.
    CRunCalcRect calc;
    calc.SetFont("DejaVu Sans", 20, 0);
    calc.SetText("Hello");
    calc.SetMaxWidth(helloWidth / 2);
    calc.CalcRect();
    const int lineHeight = measured({""}, false, false, 20).height;
    EXPECT_LE(calc.calcWidth, helloWidth / 2);
    EXPECT_GE(calc.calcHeight, 2 * lineHeight);
    EXPECT_EQ(calc.calcHeight % lineHeight, 0);
}

// Heights from the game: a long word in a very large font is wider than 32 bits of 26.6 units
// hold, yet measures in range; a height no font has measures nothing; none below 1 measures as 1.
TEST(CalcRect, HugeFontsAndLongTextsStayInRange) {
    CRunCalcRect calc;
    calc.SetFont("DejaVu Sans", 30000, 0);
    calc.SetText(std::string(2000, 'W'));
    calc.CalcRect();
    EXPECT_GT(calc.calcWidth, 0);
    EXPECT_LE(calc.calcWidth, CRunCalcRect::kDefaultMaxWidth);
    EXPECT_GT(calc.calcHeight, 0);
    calc.SetFont("DejaVu Sans", INT_MAX, 0);
    calc.CalcRect();
    EXPECT_GE(calc.calcWidth, 0);
    EXPECT_GE(calc.calcHeight, 0);
    calc.SetFont("DejaVu Sans", -3, 0);
    calc.SetText("Hello");
    calc.CalcRect();
    EXPECT_GE(calc.calcWidth, 0);
    EXPECT_GT(calc.calcHeight, 0);
}

}  // namespace
