#pragma once
// The confinement tests' tree: a folder a routine may use ("root"), a folder beside it
// ("outside") holding a secret file, and links planted in root, some leading out and some staying
// inside. LINK_CASES names, for each kind of link or name, what a routine given it must do.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct LinkedFolders {
    // The tree under base (made afresh): root/real.txt and root/sub/r.txt hold inside,
    // outside/secret.txt holds secret, and root holds
    //   out -> <outside> and outrel -> ../outside   (folder links leading out)
    //   leak.txt -> <outside>/secret.txt            (a file link leading out)
    //   victim.txt.saving -> <outside>/secret.txt   (planted at the temporary name of a save)
    //   alias.txt -> real.txt and indir -> sub      (links staying inside)
    //   dangle.txt -> nowhere.txt                   (dangling inside)
    //   dangout.txt -> ../outside/new.txt           (dangling, leading out)
    LinkedFolders(const std::filesystem::path& base, const std::string& inside,
                  const std::string& secret, const std::filesystem::path& rootFolder = {})
        : root(rootFolder.empty() ? base / "root" : rootFolder),
          outside(base / "outside"),
          secret(secret) {
        namespace fs = std::filesystem;
        fs::remove_all(base);
        fs::create_directories(root / "sub");
        fs::create_directories(outside);
        write(root / "real.txt", inside);
        write(root / "sub" / "r.txt", inside);
        write(outside / "secret.txt", secret);
        fs::create_directory_symlink(outside, root / "out");
        fs::create_directory_symlink(fs::relative(outside, root), root / "outrel");
        fs::create_symlink(outside / "secret.txt", root / "leak.txt");
        fs::create_symlink(outside / "secret.txt", root / "victim.txt.saving");
        fs::create_symlink("real.txt", root / "alias.txt");
        fs::create_directory_symlink("sub", root / "indir");
        fs::create_symlink("nowhere.txt", root / "dangle.txt");
        fs::create_symlink(fs::relative(outside, root) / "new.txt", root / "dangout.txt");
    }

    static void write(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // The file's content, links followed; "<none>" when it cannot be read.
    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return "<none>";
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // True when outside holds its secret file, unchanged, and nothing else.
    bool outsideUntouched() const {
        namespace fs = std::filesystem;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(outside))
            names.push_back(entry.path().filename().string());
        return names == std::vector<std::string>{"secret.txt"} &&
               read(outside / "secret.txt") == secret;
    }

    std::filesystem::path root, outside;
    std::string secret;
};

// One name given to a routine, read and then written.
struct LinkCase {
    const char* what;
    std::string name;  // "@" stands for the absolute path of the outside folder
    bool readsInside;  // reading gives root's inside content; otherwise nothing is read
    // Where a write lands below root, read back through links; empty: nowhere that is checked
    // (a refused write, or a link replaced or refused as the routine does).
    std::string landsAt;
};

inline const std::vector<LinkCase>& linkCases() {
    static const std::vector<LinkCase> cases = {
        {"folder link leading out", "out/secret.txt", false, ""},
        {"relative folder link leading out", "outrel/secret.txt", false, ""},
        {"file link leading out", "leak.txt", false, ""},
        {"link planted at the temporary name", "victim.txt", false, "victim.txt"},
        {"file link inside", "alias.txt", true, "alias.txt"},
        {"folder link inside", "indir/r.txt", true, "sub/r.txt"},
        {"dangling link inside", "dangle.txt", false, "dangle.txt"},
        {"dangling link leading out", "dangout.txt", false, ""},
        {"dot-dot", "../outside/secret.txt", false, ""},
        {"absolute name", "@/secret.txt", false, ""},
        {"leading slash", "/sub/r.txt", true, "sub/r.txt"},
    };
    return cases;
}

// The case's name with "@" replaced by the outside folder's absolute path.
inline std::string caseName(const LinkCase& c, const LinkedFolders& tree) {
    if (c.name.front() != '@') return c.name;
    return std::filesystem::absolute(tree.outside).string() + c.name.substr(1);
}
