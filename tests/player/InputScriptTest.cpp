/*
 * Checks the text format that scripts the player's input, and the order in which its events are
 * handed out. parseInputScript turns the whole text into a list of events or an error that starts
 * with the line number. InputScript then takes that list and gives out the events tick by tick.
 * The tests cover the fields of each event, the special rules for text lines, the messages for bad
 * lines, and the order of events within and across ticks.
 */
#include <gtest/gtest.h>

#include "player/InputScript.h"

namespace {

using Kind = ScriptEvent::Kind;

TEST(InputScript, ReadsEveryEventKind) {
    // Mixes in what the parser has to skip: a comment line, a blank line, a comment after an
    // event, a carriage return and extra spaces. The ticks never go down, so the events are
    // expected in the order of the lines. Text events have their own test below.
    const char* text =
        "# a whole script\n"
        "\n"
        "1 touch-began 3 10 20.5   # finger down\n"
        "2 touch-moved 3 11 21\n"
        "2 touch-ended 3 12 22\n"
        "3 touch-cancelled 4 0 0\r\n"
        "4 joystick 49\n"
        "4 accel 0.3 -0.2 1e0\n"
        "5 resign-active\n"
        "5 background\n"
        "6 foreground\n"
        "6 active\n"
        "7 memory-warning\n"
        "   8    quit\n"
        "9 answer 2\n";
    InputScriptResult result = parseInputScript(text);
    ASSERT_TRUE(result.events) << result.error;
    const std::vector<ScriptEvent>& events = *result.events;
    const Kind kinds[] = {Kind::TouchBegan,     Kind::TouchMoved,    Kind::TouchEnded,
                          Kind::TouchCancelled, Kind::Joystick,      Kind::Accel,
                          Kind::ResignActive,   Kind::Background,    Kind::Foreground,
                          Kind::Active,         Kind::MemoryWarning, Kind::Quit,
                          Kind::Answer};
    // The loop below indexes kinds by event, so a longer list must stop the test here.
    ASSERT_EQ(events.size(), std::size(kinds));
    for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].kind, kinds[i]) << i;
    EXPECT_EQ(events[0].tick, 1u);
    EXPECT_EQ(events[0].touchId, 3);
    EXPECT_DOUBLE_EQ(events[0].x, 10);
    EXPECT_DOUBLE_EQ(events[0].y, 20.5);
    EXPECT_EQ(events[0].line, 3);
    // 49 is 32 + 16 + 1, so three bits are set at once.
    EXPECT_EQ(events[4].bits, 49);
    EXPECT_DOUBLE_EQ(events[5].x, 0.3);
    EXPECT_DOUBLE_EQ(events[5].y, -0.2);
    EXPECT_DOUBLE_EQ(events[5].z, 1.0);
    EXPECT_EQ(events[11].tick, 8u);
    EXPECT_EQ(events[11].line, 14);
    EXPECT_EQ(events[12].button, 2);
}

// A text line keeps the rest of its line after one space, comment marks and spaces included.
TEST(InputScript, TextLinesKeepTheRestOfTheLine) {
    struct Case {
        const char* line;
        const char* text;
    } cases[] = {
        {"3 text hello world", "hello world"},
        {"3   text  two spaces ", " two spaces "},
        {"3 text", ""},
        {"3 text # not a comment", "# not a comment"},
        {"3 text caf\u00e9 \u20ac", "caf\u00e9 \u20ac"},
        {"3 text one\\ntwo", "one\ntwo"},
        {"3 text back\\\\slash\\\\n", "back\\slash\\n"},
        {"3 text crlf\r", "crlf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        InputScriptResult result = parseInputScript(c.line);
        ASSERT_TRUE(result.events) << result.error;
        ASSERT_EQ(result.events->size(), 1u);
        EXPECT_EQ((*result.events)[0].kind, Kind::Text);
        EXPECT_EQ((*result.events)[0].tick, 3u);
        EXPECT_EQ((*result.events)[0].text, c.text);
    }
    // A comment line that mentions the event is still a comment.
    InputScriptResult comment = parseInputScript("# 3 text hello\n");
    ASSERT_TRUE(comment.events);
    EXPECT_TRUE(comment.events->empty());
}

TEST(InputScript, BadLinesAreNamedByNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    // One bad line rejects the whole script, even after a good one. Numbers are tested at their
    // edges: 64 is one above the highest joystick value, buttons start at 1, and 1e999 is too
    // large for a double. Event names are case-sensitive, so Quit is unknown.
    const Case cases[] = {
        {"1 quit\nquit\n", "line 2: expected"},
        {"x quit", "line 1: the tick must be a whole number, not \"x\""},
        {"-1 quit", "line 1: the tick must be a whole number"},
        {"99999999999999999999 quit", "line 1: the tick must be a whole number"},
        {"# ok\n\n3 jump", "line 3: unknown event \"jump\""},
        {"1 quit now", "line 1: quit takes 0 argument(s), not 1"},
        {"1 touch-began 1 2", "line 1: touch-began takes 3 argument(s), not 2"},
        {"1 touch-moved a 2 3", "line 1: touch id must be a whole number"},
        {"1 touch-ended 1 2 y", "line 1: \"y\" is not a number"},
        {"1 touch-began 1 nan 3", "line 1: \"nan\" is not a number"},
        {"1 joystick 64", "line 1: joystick bits must be a whole number from 0 to 63"},
        {"1 joystick 0x10", "line 1: joystick bits"},
        {"1 accel 1 2", "line 1: accel takes 3 argument(s), not 2"},
        {"1 accel 1 2 1e999", "line 1: \"1e999\" is not a number"},
        {"1 Quit", "line 1: unknown event \"Quit\""},
        {"1 answer 0", "line 1: the button must be a whole number from 1, not \"0\""},
        {"1 answer", "line 1: answer takes 1 argument(s), not 0"},
        {"1 text a\\tb", "line 1: text takes the escapes"},
        {"1 text ends in \\", "line 1: text takes the escapes"},
        {"t text hello", "line 1: the tick must be a whole number, not \"t\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        InputScriptResult result = parseInputScript(c.text);
        EXPECT_FALSE(result.events);
        // rfind from position 0 can match only at the start, so the message has to begin with this
        // text but may go on after it.
        EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << result.error;
    }
}

// The ticks are out of order in the text, and ticks 1 and 3 each appear twice, so sorting by tick
// must not swap events of the same tick.
TEST(InputScript, EventsComeOutByTickInFileOrder) {
    InputScriptResult result = parseInputScript(
        "3 quit\n"
        "1 joystick 1\n"
        "0 active\n"
        "3 joystick 2\n"
        "1 joystick 4\n");
    ASSERT_TRUE(result.events) << result.error;
    InputScript script(*result.events);
    // Tick 0 means before the first tick: its events come with tick 1's.
    std::vector<ScriptEvent> first = script.eventsForTick(1);
    // Three events: the one of tick 0, then joystick 1 and joystick 4 in the order of their lines.
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].kind, Kind::Active);
    EXPECT_EQ(first[1].bits, 1);
    EXPECT_EQ(first[2].bits, 4);
    // A tick without events gives an empty list and leaves those of tick 3 in place.
    EXPECT_TRUE(script.eventsForTick(2).empty());
    std::vector<ScriptEvent> third = script.eventsForTick(3);
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third[0].kind, Kind::Quit);
    EXPECT_EQ(third[1].bits, 2);
    // Events are used up as they are handed out, so nothing is left after the last tick that has
    // some.
    EXPECT_TRUE(script.empty());
}

}  // namespace
