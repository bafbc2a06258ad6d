#pragma once
// Scripted input: a text file of events, each replayed at the start of a given tick of the
// frame clock. One event a line, "<tick> <event> <args>", '#' starts a comment.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ScriptEvent {
    enum class Kind {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        Joystick,
        Accel,
        Active,
        ResignActive,
        Background,
        Foreground,
        MemoryWarning,
        Quit,
        Answer,
        Text
    };
    uint64_t tick = 0;
    Kind kind = Kind::Quit;
    int64_t touchId = 0;  // touches
    double x = 0, y = 0;  // touches (window pixels) and accel
    double z = 0;         // accel
    int bits = 0;         // joystick
    int button = 0;       // answer: the button pressed, from 1
    std::string text;     // text: the line's text, escapes decoded
    int line = 0;         // line number in the file, for messages
};

// The events of a script in file order (stable by tick), or what is wrong with it.
struct InputScriptResult {
    std::optional<std::vector<ScriptEvent>> events;
    std::string error;  // "line N: ..." when events is empty
};

InputScriptResult parseInputScript(std::string_view text);
// Reads and parses the file; a file that cannot be read is an error too.
InputScriptResult loadInputScript(const std::filesystem::path& path);

// Hands out a script's events tick by tick.
class InputScript {
  public:
    explicit InputScript(std::vector<ScriptEvent> events);
    // The events due at the start of that tick (ticks count from 1; tick 0 means before the
    // first one) not handed out yet, in tick and then file order.
    std::vector<ScriptEvent> eventsForTick(uint64_t tick);
    bool empty() const { return next >= events.size(); }

  private:
    std::vector<ScriptEvent> events;
    size_t next = 0;
};
