// The string object: its paragraph changes, and its text drawn headless in a font of the
// application's font bank, redrawn only when text, colour or font change.
#include <gtest/gtest.h>

#include "BankWriters.h"
#include "FrameEventsWriter.h"
#include "GameWriter.h"
#include "ScreenFixture.h"
#include "graphics/CFontBank.h"
#include "graphics/CTextSurface.h"
#include "run/CText.h"

using namespace runfix;

namespace {

constexpr int kWindow = ScreenTest::kScreen;
constexpr int16_t TYPE_TEXT = 3;
constexpr uint32_t OE_SPRITE = 0x0200;
constexpr uint16_t VISIBLE_AT_START = 0x0008;
constexpr int32_t kRedBGR = 0x0000FF, kGreenBGR = 0x00FF00;
constexpr int kBoxX = 4, kBoxY = 24, kBoxW = 56, kBoxH = 30;

int16_t addString(GameWriter& game, const std::vector<objw::TextRecord>& paragraphs) {
    objw::ObjectCommonRecord oc;
    oc.oeFlags = OE_SPRITE;
    oc.flags2 = VISIBLE_AT_START;
    oc.ownData = objw::textsRecord(kBoxW, kBoxH, paragraphs);
    objw::ObjectInfoRecord oi;
    oi.type = TYPE_TEXT;
    oi.name = "Words";
    oi.definition = objw::objectCommon(oc);
    return game.addObject(std::move(oi));
}

// A 64 by 64 game with a black frame and one string of these paragraphs at (4, 24), in font
// handle 1 (a 24-pixel sans face); `program` is given the string's handle and writes the frame's
// events.
using ProgramOf = std::vector<GroupRecord> (*)(int16_t words);
std::vector<uint8_t> stringGame(const std::vector<objw::TextRecord>& paragraphs,
                                ProgramOf program = nullptr) {
    GameWriter game;
    PxtAppHeader header;
    header.widthSetting = kWindow;
    header.heightSetting = kWindow;
    game.pxt.header = header;
    game.pxt.chunk(
        CFontBank::CHUNK_FONTS,
        bankwriters::fontBankData(
            {{.handle = 1, .height = 24, .weight = 700, .faceName = "DejaVu Sans"}}, false));
    const int16_t words = addString(game, paragraphs);
    GameFrame f;
    f.width = f.height = kWindow;
    f.virtualRect = std::array<int32_t, 4>{0, 0, kWindow, kWindow};
    f.place(words, kBoxX, kBoxY);
    if (program) setFrameProgram(f, program(words));
    game.addFrame(f);
    return game.build();
}

struct TextScreen : public ScreenTest {
    CText* start(const std::vector<objw::TextRecord>& paragraphs, ProgramOf program = nullptr) {
        h = std::make_unique<RunHarness>(stringGame(paragraphs, program));
        EXPECT_TRUE(h->loaded);
        h->app.renderer = renderer.get();
        EXPECT_TRUE(h->start());
        h->tick();
        return dynamic_cast<CText*>(h->object(0));
    }
    // Pixels of the rectangle close to the colour (r, g, b).
    int count(int x, int y, int w, int hgt, int r, int g, int b) {
        const auto p = renderer->readPixels(x, y, w, hgt);
        int n = 0;
        for (size_t i = 0; i + 3 < p.size(); i += 4)
            if (std::abs(p[i] - r) < 40 && std::abs(p[i + 1] - g) < 40 &&
                std::abs(p[i + 2] - b) < 40)
                ++n;
        return n;
    }
    int inBox(int r, int g, int b) { return count(kBoxX, kBoxY, kBoxW, kBoxH, r, g, b); }
};

TEST_F(TextScreen, StringIsDrawnInItsFontAndColourInsideItsBox) {
    CText* t = start({{.font = 1, .color = kRedBGR, .text = "MWM"}});
    ASSERT_NE(t, nullptr);
    EXPECT_GT(inBox(255, 0, 0), 40);
    EXPECT_EQ(count(0, 0, kWindow, kBoxY, 255, 0, 0), 0);  // nothing above the box
    const uint32_t rasterised = t->surface()->drawCount();
    for (int i = 0; i < 3; ++i) h->tick();
    EXPECT_EQ(t->surface()->drawCount(), rasterised);  // unchanged: not rasterised again
    t->setFontColor(kGreenBGR);
    h->tick();
    EXPECT_EQ(inBox(255, 0, 0), 0);
    EXPECT_GT(inBox(0, 255, 0), 40);
    EXPECT_EQ(t->surface()->drawCount(), rasterised + 1);
}

TEST_F(TextScreen, StringWithoutParagraphsDrawsNothing) {
    CText* t = start({});
    ASSERT_NE(t, nullptr);
    t->txtSetString("MWM");
    t->txtChange(-1);
    t->redraw();
    h->tick();
    EXPECT_EQ(t->surface()->drawCount(), 0u);
    EXPECT_EQ(count(0, 0, kWindow, kWindow, 0, 0, 0), kWindow * kWindow);
}

// The common destroy action on a string placed in the frame hides it and keeps it alive: a count
// of the strings still finds it, and a later set-paragraph event still reaches it.
TEST_F(TextScreen, DestroyedStringPlacedInTheFrameIsHiddenAndKept) {
    constexpr int16_t FRAME = -3, CND_START_OF_FRAME = -1, SYSTEM = -1, CND_ALWAYS = -1;
    constexpr int16_t CND_COMPARE_COUNT = -32, ACT_DESTROY = 24, ACT_SET_PARAGRAPH = 84;
    constexpr int16_t CODE_PARAGRAPH = 31, EQUAL = 0;
    CText* t = start(
        {{.font = 1, .color = kRedBGR, .text = "MWM"},
         {.font = 1, .color = kRedBGR, .text = "WMW"}},
        [](int16_t words) {
            EventRecord oneString =
                condition(TYPE_TEXT, CND_COMPARE_COUNT,
                          {expressionParam(ExpressionWriter().integer(1), 22, EQUAL)}, words);
            return std::vector<GroupRecord>{
                eventGroup({condition(FRAME, CND_START_OF_FRAME)},
                           {action(TYPE_TEXT, ACT_DESTROY, {}, words)}),
                eventGroup(
                    {alwaysCondition(condition(SYSTEM, CND_ALWAYS)), std::move(oneString)},
                    {action(TYPE_TEXT, ACT_SET_PARAGRAPH, {shortParam(CODE_PARAGRAPH, 1)}, words)}),
            };
        });
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 4; ++i) h->tick();
    ASSERT_EQ(h->object(0), t);  // still alive after the destroy's fixed point
    EXPECT_EQ(t->hoFlags & CObject::HOF_DESTROYED, 0);
    EXPECT_NE(t->hoFlags & CObject::HOF_NOCOLLISION, 0);
    EXPECT_EQ(t->rsMini, 1);                                 // the set-paragraph event found it
    EXPECT_EQ(count(0, 0, kWindow, kWindow, 255, 0, 0), 0);  // and it is not drawn
}

TEST(TextObject, ParagraphChanges) {
    GameWriter game;
    const int16_t words = addString(game, {{.text = "zero"}, {.text = "one"}, {.text = "two"}});
    GameFrame f;
    f.place(words, 10, 10);
    game.addFrame(f);
    RunHarness h(game.build());
    ASSERT_TRUE(h.start());
    auto* t = dynamic_cast<CText*>(h.object(0));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rsMaxi, 3);
    EXPECT_EQ(t->rsTextBuffer, "zero");
    struct Step {
        int32_t n;
        bool changed;
        int32_t shown;
        const char* text;
    };
    const Step steps[] = {
        {5, true, 2, "two"},    // past the last: the last
        {2, false, 2, "two"},   // the same again
        {-7, true, -1, "two"},  // below 0: the free string, which keeps the last paragraph
        {1, true, 1, "one"},   {-1, true, -1, "one"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.n);
        EXPECT_EQ(t->txtChange(s.n), s.changed);
        EXPECT_EQ(t->rsMini, s.shown);
        EXPECT_EQ(t->shownText(), s.text);
    }
    // A hidden string changes but asks for no refresh.
    t->ros->obHide();
    EXPECT_FALSE(t->txtChange(0));
    EXPECT_EQ(t->rsMini, 0);
}

}  // namespace
