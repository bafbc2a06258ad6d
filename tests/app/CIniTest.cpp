/*
 * Takes settings files from memory to disk and back: values are written by group and key, saved,
 * reopened and compared with the exact text produced. The fixture gives every test an emptied
 * folder tree and a CRunApp that points into it, set before the first open. Opening a name that is
 * already open answers the same instance, so the fixture remembers what it opened and must close
 * an instance once. Closing saves, and the tests use that to make the next open read the disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/CIni.h"
#include "app/CRunApp.h"
#include "base/Log.h"

namespace fs = std::filesystem;

namespace {

class IniFile : public ::testing::Test {
  protected:
    void SetUp() override {
        base = fs::path(PLAYER_TEST_TMP) / "ini" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Folders of an earlier run are removed first, or their saved files would be read as this
        // test's input.
        fs::remove_all(base);
        root = base / "Documents";
        fs::create_directories(root);
        app.folders.documents = root;
        app.folders.caches = base / "Caches";
        app.folders.bundle = base / "bundle";
        app.folders.applicationSupport = base / "Application Support";
        CRunApp::setRunApp(&app);
    }
    void TearDown() override {
        // Closing may write files, so it comes before the app and its folders are taken away.
        for (CIni* ini : opened) CIni::closeIni(ini);
        CRunApp::setRunApp(nullptr);
    }
    CIni* open(const std::string& name, int16_t flags = 0) {
        CIni* ini = CIni::getINIforFile(name, flags);
        // A refused name gives null, which the test gets back but which must not reach closeIni.
        if (ini) opened.push_back(ini);
        return ini;
    }
    // Closes every file opened so far (saving it), so the next open reads the disk again.
    void closeAll() {
        for (CIni* ini : opened) CIni::closeIni(ini);
        // Without this, TearDown would close the same instances a second time.
        opened.clear();
    }
    void writeFile(const std::string& name, const std::string& text) {
        fs::create_directories((root / name).parent_path());
        // Binary mode keeps line ends as given, so the \r\n in the format test reaches the reader
        // on any platform.
        std::ofstream(root / name, std::ios::binary) << text;
    }
    std::string readFile(const std::string& name) {
        std::ifstream in(root / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path base;
    fs::path root;  // the Documents folder
    CRunApp app;
    std::vector<CIni*> opened;
};

TEST_F(IniFile, ValuesSurviveSaveAndReopen) {
    CIni* ini = open("saves/game.ini");
    ASSERT_NE(ini, nullptr);
    ini->writeValueToGroup("Player", "Name", "Ann = the first");
    ini->writeValueToGroup("Player", "Score", "1200");
    ini->writeValueToGroup("", "top", "level");
    ini->writeValueToGroup("Élan", "Clé", "été");
    closeAll();
    // SetUp made Documents but not "saves": saving had to create the folder.
    EXPECT_TRUE(fs::is_regular_file(root / "saves/game.ini"));

    ini = open("saves/game.ini");
    EXPECT_EQ(ini->getValueFromGroup("player", "name"), "Ann = the first");
    EXPECT_EQ(ini->getValueFromGroup("PLAYER", "score"), "1200");
    EXPECT_EQ(ini->getValueFromGroup("", "TOP"), "level");
    EXPECT_EQ(ini->getValueFromGroup("éLAN", "CLÉ"), "été");
    EXPECT_EQ(ini->getValueFromGroup("Player", "missing", "def"), "def");
    EXPECT_EQ(ini->getValueFromGroup("Nope", "Name"), "");
    EXPECT_FALSE(ini->unsavedChanges());
}

TEST_F(IniFile, ReadsTheTextFormat) {
    writeFile("a.ini",
              "top = 1\r\n"
              "; a comment\r\n"
              "\r\n"
              "  [Sec]  \n"
              "k = a=b\n"
              "  spaced key  =\t value  \n"
              "not an item\n"
              "[SEC]\n"
              "k = replaced\n"
              "K = other spelling\n"
              "[ Padded ]\n"
              "p=1");
    unsigned long errors = plog::errorCount();
    CIni* ini = open("a.ini");
    EXPECT_EQ(plog::errorCount(), errors + 1);  // the malformed line, logged and skipped
    EXPECT_EQ(ini->getValueFromGroup("", "top"), "1");
    EXPECT_EQ(ini->getValueFromGroup("sEc", "spaced key"), "value");
    // Blanks around the brackets are dropped, but those inside belong to the name, so the group is
    // found as " padded " and not as "Padded".
    EXPECT_EQ(ini->getValueFromGroup(" padded ", "p"), "1");
    EXPECT_EQ(ini->getValueFromGroup("Padded", "p"), "");
    // An exact key repeats in place; a key spelled in other capitals is a second item, and the
    // first one in order answers a lookup.
    EXPECT_EQ(ini->getValueFromGroup("sec", "k"), "replaced");
    std::string text = ini->toText();
    // [SEC] was merged into [Sec] under the first spelling, and k keeps its first place with its
    // last value. Comments and blank lines are not written back.
    EXPECT_EQ(text,
              "\n[]\ntop = 1\n"
              "\n[Sec]\nk = replaced\nspaced key = value\nK = other spelling\n"
              "\n[ Padded ]\np = 1\n");
    EXPECT_FALSE(ini->unsavedChanges());
}

TEST_F(IniFile, WritesFollowCaseRules) {
    CIni* ini = open("case.ini");
    ini->writeValueToGroup("Group", "Key", "Value");
    ini->saveIni();
    ASSERT_FALSE(ini->unsavedChanges());

    ini->writeValueToGroup("GROUP", "KEY", "Value");  // same value, other spelling of names
    EXPECT_FALSE(ini->unsavedChanges());
    ini->writeValueToGroup("group", "key", "VALUE");  // value compared with case
    EXPECT_TRUE(ini->unsavedChanges());
    // The group keeps the spelling it was created with, while the changed item takes the new one,
    // key. The group without a name is written even when empty.
    EXPECT_EQ(ini->toText(), "\n[]\n\n[Group]\nkey = VALUE\n");

    ini->saveIni();
    ini->deleteItemFromGroup("Missing", "key");
    EXPECT_FALSE(ini->unsavedChanges());
    ini->deleteItemFromGroup("GROUP", "KEY");
    EXPECT_TRUE(ini->unsavedChanges());
    EXPECT_EQ(ini->getValueFromGroup("Group", "key", "gone"), "gone");

    ini->saveIni();
    ini->deleteGroup("nothing here");
    // Deleting a group marks the file as changed even if there was none of that name, unlike
    // deleting an item of a missing group above.
    EXPECT_TRUE(ini->unsavedChanges());
    ini->deleteGroup("gRoUp");
    EXPECT_EQ(ini->toText(), "\n[]\n");
}

TEST_F(IniFile, SameNameAnswersSameFileAndKeepsFirstFlags) {
    CIni* a = open("shared.ini", CIni::readOnlyFlag);
    CIni* b = open("./shared.ini", 0);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(b->isWritable());
    // Both opens gave one instance; left in twice, it would be closed twice by TearDown.
    opened.pop_back();
}

TEST_F(IniFile, ReadOnlyFileIsNeverWritten) {
    CIni* ini = open("ro.ini", CIni::readOnlyFlag);
    ini->writeValueToGroup("g", "k", "v");
    // A read-only file answers true although nothing is written, so a caller sees no failed save.
    EXPECT_TRUE(ini->saveIni());
    CIni::saveAllOpenINIfiles();
    closeAll();
    EXPECT_FALSE(fs::exists(root / "ro.ini"));
}

TEST_F(IniFile, SaveAllWritesEveryChangedFile) {
    open("one.ini")->writeValueToGroup("g", "k", "1");
    open("two.ini")->writeValueToGroup("g", "k", "2");
    CIni::saveAllOpenINIfiles();
    EXPECT_EQ(readFile("one.ini"), "\n[]\n\n[g]\nk = 1\n");
    EXPECT_EQ(readFile("two.ini"), "\n[]\n\n[g]\nk = 2\n");
}

TEST_F(IniFile, NamesLeavingDocumentsAreRefused) {
    // The second name goes down into "a" before climbing two levels, so looking at the start of a
    // name is not enough to refuse it.
    for (const char* name : {"../outside.ini", "a/../../outside.ini"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(open(name), nullptr);
    }
    EXPECT_FALSE(fs::exists(base / "outside.ini"));
    // A leading "/" names a file below Documents.
    CIni* ini = open("/tmp/abs.ini");
    ASSERT_NE(ini, nullptr);
    ini->writeValueToGroup("g", "k", "v");
    EXPECT_TRUE(ini->saveIni());
    EXPECT_EQ(readFile("tmp/abs.ini"), "\n[]\n\n[g]\nk = v\n");
}

TEST_F(IniFile, BundledFileIsReadAndSavedToDocuments) {
    fs::create_directories(base / "bundle");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // file is opened.
    std::ofstream(base / "bundle" / "start.ini") << "[g]\nk = shipped\n";
    CIni* ini = open("start.ini");
    EXPECT_EQ(ini->getValueFromGroup("g", "k"), "shipped");
    ini->writeValueToGroup("g", "k", "changed");
    EXPECT_TRUE(ini->saveIni());
    EXPECT_EQ(readFile("start.ini"), "\n[]\n\n[g]\nk = changed\n");
}

TEST_F(IniFile, FailedSaveKeepsOldFileAndRetries) {
    writeFile("sub/keep.ini", "[g]\nk = old\n");
    CIni* ini = open("sub/keep.ini");
    // The old text was read before the folder is moved, so the failure below concerns saving
    // alone.
    ini->writeValueToGroup("g", "k", "new");

    // The folder cannot be reached (a file in its place): the change stays unsaved.
    fs::rename(root / "sub", root / "sub.moved");
    writeFile("sub", "in the way");
    EXPECT_FALSE(ini->saveIni());
    EXPECT_TRUE(ini->unsavedChanges());
    fs::remove(root / "sub");
    fs::rename(root / "sub.moved", root / "sub");
    EXPECT_EQ(readFile("sub/keep.ini"), "[g]\nk = old\n");

    // A leftover temporary file from an interrupted save is left alone.
    writeFile("sub/keep.ini.saving", "garbage from a crash");
    // The same instance still holds the change, so a second call is all the retry needs.
    EXPECT_TRUE(ini->saveIni());
    EXPECT_FALSE(ini->unsavedChanges());
    EXPECT_EQ(readFile("sub/keep.ini"), "\n[]\n\n[g]\nk = new\n");
    EXPECT_EQ(readFile("sub/keep.ini.saving"), "garbage from a crash");
}

}  // namespace
