#pragma once
// A frame holding a question at its start, whose events record the answer events it raises.

#include <vector>

#include "../events/SystemEventsFixture.h"
#include "RunFixture.h"
#include "run/CQuestion.h"

namespace questionfix {

using sysfix::E;

constexpr int16_t OI_ASK = 1, OI_HANDLE = 10;
constexpr int16_t QUESTION = 4, SYSTEM = -1;
constexpr int16_t RIGHT = -81, WRONG = -82, ANSWER_NUMBER = -83;
constexpr int16_t SET_GLOBAL = 3;

// Global value 0 becomes value * 10 + digit: a record of the events in the order they ran.
inline EventRecord appendDigit(int32_t digit) {
    E e;
    e.token(eventCode(SYSTEM, 24), {0, 0, 0, 0, 0, 0}).mul().integer(10).add().integer(digit);
    return sysfix::act(SET_GLOBAL, {sysfix::number16(0), expressionParam(e)});
}

// A condition on the question (the game's only object info, at index 0 of the run's list).
inline EventRecord questionEvent(int16_t number, std::vector<ParamRecord> params = {}) {
    EventRecord r = condition(QUESTION, number, std::move(params), OI_ASK);
    r.oiList = 0;
    return r;
}

// The question of these paragraphs; its events append 3 for answer number 2, 4 for answer
// number 1, 1 for a right answer, 2 for a wrong one.
inline std::vector<uint8_t> questionGame(const std::vector<objw::TextRecord>& paragraphs) {
    objw::ObjectCommonRecord ask;
    ask.flags2 = 0x8;  // visible at start: asked at the frame's first tick
    ask.ownData = objw::textsRecord(0, 0, paragraphs);
    const objw::Bytes directory = objw::objectDirectory(
        {objw::objectInfoRun({OI_ASK, QUESTION, 0, 0, 0, "Ask", objw::objectCommon(ask)})});
    runfix::FrameLayout f;
    f.objects = {{OI_HANDLE, OI_ASK, 10, 10, 0, 0, 0}};
    f.events = {
        sysfix::group({questionEvent(ANSWER_NUMBER, {expressionParam(E().integer(2))})},
                      {appendDigit(3)}),
        sysfix::group({questionEvent(ANSWER_NUMBER, {expressionParam(E().integer(1))})},
                      {appendDigit(4)}),
        sysfix::group({questionEvent(RIGHT)}, {appendDigit(1)}),
        sysfix::group({questionEvent(WRONG)}, {appendDigit(2)}),
    };
    return runfix::applicationBytes({f}, directory);
}

// The question, a right first answer and a wrong second one.
inline const std::vector<objw::TextRecord> kQuiz{
    {.text = "Which?"}, {.flags = CQuestion::RIGHT_ANSWER, .text = "Right"}, {.text = "Wrong"}};

}  // namespace questionfix
