// The common routines on fonts, text colour, drawing order and layers, called through the
// dispatch tables on a running frame whose actives answer for a font (as text-showing objects
// do), and on an active without parts.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../run/RunFixture.h"
#include "EventWriter.h"
#include "GameWriter.h"
#include "ObjectRoutineFixture.h"
#include "app/CLayer.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/RoutineTables.h"
#include "graphics/CSpriteGen.h"
#include "run/CRun.h"

namespace {

using objfix::compare;
using objfix::E;
using objfix::objectOf;
using objfix::Record;

// The dispatch tables are indexed by object type plus 7, which leaves room for negative types;
// actives are therefore found at entry 9.
constexpr int16_t ACTIVE = 2;
// Values for the options of a layer record. A layer without the 0x10 bit starts hidden.
constexpr uint32_t LAYER_SHOWN = 0x10, LAYER_HIDDEN = 0;

// An active that keeps a font and a text colour, and takes a new box with its font.
class TextActive : public CActive {
  public:
    // An answer with a value in it is what makes the routines treat the object as one that has a
    // font.
    std::optional<CFontInfo> getFont() const override { return font; }
    void setFont(const CFontInfo& f, const CRect& box) override {
        font = f;
        // A null box means that only the font changes, so the size must be left alone.
        if (box.isNull()) return;
        // The right and bottom edges serve as width and height, which holds for a box that starts
        // at 0, 0.
        hoImgWidth = box.right;
        hoImgHeight = box.bottom;
    }
    int32_t getFontColor() const override { return colour; }
    void setFontColor(int32_t c) override { colour = c; }

    CFontInfo font;
    int32_t colour = 0;
};

// The cast throws std::bad_cast for an object that is not a TextActive, so use it only on objects
// created through the factory of DisplayGame.
TextActive& text(CObject& ho) {
    return dynamic_cast<TextActive&>(ho);
}

// Three layers (the third hidden). "Red" at x 10 and 20 and "Blue" at x 30 on the first layer,
// "Blue" at x 40 on the second, and "Ghost" (hidden at start) at x 50 on the first; all actives
// with sprites that keep a font.
struct DisplayGame {
    // Builds the game in memory, loads it, installs the factory, starts the frame and runs one
    // tick. A failure is only recorded in started, because a constructor cannot use ASSERT; tests
    // check it first.
    DisplayGame() {
        GameWriter w;
        const int16_t image = w.addImage(8, 8);
        red = w.addActive("Red", {image}, 0, true);
        blue = w.addActive("Blue", {image}, 0, true);
        // The last argument is what makes this object start hidden.
        ghost = w.addActive("Ghost", {image}, 0, true, false);
        GameFrame frame;
        LayerRecord shown, hidden;
        shown.options = LAYER_SHOWN;
        hidden.options = LAYER_HIDDEN;
        frame.layers = {shown, shown, hidden};
        // The x values are all different because at() finds objects by x. The fourth argument is
        // the layer counted from 0, and the first layer is the default.
        frame.place(red, 10, 0).place(red, 20, 0).place(blue, 30, 0).place(blue, 40, 0, 1);
        frame.place(ghost, 50, 0);
        w.addFrame(frame);
        harness = std::make_unique<runfix::RunHarness>(w.build());
        // Has to be set before start(), which creates the objects of the frame; otherwise they
        // would not be TextActive.
        run().makeObject = [](int16_t type) -> std::unique_ptr<CObject> {
            if (type == ACTIVE) return std::make_unique<TextActive>();
            return nullptr;
        };
        // start() is not called when loading failed.
        started = harness->loaded && harness->start();
        if (started) harness->tick();
    }
    CRun& run() { return harness->run(); }
    CEventProgram& events() { return harness->events(); }
    // Events name an object info by its place in the run's list, while GameWriter returns handles;
    // this turns a handle into that place.
    int16_t index(int16_t oi) {
        return static_cast<int16_t>(run().getOIListFromHandle(oi)->oilIndex);
    }
    // Compares the current x, so it only finds objects that have not moved. Slots of the object
    // list can be empty.
    CObject& at(int x) {
        for (auto& ho : run().rhObjectList)
            if (ho && ho->hoX == x) return *ho;
        // Records the failure without stopping, so some object still has to be returned; slot 0 is
        // expected to be filled.
        ADD_FAILURE() << "no object at x " << x;
        return *run().rhObjectList[0];
    }
    // The action on exactly this object of its object info.
    void act(CObject& ho, int16_t number, std::vector<ParamRecord> params = {}) {
        // A new event count makes selections from earlier events stale. It must rise before the
        // object is forced, since the selection belongs to the current count.
        ++events().rh2EventCount;
        events().evt_ForceOneObject(index(ho.hoOi), &ho);
        EventRecord r = action(ACTIVE, number, std::move(params));
        // The list here must be the one the object was forced in, or the action would look for its
        // objects elsewhere.
        r.oiList = index(ho.hoOi);
        Record record(r, false);
        actionDispatch[ACTIVE + 7](record.evt(), &run());
    }
    // The x of the objects whose sprites lie on the layer, back to front.
    std::vector<int> drawingOrder(int layer) {
        std::vector<int> xs;
        // Two sprite layers belong to each frame layer, so 2 and 3 both stand for layer 1. Sprites
        // without an object are skipped.
        for (CSprite* s : harness->liveSprites())
            if (s->sprLayer / 2 == layer && s->sprExtraInfo) xs.push_back(s->sprExtraInfo->hoX);
        return xs;
    }
    // Reads the flag of the object's own display part; an object without that part counts as not
    // hidden.
    bool hidden(CObject& ho) { return ho.ros && (ho.ros->rsFlags & CRSpr::RSFLAG_HIDDEN); }

    // Filled late in the constructor, once the game bytes exist; run() and events() need it to be
    // set.
    std::unique_ptr<runfix::RunHarness> harness;
    int16_t red = 0, blue = 0, ghost = 0;
    bool started = false;
};

// Wraps a plain number as an expression parameter, so the actions receive it through the
// evaluator.
ParamRecord number(int32_t n) {
    return compare(E().integer(n), 0);
}

// The action must hand back the whole font with one field changed. Comparing complete fonts also
// catches a change to any other field.
TEST(FontActions, ChangeTheFontAndHandItBack) {
    struct Case {
        const char* name;
        int16_t action;
        std::vector<ParamRecord> params;
        // Edits a copy of the font taken before the action, so a row states only the difference it
        // expects.
        void (*change)(CFontInfo& expected);
    } cases[] = {
        {"bold with 2", 52, {number(2)}, [](CFontInfo& f) { f.lfWeight = 600; }},
        {"bold with 0", 52, {number(0)}, [](CFontInfo& f) { f.lfWeight = 400; }},
        {"italic, low 8 bits", 53, {number(0x1FF)}, [](CFontInfo& f) { f.lfItalic = 0xFF; }},
        {"underline", 54, {number(1)}, [](CFontInfo& f) { f.lfUnderline = 1; }},
        {"strike-out off", 55, {number(0x100)}, [](CFontInfo&) {}},
        {"name",
         50,
         {compare(E().textIndex(0), 0, 45)},
         [](CFontInfo& f) { f.setName("DejaVu Serif"); }},
        {"size without resize", 51, {number(15), number(0)}, [](CFontInfo& f) { f.lfHeight = 15; }},
    };
    // Italic and strike-out keep the low 8 bits of the number: 0x1FF is stored as 0xFF, and 0x100
    // becomes 0, which is why that row expects no change.
    for (const Case& c : cases) {
        DisplayGame g;
        ASSERT_TRUE(g.started);
        // String 0 is what the row that sets the name refers to.
        g.events().allocatedStrings = {"DejaVu Serif"};
        CObject& ho = g.at(10);
        text(ho).font.lfWeight = 500;  // the tests of weight start from neither value
        CFontInfo expected = text(ho).font;
        c.change(expected);
        // Without a request to resize, the width must survive even a change of size.
        const int32_t width = ho.hoImgWidth;
        g.act(ho, c.action, c.params);
        EXPECT_EQ(text(ho).font, expected) << c.name;
        EXPECT_EQ(ho.hoImgWidth, width) << c.name;
    }
}

TEST(FontActions, SizeWithResizeScalesTheBoxByTheSizesRatio) {
    // The starting box is 100 by 20. Going from size 10 to 15 gives 100 * 15 / 10 = 150 and 20 *
    // 15 / 10 = 30. From 3 to 2 the product comes first, so 200 / 3 is 66 and 40 / 3 is 13;
    // dividing first would lose much more.
    struct Case {
        int32_t oldSize, newSize;
        int32_t width, height;
    } cases[] = {
        {10, 15, 150, 30}, {-10, 15, 150, 30},  // a negative size counts by its magnitude
        {0, 15, 100, 20},                       // no old size: the box is kept
        {20, 5, 25, 5},    {3, 2, 66, 13},      // products truncated toward zero
    };
    for (const Case& c : cases) {
        DisplayGame g;
        ASSERT_TRUE(g.started);
        CObject& ho = g.at(10);
        ho.hoImgWidth = 100;
        ho.hoImgHeight = 20;
        text(ho).font.lfHeight = c.oldSize;
        // The second parameter, 1, asks for the box to be scaled along with the font.
        g.act(ho, 51, {number(c.newSize), number(1)});
        EXPECT_EQ(text(ho).font.lfHeight, c.newSize) << c.oldSize;
        EXPECT_EQ(ho.hoImgWidth, c.width) << c.oldSize;
        EXPECT_EQ(ho.hoImgHeight, c.height) << c.oldSize;
    }
}

TEST(FontActions, TextColourFromAnExpressionOrAConstant) {
    DisplayGame g;
    ASSERT_TRUE(g.started);
    CObject& ho = g.at(10);
    // The same action accepts two parameter codes: 22 carries an expression that is evaluated, 24
    // carries the colour itself.
    g.act(ho, 56, {compare(E().integer(0x0000FF), 0, 22)});
    EXPECT_EQ(text(ho).colour, 0x0000FF);
    g.act(ho, 56, {objfix::intParam(24, 0x00FF8000)});
    EXPECT_EQ(text(ho).colour, 0x00FF8000);
}

// A condition narrows the selection of its list to the objects that pass, and is true while at
// least one is left. Both objects share the "Red" list, so the one at x 20 can be kept and the one
// at x 10 dropped.
TEST(FontConditions, KeepTheObjectsWhoseFontPasses) {
    struct Case {
        int16_t number;
        // The weight row pins the limit: 500 passes as bold and 499 does not. For the other three
        // any non-zero value passes, as 1, 2 and 0x80 show.
        void (*set)(CFontInfo& kept, CFontInfo& dropped);
    } cases[] = {
        {-37, [](CFontInfo& k, CFontInfo& d) { k.lfWeight = 500, d.lfWeight = 499; }},
        {-38, [](CFontInfo& k, CFontInfo&) { k.lfItalic = 1; }},
        {-39, [](CFontInfo& k, CFontInfo&) { k.lfUnderline = 2; }},
        {-40, [](CFontInfo& k, CFontInfo&) { k.lfStrikeOut = 0x80; }},
    };
    for (const Case& c : cases) {
        DisplayGame g;
        ASSERT_TRUE(g.started);
        c.set(text(g.at(20)).font, text(g.at(10)).font);
        ++g.events().rh2EventCount;
        EventRecord r = condition(ACTIVE, c.number);
        r.oiList = g.index(g.red);
        r.flags2 = objfix::NOT;  // not consulted
        Record record(r, true);
        EXPECT_TRUE(conditionDispatch[ACTIVE + 7](record.evt(), &g.run(), nullptr)) << c.number;
        std::vector<int> kept;
        // Walks what the condition left selected, so a wrongly kept object would appear as an
        // extra x.
        for (CObject* ho = g.events().evt_FirstObject(r.oiList); ho;
             ho = g.events().evt_NextObject())
            kept.push_back(ho->hoX);
        EXPECT_EQ(kept, std::vector<int>{20}) << c.number;
        // Neither passes: false.
        ++g.events().rh2EventCount;
        // The object at x 10 already failed, so resetting this font leaves no object that passes.
        // The new event count makes both objects candidates again.
        text(g.at(20)).font = CFontInfo{};
        EXPECT_FALSE(conditionDispatch[ACTIVE + 7](record.evt(), &g.run(), nullptr)) << c.number;
    }
}

// The expression of the token's object: the first object of its list outside actions.
CValue evaluate(DisplayGame& g, int16_t number, int16_t oi) {
    // Starts a new event, so that no earlier selection decides which object answers.
    ++g.events().rh2EventCount;
    ExpressionWriter e;
    e.object(ACTIVE, number, oi);
    Bytes tokens = e.bytes();
    // The object list follows the object info in the token.
    tagEXP token(tokens.data());
    // Patches the token bytes in place, so this must happen before they are copied into param. A
    // handle of -1 stays -1 and stands for no object.
    token.setExpOiList(oi == -1 ? int16_t{-1} : g.index(oi));
    // Two bytes of size, two of code and two that stay 0 come before the tokens, which is why they
    // are copied to offset 6.
    Bytes param(4 + 2 + tokens.size());
    evbytes::put<int16_t>(param.data(), static_cast<int16_t>(param.size()));
    evbytes::put<int16_t>(param.data() + 2, 22);
    std::copy(tokens.begin(), tokens.end(), param.begin() + 6);
    CValue v;
    // The value is moved into v because param is local and ends with this function.
    v.forceValue(g.run().evaluator().get_EventExpressionAny(eventParam(param.data())));
    return v;
}

TEST(FontExpressions, AnswerTheFontColourAndLayerOfTheObject) {
    DisplayGame g;
    ASSERT_TRUE(g.started);
    // Both objects of the list get the same values, so the answers do not depend on which of them
    // is chosen.
    for (int x : {10, 20}) {
        TextActive& ho = text(g.at(x));
        ho.font.setName("DejaVu Sans Mono");
        ho.font.lfHeight = 13;
        ho.colour = 0x123456;
    }
    EXPECT_EQ(evaluate(g, 20, g.red).getString(), "DejaVu Sans Mono");
    EXPECT_EQ(evaluate(g, 21, g.red).getInt(), 13);
    EXPECT_EQ(evaluate(g, 22, g.red).getInt(), 0x123456);
    // The expression counts layers from 1, while hoLayer counts from 0.
    EXPECT_EQ(evaluate(g, 23, g.red).getInt(), 1);  // the first layer
    // No object: the empty string and 0.
    EXPECT_EQ(evaluate(g, 20, -1).getString(), "");
    for (int16_t n : {21, 22, 23}) EXPECT_EQ(evaluate(g, n, -1).getInt(), 0) << n;
}

TEST(DrawingOrder, ToFrontAndToBackStayOnTheLayer) {
    DisplayGame g;
    ASSERT_TRUE(g.started);
    const std::vector<int> start = g.drawingOrder(0);
    // Later entries are drawn over earlier ones. The object at x 40 is missing because it lies on
    // the second layer.
    ASSERT_EQ(start, (std::vector<int>{10, 20, 30, 50}));
    // Action 57 brings the object to the front, the end of the list; 58 below sends one to the
    // back, the start of the list.
    g.act(g.at(10), 57);
    EXPECT_EQ(g.drawingOrder(0), (std::vector<int>{20, 30, 50, 10}));
    g.act(g.at(30), 58);
    EXPECT_EQ(g.drawingOrder(0), (std::vector<int>{30, 20, 50, 10}));
    EXPECT_EQ(g.drawingOrder(1), std::vector<int>{40});
}

// "Before" means behind the other object in drawing order, "after" means in front of it. An object
// already on the right side stays put even when others lie between, as 10 and 30 do. Otherwise it
// lands directly next to the other: 30 before 10 gives 30, 10, 20, 50.
TEST(DrawingOrder, MoveBeforeAndAfterAnotherObject) {
    struct Case {
        const char* name;
        // Both are x positions, looked up with at().
        int object, other;
        int16_t action;
        std::vector<int> order;  // of the first layer
    } cases[] = {
        {"before one in front of it: unchanged", 10, 30, 59, {10, 20, 30, 50}},
        {"before one behind it", 30, 10, 59, {30, 10, 20, 50}},
        {"after one behind it: unchanged", 30, 10, 60, {10, 20, 30, 50}},
        {"after one in front of it", 10, 30, 60, {20, 30, 10, 50}},
        {"before one on another layer", 20, 40, 59, {10, 20, 30, 50}},
        {"after one on another layer", 20, 40, 60, {10, 20, 30, 50}},
    };
    for (const Case& c : cases) {
        DisplayGame g;
        ASSERT_TRUE(g.started);
        CObject& other = g.at(c.other);
        // Raised once for both selections. The action is dispatched by hand below, since going
        // through act() would raise the count again after the other object was selected.
        ++g.events().rh2EventCount;
        g.events().evt_ForceOneObject(g.index(other.hoOi), &other);
        // The other object is selected in its own list; act() keeps that selection.
        CObject& ho = g.at(c.object);
        const int16_t otherList = g.index(other.hoOi);
        g.events().evt_ForceOneObject(g.index(ho.hoOi), &ho);
        EventRecord r = action(ACTIVE, c.action, {objectOf(otherList, other.hoOi)});
        r.oiList = g.index(ho.hoOi);
        Record record(r, false);
        actionDispatch[ACTIVE + 7](record.evt(), &g.run());
        EXPECT_EQ(g.drawingOrder(0), c.order) << c.name;
    }
}

TEST(LayerAction, MovesTheObjectAndItsSpriteToTheFrontOfTheLayer) {
    DisplayGame g;
    ASSERT_TRUE(g.started);
    CObject& ho = g.at(10);
    // Read before the action, which raises this maximum by one and gives the new number to the
    // object.
    const int32_t before = g.run().getLayer(1)->nZOrderMax;
    // The number counts from 1, so 2 is the layer with index 1.
    g.act(ho, 61, {number(2)});
    EXPECT_EQ(ho.hoLayer, 1);
    EXPECT_EQ(ho.ros->rsLayer, 1);
    EXPECT_EQ(g.run().getLayer(1)->nZOrderMax, before + 1);
    // The display part and the sprite each hold a copy of the drawing number, and the two have to
    // agree.
    EXPECT_EQ(ho.ros->rsZOrder, before + 1);
    EXPECT_EQ(ho.roc->rcSprite->sprZOrder, before + 1);
    EXPECT_EQ(g.drawingOrder(1), (std::vector<int>{40, 10}));
    EXPECT_EQ(g.drawingOrder(0), (std::vector<int>{20, 30, 50}));
    EXPECT_FALSE(g.hidden(ho));
}

TEST(LayerAction, NumbersOutsideTheLayersOrTheOwnLayerChangeNothing) {
    // With three layers, 0, -1 and 4 lie just outside and 1 is the layer the object is already on.
    // INT32_MIN would overflow if 1 were subtracted before the range check.
    for (int32_t n : {0, -1, 1, 4, 1000, INT32_MIN, INT32_MAX}) {
        DisplayGame g;
        ASSERT_TRUE(g.started);
        CObject& ho = g.at(20);
        std::vector<int32_t> maxima;
        // The maxima are compared as well, so a refused move may not use up a drawing number.
        for (int i = 0; i < 3; ++i) maxima.push_back(g.run().getLayer(i)->nZOrderMax);
        g.act(ho, 61, {number(n)});
        EXPECT_EQ(ho.hoLayer, 0) << n;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(g.run().getLayer(i)->nZOrderMax, maxima[i]) << n;
        EXPECT_EQ(g.drawingOrder(0), (std::vector<int>{10, 20, 30, 50})) << n;
    }
}

TEST(LayerAction, HiddenLayersHideAndVisibleOnesShowAgainButNotWhatWasCreatedHidden) {
    DisplayGame g;
    ASSERT_TRUE(g.started);
    CObject& shown = g.at(10);
    CObject& ghost = g.at(50);
    ASSERT_FALSE(g.hidden(shown));
    ASSERT_TRUE(g.hidden(ghost));
    // After each move, a tick carries the change to the sprite.
    const struct {
        CObject* ho;
        int32_t layer;
        bool hidden;
    } steps[] = {
        {&shown, 3, true},  {&shown, 2, false}, {&shown, 3, true},
        {&shown, 1, false}, {&ghost, 3, true},  {&ghost, 2, true},
    };
    // The steps share one game, so each starts from the layer and visibility the previous one
    // left. The ghost stays hidden on visible layer 2 because it was created hidden.
    for (const auto& s : steps) {
        g.act(*s.ho, 61, {number(s.layer)});
        g.harness->tick();
        EXPECT_EQ(s.ho->hoLayer, s.layer - 1) << s.ho->hoX << " to " << s.layer;
        EXPECT_EQ(g.hidden(*s.ho), s.hidden) << s.ho->hoX << " to " << s.layer;
        // Checks the sprite as the harness sees it, next to the object's flag checked above; both
        // must tell the same story.
        EXPECT_EQ(runfix::RunHarness::hidden(*s.ho), s.hidden) << s.ho->hoX << " to " << s.layer;
    }
}

// An active without a sprite, values or font: the font actions and the drawing-order and layer
// actions leave it as it was; the expressions give the defaults.
TEST(FontLayerRoutines, AnObjectWithoutPartsOrFontTakesNothingAndAnswersDefaults) {
    objfix::ObjectGame g;
    ASSERT_TRUE(g.started);
    CObject& plain = g.at(300);
    // Confirms the premise: without a display part, the routines have nothing to show, hide or
    // reorder.
    ASSERT_FALSE(plain.ros);
    const int16_t list = g.index(g.plain);
    const std::vector<std::pair<int16_t, std::vector<ParamRecord>>> actions = {
        {50, {compare(E().textIndex(0), 0, 45)}},
        {51, {number(30), number(1)}},
        {52, {number(1)}},
        {53, {number(1)}},
        {54, {number(1)}},
        {55, {number(1)}},
        {56, {number(0xFF)}},
        {57, {}},
        {58, {}},
        {59, {objectOf(g.index(g.hero), g.hero)}},
        {60, {objectOf(g.index(g.hero), g.hero)}},
        {61, {number(2)}},
    };
    // The actions run one after another on the same object, so the final state covers all of them.
    for (const auto& [n, params] : actions) {
        g.nextEvent();
        g.events().evt_ForceOneObject(list, &plain);
        EventRecord r = action(ACTIVE, n, params);
        r.oiList = list;
        g.act(r);
        // Still 0 after action 51, which asks for a resize: an object without a font gets no new
        // box.
        EXPECT_EQ(plain.hoImgWidth, 0) << n;
    }
    // The defaults come from the run's static helpers, which are asked directly here rather than
    // through expression tokens.
    EXPECT_EQ(CRun::getObjectFont(&plain), CFontInfo{});
    EXPECT_EQ(CRun::getObjectTextColor(&plain), 0);
    // The layer action moves the object itself, sprite or not.
    EXPECT_EQ(plain.hoLayer, 1);
}

}  // namespace
