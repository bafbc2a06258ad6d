// Scripted answers to a question in the main loop: the game stays paused until the script's
// answer line, which raises the answer events and lets the game go on.
#include <gtest/gtest.h>

#include "../run/QuestionFixture.h"
#include "TestFiles.h"
#include "app/CRunApp.h"
#include "player/CommandLine.h"
#include "player/PlayerLoop.h"
#include "player/RuntimeIPhoneAppDelegate.h"
#include "run/CRun.h"

namespace {

struct Played {
    int32_t record = -1;
    int32_t loops = -1;
    bool paused = false;
};

// Plays the quiz for eight ticks with this script.
Played playQuiz(const char* text) {
    ScratchFolder scratch;
    writeFile(scratch.path / "quiz.pxt", questionfix::questionGame(questionfix::kQuiz));
    CommandLine cl;
    cl.game = (scratch.path / "quiz.pxt").string();
    cl.dataDir = (scratch.path / "data").string();
    RuntimeIPhoneAppDelegate delegate{openOffscreenWindow};
    Played played;
    if (!delegate.application(cl)) return played;
    InputScriptResult parsed = parseInputScript(text);
    EXPECT_TRUE(parsed.events) << parsed.error;
    PlayerLoop loop(delegate, InputScript(parsed.events.value_or(std::vector<ScriptEvent>{})),
                    {8, true});
    EXPECT_EQ(loop.run(), PlayerLoop::End::TickLimit);
    CRun* rh = delegate.runApp->getRun();
    played.record = delegate.runApp->getGlobalValueAt(0).getInt();
    played.loops = rh ? rh->rhLoopCount : -1;
    played.paused = rh && rh->isPaused();
    delegate.applicationWillTerminate();
    return played;
}

TEST(QuestionScript, AnswerLineRaisesTheAnswerEventsAndResumes) {
    const Played unanswered = playQuiz("2 touch-began 1 10 10\n3 touch-ended 1 10 10\n");
    EXPECT_TRUE(unanswered.paused);
    EXPECT_EQ(unanswered.record, 0);
    struct Case {
        const char* script;
        int32_t record;
        int32_t moreLoops;  // game steps after the answer
    };
    const Case cases[] = {
        {"4 answer 2\n", 32, 5},  // answer number 2, wrong; ticks 4 to 8 play
        {"6 answer 1\n", 41, 3},  // answer number 1, right
        // A button the question does not have, and an answer when none shows, are ignored.
        {"3 answer 3\n6 answer 1\n7 answer 1\n", 41, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Played p = playQuiz(c.script);
        EXPECT_FALSE(p.paused);
        EXPECT_EQ(p.record, c.record);
        EXPECT_EQ(p.loops, unanswered.loops + c.moreLoops);
    }
}

}  // namespace
