// Opens a window with a GL ES context as the player does, presents one cleared frame and
// exits: the floor under the player's start-up (bench/StartupBench.cpp times both).
//   bare_window [--headless]
// Without a display (neither DISPLAY nor WAYLAND_DISPLAY set) it is headless, as the player.
#include <GLES3/gl3.h>

#include <cstdlib>
#include <cstring>

#include "platform/GameWindow.h"

int main(int argc, char** argv) {
    bool headless = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
    constexpr int kWidth = 640, kHeight = 480;
    auto window = headless ? openOffscreenWindow("bare_window", kWidth, kHeight)
                           : openDisplayWindow("bare_window", kWidth, kHeight);
    if (!window) return EXIT_FAILURE;
    glViewport(0, 0, window->width(), window->height());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    window->present();
    return glGetError() == GL_NO_ERROR ? EXIT_SUCCESS : EXIT_FAILURE;
}
