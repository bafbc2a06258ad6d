/*
 * Writes extension lists as bytes, loads them through a file attached to an application, and
 * checks what the loader then reports. loadList has to run first, since it fills the slots and
 * condition counts that later queries read. Records are stored by handle, while queries use an
 * object type equal to the handle plus 32. Most tests pass a small table of fake classes, and the
 * last one uses the built-in table.
 */
#include <gtest/gtest.h>

#include "ExtensionWriter.h"
#include "app/CRunApp.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "extensions/CExtLoader.h"

namespace {

// The count is part of the type, so the number a query returns tells which table entry was
// matched.
template <int Conditions>
class FakeRun : public CRunExtension {
  public:
    int getNumberOfConditions() override { return Conditions; }
};

// Each instantiation is a plain function whose address fits in the class table. The caller owns
// the new object.
template <int Conditions>
std::unique_ptr<CRunExtension> make() {
    return std::make_unique<FakeRun<Conditions>>();
}

// Stands in for the built-in table, with run objects that only count their conditions.
constexpr ExtensionClass kClasses[] = {
    {"Layer", &make<12>}, {"zqlist", &make<5>}, {"parser", &make<1>}};

ExtensionListRecord rec(int16_t handle, std::string name, std::string subType = {}) {
    ExtensionListRecord r;
    r.handle = handle;
    r.name = std::move(name);
    r.subType = std::move(subType);
    return r;
}

// Makes the record state a size that need not agree with its contents, which the malformed-list
// cases rely on.
ExtensionListRecord sized(ExtensionListRecord r, int16_t size) {
    r.sizeOverride = size;
    return r;
}

// An application whose file holds the given bytes, read from `offset`.
struct App {
    // The application points at this object's own file member, so an App must stay where it was
    // built; a copy would still point into the original. Because app is declared after file, it is
    // destroyed first, while its pointer is still valid.
    explicit App(std::vector<uint8_t> bytes, uint64_t offset = 0)
        : file(CFile::initWithNSData(std::move(bytes))) {
        file.seek(offset);
        app.file = &file;
    }
    CFile file;
    CRunApp app;
};

TEST(CExtLoader, KeepsKnownExtensionsByHandle) {
    std::vector<uint8_t> bytes = {0xAA, 0xBB, 0xCC};  // the list starts after other data
    // This record has 7 extra bytes and a negated size. Being last in the list, it lets the file
    // position show whether the loader steps by the size's magnitude and not just past the names
    // it read.
    ExtensionListRecord padded = rec(2, "parser");
    padded.extraBytes = 7;
    padded.negativeSize = true;
    const auto list = writeExtensionList(
        {rec(0, "Layer.mfx", "sub"), rec(3, "ZQLIST"), rec(1, "Unknown"), padded}, 5);
    bytes.insert(bytes.end(), list.begin(), list.end());
    // A byte beyond the list, so that stopping at the right place differs from reading to the end
    // of the file.
    bytes.push_back(0x5A);
    App a(bytes, 3);
    CExtLoader loader(&a.app, kClasses);
    ASSERT_TRUE(loader.loadList());
    EXPECT_EQ(a.file.getFilePointer(), bytes.size() - 1);  // just after the last record

    EXPECT_EQ(loader.extMaxHandles, 5);
    ASSERT_NE(loader.extensions[0], nullptr);
    // The name is cut at the dot before it is stored, but otherwise keeps the file's spelling, as
    // ZQLIST shows.
    EXPECT_EQ(loader.extensions[0]->name, "Layer");
    EXPECT_EQ(loader.extensions[0]->subType, "sub");
    EXPECT_EQ(loader.extensions[3]->name, "ZQLIST");
    EXPECT_EQ(loader.extensions[1], nullptr);
    EXPECT_EQ(loader.extensions[2]->handle, 2);
    EXPECT_EQ(loader.extensions[4], nullptr);

    struct {
        int type, conditions;
        // Type minus 32 gives the handle: 35 is handle 3, the list class with 5 conditions. Handle
        // 1 has an unknown name, 4 has no record, 5 lies past the table of 5 handles, and types
        // below 32 give negative handles. All of these yield 0 and no object.
        bool object;
    } expected[] = {{32, 12, true}, {33, 0, false}, {34, 1, true}, {35, 5, true}, {36, 0, false},
                    {37, 0, false}, {31, 0, false}, {0, 0, false}, {-1, 0, false}};
    for (const auto& e : expected) {
        EXPECT_EQ(loader.getNumberOfConditions(e.type), e.conditions) << e.type;
        EXPECT_EQ(loader.loadRunObject(e.type) != nullptr, e.object) << e.type;
    }
    auto first = loader.loadRunObject(32);
    auto second = loader.loadRunObject(32);
    EXPECT_NE(first.get(), second.get());  // every call makes a new object
}

// ".Layer" is cut to an empty name and finds nothing. "Layers" and "Lay" show that neither a
// longer name nor a prefix matches.
TEST(CExtLoader, NamesMatchWholeCutNameWithoutCase) {
    struct {
        const char* name;
        bool found;
    } cases[] = {{"Layer", true},   {"LAYER", true}, {"layer", true},   {"Layer.ext", true},
                 {"Layers", false}, {"", false},     {".Layer", false}, {"Lay", false}};
    for (bool unicode : {false, true}) {
        for (const auto& c : cases) {
            App a(writeExtensionList({rec(0, c.name)}, 1, unicode));
            // Must agree with the encoding the list was written in and be set before loadList,
            // which reads the names.
            a.file.setUnicode(unicode);
            CExtLoader loader(&a.app, kClasses);
            ASSERT_TRUE(loader.loadList());
            EXPECT_EQ(loader.getNumberOfConditions(32), c.found ? 12 : 0) << c.name;
        }
    }
}

TEST(CExtLoader, LaterRecordReplacesEarlierWithSameHandle) {
    App a(writeExtensionList({rec(1, "Layer"), rec(1, "zqlist")}, 2));
    CExtLoader loader(&a.app, kClasses);
    ASSERT_TRUE(loader.loadList());
    EXPECT_EQ(loader.extensions[1]->name, "zqlist");
    EXPECT_EQ(loader.getNumberOfConditions(33), 5);

    // An unknown later record empties the slot; the count keeps the earlier value.
    App b(writeExtensionList({rec(1, "Layer"), rec(1, "Nothing")}, 2));
    CExtLoader other(&b.app, kClasses);
    ASSERT_TRUE(other.loadList());
    EXPECT_EQ(other.extensions[1], nullptr);
    EXPECT_EQ(other.loadRunObject(33), nullptr);
    // Counts are kept apart from the slots and written only for a known class. The count can
    // therefore be nonzero while no object can be made, so it is no test for whether the extension
    // exists.
    EXPECT_EQ(other.getNumberOfConditions(33), 12);
}

// A handle must be at least 0, below the list's declared handle count and below 96. A record that
// breaks this is skipped without failing the load. With 100 declared, 95 is still accepted and 96
// is not; with 2 declared, handle 2 is already outside.
TEST(CExtLoader, HandlesOutsideTheTableAreIgnored) {
    App a(writeExtensionList(
        {rec(-1, "Layer"), rec(2, "Layer"), rec(96, "parser"), rec(95, "zqlist")}, 100));
    CExtLoader loader(&a.app, kClasses);
    ASSERT_TRUE(loader.loadList());
    EXPECT_EQ(loader.getNumberOfConditions(32 + 95), 5);
    EXPECT_EQ(loader.getNumberOfConditions(32 + 96), 0);
    EXPECT_EQ(loader.loadRunObject(32 + 96), nullptr);
    EXPECT_EQ(loader.getNumberOfConditions(34), 12);

    App b(writeExtensionList({rec(2, "Layer"), rec(1, "parser")}, 2));
    CExtLoader small(&b.app, kClasses);
    ASSERT_TRUE(small.loadList());
    EXPECT_EQ(small.extensions.size(), 2u);
    EXPECT_EQ(small.getNumberOfConditions(34), 0);
    EXPECT_EQ(small.getNumberOfConditions(33), 1);
}

TEST(CExtLoader, MalformedListsFailWithALogLine) {
    auto truncated = writeExtensionList({rec(0, "Layer")}, 1);
    truncated.resize(truncated.size() - 3);
    auto countTooBig = writeExtensionList({rec(0, "Layer")}, 1);
    // The list opens with the record count, so the header now promises far more records than the
    // single one that follows.
    countTooBig[0] = 50;
    struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"negative count", {0xFF, 0xFF, 1, 0}},
        {"negative handles", {0, 0, 0xFF, 0xFF}},
        {"count beyond the data", countTooBig},
        {"record cut short", truncated},
        {"size below the header", writeExtensionList({sized(rec(0, "Layer"), 6)}, 1)},
        {"size past the end", writeExtensionList({sized(rec(0, "Layer"), 200)}, 1)},
        {"names past the record", writeExtensionList({sized(rec(0, "Layer"), 18)}, 1)},
    };
    for (const auto& c : cases) {
        App a(c.bytes);
        CExtLoader loader(&a.app, kClasses);
        // The error count is a running total shared by the tests, so it is read just before
        // loading. Each failure must add exactly one line, neither staying silent nor reporting
        // twice.
        const unsigned long errors = plog::errorCount();
        EXPECT_FALSE(loader.loadList()) << c.name;
        EXPECT_EQ(plog::errorCount(), errors + 1) << c.name;
    }
    // An application without a file makes loading fail by return value, before there is anything
    // to parse.
    CRunApp noFile;
    EXPECT_FALSE(CExtLoader(&noFile).loadList());
}

// The classes built so far yield their objects; the others yield no object yet.
TEST(CExtLoader, BuiltInTableYieldsOnlyTheClassesBuilt) {
    App a(writeExtensionList({rec(0, "Layer"), rec(1, "zqclock"), rec(2, "iOSStore")}, 3));
    CExtLoader loader(&a.app);
    ASSERT_TRUE(loader.loadList());
    EXPECT_NE(loader.loadRunObject(32), nullptr);
    EXPECT_EQ(loader.getNumberOfConditions(32), 12);
    EXPECT_NE(loader.loadRunObject(33), nullptr);
    EXPECT_EQ(loader.getNumberOfConditions(33), 9);
    EXPECT_NE(loader.loadRunObject(34), nullptr);
    EXPECT_EQ(loader.getNumberOfConditions(34), 15);
    // The twelve names below differ even when case is ignored, so finding them all in a table of
    // twelve accounts for every entry. Adding a class means changing both this number and the
    // list.
    EXPECT_EQ(builtInExtensions().size(), 12u);
    for (const char* name : {"iOSPlus", "vuro", "PERSPECTIVE", "CalcRect", "ios", "iOSStore",
                             "zqclock", "zqini", "zqlist", "layer", "MultipleTouch", "Parser"})
        EXPECT_NE(findExtensionClass(builtInExtensions(), name), nullptr) << name;
    EXPECT_EQ(findExtensionClass(builtInExtensions(), "StencilMask"), nullptr);
}

}  // namespace
