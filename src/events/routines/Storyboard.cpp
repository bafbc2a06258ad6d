// Routine tables of the frame (type -3): the start-of-frame, always and never conditions and the
// actions that ask the run for a frame change or the end of the application through its quit
// code, acted on at the end of the current frame loop.
#include "app/CRunApp.h"
#include "events/CExpressionEvaluator.h"
#include "events/EventRecords.h"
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

constexpr int32_t MAX_FRAME_NUMBER = 4096;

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
    rh->rhQuit = CRunApp::QUIT_NEXTFRAME;
}
void actFrmPrevFrame(tagEVT, CRun* rh) {
    rh->rhQuit = CRunApp::QUIT_PREVFRAME;
}
void actFrmEndApplication(tagEVT, CRun* rh) {
    rh->rhQuit = CRunApp::QUIT_ENDAPP;
}
void actFrmRestartApplication(tagEVT, CRun* rh) {
    rh->rhQuit = CRunApp::QUIT_RESTART;
}
void actFrmRestartFrame(tagEVT, CRun* rh) {
    rh->rhQuit = CRun::LOOPEXIT_NEWGAME;
}

// By a frame handle, or by a frame number from 1; a handle no frame has, or a number outside
// 1 to 4096, changes nothing.
void actFrmJumpFrame(tagEVT act, CRun* rh) {
    const eventParam p = paramAt(act, 0);
    if (p.evpCode() == paramcode::FRAME) {
        const int16_t handle = p.dataShort(0);
        if (rh->rhApp->HCellToNCell(handle) < 0) return;
        rh->rhQuit = CRunApp::QUIT_JUMP;
        rh->rhQuitParam = handle;
        return;
    }
    const int32_t n = rh->evaluator().get_EventExpressionInt(p);
    if (n < 1 || n > MAX_FRAME_NUMBER) return;
    rh->rhQuit = CRunApp::QUIT_JUMP;
    rh->rhQuitParam = (n - 1) | CRunApp::QUIT_JUMP_INDEX;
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
