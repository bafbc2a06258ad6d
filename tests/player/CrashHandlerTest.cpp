#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>

#include "player/CrashHandler.h"

namespace {

// Ends the process the way an exception that nothing handles does.
[[noreturn]] void terminateWhileHandling() {
    try {
        throw std::runtime_error("boom in the game loop");
    } catch (...) {
        std::terminate();
    }
}

TEST(CrashHandlerDeathTest, UncaughtExceptionIsLoggedWithItsStack) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            installUncaughtExceptionHandler();
            terminateWhileHandling();
        },
        "CRASH: .*boom in the game loop(.|\n)*Stack Trace: ");
}

}  // namespace
