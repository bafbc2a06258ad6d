// The compiled form of expressions and the loops that use it against the evaluator and the
// per-object routines: drawn expressions over every operator, value type and operand the
// compiled form knows (and functions it leaves to the evaluator), and the value, property and
// flag conditions over every comparison code, both number types and empty, single and full
// selections.
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <string>

#include "ObjectRoutineFixture.h"
#include "events/CompiledExpression.h"
#include "events/routines/CommonRoutines.h"
#include "events/routines/ConditionTools.h"

using namespace objfix;

namespace {

using Xs = std::vector<int>;

constexpr int16_t NUMBER_VALUE = 16, NUMBER_X = 11, NUMBER_Y = 1;
constexpr int16_t SYSTEM_GLOBAL_VALUE = 24, SYSTEM_ABS = 29, SYSTEM_MIN = 40;
constexpr int16_t COMPARE_X = -17, COMPARE_VALUE = -27, FLAG_ON = -25, FLAG_OFF = -24;
const std::vector<std::string> kStrings = {"ab", "", "12", "x y"};

Bytes words(std::initializer_list<int16_t> values) {
    ByteWriter w;
    for (int16_t v : values) w.i16(v);
    return w.bytes;
}

// An object expression token as assembly leaves it (its object list resolved).
E& objectToken(E& e, int16_t number, int16_t oi, int16_t oiList, std::optional<int16_t> index) {
    const Bytes data = index ? words({oi, oiList, *index}) : words({oi, oiList});
    return e.token(static_cast<int32_t>((uint32_t(uint16_t(number)) << 16) | TYPE_ACTIVE), data);
}

E& globalToken(E& e, int16_t index) {
    return e.token(static_cast<int32_t>((uint32_t{SYSTEM_GLOBAL_VALUE} << 16) | 0xFFFFu),
                   words({0, 0, index}));
}

// An expression parameter in its own buffer.
struct Param {
    explicit Param(const E& e) : bytes(paramBytes(expressionParam(e))) {}
    eventParam param() { return eventParam(bytes.data()); }
    Bytes bytes;
};

bool sameValue(const CValue& a, const CValue& b) {
    if (a.getType() != b.getType()) return false;
    if (a.getType() == CValue::TYPE_INT) return a.getInt() == b.getInt();
    if (a.getType() == CValue::TYPE_STRING) return a.getString() == b.getString();
    const double x = a.getDouble(), y = b.getDouble();
    if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
    return x == y && std::signbit(x) == std::signbit(y);
}

// Draws expressions over the fixture's heroes, the program's strings and three global values.
class Drawer {
  public:
    Drawer(int16_t hero, int16_t heroList) : hero(hero), heroList(heroList) {}

    E draw() {
        readsObject = runsFunction = false;
        E e;
        level(e, 0);
        return e;
    }
    bool readsObject = false, runsFunction = false;

  private:
    int pick(int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); }

    void level(E& e, int depth) {
        operand(e, depth);
        for (int k = pick(4); k > 0; --k) {
            // The nine binary operators, codes 2 to 18 (<< 16).
            e.token(static_cast<int32_t>(2 * (1 + pick(9))) << 16);
            operand(e, depth);
        }
    }

    void operand(E& e, int depth) {
        static constexpr int32_t ints[] = {0,
                                           1,
                                           -1,
                                           2,
                                           3,
                                           7,
                                           -7,
                                           100,
                                           std::numeric_limits<int32_t>::min(),
                                           std::numeric_limits<int32_t>::max()};
        static constexpr double reals[] = {0.0, -0.0, 0.5, -2.5, 3.0, 1e10, 7.25};
        switch (pick(depth > 3 ? 6 : 10)) {
            case 0:
                e.integer(ints[pick(std::size(ints))]);
                return;
            case 1:
                e.real(reals[pick(std::size(reals))]);
                return;
            case 2:
                e.textIndex(static_cast<uint16_t>(pick(static_cast<int>(kStrings.size()))));
                return;
            case 3:
                globalToken(e, static_cast<int16_t>(pick(3)));
                return;
            case 4:
                readsObject = true;
                objectToken(e, NUMBER_VALUE, hero, heroList, static_cast<int16_t>(pick(5)));
                return;
            case 5:
                readsObject = true;
                objectToken(e, pick(2) ? NUMBER_X : NUMBER_Y, hero, heroList, std::nullopt);
                return;
            case 6:
                e.minus();
                operand(e, depth + 1);
                return;
            case 7:
                e.open();
                level(e, depth + 1);
                e.close();
                return;
            case 8:
                runsFunction = true;
                e.system(SYSTEM_ABS);
                level(e, depth + 1);
                e.close();
                return;
            default:
                runsFunction = true;
                e.system(SYSTEM_MIN);
                level(e, depth + 1);
                e.separator();
                level(e, depth + 1);
                e.close();
                return;
        }
    }

    std::mt19937 rng{20261219};
    int16_t hero, heroList;
};

struct CompiledFixture : ObjectGame {
    explicit CompiledFixture(std::vector<LayerRecord> layers = {LayerRecord{}, LayerRecord{}})
        : ObjectGame(std::move(layers)) {
        if (!started) return;
        events().allocatedStrings = kStrings;
        CRunApp& app = *run().rhApp;
        if (!app.getGlobalValues()) app.initGlobal();
        app.setGlobalValueAt(0, CValue(5));
        app.setGlobalValueAt(1, CValue(-2.5));
        app.setGlobalValueAt(2, CValue(0));
        heroList = index(hero);
        // Values A, B, C of the heroes at x 10, 50, 100, and their flags.
        setValues(at(10), {CValue(1), CValue(2.5), CValue(1)}, 0x1);
        setValues(at(50), {CValue(5), CValue("ab"), CValue(0)}, 0x3);
        setValues(at(100), {CValue(-7), CValue(0.0), CValue(5)}, 0x0);
    }
    static void setValues(CObject& ho, std::initializer_list<CValue> values, int32_t flags) {
        int k = 0;
        for (const CValue& v : values) ho.rov->rvValues[static_cast<size_t>(k++)].forceValue(v);
        ho.rov->rvValueFlags() = flags;
    }
    int16_t heroList = 0;
};

TEST(CompiledExpression, AgreesWithTheEvaluatorOnDrawnExpressions) {
    CompiledFixture g;
    ASSERT_TRUE(g.started);
    CExpressionEvaluator& ev = g.run().evaluator();
    Drawer drawer(g.hero, g.heroList);
    for (int n = 0; n < 3000; ++n) {
        Param p(drawer.draw());
        const std::string name = "expression " + std::to_string(n);
        CompiledExpression compiled;
        ASSERT_TRUE(compiled.compile(p.param())) << name;
        EXPECT_EQ(compiled.objectFree(), !drawer.readsObject && !drawer.runsFunction) << name;
        EXPECT_EQ(compiled.readsOnly(g.heroList), !drawer.runsFunction) << name;
        const CValue expected = ev.get_EventExpressionAnyNoCopy(p.param());
        const CValue actual = compiled.evaluate(ev);
        EXPECT_TRUE(sameValue(actual, expected))
            << name << ": " << actual.description() << " against " << expected.description();
        EXPECT_EQ(ev.rh4PosPile, 0) << name;
        EXPECT_TRUE(ev.rh4ExpToken.isEnd()) << name;
        // Given its object, the compiled form reads it as the evaluator reads the sole selected
        // object, when nothing else reads objects (a function's arguments are the evaluator's).
        if (!compiled.readsOnly(g.heroList)) continue;
        for (int x : {10, 50, 100}) {
            CObject& ho = g.at(x);
            CValue own;
            {
                CEventProgram::SoleSelection only(g.events(), g.heroList, ho);
                own = ev.get_EventExpressionAnyNoCopy(p.param());
            }
            EXPECT_TRUE(sameValue(compiled.evaluate(ev, &ho, g.heroList), own))
                << name << " on the hero at " << x;
        }
    }
}

TEST(CompiledExpression, LeavesFunctionsOfUnknownArgumentCountToTheEvaluator) {
    CompiledFixture g;
    ASSERT_TRUE(g.started);
    // A counter's own expression followed by an operand: its arguments are not known here.
    E withArguments;
    objectToken(withArguments, 80, g.hero, g.heroList, std::nullopt).integer(1).close();
    Param p(withArguments);
    CompiledExpression compiled;
    EXPECT_FALSE(compiled.compile(p.param()));
    // Without one, it is a token run in place.
    E alone;
    objectToken(alone, 80, g.hero, g.heroList, std::nullopt).add().integer(1);
    Param q(alone);
    ASSERT_TRUE(compiled.compile(q.param()));
    EXPECT_FALSE(compiled.objectFree());
    EXPECT_FALSE(compiled.readsOnly(g.heroList));
    // Nothing but an expression parameter compiles.
    Bytes other = words({6, 50, 0});
    EXPECT_FALSE(compiled.compile(eventParam(other.data())));
}

// A condition run through the dispatch, once as the per-object routine (its parameters have no
// compiled form) and once with them compiled; both start from the same selection.
struct ConditionRun {
    bool result;
    Xs kept;
};

// Every hero; the one at x 50; none; the two a filter over the instances kept (value A <> 1:
// x 50 and 100), their links not yet written.
enum class Start { Full, Single, Empty, Kept };

// The second layer scrolls at half the window's speed, and the window has scrolled by 40 x 30:
// positions on it are no longer level positions.
std::vector<LayerRecord> scrolledLayers() {
    LayerRecord half;
    half.xCoef = half.yCoef = 0x8000;
    return {LayerRecord{}, half};
}

ConditionRun runCondition(const EventRecord& r, Start start, bool compiled, bool scrolled = false) {
    CompiledFixture g(scrolled ? scrolledLayers() : std::vector<LayerRecord>{{}, {}});
    EXPECT_TRUE(g.started);
    if (scrolled) {
        g.run().rhWindowX = 40;
        g.run().rhWindowY = 30;
    }
    const int16_t list = g.heroList;
    EXPECT_EQ(list, 0) << "the own-value operands name object list 0";
    EventRecord record = r;
    record.oiList = list;
    if (start == Start::Single || start == Start::Empty)
        g.poll(objectCondition(list, COMPARE_X,
                               {compare(E().integer(50), start == Start::Single ? 0 : 6)}));
    if (start == Start::Kept) {
        g.poll(objectCondition(list, COMPARE_VALUE,
                               {shortParam(CODE_SHORT, 0), compare(E().integer(1), 1)}));
        EXPECT_EQ(g.oil(g.hero).oilLinkFrom, CObjInfo::KEPT_LINKS);
    }
    Record rec(record, true);
    if (compiled)
        for (size_t k = 0; k < record.params.size(); ++k)
            g.events().compiledExpressions.add(cndtools::paramAt(rec.evt(), static_cast<int>(k)));
    ConditionRun out;
    out.result =
        conditionDispatch[static_cast<size_t>(record.type + 7)](rec.evt(), &g.run(), nullptr);
    out.kept = g.selectedX(list);
    return out;
}

TEST(CompiledConditions, KeepWhatThePerObjectRoutinesKeep) {
    struct Operand {
        const char* name;
        E e;
    };
    // Expressions the lone-constant paths leave to the general one.
    const auto operands = [] {
        std::vector<Operand> list;
        list.push_back({"integer 1 + 0", E().integer(1).add().integer(0)});
        list.push_back({"integer 5 * 1", E().integer(5).mul().integer(1)});
        list.push_back({"double 2.5 + 0", E().real(2.5).add().integer(0)});
        list.push_back({"double 0.5 * 2", E().real(0.5).mul().integer(2)});
        list.push_back({"string", E().textIndex(0)});
        E global;
        globalToken(global, 0);
        list.push_back({"global 5", global});
        E globalDouble;
        globalToken(globalDouble, 1);
        list.push_back({"global -2.5", globalDouble});
        return list;
    }();
    int checked = 0;
    for (const Start start : {Start::Full, Start::Single, Start::Empty, Start::Kept}) {
        for (int16_t code = 0; code <= 6; ++code) {
            std::vector<std::pair<std::string, EventRecord>> conditions;
            for (const Operand& o : operands) {
                conditions.push_back(
                    {std::string("value A against ") + o.name,
                     objectCondition(0, COMPARE_VALUE,
                                     {shortParam(CODE_SHORT, 0), compare(o.e, code)})});
                conditions.push_back({std::string("x against ") + o.name,
                                      objectCondition(0, COMPARE_X, {compare(o.e, code)})});
            }
            // Value A against value C of the selection's head, evaluated for each object and
            // once; against expressions of the head's values and position (over integers, and
            // with value B, a double or a string).
            std::vector<std::pair<std::string, E>> ofHead;
            for (int16_t index : {0, 1, 2, 4}) {
                E other;
                objectToken(other, NUMBER_VALUE, 0, 0, index);
                ofHead.push_back({"value " + std::to_string(index), other});
            }
            E cPlusOne, minusCTimesTwo, bPlusOne, xMinusC;
            objectToken(cPlusOne, NUMBER_VALUE, 0, 0, 2).add().integer(1);
            objectToken(minusCTimesTwo.sub(), NUMBER_VALUE, 0, 0, 2).mul().integer(2);
            objectToken(bPlusOne, NUMBER_VALUE, 0, 0, 1).add().integer(1);
            objectToken(xMinusC, NUMBER_X, 0, 0, std::nullopt).sub();
            objectToken(xMinusC, NUMBER_VALUE, 0, 0, 2);
            ofHead.push_back({"C + 1", cPlusOne});
            ofHead.push_back({"-C * 2", minusCTimesTwo});
            ofHead.push_back({"B + 1", bPlusOne});
            ofHead.push_back({"X - C", xMinusC});
            for (const auto& [headName, other] : ofHead)
                for (uint8_t flags2 : {uint8_t{0}, ONCE})
                    conditions.push_back(
                        {"value A against " + headName + " of the head" + (flags2 ? " once" : ""),
                         objectCondition(0, COMPARE_VALUE,
                                         {shortParam(CODE_SHORT, 0), compare(other, code)},
                                         flags2)});
            for (const auto& [name, condition] : conditions) {
                const ConditionRun routine = runCondition(condition, start, false);
                const ConditionRun loop = runCondition(condition, start, true);
                const std::string what = name + ", code " + std::to_string(code) + ", start " +
                                         std::to_string(static_cast<int>(start));
                EXPECT_EQ(loop.result, routine.result) << what;
                EXPECT_EQ(loop.kept, routine.kept) << what;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 300);
}

TEST(CompiledConditions, PositionsOnScrolledLayersAreThoseTheRoutinesRead) {
    for (const Start start : {Start::Full, Start::Single, Start::Kept})
        for (const int16_t number : {COMPARE_X, int16_t{-16}})
            for (int16_t code = 0; code <= 5; ++code)
                for (int limit : {10, 60, 100, 200}) {
                    const EventRecord r = objectCondition(
                        0, number, {compare(E().integer(limit).add().integer(0), code)});
                    const ConditionRun routine = runCondition(r, start, false, true);
                    const ConditionRun loop = runCondition(r, start, true, true);
                    const std::string what = std::to_string(number) + " code " +
                                             std::to_string(code) + " limit " +
                                             std::to_string(limit);
                    EXPECT_EQ(loop.result, routine.result) << what;
                    EXPECT_EQ(loop.kept, routine.kept) << what;
                }
}

TEST(CompiledConditions, FlagsKeepWhatThePerObjectRoutinesKeep) {
    for (const Start start : {Start::Full, Start::Single, Start::Empty, Start::Kept})
        for (const int16_t number : {FLAG_ON, FLAG_OFF})
            for (int flag : {0, 1, 2, 33}) {
                const EventRecord r =
                    objectCondition(0, number, {compare(E().integer(flag).add().integer(0), 0)});
                const ConditionRun routine = runCondition(r, start, false);
                const ConditionRun loop = runCondition(r, start, true);
                EXPECT_EQ(loop.result, routine.result) << number << " flag " << flag;
                EXPECT_EQ(loop.kept, routine.kept) << number << " flag " << flag;
            }
}

// The value actions and value compares of the hero (object list 0), and an expression of one
// token reading it.
E heroToken(int16_t number, std::optional<int16_t> index) {
    E e;
    objectToken(e, number, runfix::OI_HERO, 0, index);
    return e;
}
EventRecord heroValueAction(int16_t number, int16_t index, const E& e) {
    return action(TYPE_ACTIVE, number, {shortParam(CODE_SHORT, index), expressionParam(e)},
                  runfix::OI_HERO);
}
EventRecord heroValueIs(int16_t index, const E& e, int16_t code) {
    return condition(TYPE_ACTIVE, COMPARE_VALUE, {shortParam(CODE_SHORT, index), compare(e, code)},
                     runfix::OI_HERO);
}

}  // namespace

// Value actions and conditions with compiled expressions do what the evaluator's passes do: the
// same game ticked with the compiled forms and without them ends with the same values.
TEST(CompiledActions, ChangeTheValuesThePassesWithTheEvaluatorChange) {
    using runfix::OI_HERO;
    const auto own = heroToken;
    E global;
    globalToken(global, 0);
    const auto set = heroValueAction;
    const auto valueIs = heroValueIs;
    EventRecord always = condition(-1, -1);
    always.flags = tagEVT::EVFLAGS_ALWAYS;
    constexpr int16_t SET = 31, ADD = 32, SUB = 33;
    E twiceAPlusOne = own(NUMBER_VALUE, 0);
    twiceAPlusOne.mul().integer(2).add().integer(1);
    E aPlusGlobal = own(NUMBER_VALUE, 0);
    aPlusGlobal.add();
    globalToken(aPlusGlobal, 0);
    E yPlusA = own(NUMBER_Y, std::nullopt);
    yPlusA.add();
    objectToken(yPlusA, NUMBER_VALUE, OI_HERO, 0, 0);
    E globalTimesThree = global;
    globalTimesThree.mul().integer(3);
    E absAPlusOne = E().system(SYSTEM_ABS);
    objectToken(absAPlusOne, NUMBER_VALUE, OI_HERO, 0, 0).close().add().integer(1);
    runfix::FrameLayout f;
    for (int16_t i = 0; i < 4; ++i)
        f.objects.push_back({static_cast<int16_t>(10 + i), OI_HERO,
                             static_cast<int16_t>(10 + 90 * i), static_cast<int16_t>(40 + i * 30),
                             0, 0, 0});
    f.events = {
        eventGroup({always}, {set(SET, 3, twiceAPlusOne)}),
        eventGroup({alwaysCondition(valueIs(0, E().integer(0), 5))}, {set(ADD, 4, aPlusGlobal)}),
        eventGroup({alwaysCondition(valueIs(0, E().integer(0), 5))},
                   {set(SUB, 5, E().real(0.5).mul().integer(2)), set(SET, 6, yPlusA)}),
        eventGroup(
            {alwaysCondition(condition(TYPE_ACTIVE, FLAG_ON,
                                       {compare(E().integer(0).add().integer(0), 0)}, OI_HERO)),
             condition(TYPE_ACTIVE, COMPARE_X, {compare(E().integer(300).add().integer(0), 3)},
                       OI_HERO)},
            {set(SET, 7, globalTimesThree)}),
        eventGroup({alwaysCondition(valueIs(0, own(NUMBER_VALUE, 2), 1))},
                   {set(ADD, 8, E().integer(1).add().integer(0))}),
        eventGroup({always}, {set(SET, 9, absAPlusOne)}),
    };
    auto play = [&](bool compiled) {
        runfix::RunHarness h(runfix::applicationBytes({f}));
        EXPECT_TRUE(h.start());
        if (!compiled) h.events().compiledExpressions.clear();
        h.run().rhWindowX = 40;
        h.run().rhWindowY = 30;
        CRunApp& app = h.app;
        if (!app.getGlobalValues()) app.initGlobal();
        app.setGlobalValueAt(0, CValue(4));
        const int32_t a[] = {3, -2, 0, 5}, c[] = {3, 1, 2, 9};
        for (int n = 0; n < 4; ++n) {
            CObject* ho = h.object(n);
            ho->rov->rvValues[0].forceInt(a[n]);
            ho->rov->rvValues[2].forceInt(c[n]);
            ho->rov->rvValueFlags() = n % 2 == 0 ? 1 : 0;
        }
        for (int t = 0; t < 3; ++t) h.tick();
        std::vector<std::string> values;
        for (int n = 0; n < 4; ++n)
            for (int k = 0; k < 10; ++k)
                values.push_back(h.object(n)->rov->getValue(k).description());
        return values;
    };
    const std::vector<std::string> withCompiled = play(true);
    const std::vector<std::string> withEvaluator = play(false);
    EXPECT_EQ(withCompiled, withEvaluator);
    // The game did change the values: B of the first hero is 3 * 2 + 1.
    ASSERT_EQ(withCompiled.size(), 40u);
    EXPECT_EQ(withCompiled[3], CValue(7).description());
}

// Over more objects than a batch of the compiled loops holds, with a double in some batches
// (which are evaluated object by object), the lone value action and the runs of value
// actions over a kept selection change what the evaluator's passes change.
TEST(CompiledActions, BatchesOfManyObjectsChangeWhatThePassesChange) {
    using runfix::OI_HERO;
    constexpr int16_t SET = 31, ADD = 32, SUB = 33;
    constexpr int16_t A = 0, B = 1, C = 2, D = 3;
    constexpr int OBJECTS = 150;
    const auto own = heroToken;
    const auto value = heroValueAction;
    const auto valueIs = heroValueIs;
    E twiceAPlusOne = own(NUMBER_VALUE, A);
    twiceAPlusOne.mul().integer(2).add().integer(1);
    E aPlusX = own(NUMBER_VALUE, A);
    aPlusX.add();
    objectToken(aPlusX, NUMBER_X, OI_HERO, 0, std::nullopt);
    E minusCTimesThree;
    objectToken(minusCTimesThree.sub(), NUMBER_VALUE, OI_HERO, 0, C).mul().integer(3);
    runfix::FrameLayout f;
    for (int16_t i = 0; i < OBJECTS; ++i)
        f.objects.push_back({static_cast<int16_t>(10 + i), OI_HERO,
                             static_cast<int16_t>(10 + 3 * i), static_cast<int16_t>(40 + i), 0, 0,
                             0});
    f.events = {
        eventGroup({alwaysCondition(valueIs(A, E().integer(0), 5))},
                   {value(SET, B, twiceAPlusOne)}),
        eventGroup({alwaysCondition(valueIs(A, E().integer(2), 1))},
                   {value(ADD, C, aPlusX), value(SUB, D, minusCTimesThree)}),
    };
    auto play = [&](bool compiled) {
        runfix::RunHarness h(runfix::applicationBytes({f}));
        EXPECT_TRUE(h.start());
        if (!compiled) h.events().compiledExpressions.clear();
        for (int n = 0; n < OBJECTS; ++n) {
            CValue& a = h.object(n)->rov->rvValues[A];
            if (n == 140)
                a.forceDouble(-0.5);
            else
                a.forceInt(n % 7 - 3);
        }
        for (int t = 0; t < 2; ++t) h.tick();
        std::vector<std::string> values;
        for (int n = 0; n < OBJECTS; ++n)
            for (int k = 0; k <= D; ++k)
                values.push_back(h.object(n)->rov->getValue(k).description());
        return values;
    };
    const std::vector<std::string> withCompiled = play(true);
    EXPECT_EQ(withCompiled, play(false));
    // Object 6 has A = 3 > 0: B = 7; object 140 has A = -0.5: C = A + X is a double.
    ASSERT_EQ(withCompiled.size(), 4u * OBJECTS);
    EXPECT_EQ(withCompiled[4 * 6 + B], CValue(7).description());
    EXPECT_EQ(withCompiled[4 * 140 + C].rfind("CValue double", 0), 0u);
}

// A group of value actions over a selection a filter kept runs as one loop per object: it ends
// with the values the passes leave. The reference is the same group with a flag action after
// it (which changes no value and keeps the passes' order) and without the compiled forms, so
// that every action runs pass by pass through the evaluator.
TEST(CompiledActions, RunsOfValueActionsChangeWhatThePassesChange) {
    using runfix::OI_HERO;
    constexpr int16_t SET = 31, ADD = 32, SUB = 33, FLAG_SET = 35;
    constexpr int16_t A = 0, B = 1, C = 2, D = 3, BEYOND = 40;
    const auto own = heroToken;
    const auto value = heroValueAction;
    const auto valueIs = heroValueIs;
    const EventRecord flagOn =
        action(TYPE_ACTIVE, FLAG_SET, {expressionParam(E().integer(31))}, OI_HERO);
    E aTimesTwoPlusOne = own(NUMBER_VALUE, A);
    aTimesTwoPlusOne.mul().integer(2).add().integer(1);
    E bPlusA = own(NUMBER_VALUE, B);
    bPlusA.add();
    objectToken(bPlusA, NUMBER_VALUE, OI_HERO, 0, A);
    E aMinusC = own(NUMBER_VALUE, A);
    aMinusC.sub();
    objectToken(aMinusC, NUMBER_VALUE, OI_HERO, 0, C);
    E yPlusB = own(NUMBER_Y, std::nullopt);
    yPlusB.add();
    objectToken(yPlusB, NUMBER_VALUE, OI_HERO, 0, B);
    E globalTimesThree;
    globalToken(globalTimesThree, 0);
    globalTimesThree.mul().integer(3);
    E half = E().real(0.5);
    struct Case {
        const char* name;
        std::vector<EventRecord> actions;
        bool together;  // the group runs as one loop
    };
    const std::vector<Case> cases = {
        {"constants", {value(SET, B, E().integer(7)), value(ADD, D, E().integer(-3))}, true},
        {"a later action reads what an earlier one writes",
         {value(SET, B, aTimesTwoPlusOne), value(ADD, B, bPlusA),
          value(SUB, A, own(NUMBER_VALUE, B))},
         true},
        {"each writes what the next reads",
         {value(ADD, A, E().integer(2)), value(SET, C, aTimesTwoPlusOne), value(SUB, A, aMinusC)},
         true},
        {"doubles and values of no object",
         {value(ADD, A, half), value(SUB, C, globalTimesThree), value(SET, D, aMinusC)},
         true},
        {"a property and the same index twice",
         {value(SET, B, yPlusB), value(ADD, B, E().integer(1).add().integer(4))},
         true},
        {"an action of another kind in between",
         {value(SET, B, aTimesTwoPlusOne), flagOn, value(ADD, C, bPlusA)},
         false},
        {"an index beyond the values",
         {value(SET, B, aTimesTwoPlusOne), value(SET, BEYOND, own(NUMBER_VALUE, B))},
         false},
        {"ten actions",
         {value(ADD, A, E().integer(1)), value(SET, B, aTimesTwoPlusOne), value(ADD, C, bPlusA),
          value(SUB, A, aMinusC), value(SET, D, yPlusB), value(ADD, B, half),
          value(SUB, C, globalTimesThree), value(ADD, A, own(NUMBER_VALUE, D)),
          value(SET, D, bPlusA), value(ADD, B, aMinusC)},
         true},
    };
    // Value A > 0 keeps every hero, A = 5 one of them, A > 100 none.
    const std::pair<const char*, EventRecord> selections[] = {
        {"full", valueIs(A, E().integer(-100), 5)},
        {"single", valueIs(A, E().integer(5), 0)},
        {"empty", valueIs(A, E().integer(100), 5)},
    };
    for (const Case& c : cases)
        for (const auto& [selectionName, filter] : selections) {
            SCOPED_TRACE(std::string(c.name) + ", " + selectionName + " selection");
            auto play = [&](bool reference) {
                runfix::FrameLayout f;
                for (int16_t i = 0; i < 4; ++i)
                    f.objects.push_back({static_cast<int16_t>(10 + i), OI_HERO,
                                         static_cast<int16_t>(10 + 90 * i),
                                         static_cast<int16_t>(40 + i * 30), 0, 0, 0});
                std::vector<EventRecord> actions = c.actions;
                if (reference) actions.push_back(flagOn);
                f.events = {eventGroup({alwaysCondition(filter)}, actions)};
                runfix::RunHarness h(runfix::applicationBytes({f}));
                EXPECT_TRUE(h.start());
                if (reference) h.events().compiledExpressions.clear();
                CRunApp& app = h.app;
                if (!app.getGlobalValues()) app.initGlobal();
                app.setGlobalValueAt(0, CValue(4));
                const int32_t a[] = {3, -2, 5, 9}, cs[] = {3, 1, 2, 9};
                for (int n = 0; n < 4; ++n) {
                    h.object(n)->rov->rvValues[A].forceInt(a[n]);
                    h.object(n)->rov->rvValues[C].forceInt(cs[n]);
                }
                h.tick();
                const bool linksUnwritten =
                    h.object(0)->hoOiList->oilLinkFrom == CObjInfo::KEPT_LINKS;
                std::vector<std::string> values;
                for (int n = 0; n < 4; ++n)
                    for (int k = 0; k <= BEYOND; ++k)
                        values.push_back(h.object(n)->rov->getValue(k).description());
                return std::make_pair(values, linksUnwritten);
            };
            const auto [together, usedTheLoop] = play(false);
            const auto [passes, referenceUsedTheLoop] = play(true);
            EXPECT_EQ(together, passes);
            EXPECT_FALSE(referenceUsedTheLoop);
            EXPECT_EQ(usedTheLoop, c.together && std::string(selectionName) != "empty");
        }
}

// Runs of conditions on the values, flags and positions of one object info are tested in one
// pass over the instances: they keep what the same conditions keep one by one (with the runs
// not found), and what the per-object routines keep (without the compiled forms either). Over
// 300 heroes (more than two blocks of the pass), with doubles and a string value among them,
// one in five on a layer that scrolls at half the window's speed, a value past the column store
// and negated members (whose routines do not read the flag), OR groups, a condition on another
// object info between two of the heroes', lone conditions (runs of one), and selections left
// full, single, empty or kept by an earlier condition.
TEST(CompiledConditions, RunsOfConditionsKeepWhatTheConditionsOneByOneKeep) {
    using runfix::OI_HERO;
    using runfix::OI_PLAIN;
    constexpr int16_t ADD = 32, COMPARE_Y = -16, CND_OR = -24, CND_OR_LOGICAL = -25;
    constexpr int16_t A = 0, B = 1, C = 2, PAST = 300;
    constexpr int HEROES = 300, PLAINS = 12;
    const auto valueIs = heroValueIs;
    auto aIs = [&](int16_t code, int32_t k) { return valueIs(A, E().integer(k), code); };
    auto on = [](int16_t oi, int16_t number, int32_t flag) {
        return condition(TYPE_ACTIVE, number, {compare(E().integer(flag), 0)}, oi);
    };
    auto position = [](int16_t number, int16_t code, int32_t k) {
        return condition(TYPE_ACTIVE, number, {compare(E().integer(k), code)}, OI_HERO);
    };
    auto negated = [](EventRecord r) {
        r.flags2 |= NOT;
        return r;
    };
    E global;
    globalToken(global, 0);
    const E cOfHead = heroToken(NUMBER_VALUE, C);
    E cPlus300 = heroToken(NUMBER_VALUE, C);
    cPlus300.add().integer(300);
    const EventRecord orSeparator = condition(-1, CND_OR);
    const EventRecord orLogical = condition(-1, CND_OR_LOGICAL);
    struct Case {
        std::string name;
        std::vector<EventRecord> conditions;
    };
    std::vector<Case> cases = {
        {"a value and a flag", {aIs(5, 4), on(OI_HERO, FLAG_ON, 3)}},
        {"a flag and a value", {on(OI_HERO, FLAG_ON, 3), aIs(5, 4)}},
        {"every kind",
         {on(OI_HERO, FLAG_OFF, 3), aIs(2, 6), position(COMPARE_X, 3, 400),
          position(COMPARE_Y, 4, 100), valueIs(C, E().integer(0), 1)}},
        {"negated members", {negated(aIs(0, 3)), negated(on(OI_HERO, FLAG_ON, 3))}},
        {"a double operand", {valueIs(A, E().real(2.5), 3), on(OI_HERO, FLAG_ON, 35)}},
        {"a global operand", {valueIs(A, global, 4), valueIs(C, global, 3)}},
        {"a double value among the values", {aIs(1, 2), valueIs(A, E().real(2.5), 0)}},
        {"a value past the store", {aIs(4, 0), valueIs(PAST, E().integer(1), 0)}},
        {"a string operand", {aIs(4, 0), valueIs(A, E().textIndex(0), 1)}},
        {"another object info in between",
         {aIs(5, 2), valueIs(A, E().integer(3), 4), on(OI_PLAIN, FLAG_ON, 3),
          on(OI_HERO, FLAG_ON, 3), aIs(3, 8)}},
        {"a single object", {aIs(0, 77), on(OI_HERO, FLAG_OFF, 30)}},
        {"empty after the first", {aIs(5, 100), on(OI_HERO, FLAG_OFF, 3)}},
        {"empty at the last", {aIs(3, 5), on(OI_HERO, FLAG_ON, 3), position(COMPARE_X, 3, -1)}},
        {"every object", {aIs(4, -1000), on(OI_HERO, FLAG_OFF, 31)}},
        {"kept by an earlier condition",
         {valueIs(A, cOfHead, 1), aIs(3, 7), on(OI_HERO, FLAG_ON, 3)}},
        {"walked by an earlier condition",
         {condition(TYPE_ACTIVE, COMPARE_X, {compare(cPlus300, 3)}, OI_HERO), aIs(3, 7),
          on(OI_HERO, FLAG_ON, 3)}},
        {"an OR group",
         {aIs(0, 3), on(OI_HERO, FLAG_ON, 3), orSeparator, aIs(5, 7), position(COMPARE_X, 3, 100)}},
        {"a logical OR group",
         {aIs(0, 3), on(OI_HERO, FLAG_ON, 3), orLogical, aIs(5, 100), position(COMPARE_X, 3, 100)}},
        {"a lone value compare =", {aIs(0, 3)}},
        {"a lone value compare <>", {aIs(1, 3)}},
        {"a lone value compare <=", {aIs(2, 3)}},
        {"a lone value compare <", {aIs(3, 3)}},
        {"a lone value compare >=", {aIs(4, 3)}},
        {"a lone value compare >", {aIs(5, 3)}},
        {"a lone flag on", {on(OI_HERO, FLAG_ON, 3)}},
        {"a lone flag off", {on(OI_HERO, FLAG_OFF, 9)}},
        {"a lone X", {position(COMPARE_X, 3, 300)}},
        {"a lone Y", {position(COMPARE_Y, 5, 200)}},
        {"a lone X equal", {position(COMPARE_X, 0, 49)}},
        {"more than a run holds",
         {aIs(4, 1), aIs(4, 2), aIs(2, 8), aIs(1, 5), on(OI_HERO, FLAG_ON, 3), aIs(1, 6),
          valueIs(C, E().integer(1), 4), position(COMPARE_X, 3, 600), aIs(1, 7),
          on(OI_HERO, FLAG_OFF, 9)}},
    };
    // Value A against an expression of the head over every code, the head an integer or a
    // double, found first or after some objects, over the whole list and over a kept selection:
    // the objects after the head are the ones a run's pass compares. X and Y over every code.
    E cPlusHalf = heroToken(NUMBER_VALUE, C);
    cPlusHalf.add().real(0.5);
    for (int16_t code = 0; code <= 5; ++code) {
        // Positions over every code, two objects at a time over the whole list.
        const std::string coded = ", code " + std::to_string(code);
        cases.push_back({"a lone X" + coded, {position(COMPARE_X, code, 217)}});
        cases.push_back({"a lone Y" + coded, {position(COMPARE_Y, code, 156)}});
        const std::string named = " of the head" + coded;
        cases.push_back({"C" + named, {valueIs(A, cOfHead, code), on(OI_HERO, FLAG_ON, 3)}});
        cases.push_back({"C + 0.5" + named, {valueIs(A, cPlusHalf, code), aIs(1, 5)}});
        cases.push_back({"a run, then C" + named, {aIs(1, 4), valueIs(A, cOfHead, code)}});
        cases.push_back({"a run, then C + 0.5" + named,
                         {on(OI_HERO, FLAG_ON, 9), valueIs(A, cPlusHalf, code)}});
    }
    // 0: as assembled; 1: without the runs; 2: without the runs and the compiled forms.
    auto play = [&](const Case& c, int reference) {
        runfix::FrameLayout f;
        f.layers = scrolledLayers();
        for (int16_t i = 0; i < HEROES; ++i)
            f.objects.push_back({static_cast<int16_t>(10 + i), OI_HERO,
                                 static_cast<int16_t>((i * 7) % 640),
                                 static_cast<int16_t>((i * 13) % 480), 0, 0,
                                 static_cast<int16_t>(i % 5 == 0 ? 1 : 0)});
        for (int16_t i = 0; i < PLAINS; ++i)
            f.objects.push_back(
                {static_cast<int16_t>(400 + i), OI_PLAIN, static_cast<int16_t>(i), 0, 0, 0, 0});
        std::vector<EventRecord> conditions = c.conditions;
        conditions.front() = alwaysCondition(conditions.front());
        for (size_t k = 1; k < conditions.size(); ++k)
            if (conditions[k - 1].type == -1) conditions[k] = alwaysCondition(conditions[k]);
        f.events = {eventGroup(conditions, {heroValueAction(ADD, B, E().integer(1))})};
        runfix::RunHarness h(runfix::applicationBytes({f}));
        EXPECT_TRUE(h.start());
        if (reference == 0) {
            EXPECT_FALSE(h.events().conditionRuns.empty());
        }
        if (reference >= 1) h.events().conditionRuns.clear();
        if (reference >= 2) h.events().compiledExpressions.clear();
        h.run().rhWindowX = 40;
        h.run().rhWindowY = 30;
        CRunApp& app = h.app;
        if (!app.getGlobalValues()) app.initGlobal();
        app.setGlobalValueAt(0, CValue(4));
        int hero = 0, plain = 0;
        for (int n = 0; h.object(n); ++n) {
            CRVal& values = *h.object(n)->rov;
            if (h.object(n)->hoOi == OI_PLAIN) {
                values.rvValueFlags() = plain++ % 3 == 0 ? 0x8 : 0;
                continue;
            }
            const int i = hero++;
            if (i == 150)
                values.rvValues[A].forceDouble(2.5);
            else if (i == 100)
                values.rvValues[A].forceDouble(7.5);
            else if (i == 250)
                values.rvValues[A].forceValue(CValue("9"));
            else
                values.rvValues[A].forceInt(i == 200 ? 77 : i % 10);
            values.rvValues[C].forceInt((i / 10) % 10);
            values.rvValueFlags() = (i % 2 ? 0x8 : 0) | (i % 3 ? 0x200 : 0);
            if (values.rvValues.size() > PAST) values.rvValues[PAST].forceInt(i % 4 == 0);
        }
        std::vector<int32_t> b;
        for (int n = 0; h.object(n); ++n) b.push_back(h.object(n)->rov->getValue(B).getInt());
        h.tick();
        // What the action added to each object.
        for (int n = 0; h.object(n); ++n)
            b[static_cast<size_t>(n)] =
                h.object(n)->rov->getValue(B).getInt() - b[static_cast<size_t>(n)];
        return b;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int32_t> together = play(c, 0);
        EXPECT_EQ(together, play(c, 1));
        EXPECT_EQ(together, play(c, 2));
        ASSERT_EQ(together.size(), size_t{HEROES + PLAINS});
    }
    // The cases select: the first keeps the heroes with A > 4 and flag 3 on.
    const std::vector<int32_t> first = play(cases.front(), 0);
    EXPECT_EQ(first[7], 1);
    EXPECT_EQ(first[8], 0);
    EXPECT_EQ(first[3], 0);
}

// The pass over a whole instance list tests the instances in groups of eight, then four, then
// one by one: over every count of instances left after the groups (1 to 17, and 45), a run
// starting with a value, a flag or a position test keeps what the conditions one by one keep.
TEST(CompiledConditions, RunsKeepWhatTheConditionsKeepOverEveryCountOfInstances) {
    using runfix::OI_HERO;
    constexpr int16_t ADD = 32, COMPARE_Y = -16;
    constexpr int16_t A = 0, B = 1;
    auto aIs = [](int16_t code, int32_t k) { return heroValueIs(A, E().integer(k), code); };
    auto flag = [](int16_t number, int32_t n) {
        return condition(TYPE_ACTIVE, number, {compare(E().integer(n), 0)}, OI_HERO);
    };
    auto position = [](int16_t number, int16_t code, int32_t k) {
        return condition(TYPE_ACTIVE, number, {compare(E().integer(k), code)}, OI_HERO);
    };
    // Two tests, so that the positions are read from their columns.
    const std::pair<const char*, std::vector<EventRecord>> runs[] = {
        {"A < 4, A <> 5", {aIs(3, 4), aIs(1, 5)}},
        {"A = 2, flag 3 on", {aIs(0, 2), flag(FLAG_ON, 3)}},
        {"flag 3 on, A >= 1", {flag(FLAG_ON, 3), aIs(4, 1)}},
        {"flag 9 off, X > 100", {flag(FLAG_OFF, 9), position(COMPARE_X, 5, 100)}},
        {"X < 300, Y >= 60", {position(COMPARE_X, 3, 300), position(COMPARE_Y, 4, 60)}},
        {"Y <= 200, X <> 35", {position(COMPARE_Y, 2, 200), position(COMPARE_X, 1, 35)}},
    };
    auto play = [&](const std::vector<EventRecord>& run, int heroes, bool together) {
        runfix::FrameLayout f;
        for (int16_t i = 0; i < heroes; ++i)
            f.objects.push_back({static_cast<int16_t>(10 + i), OI_HERO,
                                 static_cast<int16_t>((i * 37) % 640),
                                 static_cast<int16_t>((i * 53) % 480), 0, 0, 0});
        std::vector<EventRecord> conditions = run;
        conditions.front() = alwaysCondition(conditions.front());
        f.events = {eventGroup(conditions, {heroValueAction(ADD, B, E().integer(1))})};
        runfix::RunHarness h(runfix::applicationBytes({f}));
        EXPECT_TRUE(h.start());
        EXPECT_FALSE(h.events().conditionRuns.empty());
        if (!together) h.events().conditionRuns.clear();
        for (int n = 0; h.object(n); ++n) {
            CRVal& values = *h.object(n)->rov;
            values.rvValues[A].forceInt(n % 7);
            values.rvValueFlags() = (n % 3 ? 0x8 : 0) | (n % 5 ? 0 : 0x200);
        }
        h.tick();
        std::vector<int32_t> b;
        for (int n = 0; h.object(n); ++n) b.push_back(h.object(n)->rov->getValue(B).getInt());
        return b;
    };
    std::vector<int> counts(17);
    std::iota(counts.begin(), counts.end(), 1);
    counts.push_back(45);
    for (const auto& [name, run] : runs)
        for (const int heroes : counts) {
            SCOPED_TRACE(std::string(name) + ", " + std::to_string(heroes) + " heroes");
            const std::vector<int32_t> together = play(run, heroes, true);
            EXPECT_EQ(together, play(run, heroes, false));
            ASSERT_EQ(together.size(), static_cast<size_t>(heroes));
        }
}
