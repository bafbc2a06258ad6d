// The main of every test program: the tests run headless and without sound hardware unless
// the caller chose otherwise, and leaks inside system libraries are suppressed by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/Log.h"

extern "C" const char* __lsan_default_options() {
    return "suppressions=" PLAYER_LSAN_SUPPRESSIONS;
}

namespace {
// A test that logged a broken invariant of the player fails, whatever it checked itself.
class FaultListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { faultsBefore = plog::faultCount(); }
    void OnTestEnd(const testing::TestInfo&) override {
        EXPECT_EQ(plog::faultCount(), faultsBefore) << "the test logged an internal fault";
    }
    unsigned long faultsBefore = 0;
};
}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    // For the player processes that end-to-end tests start, whose output the tests read: the
    // list of suppressed leaks would land in it.
    const char* given = std::getenv("LSAN_OPTIONS");
    const std::string options =
        std::string(given && *given ? given : __lsan_default_options()) + ":print_suppressions=0";
    setenv("LSAN_OPTIONS", options.c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    // Before the printer, so that the test is reported with its fault.
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(new FaultListener);
    if (printer) listeners.Append(printer);
    return RUN_ALL_TESTS();
}
