// Files the game reads and writes by name: relative names, the lookup of a file's bytes in the
// game's folders and the application file, write paths, and the decoding of text files.
#include <algorithm>
#include <fstream>
#include <iterator>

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

bool isRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<std::vector<uint8_t>> readWholeFile(const fs::path& path) {
    if (!isRegularFile(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

void logRefusedName(const std::string& name) {
    LOG_ERROR("Refused the file name %s: it leaves its folder", name.c_str());
}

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

std::string CRunApp::getPathForWriting(const std::string& name) const {
    const std::string relative = getRelativePath(name);
    const auto path = paths::confinedPath(folders.documents, relative);
    if (!path) {
        logRefusedName(relative);
        return {};
    }
    std::error_code ec;
    fs::create_directories(path->parent_path(), ec);
    if (ec) LOG_ERROR("Could not create the directory for writing: %s", relative.c_str());
    return path->string();
}

std::optional<std::vector<uint8_t>> CRunApp::loadResourceData(const std::string& name) {
    const std::string relative = getRelativePath(name);
    const bool confined = paths::confinedPath(folders.bundle, relative).has_value();
    if (confined) {
        std::vector<const fs::path*> roots = {&folders.documents, &folders.caches};
        if (expansion_available) roots.push_back(&folders.applicationSupport);
        roots.push_back(&folders.bundle);
        for (const fs::path* root : roots)
            if (auto bytes = readWholeFile(*paths::confinedPath(*root, relative))) return bytes;
    }
    if (auto bytes = readEmbeddedFile(relative)) return bytes;

    const auto assetsPath = pathInAssets(relative);
    if (assetsPath)
        if (auto bytes = readWholeFile(*assetsPath)) return bytes;
    if (!confined && !assetsPath)
        logRefusedName(relative);
    else
        LOG_ERROR("Could not open the file: %s", relative.c_str());
    return std::nullopt;
}

std::optional<fs::path> CRunApp::pathInAssets(const std::string& relative) const {
    // A name holding "assets" is read as a path, relative to the bundle or absolute, as long as
    // it lies inside the bundle's assets folder.
    if (relative.find("assets") == std::string::npos) return std::nullopt;
    auto path = relative.front() == '/'
                    ? std::optional<fs::path>(fs::path(relative).lexically_normal())
                    : paths::confinedPath(folders.bundle, relative);
    if (path && !paths::isInside(folders.bundle / "assets", *path)) return std::nullopt;
    return path;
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
    if (paths::confinedPath(folders.bundle, relative)) {
        for (const fs::path* root : {&folders.documents, &folders.caches, &folders.bundle})
            if (isRegularFile(*paths::confinedPath(*root, relative))) return true;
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
