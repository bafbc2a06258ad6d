/*
 * Drives the application from start to end in one loop. Each pass counts the ticks done and tests
 * the reasons to stop, then does one thing: replays the script's events for the coming tick, runs
 * the view's timers, or idles while the view's clock stands still. Window events are handled
 * within the last two and, like script events, become touches or life-cycle calls. A quit only
 * sets a flag that the next pass reads, and the `active` flag keeps window events from reporting
 * the same state twice.
 */
#include "platform/PlayerLoop.h"

#include <SDL.h>

#include <cmath>
#include <vector>

#include "app/CRunApp.h"
#include "app/CRunView.h"
#include "app/Log.h"
#include "platform/RuntimeIPhoneAppDelegate.h"

namespace {

// The mouse is one touch; fingers are numbered after it.
constexpr int64_t mouseTouchId = 0;

std::vector<PlatformTouch> oneTouch(int64_t id, double x, double y, int taps = 1) {
    return {PlatformTouch{id, x, y, taps}};
}

}  // namespace

PlayerLoop::PlayerLoop(RuntimeIPhoneAppDelegate& delegate, InputScript script, Options options)
    : delegate(&delegate), script(std::move(script)), options(options) {}

PlayerLoop::End PlayerLoop::run() {
    CRunApp& app = *delegate->runApp;
    if (app.frameMaxIndex <= 0) {
        LOG_DEBUG("The application has no frame: nothing to run");
        return End::GameEnded;
    }
    // Ticks counted before the loop began are left out of tickCount.
    lastVBLCount = app.VBLCount;
    becomeActive();
    while (true) {
        countTicks();
        if (gameEnded()) return End::GameEnded;
        if (quitAsked) return End::Quit;
        if (options.ticks && tickCount >= *options.ticks) return End::TickLimit;
        // With 4 ticks done, the events of tick 5 are replayed once, before that tick runs.
        // Replaying takes a pass of its own, so a quit or an end it causes is seen above before
        // any timer runs.
        if (scriptReplayedFor <= tickCount) {
            scriptReplayedFor = tickCount + 1;
            replayScript(scriptReplayedFor);
        } else if (delegate->runView->isClockRunning()) {
            clockTick();
        } else {
            idleTick();
        }
    }
}

bool PlayerLoop::gameEnded() const {
    return !delegate->runApp || delegate->runApp->appRunningState == CRunApp::STATE_END;
}

// Adds the change of VBLCount since the last pass: going from 10 to 12 adds 2. Idle ticks are
// added by idleTick instead.
void PlayerLoop::countTicks() {
    if (!delegate->runApp) return;
    const int count = delegate->runApp->VBLCount;
    tickCount += static_cast<uint64_t>(count - lastVBLCount);
    lastVBLCount = count;
}

void PlayerLoop::clockTick() {
    CRunView& view = *delegate->runView;
    idling = false;
    if (options.fast) {
        // A fast run fires the timer without waiting for it to be due. The clock is asked about
        // again because an event just handled may have stopped it.
        handleWindowEvents(0);
        if (!quitAsked && view.isClockRunning()) view.timerEntry();
    } else {
        // Waiting for events doubles as the sleep until the next timer, so input is handled as it
        // arrives.
        handleWindowEvents(view.secondsUntilNextTimer().value_or(0));
        if (!quitAsked) view.runDueTimers();
    }
}

// Keeps ticks coming while the view's clock stands still, so that a script and a tick limit still
// advance. With a period of 0.5 s and idling begun at 10.0, the tick is due at 10.5; a pass at
// 10.2 waits about 0.3 s for events and returns without counting. A pass at 10.6 counts the tick
// and sets the next for 11.1, so lost time is not made up.
void PlayerLoop::idleTick() {
    const double period = delegate->runView->frameClock().period();
    const double now = time.now();
    if (!idling) {
        idling = true;
        idleDue = now + period;
    }
    if (!options.fast && now < idleDue) {
        handleWindowEvents(idleDue - now);
        return;
    }
    handleWindowEvents(0);
    // An event may have restarted the clock; the next tick is then the view's to count.
    if (quitAsked || delegate->runView->isClockRunning()) return;
    ++tickCount;
    idleDue = now + period;
}

// Tick 100 at a period of 0.02 s stands for 2 s. Taking the time from the tick and not from a
// clock gives scriptTaps the same times in fast and normal runs.
void PlayerLoop::replayScript(uint64_t tick) {
    // The script's time line: its ticks at the game's frame rate.
    const double seconds = static_cast<double>(tick) * delegate->runView->frameClock().period();
    for (const ScriptEvent& event : script.eventsForTick(tick)) replay(event, seconds);
}

void PlayerLoop::replayTouch(const ScriptEvent& event, double seconds) {
    using Kind = ScriptEvent::Kind;
    CRunView& view = *delegate->runView;
    const int64_t id = event.touchId;
    switch (event.kind) {
        case Kind::TouchBegan:
            view.touchesBegan(
                oneTouch(id, event.x, event.y, scriptTaps.began(id, event.x, event.y, seconds)));
            break;
        case Kind::TouchMoved:
            view.touchesMoved(oneTouch(id, event.x, event.y));
            break;
        case Kind::TouchEnded:
            scriptTaps.ended(id, seconds);
            view.touchesEnded(oneTouch(id, event.x, event.y));
            break;
        case Kind::TouchCancelled:
            scriptTaps.cancelled(id);
            view.touchesCancelled(oneTouch(id, event.x, event.y));
            break;
        default:  // not a touch
            break;
    }
}

void PlayerLoop::replay(const ScriptEvent& event, double seconds) {
    using Kind = ScriptEvent::Kind;
    switch (event.kind) {
        case Kind::TouchBegan:
        case Kind::TouchMoved:
        case Kind::TouchEnded:
        case Kind::TouchCancelled:
            replayTouch(event, seconds);
            break;
        case Kind::Joystick:
            delegate->inputDevices.setJoystickBits(event.bits);
            break;
        case Kind::Accel:
            delegate->inputDevices.setAcceleration({event.x, event.y, event.z});
            break;
        // Script life-cycle events reach the delegate even when the state is already so; `active`
        // is still set, for the focus events that follow.
        case Kind::Active:
            active = true;
            delegate->applicationDidBecomeActive();
            break;
        case Kind::ResignActive:
            active = false;
            delegate->applicationWillResignActive();
            break;
        case Kind::Background:
            delegate->applicationDidEnterBackground();
            break;
        case Kind::Foreground:
            delegate->applicationWillEnterForeground();
            break;
        case Kind::MemoryWarning:
            delegate->applicationDidReceiveMemoryWarning();
            break;
        case Kind::Quit:
            quitAsked = true;
            break;
    }
}

void PlayerLoop::handleWindowEvents(double waitSeconds) {
    SDL_Event event;
    // Rounded up: 0.0163 s becomes 17 ms. Rounding down would turn a wait below 1 ms into none and
    // make the loop spin until the timer is due.
    const int waitMs = waitSeconds > 0 ? static_cast<int>(std::ceil(waitSeconds * 1000)) : 0;
    bool got = waitMs > 0 ? SDL_WaitEventTimeout(&event, waitMs) != 0 : SDL_PollEvent(&event) != 0;
    while (got) {
        handleWindowEvent(event);
        got = SDL_PollEvent(&event) != 0;
    }
}

void PlayerLoop::handleWindowEvent(const SDL_Event& event) {
    CRunView& view = *delegate->runView;
    switch (event.type) {
        case SDL_QUIT:
            quitAsked = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    resignActive();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (!minimised) becomeActive();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // Focus may have been lost before, and then resignActive does nothing. The
                    // background is reported once, on the change to minimised.
                    resignActive();
                    if (!minimised) delegate->applicationDidEnterBackground();
                    minimised = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    // SDL also sends this event when a maximised window returns to its size, which
                    // is no return from the background.
                    if (minimised) delegate->applicationWillEnterForeground();
                    minimised = false;
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches; they are skipped because the finger
            // events below deliver the same touch.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                break;
            mouseDown = true;
            view.touchesBegan(
                oneTouch(mouseTouchId, event.button.x, event.button.y, event.button.clicks));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
            view.touchesMoved(oneTouch(mouseTouchId, event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !mouseDown)
                break;
            mouseDown = false;
            view.touchesEnded(oneTouch(mouseTouchId, event.button.x, event.button.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window, made window points like the mouse's.
            const ScreenSize points = delegate->window->boundsSize();
            // Finger 0 becomes touch 1, clear of the mouse's 0.
            const int64_t id = static_cast<int64_t>(event.tfinger.fingerId) + 1;
            const double x = event.tfinger.x * points.width, y = event.tfinger.y * points.height;
            const double seconds = event.tfinger.timestamp / 1000.0;
            if (event.type == SDL_FINGERDOWN)
                view.touchesBegan(oneTouch(id, x, y, fingerTaps.began(id, x, y, seconds)));
            if (event.type == SDL_FINGERMOTION) view.touchesMoved(oneTouch(id, x, y));
            if (event.type == SDL_FINGERUP) {
                fingerTaps.ended(id, seconds);
                view.touchesEnded(oneTouch(id, x, y));
            }
            break;
        }
    }
}

void PlayerLoop::becomeActive() {
    if (active) return;
    active = true;
    delegate->applicationDidBecomeActive();
}

void PlayerLoop::resignActive() {
    if (!active) return;
    active = false;
    delegate->applicationWillResignActive();
}
