/*
 * Resolves names as plain text: confinedName keeps a stack of parts, confinedPath joins the result
 * to a root, and isInside compares two normalized paths.
 */
#include "base/Paths.h"

#include <algorithm>
#include <vector>

namespace fs = std::filesystem;

namespace paths {

namespace {
// A name with a drive ("C:x") or a network name ("//server/x"): no root can hold it.
bool isForeignName(std::string_view name) {
    return name.starts_with("//") || (name.size() >= 2 && name[1] == ':');
}
}  // namespace

std::optional<std::string> confinedName(std::string_view name) {
    // Tested before the split, which would drop the empty parts of "//server/x" and leave
    // "server/x".
    if (name.empty() || isForeignName(name)) return std::nullopt;
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        return std::nullopt;
    std::vector<std::string_view> parts;
    size_t start = 0;
    // A name ending in "/" gives one last empty part at start == size, which is dropped.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") {
            // Tested at each step, so "a/../../b" is refused although a name follows the climb.
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    if (parts.empty()) return std::nullopt;  // the root itself is no file
    std::string out;
    for (std::string_view part : parts) {
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

std::optional<fs::path> confinedPath(const fs::path& root, std::string_view name) {
    auto confined = confinedName(name);
    if (!confined) return std::nullopt;
    // The confined name never starts with "/"; an absolute right side would replace the root.
    return root / *confined;
}

bool isInside(const fs::path& folder, const fs::path& path) {
    fs::path f = folder.lexically_normal();
    if (!f.has_filename()) f = f.parent_path();  // "a/b/" is the folder "a/b"
    const fs::path p = path.lexically_normal();
    // Whole components are compared, so "a/bc" is not inside "a/b".
    return std::mismatch(f.begin(), f.end(), p.begin(), p.end()).first == f.end();
}

}  // namespace paths
