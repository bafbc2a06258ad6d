#pragma once
// One INI file of the game held in memory: groups of key-value items, matched without regard to
// case, read when first opened and written back as UTF-8 under the game's Documents folder.
// Open files are cached by their writable path so every user of a name shares one CIni.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ConfinedRoot.h"

// The application's file services an INI file relies on.
class IIniFileServices {
  public:
    virtual ~IIniFileServices() = default;
    // Where the game's name is written, below Documents, with its folders created; nothing when
    // the name would leave Documents.
    virtual std::optional<paths::ConfinedFile> writableFile(const std::string& name) = 0;
    virtual bool resourceFileExists(const std::string& name) = 0;
    // The bytes of a file the game reads by name; nothing when it is not found.
    virtual std::optional<std::vector<uint8_t>> loadResourceData(const std::string& name) = 0;
    // The text of the bytes (carriage returns removed); nothing when no encoding fits.
    virtual std::optional<std::string> stringGuessingEncoding(std::span<const uint8_t> bytes) = 0;
};

class CIni {
  public:
    static constexpr int16_t readOnlyFlag = 0x40;

    // The cached INI file of that name, or a new one read from the file and cached, through the
    // current application's files. The flags of an already open file are kept. Null (logged)
    // when the name leaves Documents.
    static CIni* getINIforFile(const std::string& fileName, int16_t flags);
    // The same through the given file services.
    static CIni* getINIforFile(const std::string& fileName, int16_t flags, IIniFileServices& files);
    // Saves the file and removes it from the cache; ini is invalid afterwards.
    static void closeIni(CIni* ini);
    static void saveAllOpenINIfiles();

    CIni(const std::string& fileName, int16_t flags, IIniFileServices& files);
    CIni(const CIni&) = delete;
    CIni& operator=(const CIni&) = delete;

    bool isWritable() const { return (iniFlags & readOnlyFlag) == 0; }
    // The item's value, or the default (empty when none is given).
    std::string getValueFromGroup(std::string_view group, std::string_view key,
                                  std::string_view defaultValue = {}) const;
    void writeValueToGroup(std::string_view group, std::string_view key, std::string_view value);
    void deleteItemFromGroup(std::string_view group, std::string_view key);
    void deleteGroup(std::string_view group);
    // Writes the file when it has unsaved changes and is writable. False when the write failed
    // (the changes stay marked unsaved so the next save tries again).
    bool saveIni();

    // The content as written to the file.
    std::string toText() const;
    // Reads INI text into the content; malformed lines are logged and skipped.
    void parse(std::string_view text);

    const std::string& fileName() const { return currentFileName; }
    bool unsavedChanges() const { return hasUnsavedChanges; }

  private:
    using Items = std::vector<std::pair<std::string, std::string>>;
    struct Group {
        std::string name;
        Items items;
    };

    Group* findGroup(std::string_view name);
    const Group* findGroup(std::string_view name) const;

    std::vector<Group> groups;  // in creation order; the empty-named group comes first
    std::string currentFileName;
    int16_t iniFlags = 0;
    bool hasUnsavedChanges = false;
    IIniFileServices* files;  // not owned; outlives the cache
};
