/*
 * Paces ticks on a monotonic clock: timers keep their next due time, and beginTick and endTick
 * enclose each tick that runs, passing the time budget between them.
 */
#include "app/CFrameClock.h"

#include <chrono>
#include <cmath>

double SteadyTimeSource::now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool RepeatingTimer::fireIfDue(double now) {
    if (now < nextFire) return false;
    nextFire += interval;
    // With interval 1 and due at 10, a check at 10.3 schedules 11, and one at 12.5 schedules 13.5.
    if (nextFire <= now) nextFire = now + interval;
    return true;
}

void CFrameClock::configure(bool useDisplayLink, int framesPerSecond) {
    displayLink = useDisplayLink;
    rate = framesPerSecond > 0 ? framesPerSecond : defaultFrameRate;
}

bool CFrameClock::beginTick() {
    if (!displayLink) return true;
    timeBudget -= period();
    if (timeBudget > 0) return false;
    timeBudget = 0;
    tickStart = time->now();
    return true;
}

void CFrameClock::endTick() {
    if (!displayLink) return;
    double p = period();
    double d = time->now() - tickStart;
    // At 50 frames a second p is 20 ms: a 50 ms tick leaves 10 + 20 = 30, so the next call is
    // skipped with 10 left and the one after runs.
    if (d > p) d = std::fmod(d, p) + p;
    timeBudget = d;
}
