#pragma once
// The application file's extension list (chunk 0x2234) and the factory of extension run objects
// by name.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "extensions/CRunExtension.h"

class CRunApp;
class CFile;

// One row of the table of built-in extension classes: the name an application file lists and
// the maker of a new run object of that class (none while the class is not available).
struct ExtensionClass {
    const char* name;
    std::unique_ptr<CRunExtension> (*create)();
};

// The built-in extension classes, matched by name without regard to case.
std::span<const ExtensionClass> builtInExtensions();

// The row whose name equals the given name without regard to case, or null.
const ExtensionClass* findExtensionClass(std::span<const ExtensionClass> classes,
                                         std::string_view name);

// One record of the extension list: the handle and the name under which the game uses it.
class CExtLoad {
  public:
    // Reads one list record at the reader's position and leaves the reader after it. False (with
    // a log line) when the record's size or strings do not fit.
    [[nodiscard]] bool loadInfo(CFile& file);
    // A new run object of the class named by `name`, or null when no class has that name.
    std::unique_ptr<CRunExtension> loadRunObject(
        std::span<const ExtensionClass> classes = builtInExtensions()) const;

    int16_t handle = 0;
    std::string name;     // cut at its first "."
    std::string subType;  // kept, used by nothing
};

class CExtLoader {
  public:
    explicit CExtLoader(CRunApp* app) : runApp(app), classes(builtInExtensions()) {}
    // A table that matches names against the given classes instead of the built-in ones.
    CExtLoader(CRunApp* app, std::span<const ExtensionClass> extensionClasses)
        : runApp(app), classes(extensionClasses) {}

    // Reads the extension list (chunk 0x2234's data) at the application file's position.
    [[nodiscard]] bool loadList();
    // The same from another reader at its position.
    [[nodiscard]] bool loadList(CFile& file);

    // A new run object for an object type (32 + handle), or null when no known class sits at
    // that handle.
    std::unique_ptr<CRunExtension> loadRunObject(int type) const;
    // The condition count of the extension of an object type; 0 when there is none.
    int getNumberOfConditions(int type) const;

    // By handle: the kept record (null when the handle has none) and its condition count.
    std::vector<std::unique_ptr<CExtLoad>> extensions;
    std::vector<int16_t> numOfConditions;
    int32_t extMaxHandles = 0;

    // Object types reach 127 in the event engine's tables, so handles stop at 95.
    static constexpr int kMaxHandle = 95;

  private:
    CRunApp* runApp;
    std::span<const ExtensionClass> classes;
};
