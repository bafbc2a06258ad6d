// The main of every test program: the tests run headless and without sound hardware unless
// the caller chose otherwise, and leaks inside system libraries are suppressed by name.
#include <gtest/gtest.h>

#include <cstdlib>

extern "C" const char* __lsan_default_options() {
    return "suppressions=" PLAYER_LSAN_SUPPRESSIONS;
}

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    // For the player processes that end-to-end tests start.
    setenv("LSAN_OPTIONS", __lsan_default_options(), 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
