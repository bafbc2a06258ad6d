#pragma once
// The run view's platform-free half: it queues the platform's touches until the next tick,
// runs the frame clock (display link or timer) and the texture-cleaning timers, and plays one
// application tick per clock call. The platform's main loop feeds it touches and calls
// runDueTimers() (or timerEntry() directly when it runs ticks back to back).

#include <optional>
#include <vector>

#include "app/CFrameClock.h"
#include "input/TouchEventWrapper.h"

class CRunView;

// What the run view needs of the application it shows.
class IRunViewApp {
  public:
    virtual ~IRunViewApp() = default;
    virtual void setView(CRunView* view) = 0;
    virtual bool startApplication() = 0;
    // One tick of the application; false once it has ended.
    virtual bool playApplication(bool stopAfterInit) = 0;
    virtual void endApplication() = 0;
    // The clock's settings from the application header.
    virtual bool usesDisplayLink() const = 0;
    virtual int frameRate() const = 0;
    virtual void touchesBegan(const TouchEventWrapper& touches) = 0;
    virtual void touchesMoved(const TouchEventWrapper& touches) = 0;
    virtual void touchesEnded(const TouchEventWrapper& touches) = 0;
    virtual void touchesCancelled(const TouchEventWrapper& touches) = 0;
    // Draws the on-screen joystick over the picture when there is one and a frame runs.
    virtual void drawJoystick() = 0;
};

// What the run view needs of the renderer.
class IViewRenderer {
  public:
    virtual ~IViewRenderer() = default;
    // Current on the main framebuffer, full viewport, blending on.
    virtual void beginTick() = 0;
    virtual void present() = 0;
    // Gathers the textures that may be deleted; answers how many there are.
    virtual int collectPruneCandidates() = 0;
    // Deletes one candidate's texture when it is still unused.
    virtual void pruneTexture() = 0;
};

class CRunView {
  public:
    static constexpr double cleanInterval = 15.0;

    CRunView(const ITimeSource& time, IViewRenderer* renderer);
    CRunView(const CRunView&) = delete;
    CRunView& operator=(const CRunView&) = delete;

    // Links the view and the application and starts it.
    void initApplication(IRunViewApp* app);

    // Touch entry points: the set is queued until the next tick (dropped without application).
    void touchesBegan(std::vector<PlatformTouch> touches);
    void touchesMoved(std::vector<PlatformTouch> touches);
    void touchesEnded(std::vector<PlatformTouch> touches);
    void touchesCancelled(std::vector<PlatformTouch> touches);
    void clearPostponedInput();

    void resumeTimer();
    void pauseTimer();
    void resetFrameRate();
    void endApplication() { pauseTimer(); }

    // One call of the frame clock; false when the display-link budget skipped it.
    bool timerEntry();
    void cleanEntry();
    void pruneTexture();

    // Fires every timer that is due: the frame clock, the cleaning and the pruning timer.
    void runDueTimers();
    // Seconds until the next timer is due; nothing when no timer runs.
    std::optional<double> secondsUntilNextTimer() const;

    bool isClockRunning() const { return bTimer; }
    bool hasCleanTimer() const { return cleanTimer.has_value(); }
    const CFrameClock& frameClock() const { return clock; }
    IViewRenderer* getRenderer() const { return renderer; }

  private:
    void replayTouches();

    const ITimeSource* time;
    IViewRenderer* renderer;  // not owned
    IRunViewApp* pRunApp = nullptr;
    CFrameClock clock;
    std::optional<RepeatingTimer> timer;  // the clock's calls, in both modes
    std::optional<RepeatingTimer> cleanTimer;
    std::optional<RepeatingTimer> pruneTimer;
    bool bTimer = false;
    std::vector<TouchEventWrapper> touchesBegan_, touchesMoved_, touchesEnded_, touchesCanceled_;
    std::vector<TouchEventWrapper> replaying;
};
