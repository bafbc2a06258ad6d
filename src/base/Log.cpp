/*
 * Filters printf-style lines by one process-wide level and writes those that pass to stderr,
 * counting errors and faults in atomics as it goes.
 */
#include "base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace plog {

namespace {
// Lines may be written from helper threads (the audio output opens on one).
std::atomic<Level> gLevel = Level::Info;
std::atomic<unsigned long> gErrors = 0;
std::atomic<unsigned long> gFaults = 0;
}  // namespace

void setLevel(Level level) {
    gLevel = level;
}
Level level() {
    return gLevel;
}
unsigned long errorCount() {
    return gErrors;
}
void noteFault() {
    ++gFaults;
}
unsigned long faultCount() {
    return gFaults;
}

void write(Level lvl, const char* fmt, ...) {
    if (lvl == Level::Error) ++gErrors;
    // Larger values mean more detail: at Info (1) a Debug line (2) stops here, while Error (0)
    // passes at each level.
    if (static_cast<int>(lvl) > static_cast<int>(gLevel.load())) return;
    char buffer[2048];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    std::fprintf(stderr, "player: %s\n", buffer);
}

}  // namespace plog
