/*
 * Writes whole event programs as group records, loads them through the check and then reads,
 * spoils or prepares them. sampleProgram gives a varied valid program, while base gives two equal
 * groups from which the refusal tests change one thing at a time. Loading goes through loadProgram
 * with the small object directory, except where the load without a directory is itself tested. The
 * views tagEVG, tagEVT, eventParam and tagEXP read straight from the program's buffer, so a load
 * must come before any walk. The preparation tests also call prepareProgram, which rewrites flags
 * and run-time words in that same buffer.
 */
#include <gtest/gtest.h>

#include <functional>

#include "EventProgramFixture.h"

namespace {

// These numbers have to agree with testDirectory, where handle 1 is of type 2 and handle 3 of type
// 7. A record whose type differs from that of its handle is refused.
constexpr int16_t SYSTEM = -1;
constexpr int16_t ACTIVE = 2;
constexpr int16_t COUNTER = 7;

// Two groups: an always group comparing a counter and setting a value; a timer group with
// objects, positions, sounds and child lists.
std::vector<GroupRecord> sampleProgram() {
    GroupRecord first;
    first.flags = 0x0040;
    first.conditions.push_back(condition(SYSTEM, -1));
    // The expression is 5 + 2, stored in a parameter of code 23 with comparison 4. The reading
    // test follows its tokens one by one.
    EventRecord compare = condition(
        COUNTER, -81, {expressionParam(ExpressionWriter().integer(5).add().integer(2), 23, 4)}, 3);
    compare.flags2 = tagEVT::EVFLAG2_NOT;
    compare.identifier = 17;
    first.conditions.push_back(compare);
    // The qualifier -100 used here, and again in the child list below, must be in the header, so
    // this program is loaded with headerWithQualifier.
    first.actions.push_back(
        action(ACTIVE, 1, {positionParam(9, 1, ACTIVE), objectParam(-100, ACTIVE)}, 1));
    GroupRecord second;
    second.conditions.push_back(condition(-4, -1, {timerParam(1500)}));
    second.actions.push_back(
        action(-2, 0, {sampleParam(6, 4, 2, "boom"), childObjectsParam({1, -100})}));
    second.actions.push_back(
        action(SYSTEM, 5, {expressionParam(ExpressionWriter().text("hi"), 45)}));
    return {first, second};
}

// Walks the sample from group to record to parameter to token, comparing each value with what was
// written. Conditions and actions lie in one run, so next() on the last condition gives the first
// action.
TEST(EventProgram, LoadedRecordsReadInPlace) {
    CEventProgram program;
    std::string problem;
    ASSERT_TRUE(loadProgram(program, eventsChunk(sampleProgram(), headerWithQualifier()), &problem))
        << problem;
    tagEVG g = program.firstGroup();
    EXPECT_EQ(g.evgNCond(), 2);
    EXPECT_EQ(g.evgNAct(), 1);
    EXPECT_EQ(g.evgFlags(), 0x0040);
    tagEVT always = g.firstCondition();
    // A code holds the number in its high word and the type in its low word; -1 and -1 together
    // make 0xFFFFFFFF.
    EXPECT_EQ(always.evtCode(), static_cast<int32_t>(0xFFFFFFFF));
    EXPECT_TRUE(always.isCondition());
    tagEVT compare = always.next();
    EXPECT_EQ(compare.evtType(), COUNTER);
    EXPECT_EQ(compare.evtNum(), -81);
    EXPECT_EQ(compare.evtOi(), 3);
    EXPECT_TRUE(compare.isNot());
    EXPECT_EQ(compare.evtIdentifier(), 17);
    eventParam p = compare.firstParam();
    EXPECT_EQ(p.evpCode(), 23);
    EXPECT_EQ(p.comparison(), 4);
    tagEXP t = p.firstToken();
    // Number 0 of type -1 is an integer constant, and the next token, number 2 of type 0, is the
    // addition. The tokens are 5, plus, 2 and the end, so three steps from the first reach the
    // end.
    EXPECT_EQ(t.expCode(), 0x0000FFFF);
    EXPECT_EQ(t.expLong(), 5);
    EXPECT_EQ(t.next().expCode(), 0x00020000);
    EXPECT_TRUE(t.next().next().next().isEnd());
    tagEVT act = compare.next();
    EXPECT_FALSE(act.isCondition());
    EXPECT_EQ(act.evtCode(), eventCode(ACTIVE, 1));
    EXPECT_EQ(act.firstParam().evpCode(), 9);
    EXPECT_EQ(act.firstParam().next().dataShort(2), -100);

    tagEVG second = g.next();
    EXPECT_EQ(second.firstCondition().firstParam().dataInt(0), 1500);
    tagEVT sound = second.firstCondition().next();
    EXPECT_EQ(sound.firstParam().dataShort(0), 4);
    EXPECT_EQ(sound.firstParam().dataShort(2), 2);
    EXPECT_TRUE(second.next().isEnd());
    // Writes go to the buffer.
    act.setEvtOiList(12);
    // A second view made from the same pointer sees the 12, which shows that the setter wrote to
    // the program and not to a copy in the view.
    EXPECT_EQ(tagEVT(act.ptr).evtOiList(), 12);
}

// Each case spoils one thing of a valid program.
struct Malformed {
    const char* name;
    // Changes the records before they are written out, so the sizes in the bytes still fit the
    // changed records and the check meets just the intended fault.
    std::function<void(std::vector<GroupRecord>&)> spoil;
    const char* reason;  // a part of the problem
};

// Two equal groups, each valid by itself. The cases spoil the second, so a problem that names
// group 1 shows that the check got past the first and counted properly.
std::vector<GroupRecord> base() {
    GroupRecord g;
    g.conditions.push_back(condition(SYSTEM, -1));
    g.actions.push_back(action(COUNTER, 80, {expressionParam(ExpressionWriter().integer(1))}, 3));
    return {g, g};
}

// Replaces the one parameter of the second group's action; it relies on the layout made by base().
void setExpression(std::vector<GroupRecord>& g, const ExpressionWriter& e) {
    g[1].actions[0].params[0] = expressionParam(e);
}

// Puts the number 1 inside `depth` pairs of parentheses. Depth 159 is refused as too deep for the
// stacks and 150 is accepted further down.
ExpressionWriter nested(int depth) {
    ExpressionWriter e;
    for (int i = 0; i < depth; ++i) e.open();
    e.integer(1);
    for (int i = 0; i < depth; ++i) e.close();
    return e;
}

// The reason has to be a part of the reported problem, so a case fails if its program is refused
// for something else. An operator's number must be even: 2 is the addition, while 3 is refused.
const Malformed malformed[] = {
    {"group without conditions", [](auto& g) { g[1].conditions.clear(); },
     "group without conditions"},
    {"unknown special number", [](auto& g) { g[1].conditions[0].number = -44; }, "has no routine"},
    {"empty system action", [](auto& g) { g[1].actions[0] = action(SYSTEM, 45); },
     "has no routine"},
    {"condition with an action number", [](auto& g) { g[1].conditions[0].number = 3; },
     "has no routine"},
    {"action with a condition number", [](auto& g) { g[1].actions[0].number = -3; },
     "has no routine"},
    {"unused object type", [](auto& g) { g[1].actions[0].type = 8; }, "has no routine"},
    {"type out of range", [](auto& g) { g[1].actions[0].type = 200; }, "has no routine"},
    {"own number past the table", [](auto& g) { g[1].actions[0].number = 87; }, "has no routine"},
    {"score has no own conditions", [](auto& g) { g[1].conditions[0] = condition(5, -81, {}, 3); },
     "has no routine"},
    {"unknown object info", [](auto& g) { g[1].actions[0].oi = 9; }, "no object info has handle 9"},
    {"object info of another type", [](auto& g) { g[1].actions[0].oi = 1; }, "is of type 2, not 7"},
    {"qualifier not in the header", [](auto& g) { g[1].actions[0].oi = -101; }, "qualifier -101"},
    {"parameter code 0", [](auto& g) { g[1].actions[0].params[0].code = 0; }, "parameter code 0"},
    {"object parameter too short",
     [](auto& g) {
         g[1].actions[0].params[0] = {1, {0, 0}};
     },
     "too short"},
    {"object parameter names nobody",
     [](auto& g) { g[1].actions[0].params[0] = objectParam(77, 2); }, "handle 77"},
    {"position parent unknown",
     [](auto& g) { g[1].actions[0].params[0] = positionParam(21, 50, 2); }, "handle 50"},
    {"child list without its end",
     [](auto& g) {
         g[1].actions[0].params[0] = {69, Bytes{0, 0, 0, 0, 1, 0, 0xFF, 0xFF}};
     },
     "without its end"},
    {"block start without flags", [](auto& g) { g[1].conditions[0] = condition(SYSTEM, -10); },
     "without its flags"},
    {"expression without its end",
     [](auto& g) {
         // Cutting the tail takes the end token away. The next case changes byte 6, the size of
         // the first token, which follows the comparison word (2 bytes) and the token's code (4
         // bytes).
         Bytes& d = g[1].actions[0].params[0].data;
         d.resize(d.size() - 6);
     },
     "without its end"},
    {"token size too small", [](auto& g) { g[1].actions[0].params[0].data[6] = 2; },
     "token size 2"},
    {"expression with no routine", [](auto& g) { setExpression(g, ExpressionWriter().system(36)); },
     "has no routine"},
    {"odd operator code",
     [](auto& g) { setExpression(g, ExpressionWriter().integer(1).token(0x00030000).integer(2)); },
     "operator token 3"},
    {"operator where an operand goes",
     [](auto& g) { setExpression(g, ExpressionWriter().mul().integer(2)); },
     "where an operand is expected"},
    {"expression ends after an operator",
     [](auto& g) { setExpression(g, ExpressionWriter().integer(2).add()); },
     "ends where an operand is expected"},
    {"function short of arguments",
     [](auto& g) { setExpression(g, ExpressionWriter().system(19).text("abc")); },
     "inside the arguments"},
    {"parenthesis not closed",
     [](auto& g) { setExpression(g, ExpressionWriter().open().integer(2)); },
     "inside the arguments"},
    {"integer constant too short",
     [](auto& g) {
         // An integer constant needs four bytes of value and gets two.
         setExpression(g, ExpressionWriter().token(0x0000FFFF, {1, 2}));
     },
     "too short"},
    {"string constant without its end",
     [](auto& g) {
         // Two characters fill the token with no zero after them, so reading the string would run
         // on into the next token.
         setExpression(g, ExpressionWriter().token(0x0003FFFF, {'a', 'b'}));
     },
     "without its end"},
    {"object token of unknown object",
     [](auto& g) { setExpression(g, ExpressionWriter().object(2, 1, 42)); }, "handle 42"},
    {"expression deeper than the stacks", [](auto& g) { setExpression(g, nested(159)); },
     "deeper than 160"},
};

// Each case gets fresh groups and a fresh program, so one spoiled case cannot affect the next.
TEST(EventProgram, CheckRefusesMalformedPrograms) {
    for (const Malformed& c : malformed) {
        std::vector<GroupRecord> groups = base();
        c.spoil(groups);
        CEventProgram program;
        std::string problem;
        EXPECT_FALSE(loadProgram(program, eventsChunk(groups, headerWithQualifier()), &problem))
            << c.name;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << c.name << ": " << problem;
        // The spoiled group is the second one, and the problem says where.
        EXPECT_EQ(problem.rfind("event group 1 at offset 0x", 0), 0u) << c.name << ": " << problem;
        EXPECT_TRUE(program.pEvents.empty()) << c.name;
    }
}

// The writer works out sizes itself, so wrong ones have to be put into the finished bytes. A
// group's size is stored as a negative number, which is why 40 is refused for its sign, -8 for
// being shorter than the 16-byte header and -2000 for passing the program's end.
TEST(EventProgram, CheckRefusesBadGroupAndRecordSizes) {
    struct Case {
        const char* name;
        size_t at;  // offset in the second group
        int16_t value;
        const char* reason;
    } cases[] = {
        {"positive group size", 0, 40, "group size 40"},
        {"group smaller than its header", 0, -8, "group size -8"},
        {"group past the program", 0, -2000, "group size -2000"},
        {"record past the group", 16, 400, "record size 400"},
        {"record smaller than its header", 16, 10, "record size 10"},
        {"parameter past the record", 16 + 16 + 14, 300, "parameter size 300"},
    };
    for (const Case& c : cases) {
        Bytes program = programBytes(base());
        // The first group written alone has no end mark after it, so its length is the offset of
        // the second group.
        const size_t second = programBytes({base()[0]}).size();
        // Words are stored low byte first: -8 is 0xFFF8 and goes in as 0xF8, then 0xFF.
        program[second + c.at] = static_cast<uint8_t>(c.value);
        program[second + c.at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(c.value) >> 8);
        CEventProgram loaded;
        std::string problem;
        EXPECT_FALSE(
            loadProgram(loaded, eventsChunkData(headerWithQualifier(), {program}), &problem))
            << c.name;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << c.name << ": " << problem;
    }
}

// The counterpart of the refusals: unusual but valid records have to pass. The extension's numbers
// -90 and 95 are accepted, whereas 87 is refused for a counter.
TEST(EventProgram, CheckAcceptsEveryParameterKindAndExtensionNumbers) {
    std::vector<GroupRecord> groups = sampleProgram();
    GroupRecord g;
    g.conditions.push_back(condition(32, -90, {}, 4));  // an extension's own condition
    g.conditions.push_back(condition(SYSTEM, -43, {childObjectsParam({1})}));
    g.actions.push_back(
        action(32, 95,
               {everyParam(50), positionParam(16), positionParam(18, 2, 2), shortParam(43, 1)}, 4));
    g.actions.push_back(action(-5, 0, {positionParam(21, -100, 2)}));
    // A function with two arguments, the second an object's value, multiplied by a parenthesis
    // that opens with a minus. A minus may stand where an operand is expected; a multiplication
    // sign there is refused.
    ExpressionWriter e;
    e.system(40)
        .integer(1)
        .separator()
        .object(32, 120, 4)
        .close()
        .mul()
        .open()
        .minus()
        .real(2.5)
        .close();
    g.actions.push_back(action(SYSTEM, 3, {expressionParam(e), expressionParam(nested(150))}));
    groups.push_back(g);
    groups.push_back(blockStart(1));
    groups.push_back(blockEnd());
    CEventProgram program;
    std::string problem;
    EXPECT_TRUE(loadProgram(program, eventsChunk(groups, headerWithQualifier()), &problem))
        << problem;
}

// With no directory to ask, handle 300 cannot be looked up and is accepted. A negative handle is
// still compared with the header's qualifiers, and this header has none, so -5 is refused.
TEST(EventProgram, LoadWithoutDirectoryChecksHandlesForSignOnlyAndDropsOldStrings) {
    std::vector<GroupRecord> groups = base();
    groups[1].actions[0].oi = 300;  // no object info has it
    CEventProgram program;
    // Strings left from an earlier program must be gone after the load.
    program.allocatedStrings = {"old"};
    CFile file = CFile::initWithNSData(eventsChunk(groups));
    std::string problem;
    EXPECT_TRUE(program.load(file, problem)) << problem;
    EXPECT_TRUE(program.allocatedStrings.empty());
    groups[1].actions[0].oi = -5;  // a qualifier the header lacks
    CFile again = CFile::initWithNSData(eventsChunk(groups));
    EXPECT_FALSE(program.load(again, problem));
}

TEST(EventProgram, UnicodeStringConstantsNeedTheirWideEnd) {
    std::vector<GroupRecord> groups = base();
    setExpression(groups, ExpressionWriter(true).text("wide"));
    CEventProgram program;
    EXPECT_TRUE(loadProgram(program, eventsChunk(groups, headerWithQualifier()), nullptr, true));
    // Read as 16-bit characters this is 'a' and then 0x6362, with no zero word. The single zero
    // byte would end an 8-bit string but must not count here.
    setExpression(groups, ExpressionWriter().token(0x0003FFFF, {'a', 0, 'b', 'c'}));
    EXPECT_FALSE(loadProgram(program, eventsChunk(groups, headerWithQualifier()), nullptr, true));
}

// -- Preparation --------------------------------------------------------------------------

struct Prepared {
    // The views in `groups` point into this program's buffer, so the two are kept together and the
    // views last until the program is loaded again or released.
    CEventProgram program;
    std::vector<tagEVG> groups;
};

// Loads, prepares and then collects the groups in file order, so tests can refer to them by index.
// ASSERT_TRUE needs a function returning void, hence the result in `p`. The default of -1 for
// options is passed on to the chunk writer.
void prepare(Prepared& p, const std::vector<GroupRecord>& groups, int32_t options = -1) {
    std::string problem;
    ASSERT_TRUE(
        loadProgram(p.program, eventsChunk(groups, headerWithQualifier(), options), &problem))
        << problem;
    p.program.prepareProgram();
    for (tagEVG g = p.program.firstGroup(); !g.isEnd(); g = g.next()) p.groups.push_back(g);
}

// The flag word of a block: the first word of the first condition's parameter. It has this meaning
// just for groups made with blockStart.
uint16_t blockWord(tagEVG g) {
    return static_cast<uint16_t>(g.firstCondition().firstParam().dataShort(0));
}

// With all sixteen bits set, what remains is the mask itself: 0xA140, plus 0x80 when the option is
// 1.
TEST(EventProgramPrepare, KeepsOnlyTheFileFlagsAndStopFlagByOption) {
    GroupRecord g = base()[0];
    g.flags = 0xFFFF;
    for (int32_t options : {0, 1}) {
        Prepared p;
        prepare(p, {g}, options);
        EXPECT_EQ(p.groups[0].evgFlags(), options ? 0xA1C0 : 0xA140) << options;
    }
}

// Everything that changes during a run starts out dirty here, so that preparation has to reset it:
// both group words, the event flags and the second value of each timer parameter.
TEST(EventProgramPrepare, ClearsRunTimeWordsFlagsAndRestartsTimers) {
    GroupRecord g;
    g.wordA = 7;
    g.wordB = 9;
    EventRecord c = condition(-4, -1, {timerParam(100, 55)});
    c.flags = 0xFF;
    g.conditions.push_back(c);
    EventRecord a = action(SYSTEM, 3, {everyParam(250, 3)});
    a.flags = 0xFF;
    g.actions.push_back(a);
    Prepared p;
    prepare(p, {g});
    tagEVG group = p.groups[0];
    EXPECT_EQ(group.evgWordA(), 0u);
    EXPECT_EQ(group.evgWordB(), 0u);
    tagEVT cnd = group.firstCondition();
    // From 0xFF a condition loses the bits 0xC2, leaving 0x3D. An action loses 0x11 instead,
    // leaving 0xEE.
    EXPECT_EQ(cnd.evtFlags(), 0x3D);
    EXPECT_EQ(cnd.firstParam().dataInt(0), 100);
    EXPECT_EQ(cnd.firstParam().dataInt(4), 0);
    tagEVT act = cnd.next();
    EXPECT_EQ(act.evtFlags(), 0xEE);
    // The "every" parameter counts from its full period: the stored 3 becomes 250. The timer
    // condition's 55 goes back to 0 instead, and its time of 100 is kept.
    EXPECT_EQ(act.firstParam().dataInt(4), 250);
}

TEST(EventProgramPrepare, BlockInactiveAtStartMarksItsGroupsAndNestedBlocks) {
    GroupRecord plain = base()[0];
    // 0 start(inactive) 1 plain 2 start(nested) 3 plain 4 end 5 plain 6 end 7 plain
    GroupRecord outer = blockStart(0x0001 | 0x0004);
    Prepared p;
    prepare(p, {outer, plain, blockStart(0), plain, blockEnd(), plain, blockEnd(), plain});
    ASSERT_EQ(p.groups.size(), 8u);
    // The marks run from the outer start to its matching end, both included. Group 5 comes after
    // the nested end and still has to be marked, so nested starts and ends must be counted.
    for (int i = 0; i <= 6; ++i)
        EXPECT_TRUE(p.groups[static_cast<size_t>(i)].evgFlags() & 0x4000) << i;
    EXPECT_FALSE(p.groups[7].evgFlags() & 0x4000);
    // The outer block keeps bit 0x0001, loses the 0x0004 it was written with and gains 0x0008. The
    // nested block, written with 0, gets 0x0004.
    EXPECT_EQ(blockWord(p.groups[0]), 0x0001 | 0x0008);
    EXPECT_EQ(blockWord(p.groups[2]), 0x0004);
}

// The first block lacks bit 0x0001, so its groups stay unmarked and its old 0x0008 is cleared. The
// second has no end: the marking goes on to the last group and stops there.
TEST(EventProgramPrepare, ActiveBlockStaysActiveAndUnclosedBlockStopsAtTheEnd) {
    GroupRecord plain = base()[0];
    Prepared p;
    prepare(p, {blockStart(0x0008), plain, blockEnd(), blockStart(1), plain});
    EXPECT_FALSE(p.groups[1].evgFlags() & 0x4000);
    EXPECT_EQ(blockWord(p.groups[0]), 0);
    EXPECT_TRUE(p.groups[4].evgFlags() & 0x4000);
}

// Options 1 and 2 set the bits of the same value, together 3. Other values add nothing: 1, 0 and 5
// give 1, where joining the raw numbers would give 5.
TEST(EventProgram, CollisionFlagsCollectTheOptions) {
    struct Case {
        std::vector<int16_t> options;
        uint32_t flags;
    } cases[] = {{{1, 2}, 3}, {{}, 0}, {{2}, 2}, {{1, 0, 5}, 1}};
    for (const Case& c : cases) {
        GroupRecord g = base()[0];
        for (int16_t o : c.options)
            g.conditions.push_back(condition(ACTIVE, -14, {shortParam(43, o)}, 1));
        CEventProgram program;
        ASSERT_TRUE(loadProgram(program, eventsChunk({g})));
        EXPECT_EQ(program.getCollisionFlags(), c.flags);
    }
}

// A program that was never loaded and one that was released both give an end group at once.
// Walking, preparing and collecting flags must therefore work with no records at all.
TEST(EventProgram, ReleaseLeavesAnEmptyProgramToWalk) {
    CEventProgram program;
    EXPECT_TRUE(program.firstGroup().isEnd());
    ASSERT_TRUE(loadProgram(program, eventsChunk(base(), headerWithQualifier())));
    program.allocatedStrings = {"a"};
    program.freeAssembledData();
    EXPECT_TRUE(program.firstGroup().isEnd());
    EXPECT_TRUE(program.qualifiers.empty());
    program.prepareProgram();
    EXPECT_EQ(program.getCollisionFlags(), 0u);
}

}  // namespace
