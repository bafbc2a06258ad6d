/*
 * Keeps INI files in memory as groups of key and value texts, with one shared object for each
 * writable path. getINIforFile answers the cached object or builds one, whose constructor loads
 * and parses the resource file. Reads and edits then work on the groups alone; an edit sets
 * hasUnsavedChanges, and saveIni turns the groups back into text and replaces the file atomically.
 * Edits therefore reach the file only through a save.
 */
#include "app/CIni.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "app/CRunApp.h"
#include "base/Log.h"
#include "base/TextCase.h"

namespace {

// Open files by writable path.
std::map<std::string, std::unique_ptr<CIni>>& cache() {
    static std::map<std::string, std::unique_ptr<CIni>> files;
    return files;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a == b || text::compareCaseInsensitive(a, b) == 0;
}

template <typename Items>
void removeMatchingKeys(Items& items, std::string_view key) {
    // Removes every match, as a parsed file can hold one key in several spellings of case.
    std::erase_if(items, [&](const auto& item) { return equalsIgnoringCase(item.first, key); });
}

std::string_view trimmed(std::string_view s) {
    const char* blanks = " \t";
    size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

// Length of the line break at text[i], 0 when there is none: LF, VT, FF, NEL, LS and PS.
size_t newlineLength(std::string_view text, size_t i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || c == '\v' || c == '\f') return 1;
    // In UTF-8 NEL is C2 85, and LS and PS are E2 80 A8 and E2 80 A9; the size tests keep a
    // sequence cut short at the end from being read past it.
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85)
        return 2;
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
        unsigned char d = static_cast<unsigned char>(text[i + 2]);
        if (d == 0xA8 || d == 0xA9) return 3;
    }
    return 0;
}

// The file services of the current application, looked up at every call.
class CurrentAppFiles : public IIniFileServices {
  public:
    std::optional<paths::ConfinedFile> writableFile(const std::string& name) override {
        CRunApp* app = application();
        return app ? app->writableFile(name) : std::nullopt;
    }
    bool resourceFileExists(const std::string& name) override {
        CRunApp* app = application();
        return app && app->resourceFileExists(name);
    }
    std::optional<std::vector<uint8_t>> loadResourceData(const std::string& name) override {
        CRunApp* app = application();
        return app ? app->loadResourceData(name) : std::nullopt;
    }
    std::optional<std::string> stringGuessingEncoding(std::span<const uint8_t> bytes) override {
        return CRunApp::stringGuessingEncoding(bytes);
    }

  private:
    static CRunApp* application() {
        CRunApp* app = CRunApp::getRunApp();
        if (!app) LOG_ERROR("INI files need an application");
        return app;
    }
};

// The text with each line break (and carriage return) as a space, so that a name or value
// written to the file stays on its one line; logged once.
std::string oneLine(std::string_view text) {
    std::string out;
    bool changed = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t nl = text[i] == '\r' ? 1 : newlineLength(text, i);
        if (nl == 0) {
            out += text[i];
            continue;
        }
        out += ' ';
        // The loop's ++i steps over the last byte, so a three-byte LS becomes a single space.
        i += nl - 1;
        changed = true;
    }
    static bool logged = false;
    if (changed && !logged) {
        logged = true;
        LOG_INFO("INI files keep each item on one line: line breaks are written as spaces");
    }
    return out;
}

}  // namespace

CIni* CIni::getINIforFile(const std::string& fileName, int16_t flags) {
    // Static because each CIni keeps a pointer to the services it was made with.
    static CurrentAppFiles files;
    return getINIforFile(fileName, flags, files);
}

CIni* CIni::getINIforFile(const std::string& fileName, int16_t flags, IIniFileServices& files) {
    // A file without a name keeps its values in memory; only its saves fail (saveIni says so).
    // Its key cannot be a path, which is never empty.
    if (fileName.empty()) {
        auto& unnamed = cache()[std::string()];
        if (!unnamed) unnamed = std::make_unique<CIni>(fileName, flags, files);
        return unnamed.get();
    }
    const auto file = files.writableFile(fileName);
    if (!file) return nullptr;  // the file services logged why
    // Keyed by the resolved path, so two names for one file share one object. The flags count only
    // when the object is created; a later call with other flags gets the existing one unchanged.
    auto& open = cache()[file->path().string()];
    if (!open) open = std::make_unique<CIni>(fileName, flags, files);
    return open.get();
}

void CIni::closeIni(CIni* ini) {
    if (!ini) return;
    ini->saveIni();
    // The cache owns the object, so this destroys it and ini must not be used afterwards.
    std::erase_if(cache(), [&](const auto& entry) { return entry.second.get() == ini; });
}

void CIni::saveAllOpenINIfiles() {
    for (auto& entry : cache()) entry.second->saveIni();
}

CIni::CIni(const std::string& fileName, int16_t flags, IIniFileServices& files)
    : currentFileName(fileName), iniFlags(flags), files(&files) {
    // The unnamed group takes the items that stand before the first header.
    groups.push_back(Group{});
    if (fileName.empty() || !files.resourceFileExists(fileName)) return;
    auto bytes = files.loadResourceData(fileName);
    if (!bytes || bytes->empty()) return;
    auto text = files.stringGuessingEncoding(*bytes);
    if (text) parse(*text);
}

// The pointer goes into the groups vector and is valid only until a group is added or removed.
CIni::Group* CIni::findGroup(std::string_view name) {
    for (auto& g : groups)
        if (equalsIgnoringCase(g.name, name)) return &g;
    return nullptr;
}

const CIni::Group* CIni::findGroup(std::string_view name) const {
    return const_cast<CIni*>(this)->findGroup(name);
}

// With CR dropped first, CRLF counts as one LF. A line is then an item, a group header, a comment
// or blank; anything else is logged and passed over.
void CIni::parse(std::string_view text) {
    std::string noCR;
    noCR.reserve(text.size());
    for (char c : text)
        if (c != '\r') noCR += c;
    Group* current = findGroup("");
    if (!current) current = &groups.emplace_back();
    size_t start = 0;
    // i runs one past the last byte, where a break is assumed, so a last line without one is still
    // read.
    for (size_t i = 0; i <= noCR.size(); ++i) {
        size_t nl = i < noCR.size() ? newlineLength(noCR, i) : 1;
        if (nl == 0) continue;
        std::string_view line = trimmed(std::string_view(noCR).substr(start, i - start));
        // Moves i to the break's last byte, so that start lands on the first byte of the next
        // line.
        i += nl - 1;
        start = i + 1;
        if (line.empty() || line.front() == ';') continue;
        // The first = splits the line: "a = b=c" gives key a and value b=c.
        size_t eq = line.find('=');
        if (eq != std::string_view::npos) {
            std::string key(trimmed(line.substr(0, eq)));
            std::string value(trimmed(line.substr(eq + 1)));
            // Keys are compared exactly here, so Name and name both stay in the group, and
            // getValueFromGroup answers the first.
            auto it = std::find_if(current->items.begin(), current->items.end(),
                                   [&](const auto& item) { return item.first == key; });
            if (it != current->items.end())
                it->second = std::move(value);
            else
                current->items.emplace_back(std::move(key), std::move(value));
        } else if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            std::string_view name = line.substr(1, line.size() - 2);
            // A header seen again, in whatever case, continues its earlier group.
            current = findGroup(name);
            // Adding may move the vector's groups; current is re-pointed right away.
            if (!current) current = &groups.emplace_back(Group{std::string(name), {}});
        } else {
            LOG_ERROR("Invalid INI data: '%s'", std::string(line).c_str());
        }
    }
}

std::string CIni::getValueFromGroup(std::string_view group, std::string_view key,
                                    std::string_view defaultValue) const {
    if (const Group* g = findGroup(group))
        for (const auto& item : g->items)
            if (equalsIgnoringCase(item.first, key)) return item.second;
    return std::string(defaultValue);
}

void CIni::writeValueToGroup(std::string_view group, std::string_view key, std::string_view value) {
    Group* g = findGroup(group);
    if (!g) g = &groups.emplace_back(Group{std::string(group), {}});
    for (const auto& item : g->items)
        if (equalsIgnoringCase(item.first, key) && item.second == value) return;
    // The item is removed and appended, so a changed key moves to the end of its group and takes
    // the spelling given here.
    removeMatchingKeys(g->items, key);
    g->items.emplace_back(std::string(key), std::string(value));
    hasUnsavedChanges = true;
}

void CIni::deleteItemFromGroup(std::string_view group, std::string_view key) {
    Group* g = findGroup(group);
    if (!g) return;
    removeMatchingKeys(g->items, key);
    hasUnsavedChanges = true;
}

void CIni::deleteGroup(std::string_view group) {
    std::erase_if(groups, [&](const Group& g) { return equalsIgnoringCase(g.name, group); });
    // Set even when no group matched.
    hasUnsavedChanges = true;
}

// Writes text that parse can read back: the unnamed group becomes "[]", whose empty name finds it
// again, and an item becomes a line such as "score = 10", whose blanks are trimmed.
std::string CIni::toText() const {
    std::string text;
    for (const auto& g : groups) {
        text += "\n[" + oneLine(g.name) + "]\n";
        for (const auto& [key, value] : g.items)
            text += oneLine(key) + " = " + oneLine(value) + "\n";
    }
    return text;
}

bool CIni::saveIni() {
    // Having nothing to save, or a file that is not writable, counts as success.
    if (!hasUnsavedChanges || !isWritable()) return true;
    if (currentFileName.empty()) {
        LOG_ERROR("INI file write error: the file has no name; its values are kept in memory only");
        return false;
    }
    const auto file = files->writableFile(currentFileName);
    // A missing path leaves error at 0, so the test below checks file as well.
    const int error = file ? file->root.writeAtomically(file->name, toText(), 0644) : 0;
    if (!file || error != 0) {
        LOG_ERROR("INI file write error: %s: %s", currentFileName.c_str(),
                  file ? std::strerror(error) : "the name leaves the Documents folder");
        return false;
    }
    // Reached only after a successful write; a failed save keeps the changes marked for the next
    // call.
    hasUnsavedChanges = false;
    return true;
}
