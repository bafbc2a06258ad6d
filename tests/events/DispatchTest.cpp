/*
 * Checks that condition, action and expression numbers reach the right entries of the routine
 * tables, and that numbers without a routine are refused. One test loads small one-group programs
 * through loadProblem to find where the loader stops accepting codes; the others read the tables
 * or call the by-type dispatchers directly. Condition numbers count down and the others count up,
 * and types with routines of their own number them after the common ones, from -81 or 80. By-type
 * tables are indexed by type plus 7, because the lowest type is -7.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "EventProgramFixture.h"
#include "EventWriter.h"
#include "PxtWriter.h"
#include "events/CExpressionEvaluator.h"
#include "events/RoutineTables.h"

namespace {

// The program check against the tables' ends: for each table, the code of its last routine loads
// and the next code is refused, and so is every code up to one past the table's end.
enum class Kind { Condition, Action, Expression };

// Describes one table in the terms of the program check: which entries are filled and which number
// the first entry answers to. For an active's own routines, first is -81 for conditions and 80 for
// actions and expressions.
struct TableEnd {
    const char* name;
    Kind kind;
    int16_t type;
    std::vector<bool> present;  // which entries hold a routine
    int first;                  // the number of entry 0 (conditions count down from it)
};

// Serves the action and expression tables, where one pointer decides whether a number has a
// routine.
template <class R>
std::vector<bool> presence(std::span<const R> table) {
    std::vector<bool> out;
    for (R routine : table) out.push_back(routine != nullptr);
    return out;
}

// A condition has a routine when both its raised and its polled form have one.
std::vector<bool> presence(const RoutineFamily& family) {
    // The result is as long as the longer table, so a number known to one form alone is reported
    // as absent and not dropped. With 3 raised and 5 polled entries there are 5 flags, the last
    // two false.
    std::vector<bool> out(std::max(family.eventConditions.size(), family.conditions.size()));
    // The size tests come before the indexing because the shorter table ends earlier.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = i < family.eventConditions.size() && family.eventConditions[i] != nullptr &&
                 i < family.conditions.size() && family.conditions[i] != nullptr;
    return out;
}

// Entry 2 of a table starting at -81 is condition -83; entry 2 of one starting at 80 is number 82.
int numberAt(const TableEnd& t, size_t index) {
    // The index is made signed first, so that counting down is done in signed arithmetic.
    const int i = static_cast<int>(index);
    if (t.kind == Kind::Condition) return t.first - i;
    return t.first + i;
}

// The qualifier of headerWithQualifier() stands for the object of every object type.
constexpr int16_t kQualifier = -100;
// The most arguments a system function takes.
constexpr int kMaxArguments = 4;

// One group using the code: as its condition, its action, or a token of its action's expression.
// A function token gets `arguments` integer arguments.
std::string loadProblem(Kind kind, int16_t type, int number, int arguments = 0) {
    const auto n = static_cast<int16_t>(number);
    // Types from ACTIVE upward refer to an object, and the qualifier fits them whatever their
    // type; the types below have no object to name.
    const int16_t oi = type >= objtype::ACTIVE ? kQualifier : 0;
    GroupRecord g;
    // When an action or expression is under test, the group still gets a condition: system -1,
    // which has a routine in both forms and so cannot be the cause of a refusal.
    g.conditions.push_back(kind == Kind::Condition ? condition(type, n, {}, oi)
                                                   : condition(objtype::SYSTEM, -1));
    if (kind == Kind::Action) {
        g.actions.push_back(action(type, n, {}, oi));
    } else if (kind == Kind::Expression) {
        // An expression has to sit inside an action, so the token becomes the parameter of the
        // counter's first own action, applied to object 3.
        ExpressionWriter e;
        e.object(type, n, oi);
        // The separator goes before the second and later arguments, so three arguments are written
        // as 0, separator, 0, separator, 0.
        for (int i = 0; i < arguments; ++i) (i == 0 ? e : e.separator()).integer(0);
        // No opening token is written for the arguments, since the function token starts the list
        // itself; without arguments there is nothing to close.
        if (arguments > 0) e.close();
        g.actions.push_back(action(objtype::COUNTER, COMMON_NUMBERS, {expressionParam(e)}, 3));
    }
    CEventProgram program;
    std::string problem;
    // An empty answer means that the program loaded.
    if (loadProgram(program, eventsChunk({g}, headerWithQualifier()), &problem)) return {};
    // A refusal without a message still needs some text, or callers would take it for success.
    return problem.empty() ? "refused" : problem;
}

// System functions are given the arguments they take: the first count that loads.
bool loads(Kind kind, int16_t type, int number) {
    // Other kinds and types get a single try without arguments; a system expression gets up to
    // five, from 0 to 4 arguments.
    const int most = kind == Kind::Expression && type == objtype::SYSTEM ? kMaxArguments : 0;
    for (int arguments = 0; arguments <= most; ++arguments)
        if (loadProblem(kind, type, number, arguments).empty()) return true;
    return false;
}

// Looks for the loader's own wording, so a program refused for another reason, such as its
// arguments, does not count as the end of a table. Changing that message means changing this text
// as well.
bool refusedForItsCode(Kind kind, int16_t type, int number) {
    return loadProblem(kind, type, number).find("has no routine") != std::string::npos;
}

TEST(Dispatch, ProgramCheckStopsAtTheEndOfEachTable) {
    using K = Kind;
    // The families are held by reference, and the last field decides whether their numbers start
    // at the beginning or after the common block.
    const struct {
        const char* name;
        int16_t type;
        const RoutineFamily& family;
        bool own;  // numbered after the common routines
    } families[] = {
        {"player", objtype::PLAYER, playerRoutines, false},
        {"keyboard", objtype::KEYBOARD, keyboardRoutines, false},
        {"create", objtype::CREATE, createRoutines, false},
        {"timer", objtype::TIMER, timerRoutines, false},
        {"storyboard", objtype::STORYBOARD, storyboardRoutines, false},
        {"sound", objtype::SOUND, soundRoutines, false},
        {"system", objtype::SYSTEM, systemRoutines, false},
        {"common (score)", objtype::SCORE, commonRoutines, false},
        {"active", objtype::ACTIVE, activeRoutines, true},
        {"text", objtype::TEXT, textRoutines, true},
        {"question", objtype::QUESTION, questionRoutines, true},
        {"counter", objtype::COUNTER, counterRoutines, true},
        {"sub-application", objtype::SUBAPP, subAppRoutines, true},
    };
    // Thirteen families with three kinds give 39 tables, all checked by the same loop below.
    std::vector<TableEnd> tables;
    for (const auto& f : families) {
        const int expressionFirst = f.type == objtype::SYSTEM ? -1 : 0;  // -1: the parenthesis
        // Own conditions start one below the last common number: with 80 common conditions that is
        // -81. Other families start at -1.
        tables.push_back({f.name, K::Condition, f.type, presence(f.family),
                          f.own ? -COMMON_CONDITIONS - 1 : -1});
        tables.push_back(
            {f.name, K::Action, f.type, presence(f.family.actions), f.own ? COMMON_NUMBERS : 0});
        tables.push_back({f.name, K::Expression, f.type, presence(f.family.expressions),
                          f.own ? COMMON_NUMBERS : expressionFirst});
    }

    // The order has to follow the enumerators of Kind, whose values index this array.
    const char* kinds[] = {"condition", "action", "expression"};
    for (const TableEnd& t : tables) {
        SCOPED_TRACE(::testing::Message() << t.name << " " << kinds[static_cast<int>(t.kind)]);
        // Searching from the back finds the last filled entry directly, however many gaps lie
        // before it.
        const auto last = std::find(t.present.rbegin(), t.present.rend(), true);
        size_t next = 0;  // an empty table refuses its first number
        if (last != t.present.rend()) {
            // The distance from the match to the reverse end is its forward index plus one. For
            // filled, empty, filled, empty it is 3, so entry 2 must load and the refusals start at
            // entry 3.
            next = static_cast<size_t>(t.present.rend() - last);
            EXPECT_TRUE(loads(t.kind, t.type, numberAt(t, next - 1))) << numberAt(t, next - 1);
        }
        // The bound is inclusive: it covers empty entries at the tail and one number past the
        // table, where an unchecked index would read outside it.
        for (size_t i = next; i <= t.present.size(); ++i)
            EXPECT_TRUE(refusedForItsCode(t.kind, t.type, numberAt(t, i))) << numberAt(t, i);
    }
    // The by-type tables end at the last extension type.
    for (const K kind : {K::Condition, K::Action, K::Expression}) {
        // The number is the first one after the common routines, and both types below are tried
        // with it, so the type alone decides whether it loads.
        const int own = kind == K::Condition ? -COMMON_CONDITIONS - 1 : COMMON_NUMBERS;
        EXPECT_TRUE(loads(kind, objtype::LAST, own)) << kinds[static_cast<int>(kind)];
        EXPECT_TRUE(refusedForItsCode(kind, objtype::LAST + 1, own))
            << kinds[static_cast<int>(kind)];
    }
}

// Fillers by condition number (entry -n-1, or -n-81 for the active's own).
struct Filler {
    // The expected fillers of one table, the raised and polled tables being listed apart because
    // the same number can differ between them: system -15 is true when raised and false when
    // polled.
    const char* table;
    std::span<const CndRoutine> routines;
    int first;
    std::vector<int> trueNumbers, falseNumbers;
};

TEST(Dispatch, ConditionFillersStandAtTheirNumbers) {
    const Filler fillers[] = {
        {"objectEventConditions", commonRoutines.eventConditions, -1, {-20, -21}, {}},
        {"soundConditions", soundRoutines.conditions, -1, {}, {-2, -4, -5, -7}},
        {"keyboardEventConditions", keyboardRoutines.eventConditions, -1, {-9, -11, -12}, {-10}},
        {"keyboardConditions", keyboardRoutines.conditions, -1, {}, {-9, -10, -11, -12}},
        {"timerConditions", timerRoutines.conditions, -1, {}, {-3}},
        {"storyboardEventConditions", storyboardRoutines.eventConditions, -1, {-4, -8}, {-7}},
        {"storyboardConditions", storyboardRoutines.conditions, -1, {}, {-4, -7}},
        {"createConditions", createRoutines.conditions, -1, {}, {-9, -10}},
        {"playerEventConditions", playerRoutines.eventConditions, -1, {}, {-1}},
        {"playerConditions", playerRoutines.conditions, -1, {}, {-1}},
        {"systemEventConditions",
         systemRoutines.eventConditions,
         -1,
         {-1, -15},
         {-2, -9, -10, -11, -13, -14, -17, -18, -19, -21, -22, -24, -25, -27, -41, -42}},
        {"systemConditions",
         systemRoutines.conditions,
         -1,
         {-1},
         {-2, -9, -10, -11, -13, -14, -15, -16, -17, -18, -19, -21, -24, -25, -27, -41, -42}},
        {"activeConditions", activeRoutines.conditions, -81, {}, {-81}},
    };
    for (const Filler& f : fillers) {
        // Counts the fillers met in the table, to be compared with the length of the two lists.
        int fillerCount = 0;
        for (size_t i = 0; i < f.routines.size(); ++i) {
            // Entry 0 has the first number and later entries go down by one, so entry 19 of a
            // table starting at -1 is condition -20.
            const int number = f.first - static_cast<int>(i);
            const bool isTrue = std::find(f.trueNumbers.begin(), f.trueNumbers.end(), number) !=
                                f.trueNumbers.end();
            const bool isFalse = std::find(f.falseNumbers.begin(), f.falseNumbers.end(), number) !=
                                 f.falseNumbers.end();
            // Comparing two truth values checks both directions: a listed number must hold the
            // filler, and an unlisted one must not.
            EXPECT_EQ(f.routines[i] == &cndAlwaysTrue, isTrue) << f.table << " " << number;
            EXPECT_EQ(f.routines[i] == &cndAlwaysFalse, isFalse) << f.table << " " << number;
            // These tables have no gaps; a number that does nothing useful still has a filler that
            // can be called.
            EXPECT_NE(f.routines[i], nullptr) << f.table << " " << number;
            fillerCount += isTrue || isFalse;
        }
        // A listed number beyond the end of its table is not visited by the loop, so the
        // comparisons above cannot notice it, but this count then falls short.
        EXPECT_EQ(fillerCount, static_cast<int>(f.trueNumbers.size() + f.falseNumbers.size()))
            << f.table;
    }
}

TEST(Dispatch, ActionFillersAndEmptyEntries) {
    // The two lists differ in what the program check sees. A do-nothing action is a real routine
    // and is accepted, as system action 44, while an empty entry such as 46 has none and is
    // refused.
    struct Actions {
        const char* table;
        std::span<const ActRoutine> routines;
        int first;
        std::vector<int> nothing, empty;
    } tables[] = {
        {"objectActions", commonRoutines.actions, 0, {62}, {}},
        {"soundActions", soundRoutines.actions, 0, {2, 3, 5, 9, 10, 26, 27, 28, 29, 34, 35}, {}},
        {"keyboardActions", keyboardRoutines.actions, 0, {0, 1}, {}},
        {"storyboardActions",
         storyboardRoutines.actions,
         0,
         {10, 11, 13, 14, 15, 19, 20, 28, 29, 30, 31},
         {}},
        {"playerActions", playerRoutines.actions, 0, {8, 9}, {}},
        {"systemActions",
         systemRoutines.actions,
         0,
         {0, 1, 2, 8, 9, 10, 11, 12, 13, 18, 22, 23, 24, 39, 40, 41, 42, 44},
         {45, 46}},
        {"activeActions", activeRoutines.actions, 80, {89}, {}},
        {"subAppActions", subAppRoutines.actions, 80, {85}, {}},
    };
    for (const Actions& t : tables) {
        for (size_t i = 0; i < t.routines.size(); ++i) {
            // Entry 9 of a table starting at 80 is action 89.
            const int number = t.first + static_cast<int>(i);
            const bool nothing =
                std::find(t.nothing.begin(), t.nothing.end(), number) != t.nothing.end();
            const bool empty = std::find(t.empty.begin(), t.empty.end(), number) != t.empty.end();
            EXPECT_EQ(t.routines[i] == &actDoNothing, nothing) << t.table << " " << number;
            EXPECT_EQ(t.routines[i] == nullptr, empty) << t.table << " " << number;
        }
    }
    // The system table starts at -1, so its number 36 is entry 37; the other tables here have
    // number and entry equal.
    const struct {
        std::span<const ExpRoutine> routines;
        int first;
        std::vector<int> empty;
    } expressions[] = {
        {commonRoutines.expressions, 0, {0}},
        {keyboardRoutines.expressions, 0, {2}},
        {playerRoutines.expressions, 0, {2, 3}},
        {systemRoutines.expressions, -1, {36, 37, 38, 39, 56, 57}},
        {operatorRoutines.expressions, 0, {0, 1, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& t : expressions)
        for (size_t i = 0; i < t.routines.size(); ++i) {
            const int number = t.first + static_cast<int>(i);
            const bool empty = std::find(t.empty.begin(), t.empty.end(), number) != t.empty.end();
            EXPECT_EQ(t.routines[i] == nullptr, empty) << number;
        }
}

TEST(Dispatch, ByTypeTablesHoldDispatchersWhereTypesHaveRoutines) {
    for (int type = -7; type <= 127; ++type) {
        // Type -7 becomes entry 0 and type 127 entry 134.
        const size_t i = static_cast<size_t>(type + 7);
        // Types 1, 8 and 10 to 31 have no dispatcher in the four tables, and type 0 has one for
        // expressions alone.
        const bool used = type < 0 || (type >= 2 && type <= 7) || type == 9 || type >= 32;
        EXPECT_EQ(eventConditionDispatch[i] != nullptr, used) << type;
        EXPECT_EQ(conditionDispatch[i] != nullptr, used) << type;
        EXPECT_EQ(actionDispatch[i] != nullptr, used) << type;
        EXPECT_EQ(expressionDispatch[i] != nullptr, used || type == 0) << type;
    }
    // The extension types share one dispatcher per table.
    EXPECT_EQ(actionDispatch[32 + 7], actionDispatch[127 + 7]);
}

// A record in a buffer, for calling the dispatchers.
struct Record {
    explicit Record(int16_t type, int16_t number) {
        // Conditions have negative numbers, so the sign tells the writer which kind of record to
        // lay out.
        bytes = eventRecordBytes(condition(type, number), number < 0);
    }
    // The returned event points into this record's bytes, so the record has to outlive it.
    tagEVT evt() { return tagEVT(bytes.data()); }
    Bytes bytes;
};

// A non-null object for the event form; the routines reached here never use it.
int markerStorage = 0;
// This is an address and not an object. A routine that reads its object must not be called with
// it.
CObject* const marker = reinterpret_cast<CObject*>(&markerStorage);

TEST(Dispatch, IndexRulesReachTheRightEntries) {
    // Active -81 is the false filler in both forms; the common -20 is true when raised.
    Record active81(2, -81), common20(5, -20), system16(-1, -16), system15(-1, -15),
        extension20(40, -20);
    // Own conditions are found at -n-81, so -81 is entry 0 of the active's table, while -20 is
    // entry 19 of the common one.
    EXPECT_FALSE(eventConditionDispatch[2 + 7](active81.evt(), nullptr, marker));
    EXPECT_TRUE(eventConditionDispatch[5 + 7](common20.evt(), nullptr, marker));
    // Polled, -20 is the node-reached test, not the filler (it needs a run, so it is not called).
    EXPECT_NE(commonRoutines.conditions[19], &cndAlwaysTrue);
    // An extension type also reaches the common table for numbers above -81, and the filler there
    // answers without needing an extension.
    EXPECT_TRUE(eventConditionDispatch[40 + 7](extension20.evt(), nullptr, marker));
    // System -15 is true when raised and false when polled; -16 is false when polled.
    EXPECT_TRUE(eventConditionDispatch[-1 + 7](system15.evt(), nullptr, marker));
    // The same record gives the opposite answer to the line above because the polled dispatcher
    // uses another table.
    EXPECT_FALSE(conditionDispatch[-1 + 7](system15.evt(), nullptr, nullptr));
    EXPECT_FALSE(conditionDispatch[-1 + 7](system16.evt(), nullptr, nullptr));

    // The rows sit on both sides of the ends: the active's last own condition is -284 and the
    // sub-application's last action 86, so -285 and 87 are refused. The sign matters too, since a
    // negative number is no action and a positive one no condition. Type 5 has common routines
    // alone and stops at -80. The extension type 40 accepts even action 300, and types without a
    // dispatcher refuse the number tried.
    struct Known {
        int type, number;
        bool condition, action;
    } known[] = {
        {2, -82, true, false},   {2, -80, true, false},   {2, -284, true, false},
        {2, -285, false, false}, {7, 79, false, true},    {7, 80, false, true},
        {7, 86, false, true},    {7, 87, false, false},   {5, -80, true, false},
        {5, -81, false, false},  {5, 80, false, false},   {3, -81, false, false},
        {4, -83, true, false},   {4, -84, false, false},  {9, 94, false, true},
        {9, 95, false, false},   {40, -81, true, false},  {40, 300, false, true},
        {-1, -43, true, false},  {-1, -44, false, false}, {-1, 46, false, false},
        {-1, 44, false, true},   {-7, -6, true, false},   {-7, 10, false, true},
        {1, -1, false, false},   {8, 0, false, false},    {20, 0, false, false},
        {0, 0, false, false},
    };
    for (const Known& k : known) {
        EXPECT_EQ(hasConditionRoutine(k.type, k.number), k.condition) << k.type << " " << k.number;
        EXPECT_EQ(hasActionRoutine(k.type, k.number), k.action) << k.type << " " << k.number;
    }
    // For an active the numbers are not continuous: common expressions end at 46, its own start at
    // 80 and end at 83, and those tried in between are refused. Empty entries inside a table, such
    // as system 36 or keyboard 2, are refused like numbers past its end.
    struct Expression {
        int type, number;
        bool has;
    } expressions[] = {
        {-1, -1, true},  {-1, 68, true}, {-1, 69, false}, {-1, 36, false}, {0, 4, true},
        {0, 5, true},    {0, 2, false},  {0, 6, false},   {2, 0, false},   {2, 46, true},
        {2, 47, false},  {2, 79, false}, {2, 83, true},   {2, 84, false},  {4, 80, false},
        {40, 200, true}, {-6, 2, false}, {-6, 1, true},
    };
    for (const Expression& e : expressions)
        EXPECT_EQ(hasExpressionRoutine(e.type, e.number), e.has) << e.type << " " << e.number;
    // The operator number is in the upper 16 bits: 2 and 18 have a routine, while 1 and 20 do not.
    EXPECT_TRUE(hasBinaryOperator(0x00020000));
    EXPECT_TRUE(hasBinaryOperator(0x00120000));
    EXPECT_FALSE(hasBinaryOperator(0x00010000));
    EXPECT_FALSE(hasBinaryOperator(0x00140000));
}

TEST(Dispatch, SystemExpressionMinusOneIsTheParenthesis) {
    // The evaluator walks these bytes through a pointer, so they are kept in a local until the
    // last check.
    Bytes tokens = ExpressionWriter().open().integer(4).add().integer(5).close().bytes();
    CExpressionEvaluator ev;
    ev.rh4ExpToken = tagEXP(tokens.data());
    // The result is expected in the slot this position selects, so the check below reads entry 1.
    ev.rh4PosPile = 1;
    // Type -1 is entry 6. The evaluator stands on the opening parenthesis, and the routine behind
    // it works out 4 + 5 up to the matching close.
    expressionDispatch[-1 + 7](ev);
    EXPECT_EQ(ev.rh4Results[1].getInt(), 9);
    // The routine stops on the closing token without stepping over it, so moving past it is left
    // to the caller.
    EXPECT_EQ(ev.rh4ExpToken.expCode(), ExpressionWriter::CLOSE);
}

}  // namespace
