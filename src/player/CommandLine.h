#pragma once
// The player's command line: what the user asked for, checked, before anything is opened.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Log.h"

struct CommandLine {
    std::string game;               // file or folder; empty: the default location
    bool headless = false;          // --headless given
    std::optional<uint64_t> ticks;  // --ticks N
    bool fast = false;
    std::string screenshot;    // --screenshot FILE
    std::string input;         // --input FILE
    std::string dataDir;       // --data-dir DIR
    std::string bundleId;      // --bundle-id ID; empty: from the application file name
    bool fullscreen = false;   // --fullscreen
    std::optional<int> scale;  // --scale N; none: the largest that fits the display
    plog::Level logLevel = plog::Level::Info;
    bool help = false;
    bool version = false;
};

// Either the parsed command line or a message saying what is wrong with it.
struct CommandLineResult {
    std::optional<CommandLine> commandLine;
    std::string error;
};

// Parses the arguments that follow the program name.
CommandLineResult parseCommandLine(const std::vector<std::string>& args);

// Whether to run without a window: asked for, or no display server to show one on.
bool shouldRunHeadless(const CommandLine& commandLine, const char* display,
                       const char* waylandDisplay);

// The text printed by --help.
std::string usageText();
