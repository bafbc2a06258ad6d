#pragma once
// The game's folders on Linux: <data-dir>/Documents, <data-dir>/Caches,
// <data-dir>/Application Support/<bundle id>, the preferences folder
// $XDG_CONFIG_HOME/<bundle id>, and the bundle folder (where the application file and the
// player's resources live).

#include <filesystem>
#include <string>

struct AppFolders {
    std::filesystem::path documents;
    std::filesystem::path caches;
    std::filesystem::path applicationSupport;  // already ends with the bundle identifier
    std::filesystem::path preferences;         // the game's settings files; ends with the bundle id
    std::filesystem::path bundle;              // folder of the bundled application file
    std::filesystem::path resources;           // the player's own resources (shaders, images)
};

// Folders under dataDir; an empty dataDir means $XDG_DATA_HOME/<bundleId> (or
// ~/.local/share/<bundleId>). Preferences always live under $XDG_CONFIG_HOME/<bundleId> (or
// ~/.config/<bundleId>). Nothing is created here.
AppFolders makeAppFolders(const std::filesystem::path& dataDir, const std::string& bundleId,
                          const std::filesystem::path& bundleDir);

// The folder holding the running executable (the bundle folder of an installed game);
// the current folder when it cannot be found.
std::filesystem::path executableFolder();

// The folder holding the player's resources: beside the executable when installed there,
// otherwise the source tree's resources folder.
std::filesystem::path findResourcesFolder();
