// The INI extension over the application's INI files: its default name, the deferred save, a
// read-only file, confined names and files shared by two objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "DataFolders.h"
#include "app/CIni.h"
#include "base/CFile.h"
#include "extensions/zqini/CRunzqini.h"
#include "run/CCreateObjectInfo.h"

namespace fs = std::filesystem;

namespace {

// Runs INI objects from creation through writes and ticks to destruction, and checks both the
// values read back and what reaches the disk. make builds the creation data and keeps the object
// in a shared list, so a test holds only a reference, which ends with destroy or TearDown. A
// change stays in memory until fifty ticks pass without another one, or until the object is
// destroyed or switched to another file. The tests therefore choose with care when to look at the
// folder.
class IniExtension : public ::testing::Test, protected DataFolders {
  protected:
    IniExtension() : DataFolders("zqini") {}
    void TearDown() override {
        for (auto& z : objects) z->destroyRunObject(false);
    }
    // A new object from creation data of these flags and name.
    CRunzqini& make(int16_t flags, const std::string& name) {
        // The flags go in low byte first, then the name and its closing zero.
        std::vector<uint8_t> data{uint8_t(flags), uint8_t(flags >> 8)};
        data.insert(data.end(), name.begin(), name.end());
        data.push_back(0);
        CFile file = CFile::initWithNSData(data);
        // The list holds pointers, so a reference from an earlier make stays good when a later one
        // makes the vector grow.
        objects.push_back(std::make_unique<CRunzqini>());
        EXPECT_TRUE(objects.back()->createRunObject(&file, {}, 0));
        return *objects.back();
    }
    void destroy(CRunzqini& z) {
        z.destroyRunObject(false);
        // Erasing frees the object, so the caller's reference is dead from here on. It also keeps
        // TearDown from destroying the same object twice.
        std::erase_if(objects, [&](const auto& p) { return p.get() == &z; });
    }
    static void ticks(CRunzqini& z, int n) {
        for (int i = 0; i < n; ++i) z.handleRunObject();
    }
    std::vector<std::unique_ptr<CRunzqini>> objects;
};

TEST_F(IniExtension, SavesFiftyTicksAfterTheLastChange) {
    CRunzqini& z = make(0, "");
    EXPECT_EQ(z.iniName, "noname.ini");
    z.writeValue(z.iniCurrentGroup, z.iniCurrentItem, "12");
    EXPECT_EQ(z.readValue("group", "ITEM", "0"), "12");  // read back in the same tick
    ticks(z, 30);
    z.writeValue("Other", "x", "1");  // starts the wait again
    // 79 ticks have passed since the first change but only 49 since the second, so nothing may be
    // on disk until the next tick.
    ticks(z, 49);
    EXPECT_FALSE(fs::exists(docs / "noname.ini"));
    ticks(z, 1);
    EXPECT_NE(read(docs / "noname.ini").find("Item = 12"), std::string::npos);
}

TEST_F(IniExtension, NeverWritesAReadOnlyFile) {
    CRunzqini& z = make(CIni::readOnlyFlag, "ro.ini");
    z.writeValue("G", "I", "1");
    // Sixty ticks outlast the fifty-tick wait, and the destroy below is the second occasion on
    // which a writable file would be saved.
    ticks(z, 60);
    EXPECT_EQ(z.readValue("G", "I", ""), "1");
    destroy(z);
    EXPECT_FALSE(fs::exists(docs / "ro.ini"));
}

TEST_F(IniExtension, ALineBreakInAValueLeavesTheOtherItems) {
    CRunzqini& z = make(0, "breaks.ini");
    // Written out raw, this value would open a group Evil and give it an item B. The reloaded file
    // must show spaces in place of the breaks, in group names too.
    z.writeValue("G", "A", "one\n[Evil]\nB = lost");
    z.writeValue("G", "B", "kept");
    z.writeValue("G\nH", "C", "3");
    destroy(z);  // saves
    CRunzqini& again = make(0, "breaks.ini");
    EXPECT_EQ(again.readValue("G", "B", ""), "kept");
    EXPECT_EQ(again.readValue("G", "A", ""), "one [Evil] B = lost");
    EXPECT_EQ(again.readValue("G H", "C", ""), "3");
    EXPECT_EQ(again.readValue("Evil", "B", "none"), "none");
}

TEST_F(IniExtension, ObjectsSharingAFileOutliveEachOther) {
    CRunzqini& a = make(0, "shared.ini");
    CRunzqini& b = make(0, "shared.ini");
    a.writeValue("G", "I", "from a");
    destroy(a);  // closes the file
    EXPECT_EQ(b.readValue("G", "I", ""), "from a");
    b.writeValue("G", "I", "from b");
    ticks(b, 50);
    EXPECT_NE(read(docs / "shared.ini").find("I = from b"), std::string::npos);
}

TEST_F(IniExtension, RefusesNamesOutsideDocuments) {
    CRunzqini& z = make(0, "../out.ini");
    // With no file behind the object, writes are dropped, reads give the default, and ticking and
    // destroying must still work.
    EXPECT_EQ(z.file(), nullptr);
    z.writeValue("G", "I", "1");
    EXPECT_EQ(z.readValue("G", "I", "0"), "0");
    ticks(z, 50);
    destroy(z);
    EXPECT_FALSE(fs::exists(base / "out.ini"));
    // An absolute name is a name below Documents.
    CRunzqini& abs = make(0, (base / "abs.ini").string());
    abs.writeValue("G", "I", "1");
    EXPECT_EQ(abs.readValue("G", "I", "0"), "1");
    destroy(abs);
    EXPECT_FALSE(fs::exists(base / "abs.ini"));
    // relative_path drops the root, so the whole absolute path is rebuilt as folders below docs.
    EXPECT_TRUE(fs::exists(docs / (base / "abs.ini").relative_path()));
}

// A file named "" by the set-file action keeps its values in memory and is never written.
TEST_F(IniExtension, FileWithoutANameKeepsItsValuesInMemory) {
    CRunzqini& z = make(0, "named.ini");
    // Nothing was written to named.ini, so leaving it must not create it: the last check wants an
    // empty folder.
    z.SetCurrentFile("");
    EXPECT_EQ(z.iniName, "");
    ASSERT_NE(z.file(), nullptr);
    z.writeValue("G", "I", "7");
    ticks(z, 50);  // the save fails, with a log line
    EXPECT_EQ(z.readValue("G", "I", "0"), "7");
    EXPECT_FALSE(z.file()->saveIni());
    EXPECT_TRUE(!fs::exists(docs) || fs::is_empty(docs));
}

TEST_F(IniExtension, SwitchesFiles) {
    CRunzqini& z = make(0, "first.ini");
    z.writeValue("G", "I", "1");
    z.SetCurrentFile("second.ini");  // the first is saved at once
    EXPECT_TRUE(fs::exists(docs / "first.ini"));
    // The second file has no such item, so the default comes back and not the first file's 1.
    EXPECT_EQ(z.readValue("G", "I", "0"), "0");
    z.SetCurrentFile("first.ini");
    EXPECT_EQ(z.readValue("G", "I", "0"), "1");
}

TEST(IniExtensionNumbers, ReadsTheLeadingInteger) {
    const std::pair<const char*, int32_t> cases[] = {
        {"42", 42},
        {"  -7x", -7},
        {"+3", 3},
        {"x1", 0},
        {"", 0},
        {"99999999999", std::numeric_limits<int32_t>::max()},
        {"-99999999999", std::numeric_limits<int32_t>::min()},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(CRunzqini::integerOf(text), value) << text;
}

}  // namespace
