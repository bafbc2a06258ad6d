// The player program: reads the command line, starts the application and reports on it.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CEmbeddedFile.h"
#include "app/CRunApp.h"
#include "base/Log.h"
#include "graphics/CRenderer.h"
#include "platform/AudioDevice.h"
#include "platform/ButtonAlert.h"
#include "platform/GameWindow.h"
#include "platform/PngWriter.h"
#include "player/CommandLine.h"
#include "player/InputScript.h"
#include "player/PlayerLoop.h"
#include "player/RuntimeIPhoneAppDelegate.h"
#include "sound/CSoundBank.h"

namespace {

constexpr int EXIT_BAD_FILE = 1;
constexpr int EXIT_BAD_COMMAND_LINE = 2;

// What was read from the application file, at -v.
void reportLoadedApplication(const RuntimeIPhoneAppDelegate& delegate) {
    const CRunApp& app = *delegate.runApp;
    LOG_DEBUG("Loaded %s: %llu bytes, %s text", delegate.appPath.c_str(),
              static_cast<unsigned long long>(app.file ? app.file->length() : 0),
              app.bUnicode ? "UTF-16" : "8-bit");
    if (delegate.window) {
        LOG_DEBUG("Window: %dx%d, GL ES %d", delegate.window->width(), delegate.window->height(),
                  delegate.window->glMajorVersion());
    }
    LOG_DEBUG("Game window %dx%d, %d frames (%d recorded), %d frames per second", app.gaCxWin,
              app.gaCyWin, app.gaNbFrames, app.frameMaxIndex, app.gaFrameRate);
    LOG_DEBUG("%zu global values, %zu global strings, %zu embedded files",
              app.globalValuesInit.size(), app.globalStringsInit.size(), app.embeddedFiles.size());
    if (app.soundBank) LOG_DEBUG("Sound handles: %d", app.soundBank->getHandleCount());
}

// Writes the last presented picture; false (logged) when it cannot.
bool saveScreenshot(CRenderer* renderer, const std::string& path) {
    if (!renderer) {
        LOG_ERROR("No picture to write to %s", path.c_str());
        return false;
    }
    renderer->makeCurrent();
    // The window's picture: the game's, scaled into its place with black bars around it.
    int w = 0, h = 0;
    std::vector<uint8_t> pixels = renderer->readPresentedPixels(w, h);
    std::string error;
    if (!writePngFile(path, w, h, pixels, error)) {
        LOG_ERROR("Screenshot: %s", error.c_str());
        return false;
    }
    LOG_DEBUG("Screenshot of %dx%d pixels written to %s", w, h, path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The player's own alerts are shown by a process of this program (see showButtonAlert).
    if (argc == 2 && argv[1] == kAlertProcessOption) return runAlertProcess();
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    CommandLineResult parsed = parseCommandLine(args);
    if (!parsed.commandLine) {
        std::fprintf(stderr, "player: %s\nTry 'player --help' for the options.\n",
                     parsed.error.c_str());
        return EXIT_BAD_COMMAND_LINE;
    }
    const CommandLine& commandLine = *parsed.commandLine;
    if (commandLine.help) {
        std::fputs(usageText().c_str(), stdout);
        return EXIT_SUCCESS;
    }
    if (commandLine.version) {
        std::printf("player %s\n", PLAYER_VERSION);
        return EXIT_SUCCESS;
    }
    plog::setLevel(commandLine.logLevel);

    // The script is checked before anything starts: a bad line is a bad command line.
    std::vector<ScriptEvent> scripted;
    if (!commandLine.input.empty()) {
        InputScriptResult script = loadInputScript(commandLine.input);
        if (!script.events) {
            std::fprintf(stderr, "player: %s\n", script.error.c_str());
            return EXIT_BAD_COMMAND_LINE;
        }
        scripted = std::move(*script.events);
    }

    bool headless =
        shouldRunHeadless(commandLine, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    // Made before the delegate and so gone after it: the audio output closes while the
    // delegate takes down the renderer and the window.
    AudioOutputClosing audioClosing;
    RuntimeIPhoneAppDelegate delegate(headless ? openOffscreenWindow : openDisplayWindow);
    if (!delegate.application(commandLine)) return EXIT_BAD_FILE;
    reportLoadedApplication(delegate);

    PlayerLoop loop(delegate, InputScript(std::move(scripted)),
                    {commandLine.ticks, commandLine.fast, !headless});
    const auto started = std::chrono::steady_clock::now();
    const PlayerLoop::End end = loop.run();
    const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - started;
    LOG_DEBUG("Stopped after %llu ticks in %.3f s: %s",
              static_cast<unsigned long long>(loop.ticks()), ran.count(),
              end == PlayerLoop::End::GameEnded   ? "the game ended"
              : end == PlayerLoop::End::TickLimit ? "tick limit"
              : end == PlayerLoop::End::Quit      ? "quit"
                                                  : "a frame could not be played");
    bool saved = commandLine.screenshot.empty() ||
                 saveScreenshot(delegate.renderer.get(), commandLine.screenshot);
    delegate.applicationWillTerminate();
    audioClosing = closeAudioOutput();  // the application's sounds and players are gone
    return saved && end != PlayerLoop::End::Failed ? EXIT_SUCCESS : EXIT_BAD_FILE;
}
