#include "base/Paths.h"

#include <algorithm>
#include <vector>

namespace fs = std::filesystem;

namespace paths {

namespace {
bool isAbsoluteName(std::string_view name) {
    return name.front() == '/' || (name.size() >= 2 && name[1] == ':');
}
}  // namespace

std::optional<fs::path> confinedPath(const fs::path& root, std::string_view name) {
    if (name.empty() || isAbsoluteName(name)) return std::nullopt;
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        return std::nullopt;
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    if (parts.empty()) return std::nullopt;  // the root itself is no file
    fs::path out = root;
    for (std::string_view part : parts) out /= fs::path(std::string(part));
    return out;
}

bool isInside(const fs::path& folder, const fs::path& path) {
    fs::path f = folder.lexically_normal();
    if (!f.has_filename()) f = f.parent_path();  // "a/b/" is the folder "a/b"
    const fs::path p = path.lexically_normal();
    return std::mismatch(f.begin(), f.end(), p.begin(), p.end()).first == f.end();
}

}  // namespace paths
