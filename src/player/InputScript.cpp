/*
 * Reads a script of timed input events and hands them out tick by tick. The loader passes a file's
 * text to the parser, which goes line by line, stops at the first bad line and sorts the events by
 * tick. A line that carries typed text has its own path, since its string may hold blanks and '#';
 * other lines lose their comment, are split into words and are checked against a table of event
 * names. InputScript then walks the sorted list with a position that only moves forward, so ticks
 * have to be asked for in rising order.
 */
#include "player/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using Kind = ScriptEvent::Kind;

// The shape of an event's arguments, which decides how many there must be and how readArgs reads
// them.
enum class Args { None, Touch, Bits, Accel, Button };

struct EventName {
    const char* name;
    Kind kind;
    Args args;
};

// The event names that a line may use, apart from "text", which parseLine handles before it looks
// here.
constexpr EventName eventNames[] = {
    {"touch-began", Kind::TouchBegan, Args::Touch},
    {"touch-moved", Kind::TouchMoved, Args::Touch},
    {"touch-ended", Kind::TouchEnded, Args::Touch},
    {"touch-cancelled", Kind::TouchCancelled, Args::Touch},
    {"joystick", Kind::Joystick, Args::Bits},
    {"accel", Kind::Accel, Args::Accel},
    {"active", Kind::Active, Args::None},
    {"resign-active", Kind::ResignActive, Args::None},
    {"background", Kind::Background, Args::None},
    {"foreground", Kind::Foreground, Args::None},
    {"memory-warning", Kind::MemoryWarning, Args::None},
    {"quit", Kind::Quit, Args::None},
    {"answer", Kind::Answer, Args::Button},
};

// readArgs compares this count with the words given before it indexes them, so a new shape needs
// its count here as well as its case there.
constexpr size_t argCount(Args args) {
    switch (args) {
        case Args::Touch:
            return 3;
        case Args::Bits:
        case Args::Button:
            return 1;
        case Args::Accel:
            return 3;
        case Args::None:
            return 0;
    }
    return 0;
}

std::vector<std::string> splitWords(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Takes plain digits only, without a sign, and returns nothing when the value is outside low to
// high, both included. Neither bound may be negative.
std::optional<int64_t> parseInteger(const std::string& word, int64_t low, int64_t high) {
    const bool digits = !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
    if (!digits) return std::nullopt;
    errno = 0;
    const unsigned long long value = std::strtoull(word.c_str(), nullptr, 10);
    // Compared while still unsigned: 9223372036854775808 fits in 64 unsigned bits but is refused
    // here, before the cast could make it negative.
    if (errno == ERANGE || value > static_cast<unsigned long long>(high)) return std::nullopt;
    const auto result = static_cast<int64_t>(value);
    return result >= low ? std::optional<int64_t>(result) : std::nullopt;
}

std::optional<double> parseNumber(const std::string& word) {
    // strtod would read an empty word as 0 with end at the terminating zero, which looks like
    // success.
    if (word.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(word.c_str(), &end);
    // The whole word must be used up, so "1.5x" is refused. strtod also reads "inf" and "nan",
    // which isfinite turns away.
    if (*end != '\0' || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Reads the arguments of one event into it; a message when they are wrong.
std::string readArgs(const EventName& name, const std::vector<std::string>& args,
                     ScriptEvent& event) {
    if (args.size() != argCount(name.args))
        return std::string(name.name) + " takes " + std::to_string(argCount(name.args)) +
               " argument(s), not " + std::to_string(args.size());
    switch (name.args) {
        case Args::None:
            return {};
        case Args::Bits: {
            // 63 is the largest value of six bits.
            auto bits = parseInteger(args[0], 0, 63);
            if (!bits)
                return "joystick bits must be a whole number from 0 to 63, not \"" + args[0] + "\"";
            event.bits = static_cast<int>(*bits);
            return {};
        }
        case Args::Button: {
            auto button = parseInteger(args[0], 1, INT32_MAX);
            if (!button) return "the button must be a whole number from 1, not \"" + args[0] + "\"";
            event.button = static_cast<int>(*button);
            return {};
        }
        case Args::Touch: {
            auto id = parseInteger(args[0], 0, INT32_MAX);
            if (!id) return "touch id must be a whole number, not \"" + args[0] + "\"";
            event.touchId = *id;
            break;
        }
        case Args::Accel:
            break;
    }
    // A touch has its id in front of the coordinates. For "5 touch-began 7 10 20" args is 7, 10,
    // 20: the id becomes 7, args[1] goes to x and args[2] to y. An accel event starts at args[0]
    // and fills x, y and z.
    const size_t first = name.args == Args::Touch ? 1 : 0;
    double* targets[] = {&event.x, &event.y, &event.z};
    for (size_t i = first; i < args.size(); ++i) {
        auto value = parseNumber(args[i]);
        if (!value) return "\"" + args[i] + "\" is not a number";
        *targets[i - first] = *value;
    }
    return {};
}

// The text of a `text` line: the rest of the line after one space, with \n a new line and \\ a
// backslash. A message for any other escape.
std::string decodeText(std::string_view rest, std::string& out) {
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '\\') {
            out += rest[i];
            continue;
        }
        if (i + 1 < rest.size() && rest[i + 1] == 'n') {
            out += '\n';
        } else if (i + 1 < rest.size() && rest[i + 1] == '\\') {
            out += '\\';
        } else {
            // A single backslash at the end of the line lands here too. By then out may hold part
            // of the text; parseTextLine drops it along with its unfinished event.
            return "text takes the escapes \\n and \\\\ only";
        }
        // Steps over the second character of the escape; the loop's own step passes the first.
        ++i;
    }
    return {};
}

// Takes the next word off the front of the caller's view and leaves the blank after it in place,
// which textLineRest counts on. At the end of the line the word is empty: min turns npos into the
// size, as removing more than the view holds is undefined.
std::string_view nextWord(std::string_view& line) {
    const size_t start = std::min(line.find_first_not_of(" \t"), line.size());
    line.remove_prefix(start);
    const size_t end = std::min(line.find_first_of(" \t"), line.size());
    std::string_view word = line.substr(0, end);
    line.remove_prefix(end);
    return word;
}

// A `text` line keeps the whole rest of the line, '#' included: "<tick> text STRING". Nothing
// when the line is not one.
std::optional<std::string_view> textLineRest(std::string_view line, std::string_view& tickWord) {
    // line is this function's own copy, so when this is no text line parseLine still has the whole
    // of it for the ordinary path.
    tickWord = nextWord(line);
    // A '#' this early starts a comment, so "#5 text hi" is left to the ordinary path, which finds
    // it blank.
    if (tickWord.empty() || tickWord.find('#') != std::string_view::npos) return std::nullopt;
    if (nextWord(line) != "text") return std::nullopt;
    // Only one blank goes: "5 text  hi" keeps the second and types " hi". A bare "5 text" gives an
    // empty string.
    if (!line.empty()) line.remove_prefix(1);  // the one space after the event's name
    return line;
}

std::string parseTextLine(std::string_view tickWord, std::string_view rest,
                          std::optional<ScriptEvent>& event) {
    auto tick = parseInteger(std::string(tickWord), 0, INT64_MAX);
    if (!tick) return "the tick must be a whole number, not \"" + std::string(tickWord) + "\"";
    ScriptEvent parsed;
    parsed.tick = static_cast<uint64_t>(*tick);
    parsed.kind = Kind::Text;
    std::string problem = decodeText(rest, parsed.text);
    if (!problem.empty()) return problem;
    // Set only after everything was accepted, so a message comes with an empty event.
    event = std::move(parsed);
    return {};
}

// One line without its comment; nothing for a blank line, a message for a bad one.
std::string parseLine(std::string_view line, std::optional<ScriptEvent>& event) {
    std::string_view tickWord;
    if (const auto rest = textLineRest(line, tickWord))
        return parseTextLine(tickWord, *rest, event);
    const size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string> words = splitWords(line);
    // No message and no event: the caller skips the line.
    if (words.empty()) return {};
    if (words.size() < 2) return "expected \"<tick> <event> <args>\"";
    auto tick = parseInteger(words[0], 0, INT64_MAX);
    if (!tick) return "the tick must be a whole number, not \"" + words[0] + "\"";
    const EventName* name = nullptr;
    for (const EventName& candidate : eventNames)
        if (words[1] == candidate.name) name = &candidate;
    if (!name) return "unknown event \"" + words[1] + "\"";
    ScriptEvent parsed;
    parsed.tick = static_cast<uint64_t>(*tick);
    parsed.kind = name->kind;
    std::string problem = readArgs(*name, {words.begin() + 2, words.end()}, parsed);
    if (!problem.empty()) return problem;
    event = parsed;
    return {};
}

}  // namespace

InputScriptResult parseInputScript(std::string_view text) {
    std::vector<ScriptEvent> events;
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The loop ends when nothing is left, so a newline at the end of the text does not count
        // as one more line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        // Files with CRLF line ends leave a '\r' here, which a text line would otherwise type as
        // part of its string.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::optional<ScriptEvent> event;
        std::string problem = parseLine(line, event);
        if (!problem.empty())
            return {std::nullopt, "line " + std::to_string(lineNumber) + ": " + problem};
        // Blank and comment lines were counted above, so the numbers in messages match those of an
        // editor.
        if (!event) continue;
        event->line = lineNumber;
        events.push_back(*event);
    }
    // Lines may stand in any order of ticks. The sort is stable so that events of one tick keep
    // the order of the script: a touch-began and a touch-ended both at tick 5 must not change
    // places.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.tick < b.tick; });
    return {std::move(events), {}};
}

InputScriptResult loadInputScript(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, "cannot read " + path.string()};
    std::ostringstream text;
    text << in.rdbuf();
    InputScriptResult result = parseInputScript(text.str());
    if (!result.events) result.error = path.string() + ": " + result.error;
    return result;
}

// The events must already be in order of tick, as parseInputScript returns them; they are not
// sorted here.
InputScript::InputScript(std::vector<ScriptEvent> events) : events(std::move(events)) {}

// Returns each event once. Events of ticks that were passed over come with the next call: with
// events at 3, 5 and 5, asking for 4 gives the first and asking for 5 then gives the other two.
std::vector<ScriptEvent> InputScript::eventsForTick(uint64_t tick) {
    std::vector<ScriptEvent> due;
    while (next < events.size() && events[next].tick <= tick) due.push_back(events[next++]);
    return due;
}
