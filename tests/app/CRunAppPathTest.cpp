/*
 * Checks how file names stored in an application are turned into places on disk, and which of
 * those places are refused. The paths functions are tested alone first; the fixture then gives a
 * CRunApp a temporary folder tree and known editor and target folders. A name first loses the
 * folder it was authored in, is then confined to a root folder, and is looked up through several
 * folders before the embedded files. Reading, testing for existence and writing follow different
 * rules, so they have separate cases. The last test covers turning text of unknown encoding into
 * UTF-8.
 */
#include <gtest/gtest.h>

#include "LoadTestSupport.h"
#include "PxtWriter.h"
#include "base/Paths.h"

namespace fs = std::filesystem;

namespace {

TEST(Paths, ConfinedPathStaysInsideItsRoot) {
    struct Case {
        const char* name;
        const char* expected;  // nullptr: refused
    };
    // A name is resolved as text and then judged: "a/../b" ends at "root/b", while "a/../../b"
    // climbs above the root. Backslashes count as separators, and drive and server names are
    // refused, but a single leading "/" is just dropped. The last four names resolve to the root
    // itself, which is no file, so they are refused too.
    const Case cases[] = {
        {"a.txt", "root/a.txt"}, {"sub/a.txt", "root/sub/a.txt"},
        {"a/../b", "root/b"},    {"./a//b", "root/a/b"},
        {"../a", nullptr},       {"/etc/passwd", "root/etc/passwd"},
        {"a/../../b", nullptr},  {"//server/x", nullptr},
        {"C:x", nullptr},        {"a\\..\\..\\b", nullptr},
        {"", nullptr},           {".", nullptr},
        {"a/..", nullptr},       {"/", nullptr},
    };
    for (const Case& c : cases) {
        const auto path = paths::confinedPath("root", c.name);
        if (c.expected) {
            ASSERT_TRUE(path) << c.name;
            // generic_string() uses "/" on every platform, so one table of expected paths is
            // enough.
            EXPECT_EQ(path->generic_string(), c.expected) << c.name;
        } else {
            EXPECT_FALSE(path) << c.name << " gave " << path->string();
        }
    }
}

TEST(Paths, IsInsideComparesWholeFolderNames) {
    EXPECT_TRUE(paths::isInside("/b/assets", "/b/assets/x.png"));
    EXPECT_TRUE(paths::isInside("/b/assets/", "/b/assets/sub/x.png"));
    // A plain comparison of the text would accept this path, since "/b/assetsx" begins with
    // "/b/assets". The next one begins with the whole folder name but resolves to "/b/x.png".
    EXPECT_FALSE(paths::isInside("/b/assets", "/b/assetsx/x.png"));
    EXPECT_FALSE(paths::isInside("/b/assets", "/b/assets/../x.png"));
}

// An application with its folders in a temporary tree and an editor folder C:/GAMES/MYGAME.
class CRunAppFiles : public testing::Test {
  protected:
    CRunAppFiles() {
        app.folders = makeAppFolders(tmp.path / "data", "game", tmp.path / "bundle");
        // These are set directly, in the upper-case form that a load produces, so path tests can
        // run without loading a file.
        app.appEditorPathname = "C:/GAMES/MYGAME";
        app.appTargetPathname = "D:/BUILD";
    }
    // Loads an application file holding these embedded files into `app`.
    void embed(std::vector<PxtWriter::EmbeddedFile> files) {
        PxtWriter w;
        w.editorPath = "C:\\Games\\MyGame\\game.mfa";
        w.embeddedFiles = std::move(files);
        file = CFile::initWithNSData(w.build());
        // The temporary folders are put back after initWithFile, so the load and later lookups use
        // them whatever that call sets.
        const AppFolders folders = app.folders;
        app.initWithFile(file);
        app.folders = folders;
        ASSERT_TRUE(app.load());
    }
    std::string read(const std::string& name) {
        auto bytes = app.loadResourceData(name);
        return bytes ? asText(*bytes) : "<none>";
    }

    // Members are destroyed in reverse order, so the application goes before the file it reads and
    // before the folder tree is removed.
    TempFolder tmp;
    CFile file;
    CRunApp app;
};

TEST_F(CRunAppFiles, RelativePaths) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // Letter case and the kind of slash do not matter when the folder is matched:
    // "d:\build\levels\1.txt" matches "D:/BUILD" and leaves "levels/1.txt". A relative name only
    // has its slashes turned.
    const Case cases[] = {
        {"c:\\games\\mygame\\sub\\file.txt", "sub/file.txt"},  // under the editor folder
        {"C:/Games/MyGame/a.ini", "a.ini"},
        {"d:\\build\\levels\\1.txt", "levels/1.txt"},  // under the target folder
        {"E:\\Elsewhere\\deep\\x.txt", "x.txt"},       // under neither: the bare name
        {"//server/share/z.txt", "z.txt"},
        {"sub\\y.txt", "sub/y.txt"},
        {"/etc/passwd", "/etc/passwd"},  // left to the confinement of the lookup
        {"C:/GAMES/MYGAME", "MYGAME"},   // the folder itself: nothing after it
        {"x", "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(app.getRelativePath(c.name), c.expected) << c.name;
    EXPECT_EQ(CRunApp::getParent("a/b/c.txt"), "a/b");
    // A name without a slash comes back whole, not as an empty string, so callers cannot use
    // emptiness to detect a missing parent.
    EXPECT_EQ(CRunApp::getParent("c.txt"), "c.txt");
}

TEST_F(CRunAppFiles, WritePathsStayUnderDocuments) {
    const std::string path = app.getPathForWriting("saves\\slot1.ini");
    EXPECT_EQ(path, (app.folders.documents / "saves" / "slot1.ini").string());
    // Asking for a path to write also creates the folders above the file, but not the file.
    EXPECT_TRUE(fs::is_directory(app.folders.documents / "saves"));
    EXPECT_EQ(app.getPathForWriting("C:\\Games\\MyGame\\hi.txt"),
              (app.folders.documents / "hi.txt").string());
    // A leading "/" joins the name to Documents like any other.
    EXPECT_EQ(app.getPathForWriting("/etc/passwd"),
              (app.folders.documents / "etc" / "passwd").string());
    EXPECT_TRUE(fs::is_directory(app.folders.documents / "etc"));
    // A refused name gives an empty string. The last one lies under the editor folder by its text;
    // with that prefix removed, "../../x" is left, which climbs out of Documents.
    for (const char* name : {"../evil.txt", "a/../../b", "C:\\GAMES\\MYGAME\\..\\..\\x"})
        EXPECT_EQ(app.getPathForWriting(name), "") << name;
    EXPECT_FALSE(fs::exists(app.folders.documents.parent_path() / "evil.txt"));
}

TEST_F(CRunAppFiles, LookupOrderIsDocumentsCachesBundleEmbedded) {
    // The same name exists in five places with different contents, so the text that is read tells
    // which place won. Removing the winner each time uncovers the next.
    embed({{"level.txt", asBytes("embedded")}});
    writeFile(app.folders.documents / "level.txt", "documents");
    writeFile(app.folders.caches / "level.txt", "caches");
    writeFile(app.folders.applicationSupport / "level.txt", "support");
    writeFile(app.folders.bundle / "level.txt", "bundle");
    EXPECT_EQ(read("level.txt"), "documents");
    fs::remove(app.folders.documents / "level.txt");
    EXPECT_EQ(read("level.txt"), "caches");
    fs::remove(app.folders.caches / "level.txt");
    EXPECT_EQ(read("level.txt"), "bundle");  // Application Support only for the expansion copy
    // With this set, Application Support is searched ahead of the bundle, whose copy is still
    // there at this point.
    app.expansion_available = true;
    EXPECT_EQ(read("level.txt"), "support");
    fs::remove(app.folders.applicationSupport / "level.txt");
    fs::remove(app.folders.bundle / "level.txt");
    EXPECT_EQ(read("level.txt"), "embedded");
    EXPECT_EQ(read("other.txt"), "<none>");
}

TEST_F(CRunAppFiles, EmbeddedNamesMatchBySubstringOnlyWhenReading) {
    // "level.txt" is part of "data/level.txt" but not of "data/level2.txt", so the read has a
    // single match.
    embed({{"C:\\Games\\MyGame\\data\\level.txt", asBytes("one")},
           {"data/level2.txt", asBytes("two")}});
    EXPECT_EQ(read("level.txt"), "one");
    EXPECT_EQ(read("data/level2.txt"), "two");
    EXPECT_EQ(read(""), "<none>");  // an empty name is found in no name
    // The existence test needs the whole relative name, so it can answer false for a name that a
    // read would find. A full path under the editor folder is made relative first and therefore
    // matches.
    EXPECT_FALSE(app.resourceFileExists("level.txt"));
    EXPECT_TRUE(app.resourceFileExists("data/level.txt"));
    EXPECT_TRUE(app.resourceFileExists("C:\\Games\\MyGame\\data\\level.txt"));
    writeFile(app.folders.caches / "cached.txt", "x");
    writeFile(app.folders.bundle / "sub" / "b.txt", "x");
    EXPECT_TRUE(app.resourceFileExists("cached.txt"));
    EXPECT_TRUE(app.resourceFileExists("sub/b.txt"));
    EXPECT_FALSE(app.resourceFileExists("sub"));  // a folder is no file
}

TEST_F(CRunAppFiles, NamesLeavingTheirFolderAreRefused) {
    writeFile(app.folders.documents / "inside.txt", "inside");
    writeFile(app.folders.documents.parent_path() / "outside.txt", "secret");
    // This test makes no "sub" folder, so the ".." has to be resolved in the text before the disk
    // is asked.
    EXPECT_EQ(read("sub/../inside.txt"), "inside");
    for (const char* name : {"../outside.txt", "sub/../../outside.txt"}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(read(name), "<none>") << name;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Refused the file name"),
                  std::string::npos)
            << name;
        EXPECT_FALSE(app.resourceFileExists(name)) << name;
    }
    // A leading "/" is a name below the folders, here of a missing file.
    for (const char* name : {"missing.txt", "/etc/passwd"}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(read(name), "<none>");
        EXPECT_NE(testing::internal::GetCapturedStderr().find(
                      std::string("Could not open the file: ") + name),
                  std::string::npos);
    }
    writeFile(app.folders.documents / "etc" / "passwd", "the game's own");
    EXPECT_EQ(read("/etc/passwd"), "the game's own");
    EXPECT_TRUE(app.resourceFileExists("/etc/passwd"));
}

TEST_F(CRunAppFiles, AssetsNamesStayInTheBundlesAssetsFolder) {
    writeFile(app.folders.bundle / "assets" / "a.txt", "asset");
    // Both the folder test and the file name matter here: "assets" occurs in these paths without
    // the file being in the bundle's assets folder.
    writeFile(app.folders.bundle / "private" / "assets.txt", "private");
    writeFile(tmp.path / "assets" / "b.txt", "outside");
    const std::string bundle = app.folders.bundle.string();
    EXPECT_EQ(read(bundle + "/assets/a.txt"), "asset");
    EXPECT_EQ(read(bundle + "/assets/../private/assets.txt"), "<none>");
    EXPECT_EQ(read(bundle + "/private/assets.txt"), "<none>");
    EXPECT_EQ(read((tmp.path / "assets" / "b.txt").string()), "<none>");
    // A relative name needs no special rule and is found by the ordinary search of the bundle.
    EXPECT_EQ(read("assets/a.txt"), "asset");
}

TEST(CRunAppText, StringGuessingEncoding) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* expected;
    };
    // Encodings are tried in turn until one fits. 0xE9 0x80 followed by a carriage return is
    // broken UTF-8, so it is read as Windows-1252. 0x8D has no character there but is U+0164 in
    // 1250, and 0x81 has none in either, leaving 1251. Carriage returns are dropped, not turned
    // into line feeds. The split literal keeps the letter "a" from being read as part of the hex
    // escape.
    const Case cases[] = {
        {asBytes("line 1\r\nline 2\r"), "line 1\nline 2"},
        {asBytes("h\xC3\xA9\r\xE2\x82\xAC"), "h\xC3\xA9\xE2\x82\xAC"},  // UTF-8
        {{'h', 0xE9, 0x80, '\r', '\n'}, "h\xC3\xA9\xE2\x82\xAC\n"},     // Windows-1252
        {{0x8D, 'a'},
         "\xC5\xA4"
         "a"},                 // not Windows-1252: Central European (1250)
        {{0x81}, "\xD0\x83"},  // only Cyrillic (1251) has this byte
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRunApp::stringGuessingEncoding(c.bytes), c.expected) << asText(c.bytes);
}

}  // namespace
