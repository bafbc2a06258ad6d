// Routines given records that lack the parameters they read: the program check verifies each
// parameter but not which ones a routine expects, so every routine must stay inside the program
// (each record here is the last of a program: it is followed by the zeros the program keeps
// after its end, and the buffer ends there, watched by the address sanitizer).
#include "ObjectRoutineFixture.h"
#include "events/RoutineTables.h"

using namespace objfix;

namespace {

// A record as the last of a program, in a buffer of exactly that size.
struct LastRecord {
    LastRecord(const EventRecord& r, bool isCondition) : bytes(eventRecordBytes(r, isCondition)) {
        bytes.resize(bytes.size() + 4 + CEventProgram::TRAILING_ZEROS, 0);
        bytes.shrink_to_fit();
    }
    tagEVT evt() { return tagEVT(bytes.data()); }
    Bytes bytes;
};

struct Family {
    int16_t type;
    int conditions;  // numbers -1 to -conditions
    int actions;     // numbers 0 to actions - 1
};

// The special types, and the common set of the active type.
constexpr Family kFamilies[] = {{-7, 6, 11},  {-6, 12, 2}, {-5, 23, 4},  {-4, 8, 3},
                                {-3, 10, 21}, {-2, 9, 0},  {-1, 43, 45}, {TYPE_ACTIVE, 80, 80}};

// Each record with no parameter, then with one 16-bit parameter where the routine may want more;
// the common set on the heroes and on the plain object, which has no values, sprite, movement or
// animations.
TEST(MalformedRecords, RoutinesWithoutTheirParametersStayInsideTheRecord) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    for (int16_t handle : {g.hero, g.plain})
        for (const std::vector<ParamRecord>& params :
             {std::vector<ParamRecord>{}, std::vector<ParamRecord>{shortParam(CODE_SHORT, 1)}})
            for (const Family& f : kFamilies) {
                for (int n = 1; n <= f.conditions; ++n) {
                    if (!hasConditionRoutine(f.type, -n)) continue;
                    SCOPED_TRACE(::testing::Message() << "condition " << f.type << " " << -n);
                    EventRecord r = condition(f.type, static_cast<int16_t>(-n), params);
                    if (f.type >= 0) r.oiList = g.index(handle);
                    const size_t entry = static_cast<size_t>(f.type + 7);
                    LastRecord record(r, true);
                    g.nextEvent();
                    conditionDispatch[entry](record.evt(), &g.run(), nullptr);
                    g.nextEvent();
                    eventConditionDispatch[entry](record.evt(), &g.run(),
                                                  CEventProgram::globalTrigger());
                }
                for (int n = 0; n < f.actions; ++n) {
                    if (!hasActionRoutine(f.type, n)) continue;
                    SCOPED_TRACE(::testing::Message() << "action " << f.type << " " << n);
                    EventRecord r = action(f.type, static_cast<int16_t>(n), params);
                    if (f.type >= 0) r.oiList = g.index(handle);
                    // Frame changes and pauses only set the quit code; keep the frame running.
                    LastRecord record(r, false);
                    actionDispatch[static_cast<size_t>(f.type + 7)](record.evt(), &g.run());
                    g.run().rhQuit = 0;
                }
            }
}

// Every expression of the common set on the heroes and on the plain object, and of the create
// object, as a lone token: those that take arguments find none and answer, the cursor on the
// end of the expression.
TEST(MalformedRecords, ExpressionsWithoutTheirArgumentsAnswer) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    for (int16_t handle : {g.hero, g.plain}) {
        for (int16_t n = 1; n < 47; ++n) {
            if (!hasExpressionRoutine(TYPE_ACTIVE, n)) continue;
            SCOPED_TRACE(::testing::Message() << "expression " << n << " of " << handle);
            ByteWriter w;
            w.i16(handle);
            w.i16(g.index(handle));
            g.evaluate(E().token(eventCode(TYPE_ACTIVE, n), w.bytes));
            EXPECT_TRUE(g.run().evaluator().rh4ExpToken.isEnd());
            EXPECT_EQ(g.run().evaluator().rh4PosPile, 0);
        }
    }
    for (int16_t n : {0, 1}) {
        g.evaluate(E().token(eventCode(-5, n)));
        EXPECT_TRUE(g.run().evaluator().rh4ExpToken.isEnd()) << n;
    }
}

// Each expression routine given a token with no data and no argument: it reads only its own
// expression, leaves the end current and the stack where it was. The system constants are left
// out: the program check refuses their tokens without the data they hold.
TEST(MalformedRecords, ExpressionsWithoutTheirArgumentsStayInsideTheExpression) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    struct Numbers {
        int16_t type;
        int first, last;
    } families[] = {{-1, -1, 68}, {-7, 0, 4}, {-6, 0, 2}, {-4, 0, 5}, {TYPE_ACTIVE, 34, 34}};
    for (const Numbers& f : families)
        for (int n = f.first; n <= f.last; ++n) {
            if (!hasExpressionRoutine(f.type, n)) continue;
            if (f.type == -1 && (n == 0 || n == 3 || n == 23 || n == 24 || n == 50)) continue;
            SCOPED_TRACE(::testing::Message() << "expression " << f.type << " " << n);
            Bytes bytes = E().token(eventCode(f.type, n)).bytes();
            bytes.shrink_to_fit();
            CExpressionEvaluator& ev = g.run().evaluator();
            ev.rh4ExpToken = tagEXP(bytes.data());
            ev.getExpression();
            EXPECT_EQ(ev.rh4PosPile, 0);
            EXPECT_TRUE(ev.rh4ExpToken.isEnd());
        }
}

}  // namespace
