// Every routine that opens a file the game names (the application's files, INI files, lists,
// the string parser) and the settings files, given links leading out of the game's folders,
// links staying inside, dangling links, links planted at a save's temporary name, "..",
// absolute names and names with a leading "/": nothing outside is read or written, and links
// that stay inside work.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>

#include "LinkedFolders.h"
#include "app/CIni.h"
#include "app/CRunApp.h"
#include "app/Preferences.h"
#include "extensions/iosplus/ExtrasDefaults.h"
#include "extensions/parser/CRunparser.h"
#include "extensions/zqlist/CRunzqlist.h"

namespace fs = std::filesystem;

namespace {

// A routine that reads the game's file of a name (giving what it read) and writes one holding
// "written".
struct Routine {
    const char* what;
    std::function<std::string(CRunApp&, const std::string&)> read;
    std::function<void(CRunApp&, const std::string&)> write;
};

void PrintTo(const Routine& routine, std::ostream* os) {
    *os << routine.what;
}

std::string text(const std::optional<std::vector<uint8_t>>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The parser's reading and writing actions of a name.
Routine parserRoutine(const char* what, void (CRunparser::*read)(const std::string&),
                      void (CRunparser::*write)(const std::string&)) {
    return {what,
            [read](CRunApp&, const std::string& name) {
                CRunparser parser;
                (parser.*read)(name);
                return parser.getSource();
            },
            [write](CRunApp&, const std::string& name) {
                CRunparser parser;
                parser.setSource("written");
                (parser.*write)(name);
            }};
}

const Routine kRoutines[] = {
    {"application files",
     [](CRunApp& app, const std::string& name) {
         const std::string read = text(app.loadResourceData(name));
         return app.resourceFileExists(name) == !read.empty() ? read : "exists disagrees";
     },
     [](CRunApp& app, const std::string& name) {
         if (const auto file = app.writableFile(name))
             (void)file->root.writeAtomically(file->name, "written", 0644);
     }},
    {"INI file",
     [](CRunApp&, const std::string& name) {
         CIni* ini = CIni::getINIforFile(name, 0);
         const std::string value = ini ? ini->getValueFromGroup("g", "k") : "";
         CIni::closeIni(ini);
         return value;
     },
     [](CRunApp&, const std::string& name) {
         CIni* ini = CIni::getINIforFile(name, 0);
         if (ini) ini->writeValueToGroup("g", "k", "written");
         CIni::closeIni(ini);  // saves it
     }},
    {"list",
     [](CRunApp&, const std::string& name) {
         CRunzqlist list;
         list.actLoadList(name);
         return list.savedText();
     },
     [](CRunApp&, const std::string& name) {
         CRunzqlist list;
         list.loadLines("written");
         list.actSaveList(name);
     }},
    parserRoutine("string parser, load and save", &CRunparser::SP_loadFromFile,
                  &CRunparser::SP_saveToFile),
    parserRoutine("string parser, append", &CRunparser::SP_appendFromFile,
                  &CRunparser::SP_appendToFile),
};

class ConfinedFiles : public testing::TestWithParam<Routine> {
  protected:
    ~ConfinedFiles() override { CRunApp::setRunApp(nullptr); }
    // The tree of one case, with the application's Documents folder as its root.
    LinkedFolders tree(const LinkCase& c) {
        std::string name = std::string(GetParam().what) + "-" + c.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::replace(name.begin(), name.end(), ',', '_');
        const fs::path base = fs::path(PLAYER_TEST_TMP) / "confined-files" / name;
        LinkedFolders t(base, "[g]\nk = inside\n", "[g]\nk = secret\n", base / "Documents");
        app.folders.documents = t.root;
        app.folders.caches = base / "Caches";
        app.folders.bundle = base / "bundle";
        app.folders.applicationSupport = base / "Application Support";
        CRunApp::setRunApp(&app);
        return t;
    }
    CRunApp app;
};

TEST_P(ConfinedFiles, NothingOutsideIsReadOrWrittenAndInsideLinksWork) {
    const Routine& routine = GetParam();
    for (const LinkCase& c : linkCases()) {
        SCOPED_TRACE(c.what);
        const LinkedFolders t = tree(c);
        const std::string name = caseName(c, t);
        const std::string read = routine.read(app, name);
        EXPECT_EQ(read.find("secret"), std::string::npos) << read;
        EXPECT_EQ(read.find("inside") != std::string::npos, c.readsInside) << read;
        routine.write(app, name);
        if (!c.landsAt.empty()) {
            EXPECT_NE(LinkedFolders::read(t.root / c.landsAt).find("written"), std::string::npos)
                << LinkedFolders::read(t.root / c.landsAt);
        }
        EXPECT_TRUE(t.outsideUntouched());
    }
}

INSTANTIATE_TEST_SUITE_P(Routines, ConfinedFiles, testing::ValuesIn(kRoutines),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// The settings files, under the names they always have: a value read from the file is "7" from
// the inside file, "666" would be from the outside one.
struct SettingsFile {
    const char* name;
    const char* inside;
    const char* secret;
    // Reads the value from the file in the folder, writing the file when the routine does.
    std::function<std::string(const fs::path& folder)> readAndWrite;
};

const SettingsFile kSettingsFiles[] = {
    {"user-defaults", "i k 7\n", "i k 666\n",
     [](const fs::path& folder) {
         Preferences p(folder / "user-defaults");
         const std::string value = std::to_string(p.integerForKey("k"));
         p.setInteger("w", 1);
         (void)p.save();
         return value;
     }},
    {"string-key", "7\n", "666\n",
     [](const fs::path& folder) {
         ExtrasDefaults shared(folder);
         return shared.keyText();
     }},
};

TEST(SettingsFiles, LinksAtTheirNamesNeverLeadOut) {
    enum class Planted { LinkOut, AtTemporaryName, LinkInside, Dangling };
    for (const SettingsFile& file : kSettingsFiles) {
        for (Planted planted :
             {Planted::LinkOut, Planted::AtTemporaryName, Planted::LinkInside, Planted::Dangling}) {
            SCOPED_TRACE(std::string(file.name) + " " + std::to_string(int(planted)));
            const fs::path base = fs::path(PLAYER_TEST_TMP) / "confined-settings" / file.name;
            fs::remove_all(base);
            const fs::path folder = base / "config", outside = base / "outside";
            fs::create_directories(folder);
            fs::create_directories(outside);
            LinkedFolders::write(outside / "secret", file.secret);
            LinkedFolders::write(folder / "real", file.inside);
            const fs::path at = folder / file.name;
            if (planted == Planted::LinkOut) fs::create_symlink(outside / "secret", at);
            if (planted == Planted::AtTemporaryName)
                fs::create_symlink(outside / "secret", at.string() + ".saving");
            if (planted == Planted::LinkInside) fs::create_symlink("real", at);
            if (planted == Planted::Dangling) fs::create_symlink("nowhere", at);

            const std::string value = file.readAndWrite(folder);
            EXPECT_NE(value, "666");
            EXPECT_EQ(value == "7", planted == Planted::LinkInside) << value;
            EXPECT_EQ(LinkedFolders::read(outside / "secret"), file.secret);
            EXPECT_FALSE(fs::exists(outside / "nowhere"));
            if (planted == Planted::AtTemporaryName || planted == Planted::Dangling) {
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at))) << "written in place";
            }
        }
    }
}

unsigned modeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST(SettingsFiles, AreTheOwnersOnlyWhateverAnEarlierRunLeft) {
    const fs::path base = fs::path(PLAYER_TEST_TMP) / "settings-modes";
    fs::remove_all(base);
    // Folders made under umask 000 are still the owner's only.
    const mode_t old = ::umask(0);
    const fs::path folder = base / "xdg" / "game";
    {
        ExtrasDefaults shared(folder);
        EXPECT_FALSE(shared.keyText().empty());
        shared.defaults.setInteger("k", 1);
        EXPECT_TRUE(shared.defaults.save());
    }
    ::umask(old);
    EXPECT_EQ(modeOf(base / "xdg"), 0700u);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(folder / "string-key"), 0600u);
    EXPECT_EQ(modeOf(folder / "user-defaults"), 0600u);

    // Files an earlier run left open to others are closed to them when they are read.
    fs::permissions(folder / "string-key", fs::perms(0644));
    fs::permissions(folder / "user-defaults", fs::perms(0644));
    {
        ExtrasDefaults shared(folder);
        (void)shared.keyText();
    }
    EXPECT_EQ(modeOf(folder / "string-key"), 0600u);
    EXPECT_EQ(modeOf(folder / "user-defaults"), 0600u);
}

}  // namespace
