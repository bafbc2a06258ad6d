/*
 * Keeps typed settings by key in memory and stores them as a text file, one line per entry: a type
 * letter, the escaped key and the value. The constructor loads the file through parse(); save()
 * writes the toText() form back atomically, and the destructor calls it a last time. A file that
 * exists but cannot be read blocks saving, so its contents are not replaced by a partial set.
 */
#include "app/Preferences.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/Log.h"
#include "base/Saturating.h"

namespace fs = std::filesystem;

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Space and line breaks separate the parts of the file and '%' starts an escape, so none may stand
// bare in a key: "high score" is stored as "high%20score". Bytes from 0x80 up pass unchanged,
// which leaves UTF-8 text readable.
bool escaped(unsigned char c) {
    return c <= 0x20 || c == '%' || c == 0x7F;
}

std::string encodeKey(std::string_view key) {
    std::string out;
    for (const char ch : key) {
        const auto c = static_cast<unsigned char>(ch);
        if (!escaped(c)) {
            out += ch;
            continue;
        }
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two hexadecimal digits at text[i]; -1 when they are not.
int hexByte(std::string_view text, size_t i) {
    // The second digit must also lie inside the text, so a key cut off after "%4" is refused.
    if (i + 1 >= text.size()) return -1;
    const int high = hexValue(text[i]), low = hexValue(text[i + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

std::optional<std::string> decodeKey(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        const int byte = hexByte(text, i + 1);
        if (byte < 0) return std::nullopt;
        out += static_cast<char>(byte);
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    return out;
}

// An empty text gives an empty vector, not a failure, so data of no bytes survives being saved and
// loaded.
std::optional<std::vector<uint8_t>> decodeHex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int byte = hexByte(text, i);
        if (byte < 0) return std::nullopt;
        out.push_back(static_cast<uint8_t>(byte));
    }
    return out;
}

template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number n{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, n);
    // The number must fill the whole text: "12x" is refused, as is a value out of the type's
    // range.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return n;
}

std::optional<Preferences::Value> parseValue(char type, std::string_view text) {
    switch (type) {
        case 'i':
            if (auto n = parseNumber<int64_t>(text)) return Preferences::Value(*n);
            return std::nullopt;
        case 'd':
            if (auto x = parseNumber<double>(text)) return Preferences::Value(*x);
            return std::nullopt;
        case 'b':
            if (auto bytes = decodeHex(text)) return Preferences::Value(std::move(*bytes));
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// For a double, to_chars writes the shortest text that reads back as the same value, and it
// ignores the locale, so the decimal point is the one from_chars expects.
template <typename Number>
std::string numberText(Number n) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    return std::string(buffer, result.ptr);
}

}  // namespace

paths::ConfinedRoot makeSettingsFolder(const fs::path& folder) {
    paths::ConfinedRoot root = paths::ConfinedRoot::create(folder, 0700);
    if (root.valid()) ::chmod(folder.c_str(), 0700);  // the files' own 0600 still holds if not
    return root;
}

paths::UniqueFd openSettingsFile(const fs::path& file) {
    // O_NONBLOCK: a FIFO at the name opens at once (and is then refused) instead of waiting.
    paths::UniqueFd in = paths::ConfinedRoot::open(file.parent_path())
                             .openBeneath(file.filename().string(), O_RDONLY | O_NONBLOCK);
    struct stat st {};
    // Changes the mode through the open descriptor, so it applies to the very file that is read
    // next. A failure is logged and the descriptor is still returned.
    if (in && ::fstat(in.get(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0777) != 0600 &&
        ::fchmod(in.get(), 0600) != 0)
        LOG_ERROR("%s: cannot be made readable by its owner only", file.c_str());
    return in;
}

Preferences::Preferences(fs::path path) : file(std::move(path)) {
    // An empty path means settings held in memory only; save() treats it the same way.
    if (file.empty()) return;
    const paths::UniqueFd in = openSettingsFile(file);
    // No file yet is the normal first start: the settings begin empty, and saving is not blocked.
    if (!in && errno == ENOENT) return;
    const auto bytes = in ? paths::readAll(in.get(), MAX_FILE_SIZE) : std::nullopt;
    if (!bytes) {
        LOG_ERROR("%s: cannot be read (over %ju bytes or unreadable); it is left as it is",
                  file.c_str(), MAX_FILE_SIZE);
        // Makes save() refuse, since writing now would replace settings that were not loaded.
        writable = false;
        return;
    }
    parse(std::string(bytes->begin(), bytes->end()));
}

Preferences::~Preferences() {
    // The result is dropped, as nobody is left to retry; save() has logged any failure.
    save();
}

// A missing key and a data value both answer 0. A stored double is converted with saturation,
// because a plain cast of a value outside the int64 range is undefined.
int64_t Preferences::integerForKey(std::string_view key) const {
    const auto it = values.find(key);
    if (it == values.end()) return 0;
    if (const auto* n = std::get_if<int64_t>(&it->second)) return *n;
    if (const auto* x = std::get_if<double>(&it->second)) return saturating::toInt64(*x);
    return 0;
}

double Preferences::doubleForKey(std::string_view key) const {
    const auto it = values.find(key);
    if (it == values.end()) return 0;
    // Integers beyond 2^53 in size may be rounded here, as a double cannot hold them all exactly.
    if (const auto* n = std::get_if<int64_t>(&it->second)) return double(*n);
    if (const auto* x = std::get_if<double>(&it->second)) return *x;
    return 0;
}

// Null for a missing key and for a number. The pointer leads into the stored value, so it must not
// be used after the key is set again or removed.
const std::vector<uint8_t>* Preferences::dataForKey(std::string_view key) const {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<std::vector<uint8_t>>(&it->second);
}

void Preferences::setInteger(std::string_view key, int64_t value) {
    // Replaces whatever the key held, even a value of another type.
    values.insert_or_assign(std::string(key), Value(value));
    changed();
}

void Preferences::setDouble(std::string_view key, double value) {
    values.insert_or_assign(std::string(key), Value(value));
    changed();
}

void Preferences::setData(std::string_view key, std::vector<uint8_t> value) {
    values.insert_or_assign(std::string(key), Value(std::move(value)));
    changed();
}

void Preferences::removeObjectForKey(std::string_view key) {
    const auto it = values.find(key);
    // Removing an absent key is not a change and so causes no write.
    if (it == values.end()) return;
    values.erase(it);
    changed();
}

// The keys are copies, so a caller can remove entries while going through the list.
std::vector<std::string> Preferences::keys() const {
    std::vector<std::string> out;
    out.reserve(values.size());
    for (const auto& entry : values) out.push_back(entry.first);
    return out;
}

bool Preferences::save() {
    // With nothing changed since the last successful save, the file is not touched.
    if (!unsaved) return true;
    if (file.empty()) {  // kept in memory only
        unsaved = false;
        return true;
    }
    if (!writable) {
        LOG_ERROR("%s: not written over, as it could not be read", file.c_str());
        return false;
    }
    const int error = makeSettingsFolder(file.parent_path())
                          .writeAtomically(file.filename().string(), toText(), 0600);
    if (error != 0) {
        LOG_ERROR("%s: cannot be written: %s", file.c_str(), std::strerror(error));
        return false;
    }
    // Cleared only after the write succeeded; the failing paths above leave it set, so a later
    // call tries again.
    unsaved = false;
    return true;
}

// The integer 5 under "high score" becomes "i high%20score 5", and the bytes 0x0A 0xFF become the
// value "0aff". parse() reads this format, so the two must change together.
std::string Preferences::toText() const {
    std::string out = "# user defaults\n";
    for (const auto& [key, value] : values) {
        if (const auto* n = std::get_if<int64_t>(&value)) {
            out += "i " + encodeKey(key) + ' ' + numberText(*n) + '\n';
        } else if (const auto* x = std::get_if<double>(&value)) {
            out += "d " + encodeKey(key) + ' ' + numberText(*x) + '\n';
        } else if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&value)) {
            out += "b " + encodeKey(key) + ' ';
            // Room for two digits per byte and the line break.
            out.reserve(out.size() + bytes->size() * 2 + 1);
            for (const uint8_t b : *bytes) {
                out += kHex[b >> 4];
                out += kHex[b & 0xF];
            }
            out += '\n';
        }
    }
    return out;
}

// Adds the entries of the text to the values. A malformed line is counted and skipped without
// stopping the rest, and one message at the end reports the count and the first such line.
void Preferences::parse(std::string_view text) {
    size_t bad = 0, firstBad = 0, lineNumber = 0;
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // The last line may lack its line break; then all that is left is consumed, which ends the
        // loop.
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        // The key starts at index 2, after the type letter and a space. In "i high%20score 5" the
        // next space is at 14, so the key is the 12 characters from 2 and the value starts at 15.
        const size_t keyEnd = line.size() > 2 ? line.find(' ', 2) : std::string_view::npos;
        std::optional<std::string> key;
        std::optional<Value> value;
        if (line.size() > 2 && line[1] == ' ' && keyEnd != std::string_view::npos) {
            key = decodeKey(line.substr(2, keyEnd - 2));
            value = parseValue(line[0], line.substr(keyEnd + 1));
        }
        if (!key || !value) {
            if (bad++ == 0) firstBad = lineNumber;
            continue;
        }
        // When a key occurs twice, the later line wins.
        values.insert_or_assign(std::move(*key), std::move(*value));
    }
    if (bad > 0)
        LOG_ERROR("%s: %zu malformed lines skipped, the first at line %zu", file.c_str(), bad,
                  firstBad);
}
