/*
 * Judges each new touch against the last one begun, so a touch that begins while that one is still
 * down counts as 1.
 */
#include "player/TapCounter.h"

#include <cmath>

int TapCounter::began(int64_t id, double x, double y, double seconds) {
    const bool continues = hasLast && lastEnded && seconds - lastEndTime <= maxInterval &&
                           std::hypot(x - lastX, y - lastY) <= maxDistance;
    lastCount = continues ? lastCount + 1 : 1;
    hasLast = true;
    lastEnded = false;
    lastId = id;
    lastX = x;
    lastY = y;
    return lastCount;
}

void TapCounter::ended(int64_t id, double seconds) {
    // A repeated end is ignored, so the first end time stands.
    if (!hasLast || lastId != id || lastEnded) return;
    lastEnded = true;
    lastEndTime = seconds;
}

void TapCounter::cancelled(int64_t id) {
    if (hasLast && lastId == id) hasLast = false;
}
