#pragma once
// The player's main loop on the main thread: it turns the window's events into touches and
// life-cycle calls, replays scripted input at the start of its ticks, and drives the run view's
// clock, at the game's frame rate or back to back.

#include <cstdint>
#include <optional>

#include "app/CFrameClock.h"
#include "player/InputScript.h"
#include "player/KeyboardController.h"
#include "player/TapCounter.h"

class CQuestion;
class RuntimeIPhoneAppDelegate;
struct WindowEvent;

class PlayerLoop {
  public:
    // Failed: the application has no frame, or a frame could not be started (logged).
    enum class End { GameEnded, TickLimit, Quit, Failed };

    struct Options {
        std::optional<uint64_t> ticks;  // stop after this many ticks
        bool fast = false;              // ticks back to back
        // Questions show as the system's alerts, text-input dialogs drawn over the game.
        bool windowDialogs = false;
    };

    // The delegate must have launched its application.
    PlayerLoop(RuntimeIPhoneAppDelegate& delegate, InputScript script, Options options);

    // Reports the application active (which starts its clock) and runs until the game ends,
    // the tick limit is reached, a quit is asked for or a frame fails to start.
    End run();

    // Ticks so far: the clock's calls that ran the game, and the periods during which the game
    // was inactive and its clock stopped (so that a script can make it active again).
    uint64_t ticks() const { return tickCount; }

  private:
    bool gameEnded() const;
    bool frameFailed() const;
    void countTicks();
    void replayScript(uint64_t tick);
    void replay(const ScriptEvent& event, double seconds);
    void replayTouch(const ScriptEvent& event, double seconds);
    void replayAnswer(const ScriptEvent& event);
    void replayText(const ScriptEvent& event);
    // A dialog (question or text input) waits for its answer: the game gets no touch.
    bool dialogShows() const;
    // The question waiting for its answer, null when none shows.
    CQuestion* shownQuestion() const;
    // Shows the question as an alert and hands it the button pressed.
    void askInWindow();
    // Waits for window events up to the given time and handles them.
    void handleWindowEvents(double waitSeconds);
    void handleWindowEvent(const WindowEvent& event);
    // The window's own keys (full screen); true when the key was one of them.
    bool windowKey(const WindowEvent& event);
    // A key of the keyboard's controller, which a key press connects; true when it was one.
    bool controllerKey(const WindowEvent& event);
    // The keyboard's controller connects with the window's focus and leaves with it.
    void connectKeyboard(bool connected);
    // Runs the next tick of the game's clock when it is due (or at once, back to back).
    void clockTick();
    // A tick while the game's clock is stopped: no game step, but the ticks go on.
    void idleTick();
    void becomeActive();
    void resignActive();

    RuntimeIPhoneAppDelegate* delegate;
    SteadyTimeSource time;
    InputScript script;
    Options options;
    uint64_t tickCount = 0;
    uint64_t scriptReplayedFor = 0;
    int lastVBLCount = 0;
    bool idling = false;
    double idleDue = 0;  // when the next tick without the game's clock is due
    bool mouseDown = false;
    // Tap counts of scripted touches (on the ticks' time line) and of fingers; the mouse's
    // come from the window system.
    TapCounter scriptTaps;
    TapCounter fingerTaps;
    KeyboardController keyboard;
    bool keyboardConnected = false;
    bool active = false;
    bool minimised = false;
    bool quitAsked = false;
};
