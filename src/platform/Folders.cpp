/*
 * Works out where the game keeps its files from the environment, the home folder and the
 * executable's place, by building paths alone, so a returned folder need not exist yet.
 */
#include "platform/Folders.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// $<variable>/<bundleId>, or ~/<fallback>/<bundleId> when the variable is unset or empty.
fs::path xdgFolder(const char* variable, const char* fallback, const std::string& bundleId) {
    const char* xdg = std::getenv(variable);
    const char* home = std::getenv("HOME");
    // Without a usable HOME the temporary folder is the base, so a path still comes out.
    fs::path base = (xdg && *xdg)     ? fs::path(xdg)
                    : (home && *home) ? fs::path(home) / fallback
                                      : fs::temp_directory_path();
    return base / bundleId;
}

}  // namespace

AppFolders makeAppFolders(const fs::path& dataDir, const std::string& bundleId,
                          const fs::path& bundleDir) {
    // With HOME=/home/u, no XDG_DATA_HOME and the id a.b, root is /home/u/.local/share/a.b;
    // applicationSupport then holds the id twice. A given dataDir is used as it is, without the
    // id.
    const fs::path root =
        dataDir.empty() ? xdgFolder("XDG_DATA_HOME", ".local/share", bundleId) : dataDir;
    AppFolders folders;
    folders.documents = root / "Documents";
    folders.caches = root / "Caches";
    folders.applicationSupport = root / "Application Support" / bundleId;
    folders.preferences = xdgFolder("XDG_CONFIG_HOME", ".config", bundleId);
    folders.bundle = bundleDir;
    folders.resources = findResourcesFolder();
    return folders;
}

fs::path executableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // A failed read_symlink reports through ec instead of throwing.
    return ec ? fs::current_path(ec) : exe.parent_path();
}

fs::path findResourcesFolder() {
    std::error_code ec;
    fs::path beside = executableFolder() / "resources";
    if (fs::is_directory(beside, ec)) return beside;
    return fs::path(PLAYER_SOURCE_RESOURCES);
}
