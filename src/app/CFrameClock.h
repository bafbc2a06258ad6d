#pragma once
// The pacing of the frame clock: the tick period from the game's frame rate, the display-link
// time budget that skips a call after a slow tick, and repeating timers on a monotonic clock.

#include <optional>

// A monotonic clock in seconds; tests give a fake one.
class ITimeSource {
  public:
    virtual ~ITimeSource() = default;
    virtual double now() const = 0;
};

// The process's steady clock.
class SteadyTimeSource : public ITimeSource {
  public:
    double now() const override;
};

// A timer that fires every interval seconds from when it was made; a late check fires once and
// schedules the next firing one interval later (missed firings are not caught up).
class RepeatingTimer {
  public:
    RepeatingTimer(double interval, double now) : interval(interval), nextFire(now + interval) {}
    // True (and rescheduled) when the timer is due at now.
    bool fireIfDue(double now);
    double secondsUntilDue(double now) const { return nextFire > now ? nextFire - now : 0.0; }

  private:
    double interval;
    double nextFire;
};

class CFrameClock {
  public:
    // The rate used for a frame rate of 0 or less, which would otherwise give no period.
    static constexpr int defaultFrameRate = 60;

    explicit CFrameClock(const ITimeSource& time) : time(&time) {}

    // Sets the mode and the rate; the budget is kept, as it belongs to the process.
    void configure(bool displayLink, int framesPerSecond);
    bool usesDisplayLink() const { return displayLink; }
    int framesPerSecond() const { return rate; }
    // Seconds between two calls of the clock.
    double period() const { return 1.0 / rate; }

    // Start of a call. In display-link mode one period is taken off the budget, and the call
    // is skipped (false) while the budget stays above 0; otherwise the budget is emptied and
    // the tick's start noted. Timer mode never skips.
    bool beginTick();
    // End of a tick that ran: in display-link mode the budget becomes the tick's duration, or
    // (duration mod period) + period when it took longer than a period.
    void endTick();

    double budget() const { return timeBudget; }

  private:
    const ITimeSource* time;
    bool displayLink = false;
    int rate = defaultFrameRate;
    double timeBudget = 0.0;
    double tickStart = 0.0;
};
