#pragma once
// Confinement of the file names a game supplies, as text: a name is joined to its root folder
// only when it stays inside it. The file is then opened below the root with the kernel's
// confinement (base/ConfinedRoot.h), so that no link leads out either.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace paths {

// A relative name ("/"-separated) made plain: empty and "." parts dropped and each ".." taken
// with the part before it ("a/./b/../c" gives "a/c"); a leading "/" joins the name to the root
// like any other ("/x" gives "x"). Nothing for an empty name, a drive or network name ("C:x",
// "//server/x"), one holding a NUL or a backslash, one naming the root itself, or one whose ".."
// climbs above the root. Pure text: the file system is not consulted.
std::optional<std::string> confinedName(std::string_view name);

// root joined with confinedName(name); nothing when that is refused.
std::optional<std::filesystem::path> confinedPath(const std::filesystem::path& root,
                                                  std::string_view name);

// True when path, taken as text, lies inside folder (or is the folder itself).
bool isInside(const std::filesystem::path& folder, const std::filesystem::path& path);

}  // namespace paths
