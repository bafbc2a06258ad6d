// Routine tables of the players (type -7): the scores, lives and names of the four players, the
// joystick conditions and the switch that ignores the player's controls. The player is the
// record's object-info field (the token's for expressions), 0 to 3; the program check refuses
// any other, and the routines do nothing with one (conditions false, expressions 0).
#include <optional>

#include "app/CRunApp.h"
#include "base/IntMath.h"
#include "base/Saturating.h"
#include "events/CExpressionEvaluator.h"
#include "events/EventRecords.h"
#include "events/Routines.h"
#include "events/routines/ConditionTools.h"
#include "events/routines/TableBuilder.h"
#include "run/CRun.h"

namespace {

using cndtools::paramAt;
using tables::atConditions;
using tables::atNumbers;
using tables::filled;

std::optional<size_t> playerOf(int16_t oi, const CRun* rh) {
    if (oi < 0 || oi > 3 || !rh || !rh->rhApp) return std::nullopt;
    return static_cast<size_t>(oi);
}

bool negated(tagEVT cnd) {
    return (cnd.evtFlags2() & tagEVT::EVFLAG2_NOT) != 0;
}
uint32_t joystickMask(tagEVT cnd) {
    return static_cast<uint16_t>(paramAt(cnd, 0).dataShort(0));
}

// The player's value OP the expression, by the parameter's comparison code.
bool comparePlayerValue(tagEVT cnd, CRun* rh, int32_t value) {
    const eventParam p = paramAt(cnd, 0);
    const CValue& other = rh->evaluator().get_EventExpressionAnyNoCopy(p);
    return CExpressionEvaluator::compareValues(CValue(value), other, p.comparison());
}

bool cndPlyCompareScore(tagEVT cnd, CRun* rh, CObject*) {
    const auto p = playerOf(cnd.evtOi(), rh);
    return p && comparePlayerValue(cnd, rh, rh->rhApp->getScores()[*p]);
}
bool cndPlyCompareLives(tagEVT cnd, CRun* rh, CObject*) {
    const auto p = playerOf(cnd.evtOi(), rh);
    return p && comparePlayerValue(cnd, rh, rh->rhApp->getLives()[*p]);
}
bool cndPlyNoLives(tagEVT cnd, CRun* rh, CObject*) {
    const auto p = playerOf(cnd.evtOi(), rh);
    return p && rh->rhApp->getLives()[*p] == 0;
}

// Raised for the player whose bits changed: every bit of the mask is among those pressed.
bool cndPlyJoystickPressedEvent(tagEVT cnd, CRun* rh, CObject*) {
    const CEventProgram& ev = *rh->rhEvtProg;
    return cnd.evtOi() == ev.rhCurOi &&
           (joystickMask(cnd) & ~static_cast<uint32_t>(ev.rhCurParam[0])) == 0;
}
// Polled: every bit of the mask went down in this tick (the run's one player input).
bool cndPlyJoystickPressed(tagEVT cnd, CRun* rh, CObject*) {
    const uint32_t mask = joystickMask(cnd);
    return (uint32_t{rh->rh2NewPlayer} & rh->rhPlayer & mask) == mask;
}
bool cndPlyJoystickDown(tagEVT cnd, CRun* rh, CObject*) {
    const uint32_t mask = joystickMask(cnd);
    return ((rh->rhPlayer & mask) == mask) != negated(cnd);
}

// The score is stored and the score objects refreshed, even when it did not change.
void setScore(CRun* rh, size_t p, int32_t score) {
    rh->rhApp->getScores()[p] = score;
    rh->update_PlayerObjects(static_cast<int32_t>(p), objtype::SCORE, score);
}

enum class Change { Set, Add, Sub };

// Set; add (32-bit, wrapping for scores, saturating for lives); subtract, 0 when below 1.
int32_t changed(int32_t old, int32_t value, Change change, bool wrapAdd) {
    switch (change) {
        case Change::Set:
            return value;
        case Change::Add:
            return wrapAdd ? intmath::wrapAdd(old, value)
                           : saturating::toInt32(int64_t{old} + value);
        case Change::Sub: {
            const int64_t v = int64_t{old} - value;
            return v < 1 ? 0 : saturating::toInt32(v);
        }
    }
    return old;
}

template <Change C>
void actPlyScore(tagEVT act, CRun* rh) {
    const auto p = playerOf(act.evtOi(), rh);
    if (!p) return;
    const int32_t value = rh->evaluator().get_EventExpressionInt(paramAt(act, 0));
    setScore(rh, *p, changed(rh->rhApp->getScores()[*p], value, C, true));
}

template <Change C>
void actPlyLives(tagEVT act, CRun* rh) {
    const auto p = playerOf(act.evtOi(), rh);
    if (!p) return;
    const int32_t value = rh->evaluator().get_EventExpressionInt(paramAt(act, 0));
    // Lives that do not change do nothing; lives that reach 0 push the no-lives event once.
    rh->actPla_FinishLives(static_cast<int32_t>(*p),
                           changed(rh->rhApp->getLives()[*p], value, C, false));
}

void actPlyIgnoreControls(tagEVT, CRun* rh) {
    rh->rh2InputMask = 0;
}
void actPlyRestoreControls(tagEVT, CRun* rh) {
    rh->rh2InputMask = 0xFF;
}

// Only a string changes the name.
void actPlySetName(tagEVT act, CRun* rh) {
    const auto p = playerOf(act.evtOi(), rh);
    if (!p) return;
    const CValue& name = rh->evaluator().get_EventExpressionAnyNoCopy(paramAt(act, 0));
    if (name.getType() == CValue::TYPE_STRING) rh->rhApp->playerNames[*p] = name.getString();
}

std::optional<size_t> tokenPlayer(const CExpressionEvaluator& ev) {
    return playerOf(ev.rh4ExpToken.expOi(), ev.rhPtr);
}
void expPlyScore(CExpressionEvaluator& ev) {
    const auto p = tokenPlayer(ev);
    ev.result().forceInt(p ? ev.rhPtr->rhApp->getScores()[*p] : 0);
}
void expPlyLives(CExpressionEvaluator& ev) {
    const auto p = tokenPlayer(ev);
    ev.result().forceInt(p ? ev.rhPtr->rhApp->getLives()[*p] : 0);
}
void expPlyName(CExpressionEvaluator& ev) {
    const auto p = tokenPlayer(ev);
    ev.result().forceString(p ? ev.rhPtr->rhApp->playerNames[*p] : std::string());
}

template <size_t N>
constexpr void placeSharedConditions(std::array<CndRoutine, N>& t) {
    atConditions<CndRoutine>(t, -1, {-1}, cndAlwaysFalse);
    atConditions<CndRoutine>(t, -1, {-2}, cndPlyCompareScore);
    atConditions<CndRoutine>(t, -1, {-3}, cndPlyCompareLives);
    atConditions<CndRoutine>(t, -1, {-5}, cndPlyNoLives);
    atConditions<CndRoutine>(t, -1, {-6}, cndPlyJoystickDown);
}

constexpr auto eventConditions = [] {
    auto t = filled<CndRoutine, 6>(nullptr);
    placeSharedConditions(t);
    atConditions<CndRoutine>(t, -1, {-4}, cndPlyJoystickPressedEvent);
    return t;
}();

constexpr auto conditions = [] {
    auto t = filled<CndRoutine, 6>(nullptr);
    placeSharedConditions(t);
    atConditions<CndRoutine>(t, -1, {-4}, cndPlyJoystickPressed);
    return t;
}();

constexpr auto actions = [] {
    auto t = filled<ActRoutine, 11>(nullptr);
    atNumbers<ActRoutine>(t, 0, {0}, actPlyScore<Change::Set>);
    atNumbers<ActRoutine>(t, 0, {1}, actPlyLives<Change::Set>);
    atNumbers<ActRoutine>(t, 0, {2}, actPlyIgnoreControls);
    atNumbers<ActRoutine>(t, 0, {3}, actPlyRestoreControls);
    atNumbers<ActRoutine>(t, 0, {4}, actPlyScore<Change::Add>);
    atNumbers<ActRoutine>(t, 0, {5}, actPlyLives<Change::Add>);
    atNumbers<ActRoutine>(t, 0, {6}, actPlyScore<Change::Sub>);
    atNumbers<ActRoutine>(t, 0, {7}, actPlyLives<Change::Sub>);
    atNumbers<ActRoutine>(t, 0, {8, 9}, actDoNothing);
    atNumbers<ActRoutine>(t, 0, {10}, actPlySetName);
    return t;
}();

constexpr auto expressions = [] {
    auto t = filled<ExpRoutine, 5>(nullptr);
    atNumbers<ExpRoutine>(t, 0, {0}, expPlyScore);
    atNumbers<ExpRoutine>(t, 0, {1}, expPlyLives);
    atNumbers<ExpRoutine>(t, 0, {4}, expPlyName);
    return t;
}();

}  // namespace

constinit const RoutineFamily playerRoutines{eventConditions, conditions, actions, expressions};
