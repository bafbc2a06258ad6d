#include "platform/Folders.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

AppFolders makeAppFolders(const fs::path& dataDir, const std::string& bundleId,
                          const fs::path& bundleDir) {
    fs::path root = dataDir;
    if (root.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        fs::path base = (xdg && *xdg)     ? fs::path(xdg)
                        : (home && *home) ? fs::path(home) / ".local" / "share"
                                          : fs::temp_directory_path();
        root = base / bundleId;
    }
    AppFolders folders;
    folders.documents = root / "Documents";
    folders.caches = root / "Caches";
    folders.applicationSupport = root / "Application Support" / bundleId;
    folders.bundle = bundleDir;
    folders.resources = findResourcesFolder();
    return folders;
}

fs::path executableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec) : exe.parent_path();
}

fs::path findResourcesFolder() {
    std::error_code ec;
    fs::path beside = executableFolder() / "resources";
    if (fs::is_directory(beside, ec)) return beside;
    return fs::path(PLAYER_SOURCE_RESOURCES);
}
