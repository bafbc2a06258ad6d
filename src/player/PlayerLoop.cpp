/*
 * Every pass of run() takes one step: it replays the script for the coming tick, puts a waiting
 * question to the user, runs a tick of the game's clock or lets an idle one go by, and then checks
 * again whether to stop. Window events are read inside the two tick steps. They and the script's
 * events end in the same view, input devices and delegate calls, and a dialog holds the touches of
 * both back from the game. A quit from either only sets quitAsked, which run() acts on.
 */
#include "player/PlayerLoop.h"

#include <cmath>
#include <vector>

#include "app/CRunApp.h"
#include "app/CRunView.h"
#include "app/MainView.h"
#include "base/Log.h"
#include "platform/ButtonAlert.h"
#include "platform/WindowEvents.h"
#include "player/ModalInputHost.h"
#include "player/RuntimeIPhoneAppDelegate.h"
#include "run/CQuestion.h"

namespace {

// The mouse is one touch; fingers are numbered after it.
constexpr int64_t mouseTouchId = 0;

std::vector<PlatformTouch> oneTouch(int64_t id, double x, double y, int taps = 1) {
    return {PlatformTouch{id, x, y, taps}};
}

}  // namespace

PlayerLoop::PlayerLoop(RuntimeIPhoneAppDelegate& delegate, InputScript script, Options options)
    : delegate(&delegate), script(std::move(script)), options(options) {
    if (delegate.modalInputs) delegate.modalInputs->setWindowed(options.windowDialogs);
}

PlayerLoop::End PlayerLoop::run() {
    CRunApp& app = *delegate->runApp;
    if (app.frameMaxIndex <= 0) {
        LOG_ERROR("The application has no frame to play");
        return End::Failed;
    }
    lastVBLCount = app.VBLCount;
    becomeActive();
    while (true) {
        countTicks();
        if (gameEnded()) return frameFailed() ? End::Failed : End::GameEnded;
        if (quitAsked) return End::Quit;
        if (options.ticks && tickCount >= *options.ticks) return End::TickLimit;
        // The script runs one tick ahead: at tickCount 0 the events up to tick 1 are replayed, and
        // the next ones wait until tickCount is 1. Going round the loop again before the tick
        // itself lets a quit line or an ended game stop the run first. It also comes before the
        // alert, so an answer line due now reaches the question before the user is asked.
        if (scriptReplayedFor <= tickCount) {
            scriptReplayedFor = tickCount + 1;
            replayScript(scriptReplayedFor);
        } else if (options.windowDialogs && shownQuestion()) {
            askInWindow();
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

bool PlayerLoop::frameFailed() const {
    return delegate->runApp && delegate->runApp->frameStartFailed;
}

void PlayerLoop::countTicks() {
    if (!delegate->runApp) return;
    const int count = delegate->runApp->VBLCount;
    // Only the growth since the last look is added, because idleTick() adds ticks of its own that
    // VBLCount knows nothing of: 10 clock ticks and 5 idle ones make 15.
    tickCount += static_cast<uint64_t>(count - lastVBLCount);
    lastVBLCount = count;
}

void PlayerLoop::clockTick() {
    CRunView& view = *delegate->runView;
    idling = false;
    if (options.fast) {
        handleWindowEvents(0);
        // The events just handled may have stopped the clock, as losing the focus does, and a
        // stopped clock must not be stepped.
        if (!quitAsked && view.isClockRunning()) view.timerEntry();
    } else {
        handleWindowEvents(view.secondsUntilNextTimer().value_or(0));
        if (!quitAsked) view.runDueTimers();
    }
}

void PlayerLoop::idleTick() {
    const double period = delegate->runView->frameClock().period();
    const double now = time.now();
    if (!idling) {
        idling = true;
        idleDue = now + period;
    }
    // An event may end the wait early, so the tick is not counted here: the next pass looks at the
    // time again and waits for the rest.
    if (!options.fast && now < idleDue) {
        handleWindowEvents(idleDue - now);
        return;
    }
    handleWindowEvents(0);
    // An event may have started the clock again; the coming tick is then the clock's to count, and
    // counting it here too would put the script one tick ahead of the game.
    if (quitAsked || delegate->runView->isClockRunning()) return;
    ++tickCount;
    idleDue = now + period;
}

// With a period of 0.02 s, tick 100 lies at 2 s however fast the loop runs, so taps are counted
// alike in a fast run and a timed one.
void PlayerLoop::replayScript(uint64_t tick) {
    // The script's time line: its ticks at the game's frame rate.
    const double seconds = static_cast<double>(tick) * delegate->runView->frameClock().period();
    for (const ScriptEvent& event : script.eventsForTick(tick)) replay(event, seconds);
    // Comes after the events, so that the tick about to run sees the joystick and tilt values they
    // set; it runs on ticks without events too.
    delegate->inputDevices.update();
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

CQuestion* PlayerLoop::shownQuestion() const {
    return delegate->runApp ? CQuestion::showing(delegate->runApp->getRun()) : nullptr;
}

void PlayerLoop::askInWindow() {
    CQuestion* question = shownQuestion();
    const std::optional<int> button = showButtonAlert(
        questionAlert(delegate->runApp->appName, question->title(), question->buttons()));
    // The alert took the keyboard: the keys it saw go up are up.
    keyboard.releaseAll();
    if (keyboardConnected) delegate->inputDevices.setKeyboard(keyboard.bits());
    // An alert that cannot be shown leaves the question to the script.
    if (!button) {
        // Without this each pass of run() would try the alert again and the clock would never get
        // its turn.
        options.windowDialogs = false;
        return;
    }
    question->answer(*button);
}

bool PlayerLoop::dialogShows() const {
    return shownQuestion() || (delegate->modalInputs && delegate->modalInputs->showing());
}

void PlayerLoop::replayText(const ScriptEvent& event) {
    ModalInputHost* inputs = delegate->modalInputs.get();
    if (!inputs || !inputs->showing())
        LOG_INFO("Script line %d: no text dialog shows, the text is ignored", event.line);
    else if (!inputs->scriptText(event.text))
        LOG_INFO("Script line %d: every input of the text dialog is filled", event.line);
}

void PlayerLoop::replayAnswer(const ScriptEvent& event) {
    // A text dialog shows over everything, a question too.
    ModalInputHost* inputs = delegate->modalInputs.get();
    if (inputs && inputs->showing()) {
        if (!inputs->scriptAnswer(event.button))
            LOG_INFO("Script line %d: the text dialog has no button %d", event.line, event.button);
        // Returns even when the button was refused, so a question below never gets an answer meant
        // for the text dialog.
        return;
    }
    CQuestion* question = shownQuestion();
    if (!question) {
        LOG_INFO("Script line %d: no question shows, the answer is ignored", event.line);
    } else if (!question->answer(event.button)) {
        LOG_INFO("Script line %d: the question has no button %d", event.line, event.button);
    }
}

void PlayerLoop::replay(const ScriptEvent& event, double seconds) {
    using Kind = ScriptEvent::Kind;
    switch (event.kind) {
        case Kind::TouchBegan:
        case Kind::TouchMoved:
        case Kind::TouchEnded:
        case Kind::TouchCancelled:
            // While a dialog shows, the game gets no touch.
            if (!dialogShows()) replayTouch(event, seconds);
            break;
        case Kind::Answer:
            replayAnswer(event);
            break;
        case Kind::Text:
            replayText(event);
            break;
        case Kind::Joystick:
            delegate->inputDevices.setJoystickBits(event.bits);
            break;
        case Kind::Accel:
            delegate->inputDevices.setAcceleration({event.x, event.y, event.z});
            break;
        // Unlike becomeActive(), a script line is passed on even when the game is active already;
        // the flag is set so that later focus events start from the right state.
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
        // The rest of this tick's events are still replayed; run() stops before the tick itself.
        case Kind::Quit:
            quitAsked = true;
            break;
    }
}

void PlayerLoop::handleWindowEvents(double waitSeconds) {
    pollWindowEvents(waitSeconds, [this](const WindowEvent& event) { handleWindowEvent(event); });
}

void PlayerLoop::handleWindowEvent(const WindowEvent& event) {
    CRunView& view = *delegate->runView;
    using Kind = WindowEvent::Kind;
    const bool touch = event.kind == Kind::MouseDown || event.kind == Kind::MouseMoved ||
                       event.kind == Kind::MouseUp || event.kind == Kind::FingerDown ||
                       event.kind == Kind::FingerMoved || event.kind == Kind::FingerUp;
    // Comes before the dialogs, so full screen can be switched while one shows and Alt+Return does
    // not press its OK.
    if (windowKey(event)) return;
    // A released key always reaches the controller, so no key stays held behind a dialog.
    if (event.kind == Kind::KeyUp && controllerKey(event)) return;
    ModalInputHost* inputs = delegate->modalInputs.get();
    if (inputs && inputs->handleWindowEvent(event)) return;
    // While a dialog shows, the game gets no touch; a click may press a text dialog's button.
    if (touch && dialogShows()) {
        // The button is noted as up even here; otherwise moves after the dialog would pass for a
        // drag.
        if (event.kind == Kind::MouseUp) mouseDown = false;
        if (event.kind == Kind::MouseDown && inputs && delegate->mainView) {
            const RunViewPoint p = delegate->mainView->locationInRunView(event.x, event.y);
            inputs->click(p.x, p.y);
        }
        return;
    }
    switch (event.kind) {
        case Kind::Quit:
            quitAsked = true;
            break;
        case Kind::FocusLost:
            connectKeyboard(false);
            resignActive();
            break;
        case Kind::FocusGained:
            connectKeyboard(true);
            if (!minimised) becomeActive();
            break;
        case Kind::Resized:
            delegate->applicationDidResize();
            break;
        // The game resigns first, so the step it takes then runs before the sounds are
        // interrupted. Losing the focus may have made it resign already, and a second notice of
        // either kind changes nothing.
        case Kind::Minimised:
            resignActive();
            if (!minimised) delegate->applicationDidEnterBackground();
            minimised = true;
            break;
        case Kind::Restored:
            if (minimised) delegate->applicationWillEnterForeground();
            minimised = false;
            break;
        case Kind::MouseDown:
            mouseDown = true;
            view.touchesBegan(oneTouch(mouseTouchId, event.x, event.y, event.clicks));
            break;
        case Kind::MouseMoved:
            if (mouseDown) view.touchesMoved(oneTouch(mouseTouchId, event.x, event.y));
            break;
        case Kind::MouseUp:
            // A press that a dialog took began no touch, so its release must not end one.
            if (!mouseDown) break;
            mouseDown = false;
            view.touchesEnded(oneTouch(mouseTouchId, event.x, event.y));
            break;
        // A repeat is no new press: the key is held already, or a dialog took its first press and
        // the game should not see it now.
        case Kind::KeyDown:
            // Escape, when no dialog took it, leaves full screen.
            if (event.key == WindowEvent::Key::Escape && delegate->window->isFullscreen())
                delegate->window->setFullscreen(false);
            else if (!event.repeat)
                controllerKey(event);
            break;
        case Kind::TextInput:  // only a text dialog takes typed text
        case Kind::KeyUp:
            break;
        case Kind::FingerDown:
        case Kind::FingerMoved:
        case Kind::FingerUp: {
            // Finger positions are fractions of the window, made window points like the mouse's.
            const ScreenSize points = delegate->window->boundsSize();
            // Finger 0 becomes touch 1, clear of the mouse's 0. Halfway across a window 640 points
            // wide, 0.5 becomes 320.
            const int64_t id = event.finger + 1;
            const double x = event.x * points.width, y = event.y * points.height;
            if (event.kind == Kind::FingerDown)
                view.touchesBegan(oneTouch(id, x, y, fingerTaps.began(id, x, y, event.seconds)));
            if (event.kind == Kind::FingerMoved) view.touchesMoved(oneTouch(id, x, y));
            if (event.kind == Kind::FingerUp) {
                fingerTaps.ended(id, event.seconds);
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

bool PlayerLoop::windowKey(const WindowEvent& event) {
    using Key = WindowEvent::Key;
    const bool toggle = event.key == Key::F11 || (event.key == Key::Return && event.alt);
    if (event.kind != WindowEvent::Kind::KeyDown || !toggle) return false;
    // A held key is taken but toggles once; its repeats would otherwise switch back and forth.
    if (!event.repeat) delegate->window->setFullscreen(!delegate->window->isFullscreen());
    return true;
}

bool PlayerLoop::controllerKey(const WindowEvent& event) {
    const bool down = event.kind == WindowEvent::Kind::KeyDown;
    if (!keyboard.press(event.key, down)) return false;
    // A key reaches only the window that has the keyboard.
    if (down) keyboardConnected = true;
    // A release arriving after the focus is lost changes no bits here and must not connect the
    // keyboard again.
    if (keyboardConnected) delegate->inputDevices.setKeyboard(keyboard.bits());
    return true;
}

void PlayerLoop::connectKeyboard(bool connected) {
    // The release of a key held while the focus goes may never arrive here, so no key is carried
    // over.
    keyboard.releaseAll();
    keyboardConnected = connected;
    delegate->inputDevices.setKeyboard(connected ? std::optional<int>(0) : std::nullopt);
}
