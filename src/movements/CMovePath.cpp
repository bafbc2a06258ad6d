/*
 * Runs an object along recorded steps. move() turns the tick's time into distance and spends it in
 * slices of at most 8 pixels, so that collisions are handled along the way. mtMove() runs one
 * slice; at the end of a step it gives the unused time back through MT_VBLCount, enters the next
 * step with enterStep() and mtBranche(), and raises the node events. rmStopSpeed holds the speed
 * to resume with during a stop or pause, and MT_GotoNode names the node where the run is to end.
 */
#include "movements/CMovePath.h"

#include <algorithm>

#include "base/TextCase.h"
#include "movements/CMoveDef.h"
#include "movements/CRMvt.h"
#include "movements/MoveHelpers.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {

// One slice runs at most 8 pixels (16.16).
constexpr int64_t MAX_SLICE = 0x80000;
// Path events (number << 16 | object type).
constexpr int32_t EVENT_NODE = -20, EVENT_NODE_NAMED = -35, EVENT_END = -21;

}  // namespace

// Answers 0 without a definition, which keeps the loops and range checks away from step(); step()
// itself checks nothing.
int32_t CMovePath::stepCount() const {
    return MT_Movement ? static_cast<int32_t>(MT_Movement->steps.size()) : 0;
}

const CPathStep& CMovePath::step(int32_t index) const {
    return MT_Movement->steps[static_cast<size_t>(index)];
}

// An empty name matches no node, so an empty MT_GotoNode means there is no target.
bool CMovePath::isNamed(int32_t index, std::string_view name) const {
    return !name.empty() && !step(index).mdName.empty() &&
           text::compareCaseInsensitive(step(index).mdName, name) == 0;
}

// A step's name belongs to the node where the step starts. The first match wins when names repeat.
int32_t CMovePath::findNode(std::string_view name) const {
    for (int32_t i = 0; i < stepCount(); ++i)
        if (isNamed(i, name)) return i;
    return -1;
}

void CMovePath::initMovement(CObject* ho, const CMoveDef* def) {
    hoPtr = ho;
    // The definition is pointed to, not copied, so it must outlive the movement.
    MT_Movement = static_cast<const CMoveDefPath*>(def);
    CRCom& rc = *ho->roc;
    MT_XStart = ho->hoX;
    MT_YStart = ho->hoY;
    MT_Direction = false;
    MT_Pause = 0;
    ho->editPathMarks().hoMark1 = 0;
    if (MT_Movement) {
        rc.rcMinSpeed = MT_Movement->mtMinSpeed;
        rc.rcMaxSpeed = MT_Movement->mtMaxSpeed;
    }
    MT_Calculs = 0;
    MT_GotoNode.clear();
    // Entering the first step loads its speed and pause, so it comes before moveAtStart() and
    // before the speed is copied to rcSpeed.
    mtGoAvant(0);
    if (def) moveAtStart(def);
    rc.rcSpeed = MT_Speed;
    rc.rcChanged = true;
    if (stepCount() == 0) stop();
}

void CMovePath::kill() {
    freeMTNode();
}
void CMovePath::freeMTNode() {
    MT_GotoNode.clear();
}

void CMovePath::move() {
    CObject& ho = *hoPtr;
    CRun& run = *ho.hoAdRunHeader;
    CRCom& rc = *ho.roc;
    ho.editPathMarks().hoMark1 = 0;
    rc.rcAnim = 1;
    animate();

    if (MT_Speed == 0) {
        if (MT_Pause != 0) {
            MT_Pause -= run.rhTimerDelta;
            if (MT_Pause <= 0) {
                MT_Pause = 0;
                // The mask removes the stop mark and leaves the speed that mtBranche() put aside
                // for the pause.
                MT_Speed = rmStopSpeed & 0x7FFF;
                rmStopSpeed = 0;
                rc.rcSpeed = MT_Speed;
            }
        }
        if (MT_Speed == 0) {
            rc.rcSpeed = 0;
            run.newHandle_Collisions(&ho);
            return;
        }
    }

    MT_StepChanges = 0;
    int32_t e = movehelp::timerScaled(ho, 256);
    MT_VBLCount = e;
    for (;;) {
        MT_VBLStep = e;
        // Time 256 at speed 8 gives 256 * 8 * 32 = 65536, one pixel in 16.16.
        int64_t l = static_cast<int64_t>(e) * MT_Speed * 32;
        if (l > MAX_SLICE) {
            // 0x80000 / 32 is 0x4000. At speed 100 a time of 256 would be 12.5 pixels, so the
            // first slice takes 163 and the second gets the remaining 93.
            MT_VBLStep = 0x4000 / MT_Speed;  // the time of 8 pixels
            l = MAX_SLICE;
        }
        MT_FlagBranch = false;
        // A true answer means the movement was disturbed, and the tick ends. MT_FlagBranch tells
        // that it was merely a new step being entered, in which case the run goes on.
        if (mtMove(l) && !MT_FlagBranch) return;
        // The limit on step changes ends the tick on a path whose steps are too short to use up
        // the time.
        if (MT_StepChanges > MAX_STEP_CHANGES || MT_Speed == 0) return;
        // Read after mtMove(), which may have added time. With 256 left, a slice of 163 and 40
        // given back, 133 remain.
        const int32_t g = MT_VBLCount, c = MT_VBLStep;
        if (g == c) return;
        if (c > g) break;
        MT_VBLCount = g - c;
        e = MT_VBLCount;
    }
    mtMove(static_cast<int64_t>(MT_VBLCount) * MT_Speed * 32);
}

bool CMovePath::mtMove(int64_t distance) {
    CObject& ho = *hoPtr;
    CRun& run = *ho.hoAdRunHeader;
    CRMvt& rm = *ho.rom;
    const int64_t t = MT_Calculs + distance;
    const int64_t d = t >> 16;
    if (d < MT_Longueur) {
        MT_Calculs = t;
        // Worked out from the step's origin, so rounding does not build up from slice to slice.
        // The cosine is scaled by 16384: 10 pixels along at 8192 is 5 pixels across.
        ho.hoX = MT_XOrigin + static_cast<int32_t>(d * MT_Cosinus / 16384);
        ho.hoY = MT_YOrigin + static_cast<int32_t>(d * MT_Sinus / 16384);
        ho.roc->rcChanged = true;
        run.newHandle_Collisions(&ho);
        return rm.rmMoveFlag;
    }

    // The step ends: the distance beyond it goes back into time for the next step.
    const int64_t excess = t - static_cast<int64_t>(MT_Longueur) * 65536;
    // The inverse of the distance formula in move(): dividing by the speed and by 32 turns
    // distance back into time.
    MT_VBLCount += static_cast<int32_t>((MT_Speed != 0 ? excess / MT_Speed : excess) >> 5);
    ho.hoX = MT_XDest;
    ho.hoY = MT_YDest;
    ho.roc->rcChanged = true;
    run.newHandle_Collisions(&ho);
    // If the collisions raised the flag, the next step is not entered.
    if (rm.rmMoveFlag) return true;

    ++MT_StepChanges;
    ho.editPathMarks().hoMark1 = run.rhLoopCount;
    ho.editPathMarks().hoMT_NodeName.clear();
    MT_Calculs = 0;
    const int32_t n = MT_MoveNumber;
    // Going backwards, the node just reached is the start of step n, so that step gives the target
    // test, the name and the pause.
    if (MT_Direction) {
        if (isNamed(n, MT_GotoNode)) {
            mtMessages();
            return mtTheEnd();
        }
        ho.editPathMarks().hoMT_NodeName = step(n).mdName;
        // Set before mtGoArriere(), because enterStep() does not load a pause when going
        // backwards.
        MT_Pause = step(n).mdPause;
        if (n >= 1) {
            mtGoArriere(n - 1);
        } else {
            mtReposAtEnd();
            if (MT_Direction) loopOrEnd();
        }
        mtMessages();
        return rm.rmMoveFlag;
    }

    const int32_t m = n + 1;
    if (m < stepCount()) {
        ho.editPathMarks().hoMT_NodeName = step(m).mdName;
        if (isNamed(m, MT_GotoNode)) {
            // Recorded so that the object stands at node m with MT_Calculs at 0, the state
            // mtGotoNode() recognises as already there.
            MT_MoveNumber = m;
            mtMessages();
            return mtTheEnd();
        }
        mtGoAvant(m);
        mtMessages();
        return rm.rmMoveFlag;
    }

    ho.editPathMarks().hoMark2 = run.rhLoopCount;
    // One past the last step, so that a later reverse() goes back along the last one.
    MT_MoveNumber = m;
    if (MT_Movement->mtReverse != 0) {
        MT_Direction = true;
        ho.editPathMarks().hoMT_NodeName = step(n).mdName;
        mtGoArriere(n);
    } else {
        // The return to the start comes before a loop, because enterStep() takes the current
        // position as the step's origin.
        mtReposAtEnd();
        loopOrEnd();
    }
    mtMessages();
    return rm.rmMoveFlag;
}

void CMovePath::mtGoAvant(int32_t index) {
    enterStep(index, false);
}
void CMovePath::mtGoArriere(int32_t index) {
    enterStep(index, true);
}

// Starts a step from wherever the object stands. Going backwards uses the same step with its
// vector negated and its direction turned by 16 of 32. An index outside the path stops the object.
void CMovePath::enterStep(int32_t index, bool backwards) {
    if (index < 0 || index >= stepCount()) {
        stop();
        return;
    }
    CObject& ho = *hoPtr;
    const CPathStep& s = step(index);
    const int32_t sign = backwards ? -1 : 1;
    MT_Direction = backwards;
    MT_MoveNumber = index;
    // Forwards the pause is the step's own; backwards the caller has set it.
    if (!backwards) MT_Pause = s.mdPause;
    MT_Cosinus = sign * s.mdCosinus;
    MT_Sinus = sign * s.mdSinus;
    MT_XOrigin = ho.hoX;
    MT_YOrigin = ho.hoY;
    MT_XDest = saturating::toInt32(int64_t{ho.hoX} + int64_t{sign} * s.mdDx);
    MT_YDest = saturating::toInt32(int64_t{ho.hoY} + int64_t{sign} * s.mdDy);
    ho.roc->rcDir = (s.mdDir + (backwards ? 16 : 0)) & 31;
    mtBranche();
}

void CMovePath::mtBranche() {
    const CPathStep& s = step(MT_MoveNumber);
    MT_Longueur = s.mdLength;
    int32_t speed = s.mdSpeed;
    if (MT_Pause != 0) {
        // A stored pause of 50 becomes 1000, which move() counts down by the timer delta. The
        // step's speed waits in rmStopSpeed meanwhile.
        MT_Pause *= 20;
        rmStopSpeed = speed | CMove::STOPPED;
        speed = 0;
    } else if (rmStopSpeed != 0) {
        speed = 0;
    }
    // Raising the flag is skipped when the object was still and stays still.
    if (MT_Speed != 0 || speed != 0) {
        MT_Speed = speed;
        hoPtr->rom->rmMoveFlag = true;
        MT_FlagBranch = true;
    }
    hoPtr->roc->rcSpeed = speed;
}

void CMovePath::mtMessages() {
    CObject& ho = *hoPtr;
    CRun& run = *ho.hoAdRunHeader;
    // The marks hold the loop count of their event, so a mark left by an earlier loop raises
    // nothing.
    if (ho.pathMarks().hoMark1 == run.rhLoopCount) {
        run.raiseEvent(&ho, movehelp::eventCode(EVENT_NODE, ho.hoType), 0);
        run.raiseEvent(&ho, movehelp::eventCode(EVENT_NODE_NAMED, ho.hoType), 0);
    }
    if (ho.pathMarks().hoMark2 == run.rhLoopCount)
        run.raiseEvent(&ho, movehelp::eventCode(EVENT_END, ho.hoType), 0);
}

bool CMovePath::mtTheEnd() {
    MT_Speed = 0;
    // With the stop mark gone, start() has no effect on a run that has ended.
    rmStopSpeed = 0;
    hoPtr->rom->rmMoveFlag = true;
    return true;
}

void CMovePath::loopOrEnd() {
    if (MT_Movement->mtLoop != 0)
        mtGoAvant(0);
    else
        mtTheEnd();
}

void CMovePath::mtReposAtEnd() {
    if (MT_Movement->mtRepos == 0) return;
    hoPtr->hoX = MT_XStart;
    hoPtr->hoY = MT_YStart;
    hoPtr->roc->rcChanged = true;
}

void CMovePath::stop() {
    // A second stop keeps the speed saved by the first. The mark makes the value non-zero even
    // when the speed was 0.
    if (rmStopSpeed == 0) rmStopSpeed = MT_Speed | CMove::STOPPED;
    MT_Speed = 0;
    hoPtr->rom->rmMoveFlag = true;
}

void CMovePath::start() {
    if ((rmStopSpeed & CMove::STOPPED) == 0) return;
    MT_Speed = rmStopSpeed & 0x7FFF;
    // A pause carries the stop mark too, so start() also cuts a pause short.
    MT_Pause = 0;
    rmStopSpeed = 0;
    hoPtr->rom->rmMoveFlag = true;
}

void CMovePath::setSpeed(int32_t speed) {
    // Lasts until the next step is entered, where mtBranche() loads that step's own speed.
    MT_Speed = std::clamp(speed, 0, 250);
    hoPtr->roc->rcSpeed = MT_Speed;
    hoPtr->rom->rmMoveFlag = true;
}

void CMovePath::setMaxSpeed(int32_t speed) {
    setSpeed(speed);
}

void CMovePath::setXPosition(int32_t x) {
    shiftTo(saturating::sub(x, hoPtr->hoX), 0);
}
void CMovePath::setYPosition(int32_t y) {
    shiftTo(0, saturating::sub(y, hoPtr->hoY));
}

// For an object at 100 on a step from 80 to 180, a move to 150 makes the step run from 130 to 230,
// with the distance covered unchanged.
void CMovePath::shiftTo(int32_t dx, int32_t dy) {
    // The path goes on from the new place: the step's ends and the start move along.
    CObject& ho = *hoPtr;
    for (int32_t* x : {&ho.hoX, &MT_XOrigin, &MT_XDest, &MT_XStart}) *x = saturating::add(*x, dx);
    for (int32_t* y : {&ho.hoY, &MT_YOrigin, &MT_YDest, &MT_YStart}) *y = saturating::add(*y, dy);
    ho.rom->rmMoveFlag = true;
    ho.roc->rcChanged = true;
    ho.roc->rcCheckCollides = true;
}

void CMovePath::reverse() {
    // Nothing is reversed during a stop or a pause.
    if (rmStopSpeed != 0) return;
    CObject& ho = *hoPtr;
    ho.rom->rmMoveFlag = true;
    if (MT_Calculs != 0) {
        MT_Direction = !MT_Direction;
        MT_Cosinus = -MT_Cosinus;
        MT_Sinus = -MT_Sinus;
        std::swap(MT_XOrigin, MT_XDest);
        std::swap(MT_YOrigin, MT_YDest);
        ho.roc->rcDir = (ho.roc->rcDir + 16) & 31;
        const int64_t done = MT_Calculs >> 16;
        // The distance covered becomes the distance left: 30 pixels into a step of 100 become 70.
        // The fraction of a pixel is carried over as it is.
        MT_Calculs = ((MT_Longueur - done) << 16) | (MT_Calculs & 0xFFFF);
        return;
    }
    const int32_t n = MT_MoveNumber;
    if (!MT_Direction) {
        // At the first node there is nothing to go back along, so the direction stays forwards.
        if (n >= 1) mtGoArriere(n - 1);
        return;
    }
    // Backwards at a node: an ended run stands at the start of step n; a running one has
    // already entered step n, which ends here, so the step that begins here is n + 1.
    mtGoAvant(MT_Speed == 0 ? n : n + 1);
}

// The object is not moved to the node: the step that leaves it in the current direction begins at
// the present position. Going backwards that is step i - 1, and node 0 has none.
void CMovePath::mtBranchNode(std::string_view name) {
    CObject& ho = *hoPtr;
    CRun& run = *ho.hoAdRunHeader;
    const int32_t i = findNode(name);
    if (i < 0) return;
    if (!MT_Direction || i >= 1) {
        const int32_t node = MT_Direction ? i - 1 : i;
        if (MT_Direction)
            mtGoArriere(node);
        else
            mtGoAvant(node);
        ho.editPathMarks().hoMark1 = run.rhLoopCount;
        ho.editPathMarks().hoMT_NodeName = step(node).mdName;
        ho.editPathMarks().hoMark2 = 0;
        mtMessages();
    }
    ho.rom->rmMoveFlag = true;
}

void CMovePath::mtGotoNode(std::string_view name) {
    const int32_t i = findNode(name);
    if (i < 0) return;
    const int32_t b = MT_MoveNumber;
    if (b == i && MT_Calculs == 0) return;  // already there
    // mtMove() compares this name at the nodes it reaches and ends the run there.
    MT_GotoNode = std::string(name);
    const bool idle = MT_Speed == 0;
    const bool stopped = (rmStopSpeed & CMove::STOPPED) != 0;
    // Whether the node lies ahead in the current direction.
    const bool ahead = MT_Direction ? b >= i : b < i;
    if (ahead) {
        // A moving object already heading for the node just carries on. A stopped or paused one
        // resumes, and one whose run has ended enters the step leading towards the node.
        if (!idle) return;
        if (stopped)
            start();
        else if (MT_Direction)
            mtGoArriere(b - 1);
        else
            mtGoAvant(b);
        return;
    }
    if (idle && !stopped) {
        if (MT_Direction)
            mtGoAvant(b);
        else
            mtGoArriere(b - 1);
        return;
    }
    // Comes before reverse(), which does nothing while rmStopSpeed is set.
    if (idle) start();
    reverse();
}
