// Counters, scores and lives: the value kept between its limits, the bar length, image index,
// digit images and lives box worked out from it, and the objects made from a generated game.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GameWriter.h"
#include "RunFixture.h"
#include "run/CCounter.h"
#include "run/CScore.h"

using namespace runfix;

namespace {

constexpr int16_t TYPE_SCORE = 5, TYPE_LIVES = 6, TYPE_COUNTER = 7;

enum class Op { Set, Add, Sub, SetMin, SetMax };

// A counter with no display, between its limits, holding an integer start value.
void limit(CCounter& c, int32_t mini, int32_t maxi, int32_t start) {
    // The limits and the value are written straight into the fields, in integer and double form,
    // so nothing is clamped here. That lets a case begin with crossed limits or with a value
    // outside them. The two forms must agree, because which one applies depends on the type the
    // value has at that moment.
    c.rsMini = mini;
    c.rsMaxi = maxi;
    c.rsMiniDouble = mini;
    c.rsMaxiDouble = maxi;
    c.rsValue.forceInt(start);
}

// What the set, add and subtract actions do with a value.
void apply(CCounter& c, Op op, const CValue& v) {
    // The set path passes its operand through cpt_ToFloat before cpt_Change, and works on this
    // copy because the step's own value is const. Adding and subtracting hand the value over as it
    // is.
    CValue operand(v);
    switch (op) {
        case Op::Set:
            c.cpt_ToFloat(operand);
            c.cpt_Change(operand);
            break;
        case Op::Add:
            c.cpt_Add(v);
            break;
        case Op::Sub:
            c.cpt_Sub(v);
            break;
        case Op::SetMin:
            c.cpt_SetMin(v);
            break;
        case Op::SetMax:
            c.cpt_SetMax(v);
            break;
    }
}

// A counter starts as an integer and turns into a double once a double is set or added, after
// which an integer operand leaves it a double. Crossed limits behave as a clamp to the minimum and
// then to the maximum: with 10 and 0, a set of 7 ends at 0. A string is not parsed, so "12" sets
// an integer 0.
TEST(CounterValue, ClampsAndPromotesToDouble) {
    constexpr int32_t BIG = 2000000000;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Step {
        Op op;
        CValue v;
    };
    struct Case {
        const char* name;
        int32_t mini, maxi, start;
        std::vector<Step> steps;
        // The result is compared as a double whatever its type, so isDouble is needed to tell an
        // integer 100 from a double 100.
        double expected;
        bool isDouble;
    } cases[] = {
        {"add past the maximum", 0, 100, 50, {{Op::Add, CValue(70)}}, 100, false},
        {"subtract past the minimum", 0, 100, 50, {{Op::Sub, CValue(500)}}, 0, false},
        {"set inside", 0, 100, 50, {{Op::Set, CValue(42)}}, 42, false},
        {"limits crossed: the maximum wins", 10, 0, 5, {{Op::Set, CValue(7)}}, 0, false},
        {"a double set makes a double counter", 0, 100, 1, {{Op::Set, CValue(2.5)}}, 2.5, true},
        {"and it stays one", 0, 100, 1, {{Op::Set, CValue(2.5)}, {Op::Add, CValue(1)}}, 3.5, true},
        {"adding 0.5 to 1", 0, 100, 1, {{Op::Add, CValue(0.5)}}, 1.5, true},
        {"a double clamped to the maximum", 0, 100, 1, {{Op::Set, CValue(1e10)}}, 100, true},
        {"NaN takes the minimum", -5, 100, 1, {{Op::Set, CValue(nan)}}, -5, true},
        {"a string sets 0", -5, 100, 1, {{Op::Set, CValue("12")}}, 0, false},
        {"new maximum clamps", 0, 100, 80, {{Op::SetMax, CValue(50)}}, 50, false},
        {"new minimum clamps", 0, 100, 10, {{Op::SetMin, CValue(30)}}, 30, false},
        {"upper limit 2e9", -BIG, BIG, BIG - 1, {{Op::Add, CValue(BIG)}}, BIG, false},
        {"lower limit -2e9", -BIG, BIG, -BIG + 1, {{Op::Sub, CValue(BIG)}}, -BIG, false},
        {"a start outside the limits is kept until a change", 0, 10, 50, {}, 50, false},
    };
    // The cases at the 2e9 limits go past 32 bits before clamping: 1999999999 + 2000000000 is
    // 3999999999, above the int32 maximum of 2147483647. A sum that wrapped round would come out
    // negative and miss the expected limit.
    for (const Case& c : cases) {
        CCounter counter;
        limit(counter, c.mini, c.maxi, c.start);
        for (const Step& s : c.steps) apply(counter, s.op, s.v);
        EXPECT_EQ(counter.cpt_GetValue().getDouble(), c.expected) << c.name;
        EXPECT_EQ(counter.cpt_GetValue().getType() == CValue::TYPE_DOUBLE, c.isDouble) << c.name;
    }
}

TEST(CounterValue, LimitsReadAsDoublesOnceTheValueIsADouble) {
    CCounter c;
    limit(c, 0, 100, 1);
    // The fraction of the new minimum is kept even though an integer counter reports it as 0.
    // Adding 0.5 to 1 makes the value a double, and the same limit then reads back as 0.25.
    c.cpt_SetMin(CValue(0.25));
    CValue min;
    c.cpt_GetMin(min);
    EXPECT_EQ(min.getType(), CValue::TYPE_INT);
    EXPECT_EQ(min.getInt(), 0);
    apply(c, Op::Add, CValue(0.5));
    c.cpt_GetMin(min);
    EXPECT_EQ(min.getType(), CValue::TYPE_DOUBLE);
    EXPECT_EQ(min.getDouble(), 0.25);
}

// Both results scale the value's place between the limits and truncate: 33 of 100 on 200 pixels
// gives 66, and on five images 33 * 4 / 100 gives index 1. The last image therefore appears only
// at the maximum. Limits of +-2e9 span 4e9, which does not fit in 32 bits, and equal or crossed
// limits leave no positive span to divide by, so they give 0.
TEST(CounterDisplay, BarLengthAndImageIndex) {
    constexpr int32_t BIG = 2000000000;
    struct Case {
        const char* name;
        int32_t value, mini, maxi, full, count;
        int32_t bar, index;
    } cases[] = {
        {"a third of the way", 33, 0, 100, 200, 5, 66, 1},
        {"image 4 of 5 at the top", 10, 0, 10, 200, 5, 200, 4},
        {"7 * 4 / 10 truncated", 7, 0, 10, 100, 5, 70, 2},
        {"equal limits", 5, 5, 5, 200, 5, 0, 0},
        {"crossed limits", 5, 10, 0, 200, 5, 0, 0},
        {"limits +-2e9 at the bottom", -BIG, -BIG, BIG, 200, 5, 0, 0},
        {"limits +-2e9 in the middle", 0, -BIG, BIG, 200, 5, 100, 2},
        {"limits +-2e9 at the top", BIG, -BIG, BIG, 200, 5, 200, 4},
        {"below the minimum", -50, 0, 100, 200, 5, 0, 0},
        {"above the maximum", 150, 0, 100, 200, 5, 200, 4},
        {"no image", 5, 0, 10, 200, 0, 100, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCounter::barLength(c.value, c.mini, c.maxi, c.full), c.bar) << c.name;
        EXPECT_EQ(CCounter::imageIndex(c.value, c.mini, c.maxi, c.count), c.index) << c.name;
    }
}

// The channels are blended separately. Halfway, red is 100 (0x64) and blue is 50 (0x32), which
// packs to 0x320064; blending the packed number as a whole would let one channel spill into
// another.
TEST(CounterDisplay, BarTipColourRunsFromStartToEnd) {
    // 0x00BBGGRR: red 0 to 200, blue 100 to 0.
    const int32_t start = 0x640000, end = 0x0000C8;
    EXPECT_EQ(CCounter::tipColour(start, end, 0, 100), start);
    EXPECT_EQ(CCounter::tipColour(start, end, 100, 100), end);
    EXPECT_EQ(CCounter::tipColour(start, end, 50, 100), 0x320064);
    EXPECT_EQ(CCounter::tipColour(start, end, 50, 0), start) << "no length to divide by";
}

TEST(CounterDisplay, DigitImagesOfFormattedNumbers) {
    std::vector<int16_t> frames;
    // Entry i holds image 100 + i, so an expected number shows which entry was picked: 0 to 9 for
    // the digits, then minus, plus, point and exponent at 10 to 13. A character with no entry
    // gives 0, while an entry beyond a short list gives -1.
    for (int16_t i = 0; i < 14; ++i) frames.push_back(static_cast<int16_t>(100 + i));
    auto images = [](const std::vector<int16_t>& list, const std::string& text) {
        std::vector<int16_t> out;
        for (char c : text) out.push_back(CCounterBase::digitImage(list, c));
        return out;
    };
    EXPECT_EQ(images(frames, "-12"), (std::vector<int16_t>{110, 101, 102}));
    EXPECT_EQ(images(frames, "+1.5e3"), (std::vector<int16_t>{111, 101, 112, 105, 113, 103}));
    EXPECT_EQ(images(frames, "E"), (std::vector<int16_t>{113}));
    EXPECT_EQ(images(frames, "x"), (std::vector<int16_t>{0})) << "another character";
    const std::vector<int16_t> digitsOnly(frames.begin(), frames.begin() + 10);
    EXPECT_EQ(images(digitsOnly, "-9"), (std::vector<int16_t>{-1, 109})) << "entries past the list";
    EXPECT_EQ(images({}, "0"), (std::vector<int16_t>{-1}));
}

// A row takes the box width divided by the image width, rounded up and at least 1. Images 30 wide
// in a box of 100 go four to a row, so five need two rows, and the width is cut to 100 instead of
// 120. A box narrower than one image still reports the full image width. Without the height cap,
// 2e9 lives would need 400 million rows of 16 pixels, more than 32 bits hold.
TEST(LivesDisplay, ImagesBoxCoversTheRowsDrawn) {
    using Box = CLives::Box;
    struct Case {
        const char* name;
        int32_t n, w, h, boxWidth;
        Box box;
    } cases[] = {
        {"three fit on a row", 3, 20, 16, 100, {60, 16}},
        {"seven: five then two", 7, 20, 16, 100, {100, 32}},
        {"five exactly fill a row", 5, 20, 16, 100, {100, 16}},
        {"a partial image starts a row", 5, 30, 10, 100, {100, 20}},
        {"no lives", 0, 20, 16, 100, {1, 1}},
        {"negative lives", -3, 20, 16, 100, {1, 1}},
        {"an image of width 0", 3, 0, 16, 100, {1, 1}},
        {"an image of height 0", 3, 20, 0, 100, {1, 1}},
        {"a box narrower than an image", 3, 20, 16, 10, {20, 48}},
        {"a huge count stops at the height cap",
         2000000000,
         20,
         16,
         100,
         {100, CLives::MAX_HEIGHT}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLives::imagesBox(c.n, c.w, c.h, c.boxWidth), c.box) << c.name;
    EXPECT_EQ(CLives::imagesPerRow(20, 100), 5);
    EXPECT_EQ(CLives::imagesPerRow(30, 100), 4);
    EXPECT_EQ(CLives::imagesPerRow(0, 100), 1);
}

// A game with a counter showing digits (images 0-9 of widths 3 + n, heights 10 + n, sign 20
// wide), a bar, and score and lives objects of players 0, 2 and 5.
struct CounterGame {
    // The digit images differ in both width and height, so a box size in the tests below reveals
    // which images were measured.
    CounterGame() {
        for (int16_t i = 0; i < 14; ++i)
            digits.frames.push_back(game.addImage(static_cast<int16_t>(i < 10 ? 3 + i : 20),
                                                  static_cast<int16_t>(10 + (i < 10 ? i : 0))));
        digits.displayType = 1;
        life = game.addImage(20, 16);
    }
    // Must be called before start(), which builds the game from what has been added. The display
    // record is taken by value, so a test can alter its own copy and add a second object from it.
    // The returned number is the key for object().
    int16_t add(int16_t type, objw::CountersRecord display, int32_t init = 0, int32_t mini = 0,
                int32_t maxi = 0) {
        const int16_t oi =
            game.addShownCounter("Shown" + std::to_string(next++), type, display, init, mini, maxi);
        frame.place(oi, 100, 100);
        return oi;
    }
    // Returns false when the game fails to load or to start, so tests assert on it before they
    // touch an object.
    bool start() {
        frame.layers = {LayerRecord{}};
        game.addFrame(frame);
        h = std::make_unique<RunHarness>(game.build());
        return h->loaded && h->start();
    }
    // Finds the first live object made from the given entry, skipping empty slots in the list. A
    // missing object or one of another type throws, which fails the test instead of going on with
    // a bad reference.
    template <class T>
    T& object(int16_t oi) {
        for (auto& ho : h->run().rhObjectList)
            if (ho && ho->hoOi == oi) return dynamic_cast<T&>(*ho);
        throw std::runtime_error("no object");
    }

    GameWriter game;
    GameFrame frame;
    objw::CountersRecord digits;
    int16_t life = 0;
    int next = 0;
    std::unique_ptr<RunHarness> h;
};

TEST(CounterObject, DigitsBoxEndsAtTheHotSpot) {
    CounterGame g;
    const int16_t oi = g.add(TYPE_COUNTER, g.digits, -12, -100, 100);
    ASSERT_TRUE(g.start());
    CCounter& c = g.object<CCounter>(oi);
    EXPECT_EQ(c.cachedString, "-12");
    // '-' 20 wide, '1' 4, '2' 5; the tallest is '2', 12 high.
    EXPECT_EQ(c.hoImgWidth, 29);
    EXPECT_EQ(c.hoImgHeight, 12);
    // The hot spot (100, 100) is the bottom right corner: 100 - 29 = 71 and 100 - 12 = 88. The box
    // is worked out again inside cpt_Change, without a tick; "7" is 10 wide and 17 high, which
    // gives 90 and 83.
    EXPECT_EQ(c.hoRect, CRect(71, 88, 100, 100));
    c.cpt_Change(CValue(7));
    EXPECT_EQ(c.cachedString, "7");
    EXPECT_EQ(c.hoRect, CRect(90, 83, 100, 100));
}

TEST(CounterObject, BarBoxFollowsTheValueAndItsAnchor) {
    CounterGame g;
    objw::CountersRecord bar;
    bar.displayType = 3;
    bar.cx = 200;
    bar.cy = 10;
    bar.shape.fillType = 1;
    const int16_t left = g.add(TYPE_COUNTER, bar, 33, 0, 100);
    // With this flag the bar is anchored at its right end. The full length runs from x 100 to 300,
    // and 33 of 100 is 66 pixels, so the box starts at 300 - 66 = 234 instead of ending at 166.
    bar.displayFlags = 0x100;
    const int16_t right = g.add(TYPE_COUNTER, bar, 33, 0, 100);
    ASSERT_TRUE(g.start());
    EXPECT_EQ(g.object<CCounter>(left).hoRect, CRect(100, 100, 166, 110));
    EXPECT_EQ(g.object<CCounter>(right).hoRect, CRect(234, 100, 300, 110));
    g.object<CCounter>(left).cpt_Change(CValue(100));
    EXPECT_EQ(g.object<CCounter>(left).hoRect, CRect(100, 100, 300, 110));
}

// Having no images gives index -1, and the box stays 1 x 1 instead of becoming empty.
TEST(CounterObject, ImageCounterWithoutImagesKeepsABoxOfOne) {
    CounterGame g;
    objw::CountersRecord none;
    none.displayType = 4;
    const int16_t oi = g.add(TYPE_COUNTER, none, 5, 0, 10);
    ASSERT_TRUE(g.start());
    CCounter& c = g.object<CCounter>(oi);
    EXPECT_EQ(c.rsOldFrame, -1);
    EXPECT_EQ(c.hoImgWidth, 1);
    EXPECT_EQ(c.hoImgHeight, 1);
    g.h->tick();  // drawn without a renderer: nothing to read
}

TEST(ScoreAndLives, PlayersOutsideOneToFourShowZero) {
    CounterGame g;
    std::vector<std::pair<int16_t, int16_t>> shown;  // (oi, player)
    for (int16_t player : {0, 2, 5, -1}) {
        objw::CountersRecord d = g.digits;
        d.player = player;
        shown.push_back({g.add(TYPE_SCORE, d), player});
        shown.push_back({g.add(TYPE_LIVES, d), player});
    }
    ASSERT_TRUE(g.start());
    // The scores and lives belong to the application and are set after the start, so a tick is
    // needed before the objects show them. Player 2 reads entry 1, hence 22 and 2; players 0, 5
    // and -1 have no entry and must show 0.
    g.h->app.getScores() = {11, 22, 33, 44};
    g.h->app.getLives() = {1, 2, 3, 4};
    g.h->tick();
    for (auto [oi, player] : shown) {
        const auto& ho = g.object<CPlayerCounter>(oi);
        const bool isScore = ho.hoType == TYPE_SCORE;
        const int32_t expected = player == 2 ? (isScore ? 22 : 2) : 0;
        EXPECT_EQ(ho.rsValue.getInt(), expected)
            << "player " << player << (isScore ? " score" : " lives");
        EXPECT_EQ(ho.cachedString, std::to_string(expected));
    }
}

// Unlike the digits, the rows grow right and down from the hot spot. Five images of 20 fit in 100,
// so 7 lives fill two rows, 100 x 32. The same object goes through the cases in turn, so the last
// one also checks that the box shrinks back to 1 x 1.
TEST(ScoreAndLives, RepeatedLivesImagesFillRows) {
    CounterGame g;
    objw::CountersRecord d;
    d.displayType = 4;
    d.player = 1;
    d.cx = 100;
    d.frames = {g.life};
    const int16_t oi = g.add(TYPE_LIVES, d);
    ASSERT_TRUE(g.start());
    CLives& lives = g.object<CLives>(oi);
    struct Case {
        int n;
        CRect rect;
    } cases[] = {{3, CRect(100, 100, 160, 116)},
                 {7, CRect(100, 100, 200, 132)},
                 {0, CRect(100, 100, 101, 101)}};
    for (const Case& c : cases) {
        g.h->app.getLives()[0] = c.n;
        g.h->tick();
        EXPECT_EQ(lives.hoRect, c.rect) << c.n << " lives";
    }
}

}  // namespace
