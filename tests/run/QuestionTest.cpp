// The question object in a running frame: asked at its first tick, the run stays paused until
// a button is pressed; the answer raises the answer-number event, then the right- or
// wrong-answer event, and the question goes.
#include <gtest/gtest.h>

#include "QuestionFixture.h"

using namespace runfix;

namespace {

using namespace questionfix;

int32_t record(RunHarness& h) {
    return h.app.getGlobalValueAt(0).getInt();
}

TEST(Question, AnswerRaisesItsNumberThenRightOrWrongAndResumes) {
    struct Case {
        const char* name;
        std::vector<objw::TextRecord> paragraphs;
        int button;
        int32_t expected;
    };
    const std::vector<Case> cases{
        {"right answer", kQuiz, 1, 41},
        {"wrong answer", kQuiz, 2, 32},
        // Two answers of the same text: both give the first one's number.
        {"same text", {{.text = "?"}, {.text = "A"}, {.text = "A"}}, 2, 42},
        // No answer to give: one dismiss button raises nothing.
        {"question alone", {{.text = "Ready?"}}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunHarness h(questionGame(c.paragraphs));
        ASSERT_TRUE(h.loaded);
        h.app.initGlobal();
        ASSERT_TRUE(h.start());
        h.tick();
        CQuestion* q = CQuestion::showing(&h.run());
        ASSERT_NE(q, nullptr);
        EXPECT_TRUE(h.run().isPaused());
        // No game step while it shows.
        const int32_t loops = h.run().rhLoopCount;
        for (int i = 0; i < 3; ++i) h.tick();
        EXPECT_EQ(h.run().rhLoopCount, loops);
        EXPECT_EQ(q->buttons().size(), std::max<size_t>(c.paragraphs.size(), 2) - 1);
        EXPECT_FALSE(q->answer(static_cast<int>(q->buttons().size()) + 1));
        EXPECT_TRUE(h.run().isPaused());
        ASSERT_TRUE(q->answer(c.button));
        EXPECT_FALSE(h.run().isPaused());
        EXPECT_EQ(CQuestion::showing(&h.run()), nullptr);
        h.tick();
        EXPECT_EQ(h.run().rhLoopCount, loops + 1);
        EXPECT_EQ(record(h), c.expected);
        EXPECT_TRUE(h.objectsOf(OI_ASK).empty());
    }
}

TEST(Question, WithoutParagraphsGoesAtOnceAndNeverPauses) {
    RunHarness h(questionGame({}));
    ASSERT_TRUE(h.start());
    h.tick();
    EXPECT_FALSE(h.run().isPaused());
    EXPECT_EQ(CQuestion::showing(&h.run()), nullptr);
    h.tick();
    EXPECT_TRUE(h.objectsOf(OI_ASK).empty());
}

TEST(Question, DestroyedWhileShowingResumesTheRunAndTakesNoAnswer) {
    RunHarness h(questionGame(kQuiz));
    h.app.initGlobal();
    ASSERT_TRUE(h.start());
    h.tick();
    ASSERT_NE(CQuestion::showing(&h.run()), nullptr);
    const int number = h.objectsOf(OI_ASK).front()->hoNumber;
    h.run().destroy_Add(number);
    h.run().destroy_List();
    EXPECT_FALSE(h.run().isPaused());
    EXPECT_EQ(CQuestion::showing(&h.run()), nullptr);
    h.tick();
    EXPECT_EQ(record(h), 0);
}

TEST(Question, FrameEndsWhileItShows) {
    RunHarness h(questionGame(kQuiz));
    h.app.initGlobal();
    ASSERT_TRUE(h.start());
    h.tick();
    ASSERT_NE(CQuestion::showing(&h.run()), nullptr);
    h.runner->killRunLoop(0, false);
    EXPECT_EQ(CQuestion::showing(&h.run()), nullptr);
}

}  // namespace
