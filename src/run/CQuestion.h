#pragma once
// The question object: on its first tick it asks its first paragraph with one button per further
// paragraph and pauses the run; the player shows the buttons and hands the one pressed to
// `answer`, which raises the answer events, resumes the run and destroys the question.

#include <cstdint>
#include <string>
#include <vector>

#include "run/CObject.h"

class CDefTexts;

class CQuestion : public CObject {
  public:
    // tsFlags bit of a right answer.
    static constexpr int16_t RIGHT_ANSWER = 0x100;

    void initObject(CObjectCommon* oc, CCreateObjectInfo& cob) override {}
    void handle() override;
    bool kill(bool fast) override;

    // The question of the run waiting for its answer, null when none shows.
    static CQuestion* showing(CRun* rh);

    bool isShowing() const { return bAsked && !bAnswered; }
    const std::string& title() const;
    // The button texts, in the order shown: the answers, or one dismiss button for a question
    // without answers.
    std::vector<std::string> buttons() const;
    // Button `button` (counted from 1) was pressed; false when no such button shows.
    bool answer(int32_t button);

    int32_t numReponses = 0;
    bool bAsked = false;

  private:
    const CDefTexts* texts() const;
    // Takes the question off: resumes the run and queues the object's destruction.
    void dismiss();

    bool bAnswered = false;
};
