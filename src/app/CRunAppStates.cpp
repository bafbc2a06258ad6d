// The application's state machine: one step per tick of the frame clock, frame starts and
// ends, the choice of the next frame from a quit code, and the fade transitions.

#include <algorithm>
#include <utility>

#include "app/CRunApp.h"
#include "app/CRunView.h"
#include "app/CSysEvent.h"
#include "app/IFrameRunner.h"
#include "base/Log.h"
#include "input/CJoystickAcc.h"
#include "run/CSaveGlobal.h"
#include "run/CVRK.h"

namespace {

// A frame that quits in its very first step would otherwise make the tick start frames
// forever; past this many frame starts the tick ends and the next tick goes on.
constexpr int maxFrameStartsPerTick = 8;

// One step of the running transition: true while it goes on; once it has completed, its end
// operation runs and the answer is false (also when no transition runs).
bool stepFrameTransition(CRunApp& app, bool (CRunApp::*endTransition)()) {
    // A caller reaching here with no transition gets the same false as one whose transition has
    // just completed, and the end operation is not run.
    if (!app.frameTransition) return false;
    // The end operation runs only after the runner reports the last step, so a tick that is still
    // fading leaves the state untouched.
    if (app.frameRunner->stepTransition()) return true;
    (app.*endTransition)();
    return false;
}

}  // namespace

bool CRunApp::startApplication() {
    appRunningState = STATE_START;
    // -2 matches no frame index, so the first startTheFrame() has to load its frame instead of
    // reusing one.
    currentFrame = -2;
    levelQuit = 0;
    frameTransition = false;
    frameStartFailed = false;
    // A negative value marks that no frame has started yet; startTheFrame() tests it to take the
    // host's window size just once.
    displayType = -1;
    return true;
}

// Runs states until one of them ends the tick, so a single call can end one frame, load the next
// and run its first step. Returns false once the application has reached STATE_END.
bool CRunApp::playApplication(bool stopAfterInit) {
    updateWindowPos();
    ++VBLCount;
    int frameStarts = 0;
    bool tickEnds = false;
    while (!tickEnds) {
        switch (appRunningState) {
            case STATE_START:
                initGlobal();
                nextFrame = startFrame;
                appRunningState = STATE_STARTFRAME;
                // With stopAfterInit the call returns before any frame is loaded; the next call
                // goes on from STATE_STARTFRAME.
                tickEnds = stopAfterInit;
                break;
            case STATE_STARTFRAME:
                // The ninth start in one tick is refused before anything is loaded. The state
                // stays STATE_STARTFRAME, so the next tick resumes with a fresh count.
                if (++frameStarts > maxFrameStartsPerTick) {
                    tickEnds = true;
                } else if (startTheFrame() != 0) {
                    appRunningState = STATE_END;
                    tickEnds = true;
                }
                break;
            case STATE_FADEIN:
                if (loopFrameFadeIn()) {
                    tickEnds = true;
                } else {
                    // Usually does nothing, because loopFrameFadeIn() has already run the end
                    // operation and cleared frameTransition.
                    endFrameFadeIn();
                    // A finished fade-in normally leaves STATE_RUNNING. If the state became an end
                    // or a restart meanwhile, no later state would close the frame, so it is
                    // closed here.
                    if (appRunningState == STATE_END || appRunningState == STATE_START) endFrame();
                }
                break;
            case STATE_RUNNING:
                // Once a quit code is set, the fade-out gets the first chance; without one the
                // frame ends within this same tick.
                if (loopFrame())
                    tickEnds = true;
                else if (startFrameFadeOut())
                    appRunningState = STATE_FADEOUT;
                else
                    endFrame();
                break;
            case STATE_FADEOUT:
                if (loopFrameFadeOut()) {
                    tickEnds = true;
                } else {
                    endFrameFadeOut();
                    // A completed fade-out normally leaves STATE_ENDFRAME, whose case calls
                    // endFrame() on the next pass, so the frame is not ended here as well.
                    if (appRunningState == STATE_END || appRunningState == STATE_START) endFrame();
                }
                break;
            case STATE_ENDFRAME:
                endFrame();
                break;
            default:
                tickEnds = true;
                break;
        }
    }
    // A click count lasts until the end of the tick, so the next tick does not see the same click
    // again.
    mouseClick = 0;
    return appRunningState != STATE_END;
}

// Returns 0 with the state set to running, fading in or ending, or -1 with frameStartFailed set
// when there is no runner or the frame cannot be loaded.
int CRunApp::startTheFrame() {
    if (!frameRunner) {
        LOG_ERROR("No frame runner: the application cannot start a frame");
        appRunningState = STATE_END;
        frameStartFailed = true;
        return -1;
    }
    // A sub-application takes its window from its host at its first frame, before the frame's
    // edit window is sized from it.
    if (displayType < 0 && parentApp) {
        gaCxWin = parentWidth;
        gaCyWin = parentHeight;
        if (parentOptions & SUBAPP_FOLLOWFRAME) gaFlags |= GAFLAG_FOLLOWFRAME;
        displayType = 1;
    }
    // When endFrame() kept currentFrame, the frame already loaded is prepared again without
    // reading it anew.
    if (nextFrame != currentFrame) {
        if (!frameRunner->loadFrame(nextFrame)) {
            LOG_ERROR("Frame %d could not be loaded: the application ends", nextFrame);
            appRunningState = STATE_END;
            frameStartFailed = true;
            return -1;
        }
        currentFrame = nextFrame;
    }
    // Must be cleared before the first loopFrame(), which would otherwise return at once with the
    // previous frame's quit code.
    levelQuit = 0;
    frameRunner->prepareFrame();
    const bool fadeIn = frameRunner->hasFadeIn();
    frameRunner->initRunLoop(fadeIn);
    if (!fadeIn) {
        // With a fade-in, one loop step runs before the transition starts; if that step already
        // quits, the frame goes straight to its end without fading.
        appRunningState = STATE_RUNNING;
    } else if (!loopFrame()) {
        appRunningState = STATE_ENDFRAME;
    } else if (!startFrameFadeIn()) {
        appRunningState = STATE_RUNNING;
    }
    return 0;
}

// Returns true while the frame goes on. A quit code that is already set is kept for endFrame() and
// no further step is run.
bool CRunApp::loopFrame() {
    if (levelQuit != 0) return false;
    levelQuit = frameRunner->doRunLoop();
    return levelQuit == 0;
}

void CRunApp::endFrame() {
    const int r = frameRunner->killRunLoop(levelQuit, false);
    if (runView) runView->clearPostponedInput();
    // The low half is the signed quit code and the high half its parameter: 0x0005FFFF gives code
    // -1 and parameter 5. The mask on the parameter removes the sign bits a negative value shifts
    // in.
    const int code = static_cast<int16_t>(r & 0xFFFF);
    const int param = (r >> 16) & 0xFFFF;

    if (gaNewFlags & NEWFLAG_ENDWITHFIRSTFRAME) {
        appRunningState = STATE_END;
    } else {
        switch (code) {
            case QUIT_NEXTFRAME:
                appRunningState = STATE_STARTFRAME;
                // After the last frame this equals gaNbFrames, and the range test below turns it
                // into the end of the application.
                nextFrame = currentFrame + 1;
                break;
            case QUIT_PREVFRAME:
                appRunningState = STATE_STARTFRAME;
                // From frame 0 the result is 0 again, which restarts the loaded frame.
                nextFrame = std::max(currentFrame - 1, 0);
                break;
            case QUIT_JUMP:
                appRunningState = STATE_STARTFRAME;
                if (param & QUIT_JUMP_INDEX) {
                    nextFrame = param & 0x7FFF;
                    // An index too high goes to the last frame: 9 with 4 frames becomes 3.
                    if (nextFrame >= gaNbFrames) nextFrame = std::max(gaNbFrames - 1, 0);
                } else {
                    // A handle that resolves to no frame falls back to the next one.
                    int index = HCellToNCell(param);
                    nextFrame = index >= 0 ? index : currentFrame + 1;
                }
                break;
            case QUIT_RESTART:
                // Passing through STATE_START runs initGlobal() again, which a plain frame change
                // does not.
                appRunningState = STATE_START;
                nextFrame = startFrame;
                break;
            default:
                appRunningState = STATE_END;
                break;
        }
    }
    if (appRunningState == STATE_STARTFRAME) {
        if (nextFrame < 0 || nextFrame >= gaNbFrames)
            appRunningState = STATE_END;
        else if (nextFrame == currentFrame)
            return;  // the loaded frame is started again without reloading
    }
    frameRunner->releaseFrameEffects();
    // Reached when ending, restarting or changing frame. -1 makes the next start load its frame,
    // even if it has the same index.
    currentFrame = -1;
}

bool CRunApp::startFrameFadeIn() {
    if (frameRunner->startTransition(true)) {
        frameTransition = true;
        appRunningState = STATE_FADEIN;
        return true;
    }
    // Without a transition the remaining objects are created here, since endFrameFadeIn() returns
    // early while frameTransition is false.
    frameRunner->createRemainingFrameObjects();
    endFrameFadeIn();
    return false;
}

bool CRunApp::loopFrameFadeIn() {
    return stepFrameTransition(*this, &CRunApp::endFrameFadeIn);
}

bool CRunApp::endFrameFadeIn() {
    // Makes a repeated call harmless: the transition is ended, and the remaining objects created,
    // once per fade.
    if (!frameTransition) return true;
    frameRunner->endTransition();
    frameTransition = false;
    // Only the fade's own state is advanced, so an end or restart set in the meantime is kept.
    if (appRunningState == STATE_FADEIN) appRunningState = STATE_RUNNING;
    frameRunner->createRemainingFrameObjects();
    return true;
}

bool CRunApp::startFrameFadeOut() {
    if (frameRunner->startTransition(false)) {
        frameTransition = true;
        appRunningState = STATE_FADEOUT;
        return true;
    }
    endFrameFadeOut();
    return false;
}

bool CRunApp::loopFrameFadeOut() {
    return stepFrameTransition(*this, &CRunApp::endFrameFadeOut);
}

bool CRunApp::endFrameFadeOut() {
    if (!frameTransition) return true;
    frameRunner->endTransition();
    frameTransition = false;
    // Leads to endFrame() on the next pass of the tick, unless another state was set during the
    // fade.
    if (appRunningState == STATE_FADEOUT) appRunningState = STATE_ENDFRAME;
    return true;
}

void CRunApp::endApplication() {
    appRunningState = STATE_END;
    if (!parentApp && runView) runView->endApplication();
    // The hosting object hears of the end once; it is then no longer this application's host.
    if (CVRK* host = std::exchange(subApp, nullptr)) host->endApp();
    gValues.reset();
    gStrings.reset();
    adGO.reset();
    sysEvents.clear();
    joystick.reset();
    joystickAcc.reset();
    // From here getRun() returns null, and the state functions that use the runner must not be
    // called.
    frameRunner.reset();
}
