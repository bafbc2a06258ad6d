// The multi-touch extension in a running frame: touches replayed through the application, the
// events they raise noted by a recorder extension, the pinch, the strokes recorded inside the
// zone and the gesture templates read from text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app/LoadTestSupport.h"
#include "ExtensionFixture.h"
#include "app/CRunApp.h"
#include "events/CValue.h"
#include "extensions/CExtParams.h"
#include "extensions/multitouch/CRunMultipleTouch.h"
#include "input/TouchEventWrapper.h"

using namespace extfix;

namespace {

constexpr int16_t OI_MT = 22;  // the multi-touch object (handle 1)
constexpr int16_t MT_TYPE = 33;

// Both recorder objects write into the vector this points at. TouchGame sets and clears it, so one
// game at a time can collect notes.
std::vector<std::string>* notes = nullptr;

// Action 0 notes its parameter with the x of the object it runs on.
class Recorder : public CRunExtension {
  public:
    void action(int n, CActExtension& act) override {
        const int32_t p = act.getParamExpression(rh, 0);
        // The x tells which of the two recorders ran the action, the one at 100 or the one at 200.
        if (n == 0 && notes) notes->push_back(std::to_string(p) + "@" + std::to_string(ho->hoX));
    }
};
std::unique_ptr<CRunExtension> makeRecorder() {
    return std::make_unique<Recorder>();
}
constexpr ExtensionClass kClasses[] = {{"Recorder", &makeRecorder},
                                       {"MultipleTouch", &CRunMultipleTouch::make}};

// Lays out the object's creation data: width, height, flags, depth, then the template text. The
// tests that look at strokes or templates pass flags 1, which turns recognition on; the others
// pass 0.
objw::Bytes creationData(int16_t width, int16_t height, int32_t flags, int16_t depth,
                         const std::string& templates = "") {
    objw::Bytes b;
    auto put = [&b](uint32_t v, int bytes) {
        // The lowest byte goes first: a width of 200 becomes C8 00, and a depth of -4 becomes FC
        // FF.
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(static_cast<uint16_t>(width), 2);
    put(static_cast<uint16_t>(height), 2);
    put(static_cast<uint32_t>(flags), 4);
    put(static_cast<uint16_t>(depth), 2);
    b.insert(b.end(), templates.begin(), templates.end());
    // The text ends with a zero byte, which is written for an empty text too.
    b.push_back(0);
    return b;
}

// Each event of the object notes its condition number on the recorder at x 100.
GroupRecord noteOn(int condition, std::vector<ParamRecord> params = {}) {
    return eventGroup({extCondition(MT_TYPE, static_cast<int16_t>(condition), OI_MT, params)},
                      {extAction(EXT_TYPE, 0, OI_EXT, {number(condition)})});
}
std::vector<GroupRecord> allEvents() {
    // A touch number of -1 accepts whichever touch raised the condition. In the tests below 0 is a
    // touch that begins, 1 one that ends, 4 a move, 8 a pinch and 10 a recognised gesture.
    return {noteOn(0, {number(-1)}), noteOn(1, {number(-1)}), noteOn(4, {number(-1)}), noteOn(8),
            noteOn(10)};
}

// The multi-touch object's zone at (100, 100), 200 by 200; two recorders at x 100 and 200.
struct TouchGame {
    explicit TouchGame(const objw::Bytes& data, std::vector<GroupRecord> events = allEvents())
        : h(bytes(data, std::move(events))) {
        // Set before the frame starts, so that nothing raised while starting is missed.
        notes = &noted;
        ok = installExtensions(h.app, kClasses,
                               {listed(0, "Recorder"), listed(1, "MultipleTouch")}) &&
             h.loaded && h.start();
        for (CExtension* host : hosts(h, OI_MT))
            mt = dynamic_cast<CRunMultipleTouch*>(host->runObject());
        // The cast above leaves mt null if the object runs another class, and ok then turns false.
        ok = ok && mt;
    }
    ~TouchGame() { notes = nullptr; }
    static std::vector<uint8_t> bytes(const objw::Bytes& data, std::vector<GroupRecord> events) {
        FrameLayout f;
        // Both recorders share one object info, so an action on OI_EXT runs on the two of them
        // unless a condition has selected one.
        f.objects = {{10, OI_EXT, 100, 50, 0, 0, 0},
                     {11, OI_EXT, 200, 50, 0, 0, 0},
                     {12, OI_MT, 100, 100, 0, 0, 0}};
        f.events = std::move(events);
        return applicationBytes({f},
                                directoryWith({extensionInfo(OI_EXT, EXT_TYPE, "Recorder", 0),
                                               extensionInfo(OI_MT, MT_TYPE, "Touch", 0, data)}));
    }
    void begin(int64_t id, double x, double y) {
        h.app.touchesBegan(TouchEventWrapper({{id, x, y, 1}}));
    }
    void move(int64_t id, double x, double y) {
        h.app.touchesMoved(TouchEventWrapper({{id, x, y, 1}}));
    }
    void end(int64_t id, double x, double y) {
        h.app.touchesEnded(TouchEventWrapper({{id, x, y, 1}}));
    }
    int32_t exp(int n) {
        CValue* v = mt->expression(n);
        return v ? v->getInt() : 0;
    }
    std::vector<std::string> noted;
    RunHarness h;
    bool ok = false;
    CRunMultipleTouch* mt = nullptr;
};

// The notes of these conditions' groups: each group's action runs on both recorders, the
// newest first.
std::vector<std::string> conditions(std::initializer_list<int> numbers) {
    std::vector<std::string> list;
    for (int n : numbers) {
        // For {0, 8} the list is "0@200", "0@100", "8@200", "8@100".
        list.push_back(std::to_string(n) + "@200");
        list.push_back(std::to_string(n) + "@100");
    }
    return list;
}

struct Step {
    char kind;  // b(egin), m(ove), e(nd)
    int64_t id;
    double x, y;
};

TEST(MultipleTouch, ScriptedTouchesRaiseEventsAndTrackThePinch) {
    struct Case {
        const char* what;
        std::vector<Step> script;
        std::vector<std::string> events;
        // Read after the script from expressions 0, 12, 13, 14 and 1, in this order. Distance,
        // angle and percent are -1 when there is no pinch, and lastTouch is a slot number counted
        // from 0.
        int32_t count, distance, angle, percent, lastTouch;
    };
    // Ten touches find a slot; the eleventh finds none, so its begin, move and end leave no note.
    // Condition 8 is expected with touches 2, 5 and 8, because a third finger breaks the pair and
    // the next two form a new one.
    std::vector<Step> eleven;
    for (int i = 1; i <= 11; ++i) eleven.push_back({'b', i, 10.0 * i, 5});
    eleven.push_back({'m', 11, 0, 0});
    eleven.push_back({'e', 11, 0, 0});
    // From (10,10) to (40,50) the distance is the root of 30² + 40², 50. Angles run from the first
    // slot to the second, anticlockwise with y pointing down: 360 - 53.13 is cut to 306. The
    // percentage compares with the distance at the start of the pinch, so 100 after 50 is 200 and
    // 40 after 50 is 80. Two squares of 50000 add up to 5000000000, more than 32 bits hold.
    const std::vector<Case> cases = {
        {"two touches raise a pinch on the second",
         {{'b', 1, 10, 10}, {'b', 2, 40, 50}},
         conditions({0, 8, 0}),
         2,
         50,
         306,
         100,
         1},
        {"a third finger breaks the pinch",
         {{'b', 1, 10, 10}, {'b', 2, 40, 50}, {'b', 3, 0, 0}},
         conditions({0, 8, 0, 0}),
         3,
         -1,
         -1,
         -1,
         2},
        {"a new finger takes the lifted one's place without a new pinch",
         {{'b', 1, 0, 0}, {'b', 2, 30, 40}, {'e', 1, 0, 0}, {'b', 3, 30, 140}},
         conditions({0, 8, 0, 1, 0}),
         2,
         100,
         90,
         200,
         0},
        {"a touch that begins again holds one slot",
         {{'b', 1, 10, 10}, {'b', 1, 20, 20}},
         conditions({0}),
         1,
         -1,
         -1,
         -1,
         0},
        {"an eleventh touch, its move and its end are ignored", eleven,
         conditions({0, 8, 0, 0, 0, 8, 0, 0, 0, 8, 0, 0, 0}), 10, -1, -1, -1, 9},
        {"moves raise their event and name the slot",
         {{'b', 1, 10, 10}, {'b', 2, 40, 50}, {'m', 1, 40, 10}},
         conditions({0, 8, 0, 4}),
         2,
         40,
         270,
         80,
         0},
        {"distances past 32-bit squares",
         {{'b', 1, 0, 0}, {'b', 2, 50000, 50000}},
         conditions({0, 8, 0}),
         2,
         70710,
         315,
         100,
         1},
    };
    for (const Case& c : cases) {
        // Each case has a game of its own, so slots and the pinch's starting distance do not carry
        // over.
        TouchGame g(creationData(200, 200, 0, 3));
        ASSERT_TRUE(g.ok) << c.what;
        for (const Step& s : c.script) {
            if (s.kind == 'b') g.begin(s.id, s.x, s.y);
            if (s.kind == 'm') g.move(s.id, s.x, s.y);
            if (s.kind == 'e') g.end(s.id, s.x, s.y);
        }
        // No step runs between the touches: the events are raised inside the touch calls, which is
        // why the notes follow the script. The pinch's 8 comes before the 0 of the touch that made
        // it.
        EXPECT_EQ(g.noted, c.events) << c.what;
        EXPECT_EQ(g.exp(0), c.count) << c.what;
        EXPECT_EQ(g.exp(12), c.distance) << c.what;
        EXPECT_EQ(g.exp(13), c.angle) << c.what;
        EXPECT_EQ(g.exp(14), c.percent) << c.what;
        EXPECT_EQ(g.exp(1), c.lastTouch) << c.what;
    }
}

// Conditions 0 and 1 with a touch number: raised, only for that touch; polled, in the step of
// the touch while the slot's countdown lasts.
TEST(MultipleTouch, NumberedTouchConditionsRaisedAndPolled) {
    // The added 100 tells a polled group's note from that of a raised one with the same condition.
    auto polled = [](int condition, int touch) {
        return eventGroup({alwaysCondition(extCondition(MT_TYPE, static_cast<int16_t>(condition),
                                                        OI_MT, {number(touch)}))},
                          {extAction(EXT_TYPE, 0, OI_EXT, {number(100 + condition)})});
    };
    // Touch numbers are slots, so id 1 is touch 0 and id 2 is touch 1. The group for touch 12
    // names a slot that does not exist and must add no note anywhere below.
    TouchGame g(creationData(200, 200, 0, 3),
                {noteOn(0, {number(1)}), noteOn(1, {number(0)}), polled(0, 1), polled(1, 0),
                 polled(0, 12), polled(0, -1)});
    ASSERT_TRUE(g.ok);
    // Raised, the always groups of the condition run too.
    g.begin(1, 10, 10);
    EXPECT_EQ(g.noted, conditions({100})) << "touch 0 began, not touch 1";
    g.noted.clear();
    g.begin(2, 20, 20);
    // Raised for touch 1: the numbered group notes 0, then the always groups for touch 1 and for
    // -1 note 100 each.
    EXPECT_EQ(g.noted, conditions({0, 100, 100}));
    g.noted.clear();
    g.end(1, 10, 10);
    EXPECT_EQ(g.noted, conditions({1, 101}));
    g.noted.clear();
    g.h.tick();
    // In the step itself only the always groups run: touch 1 began, touch 0 ended, and -1 matches
    // a begin. One step later the countdowns are over and nothing is noted.
    EXPECT_EQ(g.noted, conditions({100, 101, 100}));
    g.noted.clear();
    g.h.tick();
    EXPECT_TRUE(g.noted.empty());
}

// A touch that begins on a recorder raises the object event with that recorder selected.
TEST(MultipleTouch, TouchOnObjectSelectsTheObjectUnderIt) {
    const GroupRecord onRecorder =
        eventGroup({extCondition(MT_TYPE, 6, OI_MT, {objectParam(OI_EXT, EXT_TYPE)})},
                   {extAction(EXT_TYPE, 0, OI_EXT, {number(6)})});
    TouchGame g(creationData(200, 200, 0, 3), {onRecorder});
    ASSERT_TRUE(g.ok);
    for (CExtension* r : hosts(g.h, OI_EXT)) {
        // These sizes give the recorders an area to hit: x 100 to 150 and 200 to 250, y 50 to 70.
        // So (210,55) is on the second one and (160,55) is in the gap.
        r->hoImgWidth = 50;
        r->hoImgHeight = 20;
    }
    g.begin(1, 210, 55);
    // A single note, because the action runs on the selected recorder and not on both.
    EXPECT_EQ(g.noted, (std::vector<std::string>{"6@200"}));
    g.begin(2, 160, 55);
    EXPECT_EQ(g.noted.size(), 1u) << "between the two recorders";
}

TEST(MultipleTouch, TemplatesFromText) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> names;
    };
    // The expected names are in the recognizer's order. In the second case the later "go" takes
    // the place of the first, since "go" still comes before "Go".
    const std::vector<Case> cases = {
        {"two strokes", "[go]\nk=(0,0)(10,0)\nk=(0,10)(10,10)\n", {"go"}},
        {"same name replaces, other case adds",
         "[go]\nk=(0,0)(10,0)\n[Go]\nk=(0,0)(0,10)\n[go]\nk=(0,0)(10,10)",
         {"go", "Go"}},
        {"a header without its bracket is skipped with its strokes",
         "[bad\nk=(0,0)(5,5)\n[ok]\nk=(0,0)(9,9)",
         {"ok"}},
        {"a template without points is dropped", "[empty]\n[v]\nk=(0,0)(5,10)(10,0)", {"v"}},
        {"CR LF and CR end lines", "[a]\r\nk=(0,0)(4,4)\r[b]\rk=(0,0)(4,0)", {"a", "b"}},
        {"a cut point group ends the line", "[m]\nk=(1,2)(3", {}},
        {"a point without digits reads 0", "[m]\nk=(1,2)(x,5)", {"m"}},
        {"lines before the first header are skipped", "k=(0,0)(1,1)\n[z]\nk=(0,0)(3,3)", {"z"}},
        {"no text", "", {}},
    };
    for (const Case& c : cases) {
        TouchGame g(creationData(200, 200, 1, 3, c.text));
        ASSERT_TRUE(g.ok) << c.what;
        ASSERT_TRUE(g.mt->recognizer) << c.what;
        std::vector<std::string> names;
        for (const PointCloud& cloud : g.mt->recognizer->PointClouds) names.push_back(cloud.Name);
        EXPECT_EQ(names, c.names) << c.what;
    }
    // The two strokes of "go" resample as two strokes: stroke numbers 0 and 1.
    TouchGame g(creationData(200, 200, 1, 3, cases[0].text));
    ASSERT_TRUE(g.ok);
    int second = 0;
    // Adds 1 for a point of the second stroke; had the strokes been joined into one, the sum would
    // stay 0.
    for (const GPoint& p : g.mt->recognizer->PointClouds[0].Points) second += p.ID == 1;
    EXPECT_GT(second, 0);
}

// Strokes inside the zone at (100, 100), recognised against a line and a vee.
TEST(MultipleTouch, StrokesAreRecordedInTheZoneAndRecognised) {
    const std::string templates = "[line]\nk=(0,0)(100,0)\n[vee]\nk=(0,0)(50,100)(100,0)";
    // Depth 2 keeps two strokes at most, which the last part of this test relies on.
    TouchGame g(creationData(200, 200, 1, 2, templates));
    ASSERT_TRUE(g.ok);
    g.begin(1, 120, 150);
    g.move(1, 150, 150);
    g.move(1, 150, 150);  // the same place adds nothing
    g.move(1, 500, 150);  // outside the zone
    g.end(1, 220, 150);
    ASSERT_TRUE(g.mt->touchArray);
    // A stroke is a flat run of x and y measured from the zone's corner: (120,150) is stored as
    // 20, 50. The end at (220,150) is stored as 120, 50, and the move to x 500 is left out.
    EXPECT_EQ(*g.mt->touchArray, (std::vector<std::vector<int32_t>>{{20, 50, 50, 50, 120, 50}}));
    g.mt->recognize(g.mt->depth, std::nullopt);
    // Three notes of 4, although two of the moves recorded nothing: recording and raising the
    // event are separate. The 10 comes from the recognize() call.
    EXPECT_EQ(g.noted, conditions({0, 4, 4, 4, 1, 10}));
    EXPECT_EQ(g.mt->gestureName, "line");
    CValue* name = g.mt->expression(15);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->getString(), "line");
    EXPECT_GE(g.exp(16), 99);

    // A second touch outside the zone takes a stroke place; a third drops the first stroke.
    g.begin(2, 10, 10);
    g.end(2, 10, 10);
    g.begin(3, 10, 10);
    // After the second touch the strokes were the line and an empty one. The third needs a place
    // at depth 2, so the line goes and two empty strokes remain.
    EXPECT_EQ(*g.mt->touchArray, (std::vector<std::vector<int32_t>>{{}, {}}));
    g.mt->recognize(g.mt->depth, std::nullopt);
    // Recognising without a match clears the earlier "line" and its score.
    EXPECT_EQ(g.mt->gestureName, "");
    EXPECT_EQ(g.exp(16), 0);
}

TEST(MultipleTouch, DepthIsClampedFromCreationDataAndAction) {
    struct Case {
        int16_t created;
        // Depths are held between 1 and 10: 0 and -4 become 1, 25 becomes 10, and 4 and 7 stay.
        int32_t set, afterCreation, afterAction;
    } cases[] = {{0, 0, 1, 1}, {-4, -5, 1, 1}, {25, 25, 10, 10}, {4, 7, 4, 7}};
    for (const Case& c : cases) {
        TouchGame g(creationData(200, 200, 1, c.created, "[v]\nk=(0,0)(5,10)(10,0)"));
        ASSERT_TRUE(g.ok);
        EXPECT_EQ(g.mt->depth, c.afterCreation) << c.created;
        // The first stroke finds room to drop from even at depth 0.
        g.begin(1, 150, 150);
        g.end(1, 160, 170);
        EXPECT_EQ(g.mt->touchArray->size(), 1u) << c.created;
        // Setting recognition also empties the recorded strokes, here the one made just above.
        g.mt->setRecognition(true, c.set);
        EXPECT_EQ(g.mt->depth, c.afterAction) << c.set;
        EXPECT_TRUE(g.mt->touchArray->empty()) << c.set;
    }
}

// Template files are read from the game's folders by a name inside them; a name that leaves
// them reads as a missing file.
TEST(MultipleTouch, TemplateFilesLoadOnlyFromInsideTheGamesFolders) {
    TempFolder tmp;
    const std::string text = "[tap]\nk=(0,0)(9,9)\n";
    writeFile(tmp.path / "data" / "g.txt", text);
    // A real template outside the folder: if a name got out, "out" would appear among the point
    // clouds.
    writeFile(tmp.path / "outside.txt", "[out]\nk=(0,0)(9,9)\n");
    TouchGame g(creationData(200, 200, 1, 3));
    ASSERT_TRUE(g.ok);
    // Both folders are the same one, so the result does not depend on which is searched first.
    g.h.app.folders.documents = g.h.app.folders.bundle = tmp.path / "data";
    g.mt->loadTemplates("../outside.txt");
    g.mt->loadTemplates((tmp.path / "outside.txt").string());
    g.mt->loadTemplates("missing.txt");
    EXPECT_TRUE(g.mt->recognizer->PointClouds.empty());
    // Shows that the folders are set rightly, and so that the names above failed for where they
    // point or for want of a file.
    g.mt->loadTemplates("g.txt");
    ASSERT_EQ(g.mt->recognizer->PointClouds.size(), 1u);
    EXPECT_EQ(g.mt->recognizer->PointClouds[0].Name, "tap");
}

TEST(MultipleTouch, ClearingTemplatesNeedsRecognitionOn) {
    TouchGame g(creationData(200, 200, 1, 3, "[v]\nk=(0,0)(5,10)(10,0)"));
    ASSERT_TRUE(g.ok);
    // Turning recognition off keeps the recognizer and its templates; clearGestures() then leaves
    // them alone until it is on again.
    g.mt->setRecognition(false, 3);
    g.mt->clearGestures();
    EXPECT_EQ(g.mt->recognizer->PointClouds.size(), 1u);
    g.mt->setRecognition(true, 3);
    g.mt->clearGestures();
    EXPECT_TRUE(g.mt->recognizer->PointClouds.empty());
}

// The object is the application's receiver while it lives; when it goes it empties that place
// only if it still holds it.
TEST(MultipleTouch, DestructionEmptiesOnlyItsOwnReceiverPlace) {
    for (bool replaced : {false, true}) {
        TouchGame g(creationData(200, 200, 0, 3));
        ASSERT_TRUE(g.ok);
        EXPECT_EQ(g.h.app.touches, g.mt);
        // Stands in as another receiver; its address is what matters, and it is not part of the
        // frame.
        CRunMultipleTouch other;
        if (replaced) g.h.app.touches = &other;
        g.h.run().f_KillObject(hosts(g.h, OI_MT)[0]->hoNumber, true);
        // The receiver is checked after a step, so that the removal of the killed object is
        // complete.
        g.h.tick();
        EXPECT_EQ(g.h.app.touches, replaced ? &other : nullptr) << replaced;
        // Drops the pointer to other, which is destroyed before the game at the end of this pass,
        // and lets the touch below run with no receiver at all.
        g.h.app.touches = nullptr;
        g.begin(1, 10, 10);  // reaches no object that is gone
    }
}

}  // namespace
