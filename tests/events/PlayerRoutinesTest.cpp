// The players', the keyboard and mouse and the timer routines called through the dispatch
// tables on a running frame: scores, lives and names, the joystick conditions, the key and
// pointer conditions, the pointer and clock expressions, and every routine of these families
// and of the system expressions given no parameters.
#include <limits>

#include "EventProgramFixture.h"
#include "ObjectRoutineFixture.h"
#include "app/CRunApp.h"

using namespace objfix;

namespace {

// Types of the event families, as event records and tokens carry them. The dispatch tables are
// indexed by type plus 7, so PLAYER is row 0 and TIMER row 3.
constexpr int16_t PLAYER = -7, KEYBOARD = -6, TIMER = -4, SYSTEM = -1;
// A pushed event's code holds the condition number in the high half and the type in the low half:
// 0xFFFB is -5, 0xFFF9 is -7, which is condition -5 of PLAYER.
constexpr int32_t NO_LIVES = static_cast<int32_t>(0xFFFBFFF9);

// The player travels in the record's oi field and counts from 0. The record is taken by value, so
// the caller's own stays unchanged.
EventRecord forPlayer(EventRecord r, int16_t player) {
    r.oi = player;
    return r;
}

// An expression evaluated by the frame's evaluator.
CValue valueOf(ObjectGame& g, const E& e) {
    // The parameter is laid out as in a loaded program: a 16-bit size that counts itself and the
    // code (hence the 4), the code, then the expression. The named buffer keeps the bytes alive
    // while the evaluator reads them through the pointer.
    ParamRecord p = expressionParam(e);
    ByteWriter w;
    w.i16(static_cast<int16_t>(4 + p.data.size()));
    w.i16(p.code);
    w.raw(p.data);
    Bytes buffer = w.bytes;
    return g.run().evaluator().get_EventExpressionAny(eventParam(buffer.data()));
}
// The player is the low byte of a 16-bit field, followed by an object list of -1. The cast keeps 8
// bits, so -1 would be written as 255.
E playerToken(int16_t number, int16_t player) {
    return E().token(eventCode(PLAYER, number), {static_cast<uint8_t>(player), 0, 0xFF, 0xFF});
}

// Counts what is waiting in the pushed list without removing anything, so a test clears the list
// first if earlier events must not count.
int pushedNoLives(ObjectGame& g) {
    int n = 0;
    for (const CPushedEvent& e : g.events().rh2PushedEvents) n += e.code == NO_LIVES;
    return n;
}

// Scores and lives differ at the top of the range: a score of the largest integer plus 1 wraps to
// the smallest, while lives stay at the largest. Subtraction stops at 0 (3 - 10 gives 0), and 5
// minus the smallest integer, which is beyond 32 bits, gives the largest.
TEST(PlayerRoutines, ScoresAndLivesByAction) {
    struct Case {
        const char* name;
        int16_t action;
        int32_t before, value, after;
    } cases[] = {
        {"set score", 0, 5, 9, 9},
        {"add score wraps", 4, std::numeric_limits<int32_t>::max(), 1,
         std::numeric_limits<int32_t>::min()},
        {"subtract 10 from 10", 6, 10, 10, 0},
        {"subtract 10 from 3", 6, 3, 10, 0},
        {"subtract below the smallest", 6, 5, std::numeric_limits<int32_t>::min(),
         std::numeric_limits<int32_t>::max()},
        {"set lives", 1, 3, 7, 7},
        {"add lives saturates", 5, std::numeric_limits<int32_t>::max(), 1,
         std::numeric_limits<int32_t>::max()},
        {"subtract lives", 7, 3, 1, 2},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        // In this table the lives actions are the odd numbers (1, 5, 7) and the score actions the
        // even ones (0, 4, 6). A new action must fit that pattern or be told apart another way.
        const bool lives = c.action % 2 == 1;
        // A reference to the application's own array: a copy would not show what the action wrote.
        auto& values = lives ? g.run().rhApp->getLives() : g.run().rhApp->getScores();
        values[2] = c.before;
        g.act(forPlayer(action(PLAYER, c.action, {compare(E().integer(c.value), 0)}), 2));
        EXPECT_EQ(values[2], c.after) << c.name;
        // Reads the result back through the expression too, number 1 for lives and 0 for the
        // score, so action and expression must agree on the player.
        EXPECT_EQ(valueOf(g, playerToken(lives ? 1 : 0, 2)).getInt(), c.after) << c.name;
        EXPECT_EQ(values[1], 0) << c.name << ": another player's";
    }
}

// Lives of 3 minus 5 become 0 and push the no-lives event once; minus 5 again changes nothing.
TEST(PlayerRoutines, LivesTakenBelowZeroRaiseNoLivesOnce) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    g.run().rhApp->getLives()[0] = 3;
    // Drops whatever starting the frame pushed, so that the counts below come from the action
    // alone.
    g.events().rh2PushedEvents.clear();
    const EventRecord take = forPlayer(action(PLAYER, 7, {compare(E().integer(5), 0)}), 0);
    g.act(take);
    EXPECT_EQ(g.run().rhApp->getLives()[0], 0);
    EXPECT_EQ(pushedNoLives(g), 1);
    // The lives are already 0, so nothing changes and the count stays at 1. An event pushed on the
    // value instead of on the change would make it 2.
    g.act(take);
    EXPECT_EQ(pushedNoLives(g), 1);
    EXPECT_TRUE(g.poll(forPlayer(condition(PLAYER, -5), 0)));
    // Gives player 1 a life of its own, so the false answer below shows that the condition reads
    // the player named in its record and not player 0.
    g.run().rhApp->getLives()[1] = 1;
    EXPECT_FALSE(g.poll(forPlayer(condition(PLAYER, -5), 1)));
}

TEST(PlayerRoutines, ComparisonsNamesAndControls) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    g.run().rhApp->getScores()[1] = 40;
    g.run().rhApp->getLives()[1] = 2;
    EXPECT_TRUE(g.poll(forPlayer(condition(PLAYER, -2, {compare(E().integer(40), 0)}), 1)));
    // The score 40 is compared with a real operand, 39.5, using comparison 5.
    EXPECT_TRUE(g.poll(forPlayer(condition(PLAYER, -2, {compare(E().real(39.5), 5)}), 1)));
    // Comparison 3 is "lower", and 2 is not lower than 2. Comparison 9 on the next line is false
    // as well, although the two values are equal.
    EXPECT_FALSE(g.poll(forPlayer(condition(PLAYER, -3, {compare(E().integer(2), 3)}), 1)));
    EXPECT_FALSE(g.poll(forPlayer(condition(PLAYER, -3, {compare(E().integer(2), 9)}), 1)));

    // The text expression carries an index into this list, so the name must be stored here before
    // the action runs.
    g.events().allocatedStrings = {"Ann"};
    g.act(forPlayer(action(PLAYER, 10, {compare(E().textIndex(0), 0)}), 1));
    g.act(forPlayer(action(PLAYER, 10, {compare(E().integer(5), 0)}), 1));  // not a text
    EXPECT_EQ(g.run().rhApp->playerNames[1], "Ann");
    EXPECT_EQ(valueOf(g, playerToken(4, 1)).getString(), "Ann");

    // Actions 2 and 3 clear and fill one mask on the run, so the test names no player for them.
    g.act(action(PLAYER, 2));
    EXPECT_EQ(g.run().rh2InputMask, 0);
    g.act(action(PLAYER, 3));
    EXPECT_EQ(g.run().rh2InputMask, 0xFF);
}

TEST(PlayerRoutines, JoystickConditions) {
    struct Case {
        const char* name;
        int16_t number;
        int16_t player, mask;
        uint8_t flags2;
        bool event, expected;
    } cases[] = {
        {"pressed event, its bits", -4, 1, 0x01, 0, true, true},
        {"pressed event, a bit not pressed", -4, 1, 0x03, 0, true, false},
        {"pressed event, another player", -4, 2, 0x01, 0, true, false},
        {"pressed, new and down", -4, 1, 0x01, 0, false, true},
        {"pressed, down but not new", -4, 1, 0x02, 0, false, false},
        {"down", -6, 1, 0x03, 0, false, true},
        {"down, one bit up", -6, 1, 0x07, 0, false, false},
        {"down, negated", -6, 1, 0x03, NOT, false, false},
    };
    // The raised form matches the event's own data, rhCurOi for the player and rhCurParam[0] for
    // the bits; the polled form looks at the run's present and newly pressed bits. Both sets of
    // fields are filled for every case, so a routine reading the wrong set gives a wrong answer.
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        g.events().rhCurOi = 1;
        // The mask must be contained in the event's bits, not equal to them: 0x01 is within 0x11,
        // but 0x03 is not, because bit 0x02 is missing.
        g.events().rhCurParam[0] = 0x11;
        g.run().rhPlayer = 0x03;
        // Of the held bits 0x03 only 0x01 is new, which is why mask 0x01 counts as pressed and
        // mask 0x02 does not.
        g.run().rh2NewPlayer = 0x01;
        EventRecord r =
            forPlayer(condition(PLAYER, c.number, {shortParam(CODE_SHORT, c.mask)}), c.player);
        r.flags2 = c.flags2;
        EXPECT_EQ(c.event ? g.raise(r) : g.poll(r), c.expected) << c.name;
    }
}

// The check covers the record of a condition, the record of an action and a player token inside an
// expression. Players 3 and 4 are tried on either side of the upper limit, and -1 below the lower
// one.
TEST(PlayerRoutines, ProgramCheckRefusesPlayersOutsideZeroToThree) {
    struct Case {
        GroupRecord group;
        bool accepted;
    } cases[] = {
        {eventGroup({forPlayer(condition(PLAYER, -5), 3)}), true},
        {eventGroup({forPlayer(condition(PLAYER, -5), 4)}), false},
        {eventGroup({condition(SYSTEM, -1)}, {forPlayer(action(PLAYER, 0, {}), -1)}), false},
        {eventGroup(
             {condition(SYSTEM, -3, {compare(playerToken(0, 3), 0), compare(E().integer(0), 0)})}),
         true},
        {eventGroup(
             {condition(SYSTEM, -3, {compare(playerToken(0, 4), 0), compare(E().integer(0), 0)})}),
         false},
    };
    for (const Case& c : cases) {
        CEventProgram program;
        std::string problem;
        EXPECT_EQ(loadProgram(program, eventsChunk({c.group}), &problem), c.accepted) << problem;
        if (!c.accepted) {
            // The message must speak of the player; otherwise a program refused for some other
            // reason, such as a malformed chunk, would pass this test.
            EXPECT_NE(problem.find("player"), std::string::npos) << problem;
        }
    }
}

// ---- Keyboard and mouse ----

TEST(KeyConditions, AnswerTrueOnlyThroughNot) {
    for (int16_t number : {-1, -2})
        for (uint8_t flags2 : {uint8_t{0}, NOT}) {
            // No key state is set in this game. Both conditions answer false, polled or raised,
            // and the NOT flag turns that into true.
            ObjectGame g;
            ASSERT_TRUE(g.started);
            EventRecord r = condition(KEYBOARD, number, {shortParam(CODE_SHORT, 32)});
            r.flags2 = flags2;
            EXPECT_EQ(g.poll(r), flags2 == NOT) << number;
            EXPECT_EQ(g.raise(r), flags2 == NOT) << number;
        }
}

// The pointer at window (105, 305) with the frame scrolled 200 to the right lies at frame
// (305, 305), over the plain object's box (300 to 309); unscrolled it lies over nothing.
TEST(PointerConditions, PointerInZoneAndOverObjectsInFrameCoordinates) {
    struct Case {
        const char* name;
        int windowX;
        uint8_t flags2;
        bool inZone, over;
        std::vector<int> plains;
    } cases[] = {
        {"scrolled", 200, 0, true, true, {300}},
        {"scrolled, negated", 200, NOT, false, false, {300}},
        {"not scrolled", 0, 0, false, false, {300}},
        {"not scrolled, negated", 0, NOT, true, true, {300}},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        CObject& plain = g.at(300);
        // With the hot spot at 0, a 10 x 10 image at 300 covers 300 to 309 both ways.
        plain.hoImgWidth = plain.hoImgHeight = 10;
        plain.hoImgXSpot = plain.hoImgYSpot = 0;
        g.run().rh2MouseX = 105;
        g.run().rh2MouseY = 305;
        // Only the horizontal scroll varies: 105 + 200 is 305, inside the zone and the box, while
        // 105 + 0 is left of both. The vertical position, 305, fits in either case.
        g.run().rhWindowX = c.windowX;
        EventRecord inZone = condition(KEYBOARD, -3, {zoneParam(300, 300, 310, 310)});
        inZone.flags2 = c.flags2;
        EXPECT_EQ(g.poll(inZone), c.inZone) << c.name;
        EventRecord over = condition(KEYBOARD, -4, {objectOf(g.index(g.plain), g.plain)});
        over.flags2 = c.flags2;
        EXPECT_EQ(g.poll(over), c.over) << c.name;
        // The object stays selected whatever the answer was, even for the cases that come out
        // false.
        EXPECT_EQ(g.selectedX(g.index(g.plain)), c.plains) << c.name;
        EXPECT_EQ(valueOf(g, E().token(eventCode(KEYBOARD, 0))).getInt(), 105 + c.windowX);
        EXPECT_EQ(valueOf(g, E().token(eventCode(KEYBOARD, 1))).getInt(), 305);
    }
}

TEST(PointerConditions, ButtonDownFollowsTheTouch) {
    for (bool down : {false, true})
        for (uint8_t flags2 : {uint8_t{0}, NOT}) {
            ObjectGame g;
            ASSERT_TRUE(g.started);
            g.run().rhApp->mouseDown(down);
            EventRecord r = condition(KEYBOARD, -8);
            r.flags2 = flags2;
            // The NOT flag flips the answer: down with NOT is false, up with NOT is true.
            EXPECT_EQ(g.poll(r), down != (flags2 == NOT)) << down << " " << int{flags2};
        }
}

// ---- Timer ----

TEST(TimerExpressions, ClockInItsUnits) {
    // The clock runs in milliseconds and fractions are dropped. For 1234.9, number 0 gives 1234
    // and number 1 gives the hundredths within the second, 23. Seconds and minutes start again at
    // 60 (61500 gives 1 second), but hours run on past 24. A clock too large for 32 bits gives the
    // largest integer.
    constexpr double hour = 3600000, minute = 60000;
    struct Case {
        double clock;
        int16_t number;
        int32_t expected;
    } cases[] = {
        {1234.9, 0, 1234},
        {1234.9, 1, 23},
        {61500, 2, 1},
        {25 * hour + 5, 3, 25},
        {61 * minute, 4, 1},
        {59.9 * minute, 4, 59},
        {1e300, 0, std::numeric_limits<int32_t>::max()},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        g.run().rhTimer = c.clock;
        EXPECT_EQ(valueOf(g, E().token(eventCode(TIMER, c.number))).getInt(), c.expected)
            << c.number << " at " << c.clock;
    }
    ObjectGame g;
    ASSERT_TRUE(g.started);
    // Number 5 does not come from the clock: it returns the value held in rhCurParam[1].
    g.events().rhCurParam[1] = 2;
    EXPECT_EQ(valueOf(g, E().token(eventCode(TIMER, 5))).getInt(), 2);
}

// Twice a long interval passes the 32-bit range: the countdown saturates instead of wrapping to
// one that has run out.
TEST(TimerExpressions, LongIntervalDoesNotWrapIntoAnExpiredCountdown) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    // Twice 1500000000 is 3000000000, which wrapped to 32 bits would be -1294967296, a countdown
    // already over. One record serves all five ticks, so what the condition stores in its
    // parameters carries over.
    Record cnd(condition(TIMER, -8, {compare(E().integer(1500000000), 0), intParam(CODE_SHORT, 0)}),
               true);
    // Five ticks of 20 advance only 100, far short of the interval, so a true answer can come only
    // from a bad countdown.
    g.run().rhTimerDelta = 20;
    for (int tick = 0; tick < 5; ++tick)
        EXPECT_FALSE(conditionDispatch[TIMER + 7](cnd.evt(), &g.run(), nullptr)) << tick;
}

}  // namespace
