#pragma once
// Confinement of the file names a game supplies: a name is joined to its root folder only when
// it stays inside it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace paths {

// root joined with a relative name ("/"-separated). Nothing for an empty name, an absolute one
// ("/x", "//server/x", "C:x"), one holding a NUL or a backslash, or one whose ".." climbs above
// root. Pure text: the file system is not consulted.
std::optional<std::filesystem::path> confinedPath(const std::filesystem::path& root,
                                                  std::string_view name);

// True when path, taken as text, lies inside folder (or is the folder itself).
bool isInside(const std::filesystem::path& folder, const std::filesystem::path& path);

}  // namespace paths
