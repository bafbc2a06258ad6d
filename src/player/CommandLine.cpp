/*
 * Turns the argument list into a checked CommandLine, or into a message about the first thing
 * wrong with it. The parser splits each option into a name and a value, finds its row in a table
 * and runs the row's setter, which checks the value and stores it or fills in the error. Whether
 * an option takes a value is settled by the table before the setter runs, so setters of plain
 * flags get an empty string. The help text is written by hand apart from the table, so a new
 * option needs an entry in both.
 */
#include "player/CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <functional>

#include "platform/GameWindow.h"

namespace {

using Setter = std::function<bool(CommandLine&, const std::string&, std::string&)>;

// One row of the option table. The setter returns false with its last argument filled in when it
// refuses the value. An option with a single spelling has it in longName, even a short one such as
// "-q".
struct OptionSpec {
    const char* longName;
    const char* shortName;  // nullptr when the option has none
    bool takesValue;
    Setter set;
};

// The member pointer lets one function fill any of the text fields. An empty value is refused
// because an empty field is also what CommandLine holds when the option was not given.
bool setText(std::string CommandLine::*field, CommandLine& cl, const std::string& value,
             std::string& error, const char* name) {
    if (value.empty()) {
        error = std::string(name) + " needs a non-empty value";
        return false;
    }
    cl.*field = value;
    return true;
}

bool setTicks(CommandLine& cl, const std::string& value, std::string& error) {
    // Checked before converting because strtoull also accepts leading blanks and signs, and would
    // turn "-1" into a huge number. "0" passes.
    bool digitsOnly = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would be
    // taken for a new one. 18446744073709551616, one more than 64 bits hold, is refused this way.
    errno = 0;
    unsigned long long n = digitsOnly ? std::strtoull(value.c_str(), nullptr, 10) : 0;
    if (!digitsOnly || errno == ERANGE) {
        error = "--ticks needs a whole number of ticks, not \"" + value + "\"";
        return false;
    }
    cl.ticks = n;
    return true;
}

bool setScale(CommandLine& cl, const std::string& value, std::string& error) {
    // Two digits at most, so std::stoi cannot overflow and throw. The limit is on length, not
    // value: "007" is refused. Anything that fails here becomes 0, which is below the range and
    // gets the same message.
    const bool digitsOnly = !value.empty() && value.size() <= 2 &&
                            value.find_first_not_of("0123456789") == std::string::npos;
    const int n = digitsOnly ? std::stoi(value) : 0;
    if (n < 1 || n > kMaxWindowScale) {
        error = "--scale needs a whole number from 1 to " + std::to_string(kMaxWindowScale) +
                ", not \"" + value + "\"";
        return false;
    }
    cl.scale = n;
    return true;
}

bool setLogLevel(CommandLine& cl, plog::Level level, std::string& error) {
    // Info, the default, stands for no choice made yet. "-v -v" passes since the level is the
    // same; "-v -q" fails in either order.
    if (cl.logLevel != plog::Level::Info && cl.logLevel != level) {
        error = "-v and -q cannot be used together";
        return false;
    }
    cl.logLevel = level;
    return true;
}

const std::vector<OptionSpec>& optionTable() {
    // Built at the first call and unchanged after that, so the pointers findOption returns into it
    // stay valid. The flag setters return the value of their assignment, which is true, and so
    // report success.
    static const std::vector<OptionSpec> table = {
        {"--headless", nullptr, false,
         [](CommandLine& cl, const std::string&, std::string&) { return cl.headless = true; }},
        {"--ticks", nullptr, true, setTicks},
        {"--fast", nullptr, false,
         [](CommandLine& cl, const std::string&, std::string&) { return cl.fast = true; }},
        {"--screenshot", nullptr, true,
         [](CommandLine& cl, const std::string& v, std::string& e) {
             return setText(&CommandLine::screenshot, cl, v, e, "--screenshot");
         }},
        {"--input", nullptr, true,
         [](CommandLine& cl, const std::string& v, std::string& e) {
             return setText(&CommandLine::input, cl, v, e, "--input");
         }},
        {"--data-dir", nullptr, true,
         [](CommandLine& cl, const std::string& v, std::string& e) {
             return setText(&CommandLine::dataDir, cl, v, e, "--data-dir");
         }},
        {"--bundle-id", nullptr, true,
         [](CommandLine& cl, const std::string& v, std::string& e) {
             return setText(&CommandLine::bundleId, cl, v, e, "--bundle-id");
         }},
        {"--fullscreen", nullptr, false,
         [](CommandLine& cl, const std::string&, std::string&) { return cl.fullscreen = true; }},
        {"--scale", nullptr, true, setScale},
        {"--verbose", "-v", false,
         [](CommandLine& cl, const std::string&, std::string& e) {
             return setLogLevel(cl, plog::Level::Debug, e);
         }},
        {"-q", nullptr, false,
         [](CommandLine& cl, const std::string&, std::string& e) {
             return setLogLevel(cl, plog::Level::Error, e);
         }},
        {"--help", "-h", false,
         [](CommandLine& cl, const std::string&, std::string&) { return cl.help = true; }},
        {"--version", nullptr, false,
         [](CommandLine& cl, const std::string&, std::string&) { return cl.version = true; }},
    };
    return table;
}

const OptionSpec* findOption(const std::string& name) {
    for (const OptionSpec& spec : optionTable()) {
        // Only the whole name matches; a beginning such as "--full" is unknown.
        if (name == spec.longName || (spec.shortName && name == spec.shortName)) return &spec;
    }
    return nullptr;
}

CommandLineResult failure(std::string message) {
    return {std::nullopt, std::move(message)};
}

}  // namespace

// Stops at the first error and then returns no CommandLine at all. An option given twice keeps its
// last value, except that -v and -q exclude each other.
CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty argument count as GAME too, as does everything after "--", so a
        // file named "-x" can be given as "-- -x".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (!cl.game.empty())
                return failure("only one GAME may be given (\"" + cl.game + "\" and \"" + arg +
                               "\")");
            // An empty cl.game means that none was given yet, so storing an empty name would let a
            // second GAME through the test above.
            if (arg.empty()) return failure("GAME must not be empty");
            cl.game = arg;
            continue;
        }
        // Only the first "--" gets here; a second one is taken as GAME above.
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // "--name=value" is the same as "--name value".
        size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        // The split is at the first '=', so "--input=a=b" gives "--input" and "a=b". Without one,
        // equals is npos and the name is the whole argument. Short options are not split: "-q=1"
        // is looked up whole and is unknown.
        std::string name = arg.substr(0, equals);
        const OptionSpec* spec = findOption(name);
        if (!spec) return failure("unknown option " + name);
        std::string value;
        if (equals != std::string::npos) {
            if (!spec->takesValue) return failure(name + " takes no value");
            value = arg.substr(equals + 1);
        } else if (spec->takesValue) {
            if (i + 1 >= args.size()) return failure(name + " needs a value");
            // The next argument is taken whatever it looks like, and moving i past it keeps it
            // from being read as GAME or as an option. "--ticks --fast" therefore fails in
            // setTicks, on the value "--fast".
            value = args[++i];
        }
        std::string error;
        if (!spec->set(cl, value, error)) return failure(error);
    }
    return {cl, {}};
}

bool shouldRunHeadless(const CommandLine& commandLine, const char* display,
                       const char* waylandDisplay) {
    // A variable that is set but empty counts as no display, the same as a null pointer.
    bool hasDisplay = (display && *display) || (waylandDisplay && *waylandDisplay);
    return commandLine.headless || !hasDisplay;
}

std::string usageText() {
    return "usage: player [options] [GAME]\n"
           "  GAME                  an application file, or a folder holding \"Application.pxt\"\n"
           "                        (default: the bundle folder's Application.pxt, or the one in\n"
           "                        Application Support/<bundle id> when that folder exists)\n"
           "  --headless            no window (default when neither DISPLAY nor WAYLAND_DISPLAY is "
           "set)\n"
           "  --ticks N             stop after N ticks of the frame clock\n"
           "  --fast                run ticks back to back instead of at the game's frame rate\n"
           "  --screenshot FILE     write the last presented picture as PNG when the player stops\n"
           "  --input FILE          replay scripted input\n"
           "  --data-dir DIR        root of the game's writable folders\n"
           "  --bundle-id ID        the bundle identifier (default: the application file's name)\n"
           "  --fullscreen          start on the desktop's full screen (F11 or Alt+Enter toggles,\n"
           "                        Escape leaves it)\n"
           "  --scale N             open the window at N times the game's size (default: the\n"
           "                        largest whole number that fits 90% of the display; 1 "
           "headless)\n"
           "  -v, --verbose         more log lines (the log goes to stderr)\n"
           "  -q                    errors only\n"
           "  -h, --help            this text\n"
           "  --version             the player's version\n"
           "keyboard: arrows or W A S D steer, Z, Space or Left Ctrl fire 1, X or Left Shift fire "
           "2\n"
           "exit status: 0 the game ended or the tick limit was reached; 1 the file could not be\n"
           "opened or is not a valid application file, or it has no frame or a frame that cannot\n"
           "be played; 2 bad command line.\n";
}
