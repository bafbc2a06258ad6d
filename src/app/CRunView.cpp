/*
 * Drives an application from timers that the host polls. Touches are queued as they arrive and
 * handed over at the start of the next tick, so the application sees input only at that point.
 * runDueTimers fires whichever timers are due: the frame tick, the periodic clean-up and the
 * texture pruning it schedules. secondsUntilNextTimer tells the host how long it may wait before
 * calling again.
 */
#include "app/CRunView.h"

#include <algorithm>

CRunView::CRunView(const ITimeSource& time, IViewRenderer* renderer)
    : time(&time), renderer(renderer), clock(time) {}

void CRunView::initApplication(IRunViewApp* app) {
    pRunApp = app;
    if (!app) return;
    app->setView(this);
    app->startApplication();
}

void CRunView::touchesBegan(std::vector<PlatformTouch> touches) {
    if (pRunApp) touchesBegan_.emplace_back(std::move(touches));
}

void CRunView::touchesMoved(std::vector<PlatformTouch> touches) {
    if (pRunApp) touchesMoved_.emplace_back(std::move(touches));
}

void CRunView::touchesEnded(std::vector<PlatformTouch> touches) {
    if (pRunApp) touchesEnded_.emplace_back(std::move(touches));
}

void CRunView::touchesCancelled(std::vector<PlatformTouch> touches) {
    if (pRunApp) touchesCanceled_.emplace_back(std::move(touches));
}

// A batch already swapped into replaying is not affected.
void CRunView::clearPostponedInput() {
    touchesBegan_.clear();
    touchesMoved_.clear();
    touchesEnded_.clear();
    touchesCanceled_.clear();
}

void CRunView::resumeTimer() {
    if (bTimer || !pRunApp) return;
    bTimer = true;
    // The clock must be configured before its period is read for the frame timer.
    clock.configure(pRunApp->usesDisplayLink(), pRunApp->frameRate());
    double now = time->now();
    timer.emplace(clock.period(), now);
    cleanTimer.emplace(cleanInterval, now);
}

void CRunView::pauseTimer() {
    if (!bTimer) return;
    bTimer = false;
    cleanTimer.reset();
    timer.reset();
}

void CRunView::resetFrameRate() {
    // resumeTimer does nothing while the timers run, so they must be stopped first for a new rate
    // to take effect.
    pauseTimer();
    resumeTimer();
}

void CRunView::replayTouches() {
    using Replay = void (IRunViewApp::*)(const TouchEventWrapper&);
    struct Phase {
        std::vector<TouchEventWrapper>* queue;
        Replay replay;
    };
    // Touches are delivered by phase, not by arrival across phases; within one queue the arrival
    // order holds.
    const Phase phases[] = {{&touchesBegan_, &IRunViewApp::touchesBegan},
                            {&touchesMoved_, &IRunViewApp::touchesMoved},
                            {&touchesEnded_, &IRunViewApp::touchesEnded},
                            {&touchesCanceled_, &IRunViewApp::touchesCancelled}};
    // Each queue is taken out before it is replayed, so a touch queued by the replay itself
    // waits for the next tick instead of changing the list being walked.
    for (const Phase& phase : phases) {
        // Without this the swap would put already replayed touches back into a queue.
        replaying.clear();
        std::swap(replaying, *phase.queue);
        for (const auto& wrapper : replaying) (pRunApp->*phase.replay)(wrapper);
    }
    replaying.clear();
}

bool CRunView::timerEntry() {
    // replayTouches uses pRunApp without a test of its own, so this check must come first.
    if (!pRunApp || !clock.beginTick()) return false;
    replayTouches();
    if (renderer) renderer->beginTick();
    // Even when the application ends here, the tick is completed, so beginTick and endTick stay
    // paired.
    if (!pRunApp->playApplication(false)) pRunApp->endApplication();
    pRunApp->drawJoystick();
    clock.endTick();
    if (renderer) renderer->present();
    return true;
}

void CRunView::cleanEntry() {
    int candidates = renderer ? std::max(renderer->collectPruneCandidates(), 0) : 0;
    // Spreads the pruning over one clean-up interval: an interval of 30 with 4 candidates gives a
    // period of 6. The added 1 avoids a division by zero when there are none.
    pruneTimer.emplace(cleanInterval / (candidates + 1), time->now());
}

void CRunView::pruneTexture() {
    if (renderer) renderer->pruneTexture();
}

void CRunView::runDueTimers() {
    // One reading of the time serves all three tests, so a slow tick does not make the later
    // timers due in the same call.
    double now = time->now();
    if (timer && timer->fireIfDue(now)) timerEntry();
    if (cleanTimer && cleanTimer->fireIfDue(now)) cleanEntry();
    if (pruneTimer && pruneTimer->fireIfDue(now)) pruneTexture();
}

std::optional<double> CRunView::secondsUntilNextTimer() const {
    double now = time->now();
    // Stays empty when no timer is set, which is different from 0.
    std::optional<double> next;
    for (const auto* t : {&timer, &cleanTimer, &pruneTimer})
        if (t->has_value())
            next = std::min(next.value_or((*t)->secondsUntilDue(now)), (*t)->secondsUntilDue(now));
    return next;
}
