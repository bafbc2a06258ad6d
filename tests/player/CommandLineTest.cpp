/*
 * Checks how the player's arguments become settings or an error message, and when it runs without
 * a window. The first two tests feed tables of argument lists to parseCommandLine, whose result
 * holds either a command line or an error text. Accepted lists run a check of their own on the
 * parsed fields, and rejected ones are matched against part of the message. The last test passes
 * display names straight to shouldRunHeadless, so it doesn't depend on the environment it runs in.
 */
#include <gtest/gtest.h>

#include "player/CommandLine.h"

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, ValidCombinations) {
    struct Case {
        Args args;
        // Each case looks at just the fields its arguments touch, so a new option needs no change
        // to the other cases.
        std::function<void(const CommandLine&)> check;
    };
    // The largest tick count here, 18446744073709551615, is 2^64 - 1, the top of an unsigned
    // 64-bit number. After a bare -- an argument that starts with a dash is taken as GAME.
    const Case cases[] = {
        {{},
         [](const CommandLine& cl) {
             EXPECT_EQ(cl.game, "");
             EXPECT_FALSE(cl.headless);
             // Unset is kept apart from zero: no --ticks leaves the optional empty, while
             // --ticks=0 below has to store 0.
             EXPECT_FALSE(cl.ticks.has_value());
             EXPECT_EQ(cl.logLevel, plog::Level::Info);
         }},
        {{"game.pxt", "--headless", "--ticks", "120", "--fast"},
         [](const CommandLine& cl) {
             EXPECT_EQ(cl.game, "game.pxt");
             EXPECT_TRUE(cl.headless);
             EXPECT_EQ(cl.ticks, 120u);
             EXPECT_TRUE(cl.fast);
         }},
        {{"--ticks=0", "--screenshot", "out.png", "--input=in.txt", "dir"},
         [](const CommandLine& cl) {
             EXPECT_EQ(cl.ticks, 0u);
             EXPECT_EQ(cl.screenshot, "out.png");
             EXPECT_EQ(cl.input, "in.txt");
             EXPECT_EQ(cl.game, "dir");
         }},
        {{"--data-dir", "/tmp/d", "--bundle-id", "com.example.game"},
         [](const CommandLine& cl) {
             EXPECT_EQ(cl.dataDir, "/tmp/d");
             EXPECT_EQ(cl.bundleId, "com.example.game");
         }},
        {{"-v"}, [](const CommandLine& cl) { EXPECT_EQ(cl.logLevel, plog::Level::Debug); }},
        {{"--verbose", "-v"},
         [](const CommandLine& cl) { EXPECT_EQ(cl.logLevel, plog::Level::Debug); }},
        {{"-q"}, [](const CommandLine& cl) { EXPECT_EQ(cl.logLevel, plog::Level::Error); }},
        {{"-h"}, [](const CommandLine& cl) { EXPECT_TRUE(cl.help); }},
        {{"--help", "--version"},
         [](const CommandLine& cl) { EXPECT_TRUE(cl.help && cl.version); }},
        {{"--", "-odd name.pxt"},
         [](const CommandLine& cl) { EXPECT_EQ(cl.game, "-odd name.pxt"); }},
        {{"--ticks", "18446744073709551615"},
         [](const CommandLine& cl) { EXPECT_EQ(cl.ticks, 18446744073709551615ull); }},
        {{"--fullscreen", "--scale", "3"},
         [](const CommandLine& cl) {
             EXPECT_TRUE(cl.fullscreen);
             EXPECT_EQ(cl.scale, 3);
         }},
        {{"--scale=32"}, [](const CommandLine& cl) { EXPECT_EQ(cl.scale, 32); }},
        {{"game.pxt"},
         [](const CommandLine& cl) {
             EXPECT_FALSE(cl.fullscreen);
             EXPECT_FALSE(cl.scale.has_value());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        CommandLineResult result = parseCommandLine(c.args);
        // Stops the test before the dereference below, which would be undefined on an empty
        // optional. The cases after a failing one are then not run.
        ASSERT_TRUE(result.commandLine.has_value()) << result.error;
        EXPECT_EQ(result.error, "");
        c.check(*result.commandLine);
    }
}

TEST(CommandLine, ErrorsNameTheProblem) {
    struct Case {
        Args args;
        const char* message;
    };
    // A missing value and an unusable one give different messages: --ticks alone needs a value,
    // while --ticks= has an empty one that is no whole number. The argument after an option is
    // taken as its value even when it starts with a dash, so -5 is reported as a bad number and
    // not as an unknown option. For --scale, 0 and 33 lie just outside the range, and 32 is
    // accepted in the test above.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
        {{"--ticks"}, "--ticks needs a value"},
        {{"--ticks", "ten"}, "--ticks needs a whole number of ticks, not \"ten\""},
        {{"--ticks", "-5"}, "--ticks needs a whole number of ticks, not \"-5\""},
        {{"--ticks=12x"}, "--ticks needs a whole number of ticks, not \"12x\""},
        {{"--ticks", "99999999999999999999"}, "--ticks needs a whole number of ticks"},
        {{"--ticks="}, "--ticks needs a whole number of ticks"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--input", ""}, "--input needs a non-empty value"},
        {{"--data-dir="}, "--data-dir needs a non-empty value"},
        {{"--bundle-id"}, "--bundle-id needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"-v", "-q"}, "-v and -q cannot be used together"},
        {{"a.pxt", "b.pxt"}, "only one GAME may be given"},
        {{""}, "GAME must not be empty"},
        {{"--quiet"}, "unknown option --quiet"},
        {{"--scale", "0"}, "--scale needs a whole number from 1 to 32, not \"0\""},
        {{"--scale", "33"}, "--scale needs a whole number from 1 to 32"},
        {{"--scale", "2.5"}, "--scale needs a whole number from 1 to 32"},
        {{"--scale", "-2"}, "--scale needs a whole number from 1 to 32"},
        {{"--scale", "99999999999"}, "--scale needs a whole number from 1 to 32"},
        {{"--scale"}, "--scale needs a value"},
        {{"--fullscreen=1"}, "--fullscreen takes no value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        CommandLineResult result = parseCommandLine(c.args);
        EXPECT_FALSE(result.commandLine.has_value());
        // Looks for the text anywhere in the message, so some cases leave out the part that quotes
        // the bad value.
        EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
    }
}

TEST(CommandLine, HeadlessWhenAskedOrWithoutDisplay) {
    CommandLine asked;
    asked.headless = true;
    CommandLine plain;
    // The request wins even though a display is there.
    EXPECT_TRUE(shouldRunHeadless(asked, ":0", nullptr));
    EXPECT_TRUE(shouldRunHeadless(plain, nullptr, nullptr));
    // An empty display name counts as none, the same as null.
    EXPECT_TRUE(shouldRunHeadless(plain, "", ""));
    EXPECT_FALSE(shouldRunHeadless(plain, ":0", nullptr));
    // Either display name is enough for a window, so a Wayland session without an X11 name still
    // gets one.
    EXPECT_FALSE(shouldRunHeadless(plain, nullptr, "wayland-0"));
}

}  // namespace
