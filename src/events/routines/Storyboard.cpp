// Routine tables of the frame (type -3): the start-of-frame, always and never conditions and the
// actions that ask the run for a frame change or the end of the application through its quit
// code, acted on at the end of the current frame loop.
#include "app/CRunApp.h"
#include "events/CExpressionEvaluator.h"
#include "events/Routines.h"
#include "events/routines/BackdropRoutines.h"
#include "events/routines/ConditionTools.h"
#include "events/routines/EffectRoutines.h"
#include "events/routines/FrameRoutines.h"
#include "events/routines/TableBuilder.h"
#include "run/CRun.h"

namespace {

using cndtools::paramAt;

using tables::atConditions;
using tables::atNumbers;
using tables::atRange;
using tables::filled;

// Quit codes of the run.
constexpr int16_t QUIT_NEXT_FRAME = 1;
constexpr int16_t QUIT_PREVIOUS_FRAME = 2;
constexpr int16_t QUIT_GOTO_FRAME = 3;
constexpr int16_t QUIT_RESTART_APPLICATION = 4;
constexpr int16_t QUIT_END_APPLICATION = -2;
constexpr int16_t QUIT_RESTART_FRAME = 101;
// The quit parameter of a jump by number: a frame index with this bit, rather than a handle.
constexpr int32_t FRAME_INDEX_BIT = 0x8000;
constexpr int32_t MAX_FRAME_NUMBER = 4096;
constexpr int16_t CODE_FRAME = 26;

// True during the first loops of the frame.
bool cndFrmStartOfFrame(tagEVT, CRun* rh, CObject*) {
    return rh->rhLoopCount < 3;
}

// The end-of-frame event's condition, and its opposite.
bool cndFrmAlways(tagEVT, CRun*, CObject*) {
    return true;
}
bool cndFrmNever(tagEVT, CRun*, CObject*) {
    return false;
}

void actFrmNextFrame(tagEVT, CRun* rh) {
    rh->rhQuit = QUIT_NEXT_FRAME;
}
void actFrmPrevFrame(tagEVT, CRun* rh) {
    rh->rhQuit = QUIT_PREVIOUS_FRAME;
}
void actFrmEndApplication(tagEVT, CRun* rh) {
    rh->rhQuit = QUIT_END_APPLICATION;
}
void actFrmRestartApplication(tagEVT, CRun* rh) {
    rh->rhQuit = QUIT_RESTART_APPLICATION;
}
void actFrmRestartFrame(tagEVT, CRun* rh) {
    rh->rhQuit = QUIT_RESTART_FRAME;
}

// By a frame handle, or by a frame number from 1; a handle no frame has, or a number outside
// 1 to 4096, changes nothing.
void actFrmJumpFrame(tagEVT act, CRun* rh) {
    const eventParam p = paramAt(act, 0);
    if (p.evpCode() == CODE_FRAME) {
        const int16_t handle = p.dataShort(0);
        if (rh->rhApp->HCellToNCell(handle) < 0) return;
        rh->rhQuit = QUIT_GOTO_FRAME;
        rh->rhQuitParam = handle;
        return;
    }
    const int32_t n = rh->evaluator().get_EventExpressionInt(p);
    if (n < 1 || n > MAX_FRAME_NUMBER) return;
    rh->rhQuit = QUIT_GOTO_FRAME;
    rh->rhQuitParam = (n - 1) | FRAME_INDEX_BIT;
}

constexpr auto eventConditions = [] {
    auto t = filled<CndRoutine, 10>(notBuiltYet);
    atConditions<CndRoutine>(t, -1, {-1}, cndFrmStartOfFrame);
    atConditions<CndRoutine>(t, -1, {-2}, cndFrmAlways);
    atConditions<CndRoutine>(t, -1, {-3}, cndFrmNever);
    atConditions<CndRoutine>(t, -1, {-4, -8}, cndAlwaysTrue);
    atConditions<CndRoutine>(t, -1, {-7}, cndAlwaysFalse);
    placeFrameConditions(t, true);
    return t;
}();

constexpr auto conditions = [] {
    auto t = filled<CndRoutine, 10>(notBuiltYet);
    atConditions<CndRoutine>(t, -1, {-1}, cndFrmStartOfFrame);
    atConditions<CndRoutine>(t, -1, {-2}, cndFrmAlways);
    atConditions<CndRoutine>(t, -1, {-3}, cndFrmNever);
    atConditions<CndRoutine>(t, -1, {-4, -7}, cndAlwaysFalse);
    placeFrameConditions(t, false);
    return t;
}();

constexpr auto actions = [] {
    auto t = filled<ActRoutine, 38>(notBuiltYet);
    atNumbers<ActRoutine>(t, 0, {10, 11, 14, 15, 19, 20}, actDoNothing);
    atNumbers<ActRoutine>(t, 0, {0}, actFrmNextFrame);
    atNumbers<ActRoutine>(t, 0, {1}, actFrmPrevFrame);
    atNumbers<ActRoutine>(t, 0, {2}, actFrmJumpFrame);
    atNumbers<ActRoutine>(t, 0, {4}, actFrmEndApplication);
    atNumbers<ActRoutine>(t, 0, {5}, actFrmRestartApplication);
    atNumbers<ActRoutine>(t, 0, {6}, actFrmRestartFrame);
    placeFrameActions(t);
    effectroutines::placeFrameActions(t);
    backdroproutines::placeFrameActions(t);
    return t;
}();

constexpr auto expressions = [] {
    auto t = filled<ExpRoutine, 19>(notBuiltYet);
    placeFrameExpressions(t);
    effectroutines::placeFrameExpressions(t);
    return t;
}();

}  // namespace

constinit const RoutineFamily storyboardRoutines{eventConditions, conditions, actions, expressions};
