// The question object.
#include "run/CQuestion.h"

#include "app/CDefTexts.h"
#include "app/CObjectCommon.h"
#include "events/EventRecords.h"
#include "run/CRun.h"

namespace {

// The answer events of the question type: the answer's number, then right or wrong.
constexpr uint32_t EVENT_ANSWER_NUMBER = 0xFFAD0004;
constexpr uint32_t EVENT_RIGHT_ANSWER = 0xFFAF0004;
constexpr uint32_t EVENT_WRONG_ANSWER = 0xFFAE0004;
// The button of a question without answers.
constexpr const char* DISMISS_BUTTON = "OK";

const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

}  // namespace

const CDefTexts* CQuestion::texts() const {
    return hoCommon ? dynamic_cast<const CDefTexts*>(hoCommon->ocObject.get()) : nullptr;
}

const std::string& CQuestion::title() const {
    const CDefTexts* def = texts();
    return def && !def->otTexts.empty() ? def->otTexts[0].tsText : emptyText();
}

std::vector<std::string> CQuestion::buttons() const {
    std::vector<std::string> out;
    const CDefTexts* def = texts();
    if (!def) return out;
    for (size_t i = 1; i < def->otTexts.size(); ++i) out.push_back(def->otTexts[i].tsText);
    if (out.empty()) out.emplace_back(DISMISS_BUTTON);
    return out;
}

void CQuestion::handle() {
    if (bAsked || !hoAdRunHeader) return;
    bAsked = true;
    const CDefTexts* def = texts();
    numReponses = def ? static_cast<int32_t>(def->otTexts.size()) : 0;
    // Nothing to ask: the question goes at once and the game never stops.
    if (numReponses == 0) {
        bAnswered = true;
        destroy();
        return;
    }
    hoAdRunHeader->pause();
}

bool CQuestion::answer(int32_t button) {
    if (!isShowing() || button < 1 || static_cast<size_t>(button) > buttons().size()) return false;
    CRun* rh = hoAdRunHeader;
    const CDefTexts* def = texts();
    // A question without answers has only its dismiss button, which raises nothing.
    if (def && numReponses > 1 && static_cast<size_t>(button) < def->otTexts.size()) {
        // The answer is the first paragraph with the pressed button's text.
        const std::string& pressed = def->otTexts[static_cast<size_t>(button)].tsText;
        int32_t i = 1;
        while (def->otTexts[static_cast<size_t>(i)].tsText != pressed) ++i;
        const bool right = (def->otTexts[static_cast<size_t>(i)].tsFlags & RIGHT_ANSWER) != 0;
        rh->queueEvent(1, static_cast<int32_t>(EVENT_ANSWER_NUMBER), i, this, 0);
        rh->queueEvent(1, static_cast<int32_t>(right ? EVENT_RIGHT_ANSWER : EVENT_WRONG_ANSWER), 0,
                       this, 0);
    }
    dismiss();
    return true;
}

void CQuestion::dismiss() {
    bAnswered = true;
    if (!hoAdRunHeader) return;
    hoAdRunHeader->resume();
    destroy();
}

bool CQuestion::kill(bool) {
    // Destroyed while it shows (an action, or the end of the frame): its pause goes with it and
    // no later answer can reach it.
    if (isShowing()) {
        bAnswered = true;
        if (hoAdRunHeader) hoAdRunHeader->resume();
    }
    return false;
}

CQuestion* CQuestion::showing(CRun* rh) {
    if (!rh) return nullptr;
    for (const auto& slot : rh->rhObjectList) {
        if (!slot || slot->hoType != objtype::QUESTION) continue;
        auto* question = dynamic_cast<CQuestion*>(slot.get());
        if (question && question->isShowing()) return question;
    }
    return nullptr;
}
