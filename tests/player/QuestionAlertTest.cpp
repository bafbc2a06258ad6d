// A question as the system's alert: the application's name is its title, the question its
// message, wrapped so that a long question reads on several lines.

#include <gtest/gtest.h>

#include "platform/ButtonAlert.h"

namespace {

TEST(QuestionAlert, NameIsTheTitleAndTheQuestionTheMessage) {
    const ButtonAlert alert = questionAlert("Gem Hunt", "Start?", {"Yes", "No"});
    EXPECT_EQ(alert.title, "Gem Hunt");
    EXPECT_EQ(alert.message, "Start?");
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Yes", "No"}));
    // A question without answers comes with its one dismissing button.
    EXPECT_EQ(questionAlert("Gem Hunt", "Ready.", {"OK"}).buttons.size(), 1u);
}

TEST(QuestionAlert, LongTextWrapsBetweenWords) {
    struct Case {
        const char* name;
        const char* text;
        size_t columns;
        const char* wrapped;
    };
    const Case cases[] = {
        {"short", "Start?", 10, "Start?"},
        {"exactly a line", "abcde fghi", 10, "abcde fghi"},
        {"one past a line", "abcde fghij", 10, "abcde\nfghij"},
        {"several lines", "one two three four five six", 9, "one two\nthree\nfour five\nsix"},
        {"a word longer than a line", "a verylongword b", 5, "a\nverylongword\nb"},
        {"own line breaks kept", "first line\nsecond", 20, "first line\nsecond"},
        {"CR LF becomes LF", "first\r\nsecond", 20, "first\nsecond"},
        {"lines wrap on their own", "aaa bbb\nccc ddd", 4, "aaa\nbbb\nccc\nddd"},
        // UTF-8 characters count once: "é" is two bytes.
        {"characters, not bytes", "\xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9", 7,
         "\xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9"},
        {"empty", "", 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wrapText(c.text, c.columns), c.wrapped);
    }
    const std::string question(200, 'x');
    EXPECT_EQ(questionAlert("", "Why " + question, {"OK"}).message, "Why\n" + question);
}

// The alert travels to the process that shows it as bytes: every text comes back as it was, and
// bytes that are not exactly one alert give none.
TEST(QuestionAlert, AlertTravelsWholeAndBrokenBytesGiveNone) {
    const ButtonAlert alerts[] = {
        {"Gem Hunt", "Start?", {"Yes", "No"}},
        {"", "", {""}},
        {"12:3", "line one\nline two: 5:x", {"\xc3\xa9t\xc3\xa9", std::string(1, '\0'), "9"}},
        {"Ready", std::string(100000, 'x'), {}},
    };
    for (const ButtonAlert& alert : alerts) {
        const std::optional<ButtonAlert> back = decodeAlert(encodeAlert(alert));
        ASSERT_TRUE(back.has_value()) << alert.title;
        EXPECT_EQ(back->title, alert.title);
        EXPECT_EQ(back->message, alert.message);
        EXPECT_EQ(back->buttons, alert.buttons);
    }
    const std::string whole = encodeAlert({"Gem Hunt", "Start?", {"Yes"}});
    const char* broken[] = {"",     "8:Gem Hunt", "3:abc4:de",        "x:abc",
                            ":abc", "3abc",       "99999999999:a1:b", "-1:a1:b"};
    for (const char* bytes : broken) EXPECT_FALSE(decodeAlert(bytes).has_value()) << bytes;
    for (size_t cut = 1; cut < whole.size(); ++cut) {
        const std::optional<ButtonAlert> part = decodeAlert(std::string_view(whole).substr(0, cut));
        // A cut between texts is an alert of fewer buttons, never a text cut short.
        if (part) {
            EXPECT_TRUE(part->buttons.empty() && part->message == "Start?") << cut;
        }
    }
}

TEST(QuestionAlert, AlertWithoutButtonsIsNotShown) {
    EXPECT_FALSE(showButtonAlert({"Game", "Nothing to press", {}}).has_value());
}

}  // namespace
