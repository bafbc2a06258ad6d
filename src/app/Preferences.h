#pragma once
// The game's user defaults: integers, numbers and byte strings under text keys, kept in one file
// of the game's preferences folder. Changes stay in memory until save() (the owner decides how
// often, so that a burst of changes makes one write) or until the object goes. The file is
// replaced atomically and is readable by its owner only.
//
// File format, UTF-8 text, one value a line:
//   i <key> <decimal integer>
//   d <key> <number, as std::to_chars writes a double>
//   b <key> <bytes as lowercase hexadecimal digits>
// Keys are written with '%', blanks, control bytes and DEL as %XX. Lines starting with '#' and
// empty lines are ignored; malformed lines are skipped (logged once per file).

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/ConfinedRoot.h"

// The settings folder (the game's preferences folder), opened after making the missing folders
// along its path with mode 0700 and setting that mode on the folder itself.
paths::ConfinedRoot makeSettingsFolder(const std::filesystem::path& folder);
// The settings file opened for reading below its folder, made readable by its owner only (0600)
// on every open, so that a file another run left open to others is closed now. An invalid
// descriptor (errno set) when it cannot be opened.
paths::UniqueFd openSettingsFile(const std::filesystem::path& file);

class Preferences {
  public:
    using Value = std::variant<int64_t, double, std::vector<uint8_t>>;

    // Largest file read; a larger one is left untouched and never written over.
    static constexpr uintmax_t MAX_FILE_SIZE = 64u << 20;

    // Reads the file when it exists. An empty path keeps the values in memory only.
    explicit Preferences(std::filesystem::path file);
    // Writes unsaved changes.
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The integer under the key: a number truncated toward zero (saturating), 0 for bytes or
    // none.
    int64_t integerForKey(std::string_view key) const;
    // The number under the key; 0 for bytes or none.
    double doubleForKey(std::string_view key) const;
    // The bytes under the key; null when it holds none.
    const std::vector<uint8_t>* dataForKey(std::string_view key) const;
    void setInteger(std::string_view key, int64_t value);
    void setDouble(std::string_view key, double value);
    void setData(std::string_view key, std::vector<uint8_t> value);
    void removeObjectForKey(std::string_view key);
    // Every key, in byte order.
    std::vector<std::string> keys() const;

    bool hasUnsavedChanges() const { return unsaved; }
    // Writes the file when there are unsaved changes, creating the folder (owner only). False,
    // logged, when it cannot be written; the changes then stay unsaved.
    bool save();

    // The content as the file holds it, and reading such text into the content.
    std::string toText() const;
    void parse(std::string_view text);

    const std::filesystem::path& path() const { return file; }

  private:
    void changed() { unsaved = true; }

    std::filesystem::path file;
    std::map<std::string, Value, std::less<>> values;
    bool unsaved = false;
    bool writable = true;  // false when the existing file could not be read
};
