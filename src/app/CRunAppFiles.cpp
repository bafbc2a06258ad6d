// Files the game reads and writes by name: relative names, the lookup of a file's bytes in the
// game's folders and the application file, write paths, and the decoding of text files.
#include <algorithm>
#include <cerrno>

#include "app/CRunApp.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/TextCase.h"
#include "base/TextEncoding.h"

namespace fs = std::filesystem;

namespace {

std::string utf8(const std::u16string& units) {
    return text::fromUtf16({reinterpret_cast<const uint16_t*>(units.data()), units.size()});
}

void logRefusedName(const std::string& name) {
    LOG_ERROR("Refused the file name %s: it leaves its folder", name.c_str());
}

// The bytes of the file at name below folder, or nothing; a link that leads out of the folder is
// refused as a name that leaves it is.
std::optional<std::vector<uint8_t>> readBelow(const fs::path& folder, const std::string& name) {
    auto bytes = paths::ConfinedRoot::open(folder).readFile(name);
    if (!bytes && errno == EXDEV) logRefusedName(name);
    return bytes;
}

// Folders the game writes are made as any program's (mode 0777 less the umask).
constexpr mode_t FOLDER_MODE = 0777;

// Windows-1252 leaves five bytes unassigned; text holding one of them is not Windows-1252.
bool fitsWindows1252(std::span<const uint8_t> bytes) {
    return std::none_of(bytes.begin(), bytes.end(), [](uint8_t b) {
        return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
    });
}

}  // namespace

std::string CRunApp::getRelativePath(const std::string& name) const {
    std::string r = name;
    std::replace(r.begin(), r.end(), '\\', '/');
    const std::u16string r16 = text::toUtf16(r);
    const bool absolute = r16.size() >= 2 && (r16[1] == u':' || (r16[0] == u'/' && r16[1] == u'/'));
    if (!absolute) return r;

    const std::u16string u16 = text::toUtf16(text::upperCase(r));
    for (const std::string* folder : {&appEditorPathname, &appTargetPathname}) {
        if (folder->empty()) continue;  // an absent folder matches nothing
        const std::u16string f16 = text::toUtf16(*folder);
        if (u16.compare(0, f16.size(), f16) == 0 && r16.size() > f16.size())
            return utf8(r16.substr(f16.size() + 1));
    }
    const size_t slash = r.rfind('/');
    return slash == std::string::npos ? r : r.substr(slash + 1);
}

std::string CRunApp::getParent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

std::optional<paths::ConfinedFile> CRunApp::writableFile(const std::string& name) const {
    const std::string relative = getRelativePath(name);
    auto confined = paths::confinedName(relative);
    if (!confined) {
        logRefusedName(relative);
        return std::nullopt;
    }
    paths::ConfinedFile file{paths::ConfinedRoot::create(folders.documents, FOLDER_MODE),
                             std::move(*confined)};
    const size_t slash = file.name.rfind('/');
    const std::string_view folder = slash == std::string::npos
                                        ? std::string_view()
                                        : std::string_view(file.name).substr(0, slash);
    if (!file.root.makeFolders(folder, FOLDER_MODE))
        LOG_ERROR("Could not create the directory for writing: %s", relative.c_str());
    return file;
}

std::string CRunApp::getPathForWriting(const std::string& name) const {
    const auto file = writableFile(name);
    return file ? file->path().string() : std::string();
}

std::optional<std::vector<uint8_t>> CRunApp::loadResourceData(const std::string& name) {
    const std::string relative = getRelativePath(name);
    const auto confined = paths::confinedName(relative);
    if (confined) {
        std::vector<const fs::path*> roots = {&folders.documents, &folders.caches};
        if (expansion_available) roots.push_back(&folders.applicationSupport);
        roots.push_back(&folders.bundle);
        for (const fs::path* root : roots)
            if (auto bytes = readBelow(*root, *confined)) return bytes;
    }
    if (auto bytes = readEmbeddedFile(relative)) return bytes;

    const auto inAssets = nameInAssets(relative);
    if (inAssets)
        if (auto bytes = readBelow(folders.bundle / "assets", *inAssets)) return bytes;
    if (!confined && !inAssets)
        logRefusedName(relative);
    else
        LOG_ERROR("Could not open the file: %s", relative.c_str());
    return std::nullopt;
}

std::optional<std::string> CRunApp::nameInAssets(const std::string& relative) const {
    // A name holding "assets" is read as a path, relative to the bundle or absolute, as long as
    // it lies inside the bundle's assets folder.
    if (relative.find("assets") == std::string::npos) return std::nullopt;
    auto path = relative.front() == '/'
                    ? std::optional<fs::path>(fs::path(relative).lexically_normal())
                    : paths::confinedPath(folders.bundle, relative);
    const fs::path assets = (folders.bundle / "assets").lexically_normal();
    if (!path || !paths::isInside(assets, *path)) return std::nullopt;
    return path->lexically_normal().lexically_relative(assets).generic_string();
}

std::optional<std::vector<uint8_t>> CRunApp::readEmbeddedFile(const std::string& relative) {
    for (const auto& embedded : embeddedFiles) {
        // An empty name is found in no name.
        const bool match =
            embedded->path == relative ||
            (!relative.empty() && embedded->path.find(relative) != std::string::npos);
        if (!match) continue;
        if (auto view = embedded->open()) return std::vector<uint8_t>(view->begin(), view->end());
        return std::nullopt;
    }
    return std::nullopt;
}

bool CRunApp::resourceFileExists(const std::string& name) const {
    const std::string relative = getRelativePath(name);
    if (const auto confined = paths::confinedName(relative)) {
        for (const fs::path* root : {&folders.documents, &folders.caches, &folders.bundle})
            if (paths::ConfinedRoot::open(*root).isRegularFile(*confined)) return true;
    } else {
        logRefusedName(relative);
    }
    return std::any_of(embeddedFiles.begin(), embeddedFiles.end(),
                       [&](const auto& embedded) { return embedded->path == relative; });
}

std::string CRunApp::stringGuessingEncoding(std::span<const uint8_t> bytes) {
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string out;
    // ASCII text is valid UTF-8, so ASCII, which comes after Windows-1252, never decides.
    if (text::isValidUtf8(raw)) {
        out = raw;
    } else if (fitsWindows1252(bytes)) {
        out = text::fromWindows1252(bytes);
    } else {
        for (const char* codePage :
             {"windows-1253", "windows-1254", "windows-1250", "windows-1251"}) {
            if (auto decoded = text::fromCodePage(codePage, bytes)) {
                out = std::move(*decoded);
                break;
            }
        }
    }
    out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
    return out;
}
