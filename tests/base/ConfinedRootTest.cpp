// Files below a confined folder, through the kernel's confinement and through the walk that
// stands in for it: links leading out are never followed, links staying inside work, saves are
// atomic and never write through a planted link.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "LinkedFolders.h"
#include "base/ConfinedRoot.h"
#include "base/Paths.h"

namespace fs = std::filesystem;
using paths::ConfinedRoot;
using paths::Resolution;

namespace {

class ConfinedRootTest : public testing::TestWithParam<Resolution> {
  protected:
    fs::path base(const LinkCase& c) const {
        std::string name = c.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return fs::path(PLAYER_TEST_TMP) / "confined" /
               (GetParam() == Resolution::Kernel ? "kernel" : "walk") / name;
    }
    ConfinedRoot open(const LinkedFolders& tree) const {
        return ConfinedRoot::open(tree.root, GetParam());
    }
};

std::string text(const std::optional<std::vector<uint8_t>>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

TEST_P(ConfinedRootTest, EveryOperationStaysBelowTheRoot) {
    for (const LinkCase& c : linkCases()) {
        SCOPED_TRACE(c.what);
        LinkedFolders tree(base(c), "inside", "secret");
        const ConfinedRoot root = open(tree);
        ASSERT_TRUE(root.valid());
        // The name as the game's files give it: made plain, or refused.
        const auto name = paths::confinedName(caseName(c, tree));
        if (!name) {
            EXPECT_FALSE(c.readsInside);
            continue;
        }
        EXPECT_EQ(text(root.readFile(*name)), c.readsInside ? "inside" : "<none>");
        EXPECT_EQ(root.isRegularFile(*name), c.readsInside);

        const int saved = root.writeAtomically(*name, "written", 0600);
        if (!c.landsAt.empty()) {
            EXPECT_EQ(saved, 0) << std::strerror(saved);
            EXPECT_EQ(LinkedFolders::read(tree.root / c.landsAt), "written");
        }
        const int appended = root.append(*name, "+more");
        if (!c.landsAt.empty()) {
            EXPECT_EQ(appended, 0) << std::strerror(appended);
            EXPECT_EQ(LinkedFolders::read(tree.root / c.landsAt), "written+more");
        }
        const std::string folder = name->substr(0, name->rfind('/') + 1) + "made/deeper";
        root.makeFolders(folder, 0700);
        EXPECT_TRUE(tree.outsideUntouched());
        // Nothing is left beside the saved file, apart from the planted link.
        for (const auto& entry : fs::directory_iterator(tree.root))
            EXPECT_TRUE(entry.path().filename() == "victim.txt.saving" ||
                        (entry.path().extension() != ".saving" &&
                         entry.path().filename().string().find(".saving-") == std::string::npos))
                << entry.path();
    }
}

TEST_P(ConfinedRootTest, FoldersAreMadeBelowTheRootAndThroughInsideLinks) {
    LinkedFolders tree(base({"folders", "", false, ""}), "inside", "secret");
    const ConfinedRoot root = open(tree);
    EXPECT_TRUE(root.makeFolders("indir/a/b", 0700));
    EXPECT_TRUE(fs::is_directory(tree.root / "sub" / "a" / "b"));
    EXPECT_FALSE(root.makeFolders("out/a", 0700));
    EXPECT_FALSE(root.makeFolders("dangle.txt/a", 0700));
    EXPECT_FALSE(root.makeFolders("dangout.txt", 0700));
    EXPECT_TRUE(root.makeFolders("", 0700));  // the root itself
    EXPECT_TRUE(tree.outsideUntouched());
}

TEST_P(ConfinedRootTest, LinksAreFollowedOnlyWhileTheyStayInside) {
    LinkedFolders tree(base({"links", "", false, ""}), "inside", "secret");
    fs::create_symlink("../real.txt", tree.root / "sub" / "up.txt");  // up, still inside
    fs::create_symlink("../../outside/secret.txt", tree.root / "sub" / "upout.txt");
    fs::create_symlink(tree.root / "real.txt", tree.root / "absinside.txt");  // absolute
    fs::create_symlink("loop2", tree.root / "loop1");
    fs::create_symlink("loop1", tree.root / "loop2");
    fs::create_directory_symlink(".", tree.root / "self");
    const ConfinedRoot root = open(tree);
    EXPECT_EQ(text(root.readFile("sub/up.txt")), "inside");
    EXPECT_EQ(text(root.readFile("self/self/indir/r.txt")), "inside");
    EXPECT_EQ(text(root.readFile("sub/upout.txt")), "<none>");
    EXPECT_EQ(errno, EXDEV);
    // An absolute link is refused even when it points inside: the root may be reached by
    // another path.
    EXPECT_EQ(text(root.readFile("absinside.txt")), "<none>");
    EXPECT_EQ(errno, EXDEV);
    EXPECT_EQ(text(root.readFile("loop1")), "<none>");
    EXPECT_EQ(errno, ELOOP);
    EXPECT_EQ(text(root.readFile("sub")), "<none>");  // a folder is no file
    EXPECT_EQ(text(root.readFile("missing.txt")), "<none>");
    EXPECT_EQ(errno, ENOENT);
    // A file created through a dangling link inside appears at its target.
    paths::UniqueFd made = root.openBeneath("dangle.txt", O_WRONLY | O_CREAT, 0600);
    EXPECT_TRUE(made);
    EXPECT_TRUE(fs::is_regular_file(tree.root / "nowhere.txt"));
    EXPECT_FALSE(root.openBeneath("dangout.txt", O_WRONLY | O_CREAT, 0600));
    // A link at the last name is not followed when the caller says so.
    EXPECT_FALSE(root.openBeneath("alias.txt", O_RDONLY | O_NOFOLLOW));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_FALSE(root.openBeneath("dangle.txt", O_WRONLY | O_CREAT | O_EXCL, 0600));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_TRUE(tree.outsideUntouched());
}

TEST_P(ConfinedRootTest, SavesAreWholeAndLeaveNoTemporaryFile) {
    LinkedFolders tree(base({"saves", "", false, ""}), "inside", "secret");
    const ConfinedRoot root = open(tree);
    // A leftover of an interrupted save stays; the save takes another temporary name.
    LinkedFolders::write(tree.root / "keep.txt.saving", "garbage from a crash");
    EXPECT_EQ(root.writeAtomically("keep.txt", "new", 0640), 0);
    EXPECT_EQ(LinkedFolders::read(tree.root / "keep.txt"), "new");
    EXPECT_EQ(LinkedFolders::read(tree.root / "keep.txt.saving"), "garbage from a crash");
    struct stat st {};
    ASSERT_EQ(::stat((tree.root / "keep.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A folder in the file's place makes the rename fail: nothing is left behind.
    fs::create_directories(tree.root / "dir.txt" / "inside");
    EXPECT_NE(root.writeAtomically("dir.txt", "text", 0600), 0);
    EXPECT_TRUE(fs::is_directory(tree.root / "dir.txt" / "inside"));
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(tree.root))
        entries += entry.path().filename().string().starts_with("dir.txt");
    EXPECT_EQ(entries, 1u);
    EXPECT_EQ(root.append("sub", "x"), EISDIR);
    EXPECT_EQ(root.append("missing.txt", "x"), ENOENT);
}

TEST(ConfinedRoot, AMissingRootFailsEveryOperationWithItsError) {
    const ConfinedRoot root = ConfinedRoot::open(fs::path(PLAYER_TEST_TMP) / "no" / "such");
    EXPECT_FALSE(root.valid());
    EXPECT_FALSE(root.readFile("a.txt"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(root.writeAtomically("a.txt", "x", 0600), ENOENT);
    EXPECT_FALSE(ConfinedRoot().openBeneath("a.txt", O_RDONLY));
    EXPECT_EQ(errno, EBADF);
}

TEST(ConfinedRoot, CreateMakesTheMissingFoldersWithTheMode) {
    const fs::path base = fs::path(PLAYER_TEST_TMP) / "confined" / "create";
    fs::remove_all(base);
    const mode_t old = ::umask(0);
    const ConfinedRoot root = ConfinedRoot::create(base / "a" / "b", 0700);
    ::umask(old);
    EXPECT_TRUE(root.valid());
    for (const fs::path& folder : {base / "a", base / "a" / "b"}) {
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ConfinedRootTest,
                         testing::Values(Resolution::Kernel, Resolution::Walk),
                         [](const auto& info) {
                             return info.param == Resolution::Kernel ? "Kernel" : "Walk";
                         });

}  // namespace
