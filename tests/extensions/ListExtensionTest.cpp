// The list extension in a running frame: line numbers of either base, insertion and selection at
// the list's ends, rows that do not exist, files confined to the game's folders, and the view's
// taps, double taps and drags raising the object's events.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DataFolders.h"
#include "ExtensionFixture.h"
#include "ListWriter.h"
#include "app/CListItem.h"
#include "app/RunAppViewLink.h"
#include "events/CValue.h"
#include "extensions/CExtParams.h"
#include "extensions/zqlist/CRunzqlist.h"

using namespace extfix;
namespace fs = std::filesystem;

namespace {

constexpr int16_t OI_LIST = 22;  // the list (handle 1)
constexpr int16_t LIST_TYPE = 33;
constexpr int32_t kTable = CRunzqlist::FLAG_TABLE | CRunzqlist::FLAG_NOT_FILL_WIDTH;
// Without FLAG_TABLE the same record makes a picker, where the selected row sits on a band at half
// height.
constexpr int32_t kPicker = CRunzqlist::FLAG_NOT_FILL_WIDTH;
constexpr int kListX = 20, kListY = 100;

// The class table makes recorders through a plain function without arguments, so a game cannot
// hand its vector over; this pointer carries it. Two games alive at once would share it, and the
// later one would get the notes.
std::vector<std::string>* notes = nullptr;

// Action 0 notes its parameter.
class Recorder : public CRunExtension {
  public:
    void action(int n, CActExtension& act) override {
        const int32_t p = act.getParamExpression(rh, 0);
        if (n == 0 && notes) notes->push_back(std::to_string(p));
    }
};
std::unique_ptr<CRunExtension> makeRecorder() {
    return std::make_unique<Recorder>();
}
constexpr ExtensionClass kClasses[] = {{"Recorder", &makeRecorder}, {"zqlist", &CRunzqlist::make}};

// Each event of the list notes its condition number.
GroupRecord noteOn(int16_t condition) {
    // The condition number is also the action's parameter, so a note of "3" means that condition 3
    // was raised. In the tests below 3 follows a selection and 2 a double tap on a table.
    return eventGroup({extCondition(LIST_TYPE, condition, OI_LIST)},
                      {extAction(EXT_TYPE, 0, OI_EXT, {number(condition)})});
}

ListRecord record(int32_t flags, std::vector<std::string> lines, int32_t indexBase = 0) {
    ListRecord r;
    r.width = 200;
    // Touch heights and expected offsets below depend on this value: the picker's band is at 120 /
    // 2 = 60, and the last offset of a 20-row table is 20 * row - 120.
    r.height = 120;
    r.flags = flags;
    r.lines = std::move(lines);
    r.indexBase = indexBase;
    return r;
}

// A 640 x 480 game with a recorder and the list at (20, 100); touches come through the view
// link, as the player gives them.
struct ListGame {
    explicit ListGame(const ListRecord& r) : h(bytes(listData(r))), link(h.app) {
        // Set before the frame starts, so that events raised while starting are noted as well.
        notes = &noted;
        h.app.gaCxWin = 640;
        h.app.gaCyWin = 480;
        // The chain stops at the first failure: the frame is started only with both classes
        // installed and the application data loaded.
        ok = installExtensions(h.app, kClasses, {listed(0, "Recorder"), listed(1, "zqlist")}) &&
             h.loaded && h.start();
        for (CExtension* host : hosts(h, OI_LIST))
            list = dynamic_cast<CRunzqlist*>(host->runObject());
        // A list hidden on start has no view yet, so ok is false for it although list is valid.
        ok = ok && list && list->view();
    }
    // Runs before the members are destroyed, so no recorder can reach noted while the harness is
    // torn down.
    ~ListGame() { notes = nullptr; }
    static std::vector<uint8_t> bytes(const objw::Bytes& data) {
        FrameLayout f;
        f.objects = {{10, OI_EXT, 0, 0, 0, 0, 0}, {11, OI_LIST, kListX, kListY, 0, 0, 0}};
        f.events = {noteOn(2), noteOn(3)};
        return applicationBytes(
            {f}, directoryWith({extensionInfo(OI_EXT, EXT_TYPE, "Recorder", 0),
                                extensionInfo(OI_LIST, LIST_TYPE, "List", 0, data)}));
    }
    // A touch at a row of the view (its middle), or at a height inside the view.
    double rowY(double row) const { return kListY + (row + 0.5) * list->view()->rowHeight(); }
    // y is a window height. rowY() counts rows from the view's top edge and takes no account of
    // scrolling. Begin and end carry the same touch id, which makes them one touch.
    void tap(double y, int taps = 1) {
        link.touchesBegan(TouchEventWrapper({{1, kListX + 10, y, taps}}));
        link.touchesEnded(TouchEventWrapper({{1, kListX + 10, y, taps}}));
    }
    // The finger passes through the midpoint, so a drag from row 3 to row 1 sends moves at rows 2
    // and 1 before it lifts.
    void drag(double fromY, double toY) {
        link.touchesBegan(TouchEventWrapper({{2, kListX + 10, fromY, 1}}));
        link.touchesMoved(TouchEventWrapper({{2, kListX + 10, (fromY + toY) / 2, 1}}));
        link.touchesMoved(TouchEventWrapper({{2, kListX + 10, toY, 1}}));
        link.touchesEnded(TouchEventWrapper({{2, kListX + 10, toY, 1}}));
    }
    int32_t exp(int n) {
        CValue* v = list->expression(n);
        return v ? v->getInt() : 0;
    }
    std::string lines() const { return list->savedText(); }

    std::vector<std::string> noted;
    RunHarness h;
    RunAppViewLink link;
    CRunzqlist* list = nullptr;
    bool ok = false;
};

TEST(ListExtension, CurrentLineFollowsTheIndexBaseAndClampsToTheList) {
    struct Case {
        int32_t base;
        std::vector<std::string> lines;
        int32_t set;
        int32_t position, shown;  // currentLine, expression 0
    };
    // The position is the number set less the base, clamped to the lines: 1 with base 1 gives 0.
    // The shown number adds the base again, 0 + 1 = 1, but an empty list shows -1 with either
    // base. INT_MIN less 1 does not fit in 32 bits; if it wrapped around, the last line would
    // become current instead of the first.
    const Case cases[] = {
        {1, {"a", "b", "c"}, 1, 0, 1},
        {1, {}, 1, -1, -1},
        {0, {"a", "b"}, 5, 1, 1},
        {0, {"a", "b"}, -3, 0, 0},
        {1, {"a", "b"}, INT_MIN, 0, 1},
        {1, {"a", "b", "c"}, INT_MAX, 2, 3},
        {0, {}, 0, -1, -1},
        {1, {}, -5, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.base) + " base, set " + std::to_string(c.set));
        ListGame g(record(kTable, c.lines, c.base));
        ASSERT_TRUE(g.ok);
        g.list->actSetCurrentLine(c.set);
        EXPECT_EQ(g.list->currentLine, c.position);
        EXPECT_EQ(g.exp(0), c.shown);
        EXPECT_EQ(g.list->view()->selectedRow(), c.position);  // -1: nothing selected
    }
}

TEST(ListExtension, InsertClampsToTheEndsOfTheList) {
    struct Case {
        int32_t base, line;
        const char* lines;
        int32_t lastShown;  // expression 16
    };
    const Case cases[] = {
        {0, 5, "a\nb\nx", 2}, {0, -1, "x\na\nb", 0},      {1, 1, "x\na\nb", 1},
        {1, 3, "a\nb\nx", 3}, {1, INT_MIN, "x\na\nb", 1}, {0, INT_MAX, "a\nb\nx", 2},
        {0, 1, "a\nx\nb", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.base) + " base, insert at " + std::to_string(c.line));
        ListGame g(record(kTable, {"a", "b"}, c.base));
        ASSERT_TRUE(g.ok);
        g.list->actInsertLine(c.line, "x");
        EXPECT_EQ(g.lines(), c.lines);
        EXPECT_EQ(g.exp(16), c.lastShown);
        // The current line is a position and does not follow its text: with "x" inserted at the
        // front, position 1 holds "a" where it held "b".
        EXPECT_EQ(g.list->currentLine, 1);  // where the creation's lines left it
    }
}

TEST(ListExtension, RowsThatDoNotExistAreIgnored) {
    ListGame g(record(kTable, {"a", "b"}, 1));
    ASSERT_TRUE(g.ok);
    g.list->actSetCurrentLine(2);
    // With base 1 the lines are numbered 1 and 2, so 0 and 3 are the nearest numbers outside; the
    // two extremes test the subtraction of the base.
    for (int32_t line : {0, 3, INT_MIN, INT_MAX}) {
        g.list->actDelLine(line);
        g.list->actSetLineData(line, 7);
        g.list->actChangeLine(line, "z");
    }
    for (int32_t row : {2, -1, INT_MIN, INT_MAX})  // rows of the view, 0-based
        g.list->selectViewRow(row, ListView::ScrollPosition::Middle);
    EXPECT_EQ(g.lines(), "a\nb");
    // Had either line taken the 7, the sum would show it.
    EXPECT_EQ(g.list->item(0)->data + g.list->item(1)->data, 0);
    EXPECT_EQ(g.list->view()->selectedRow(), 1);
    // A deleted current line leaves the current line past the end: its text is "".
    g.list->actDelLine(2);
    EXPECT_EQ(g.list->currentLine, 1);
    EXPECT_EQ(g.list->expression(1)->getString(), "");
    EXPECT_EQ(g.list->view()->selectedRow(), -1);
    // The view's own selection moves to rows it has, and the current line stays.
    g.list->selectViewRow(0, ListView::ScrollPosition::Top);
    EXPECT_EQ(g.list->view()->selectedRow(), 0);
    // Position 1 plus base 1, although the one line left is at position 0.
    EXPECT_EQ(g.exp(0), 2);
}

TEST(ListExtension, SortedListKeepsItsOrderAndGroupedTableItsTitle) {
    ListGame g(record(kTable | CRunzqlist::FLAG_SORT | CRunzqlist::FLAG_GROUPED, {"b", "C", "a"}));
    ASSERT_TRUE(g.ok);
    // The order ignores case: by byte values "C" would come first.
    EXPECT_EQ(g.lines(), "a\nb\nC");
    g.list->actAddLine("Ab");
    EXPECT_EQ(g.lines(), "a\nAb\nb\nC");
    EXPECT_EQ(g.list->currentLine, 3);  // the last position, which now holds another line
    // Line -1 does not exist with base 0; in a grouped table it stands for the header, and the
    // lines stay as they are.
    g.list->actChangeLine(-1, "Title");
    EXPECT_EQ(g.list->headerTitle(), "Title");
    // A changed line is sorted again, so "z" leaves position 0 for the end.
    g.list->actChangeLine(0, "z");
    EXPECT_EQ(g.lines(), "Ab\nb\nC\nz");
}

TEST(ListExtension, AddsTheInstalledFontFamilies) {
    ListGame g(record(kTable, {}));
    ASSERT_TRUE(g.ok);
    g.list->actAddFontFamilies();
    // Needs DejaVu Sans on the machine that runs the test; a position of 0 or more means the
    // family was added as a line.
    EXPECT_GE(g.list->findLine("DejaVu Sans", 0, true), 0);
}

class ListFiles : public ::testing::Test, protected DataFolders {
  protected:
    ListFiles() : DataFolders("zqlist") {}
    void SetUp() override {
        // One known line, so that a load that is ignored shows by its survival.
        g = std::make_unique<ListGame>(record(kTable, {"keep"}));
        ASSERT_TRUE(g->ok);
        // The file actions look in these folders, so they must be set before a test loads or
        // saves.
        g->h.app.folders = app.folders;
    }
    void write(const fs::path& path, const std::string& text) {
        // Binary mode keeps "\r\n" as written. The temporary stream closes at the end of the
        // statement, so a following load finds the whole text.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::unique_ptr<ListGame> g;
};

TEST_F(ListFiles, LoadSplitsAtEveryLineBreak) {
    write(docs / "l.txt", "a\r\nb\n");
    // The break after "b" opens a third, empty line, hence the size of 3; the CR goes with its LF.
    // The current line is then the first, while creation leaves it on the last.
    g->list->actLoadList("l.txt");
    EXPECT_EQ(g->list->size(), 3);
    EXPECT_EQ(g->lines(), "a\nb\n");
    EXPECT_EQ(g->list->currentLine, 0);
    EXPECT_EQ(g->exp(16), 2);
}

TEST_F(ListFiles, EmptyMissingAndOutsideFilesLeaveTheList) {
    write(docs / "empty.txt", "");
    // This file does exist, so a name that got out of the folder would bring in "outside".
    write(base / "x.txt", "outside");
    for (const std::string& name : {std::string("empty.txt"), std::string("none.txt"),
                                    std::string("../x.txt"), (base / "x.txt").string()}) {
        g->list->actLoadList(name);
        EXPECT_EQ(g->lines(), "keep") << name;
    }
}

TEST_F(ListFiles, SaveReplacesTheFileWholeAndOnlyInsideDocuments) {
    g->list->loadLines("a\nb\n");
    g->list->actSaveList("saved.txt");
    g->list->actSaveList("../out.txt");
    g->list->actSaveList((base / "abs.txt").string());
    EXPECT_EQ(read(docs / "saved.txt"), "a\nb\n");
    EXPECT_FALSE(fs::exists(base / "out.txt"));
    EXPECT_FALSE(fs::exists(base / "abs.txt"));
    // A leading "/" names a file below Documents.
    EXPECT_EQ(read(docs / (base / "abs.txt").relative_path()), "a\nb\n");
    // The folders made for the absolute name must go first, or the count below would find them
    // beside saved.txt.
    fs::remove_all(docs / (base / "abs.txt").relative_path().begin()->string());
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(docs), fs::directory_iterator()), 1);
    // An empty list saves an empty file, which a later load ignores.
    g->list->actReset();
    // Written over the earlier "a\nb\n", so the empty result shows that no old content remains.
    g->list->actSaveList("saved.txt");
    EXPECT_EQ(read(docs / "saved.txt"), "");
    g->list->actAddLine("still");
    g->list->actLoadList("saved.txt");
    EXPECT_EQ(g->lines(), "still");
}

TEST(ListView, TapOnARowSelectsItAndRaisesTheSelectionEvent) {
    ListGame g(record(kTable, {"a", "b", "c"}, 1));
    ASSERT_TRUE(g.ok);
    g.tap(g.rowY(1));
    EXPECT_EQ(g.list->currentLine, 1);
    EXPECT_EQ(g.exp(0), 2);
    EXPECT_EQ(g.list->view()->selectedRow(), 1);
    EXPECT_FALSE(g.h.app.bMouseDown);  // the game never saw the touch
    g.h.tick();
    EXPECT_EQ(g.noted, std::vector<std::string>{"3"});
    // Below the last row: no row, no event.
    g.tap(g.rowY(3.2));
    g.h.tick();
    EXPECT_EQ(g.noted.size(), 1u);
    EXPECT_EQ(g.list->currentLine, 1);
}

TEST(ListView, DoubleTapOnAnEmptyTableMakesTheFirstPositionCurrent) {
    ListGame g(record(kTable, {}));
    ASSERT_TRUE(g.ok);
    g.list->actSetCurrentLine(0);
    ASSERT_EQ(g.list->currentLine, -1);
    // The position goes from -1 to 0 without a row under the finger, and the single note "2" shows
    // that no selection event came with it.
    g.tap(g.rowY(1), 2);
    EXPECT_EQ(g.list->currentLine, 0);
    EXPECT_EQ(g.list->view()->selectedRow(), -1);  // the view has no row 0
    g.h.tick();
    EXPECT_EQ(g.noted, std::vector<std::string>{"2"});
}

TEST(ListView, DragScrollsTheTableWithoutSelecting) {
    std::vector<std::string> many;
    for (int i = 0; i < 20; ++i) many.push_back("line " + std::to_string(i));
    ListGame g(record(kTable, many));
    ASSERT_TRUE(g.ok);
    const int row = g.list->view()->rowHeight();
    // The finger goes up by 3 - 1 = 2 rows and the content follows from offset 0, while the
    // current line stays where creation left it.
    g.drag(kListY + 3 * row, kListY + row);
    EXPECT_DOUBLE_EQ(g.list->view()->contentOffset(), 2 * row);
    EXPECT_EQ(g.list->currentLine, 19);
    g.tap(g.rowY(0));  // the row now at the top is line 2
    EXPECT_EQ(g.list->currentLine, 2);
    g.drag(kListY, kListY + 100 * row);  // no further than the top
    EXPECT_DOUBLE_EQ(g.list->view()->contentOffset(), 0);
    g.list->selectViewRow(19, ListView::ScrollPosition::Bottom);
    // The lower edge of row 19, at 20 * row, meets the lower edge of the view.
    EXPECT_DOUBLE_EQ(g.list->view()->contentOffset(), 20 * row - 120);
}

TEST(ListView, PickerTurnsToTheRowNearestItsBand) {
    ListGame g(record(kPicker, {"a", "b", "c", "d"}));
    ASSERT_TRUE(g.ok);
    ListView& view = *g.list->view();
    EXPECT_EQ(view.selectedRow(), 3);  // the last line added is current
    const int row = view.rowHeight();
    // The offset starts at 3 rows; 1.6 rows down leaves 1.4, and the nearest row is 1. The picker
    // settles there on release, so the offset ends at exactly one row.
    g.drag(kListY + 60, kListY + 60 + 1.6 * row);  // two rows up the list
    EXPECT_EQ(view.selectedRow(), 1);
    EXPECT_EQ(g.list->currentLine, 1);
    EXPECT_DOUBLE_EQ(view.contentOffset(), row);
    // A tap on the row under the band selects it.
    g.tap(kListY + 60 + row);
    EXPECT_EQ(g.list->currentLine, 2);
    g.h.tick();
    // One note for the drag and one for the tap; the selection made at creation adds none.
    EXPECT_EQ(g.noted, (std::vector<std::string>{"3", "3"}));
}

TEST(ListView, EmptyPickerShowsOneEmptyRow) {
    ListGame g(record(kPicker, {}));
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.list->numberOfRows(), 1);
    EXPECT_EQ(g.list->titleForRow(0), "");
    // Unlike an empty table, the picker has a row to hit, so one tap at the band makes position 0
    // current and raises the selection event.
    g.tap(kListY + 60);
    EXPECT_EQ(g.list->currentLine, 0);
    g.h.tick();
    EXPECT_EQ(g.noted, std::vector<std::string>{"3"});
}

TEST(ListView, HiddenListLetsTouchesThroughAndIsMadeWhenFirstShown) {
    ListGame g(record(kTable | CRunzqlist::FLAG_HIDE_ON_START, {"a"}));
    ASSERT_FALSE(g.ok);  // no view yet
    ASSERT_NE(g.list, nullptr);
    g.link.touchesBegan(TouchEventWrapper({{1, kListX + 10, kListY + 5, 1}}));
    EXPECT_TRUE(g.h.app.bMouseDown);
    // Ended before the view exists, because the tap below uses the same touch id.
    g.link.touchesEnded(TouchEventWrapper({{1, kListX + 10, kListY + 5, 1}}));
    g.list->show(true);
    ASSERT_NE(g.list->view(), nullptr);
    g.h.tick();  // placed over the object
    g.tap(g.rowY(0));
    EXPECT_EQ(g.list->view()->selectedRow(), 0);
    // Hiding keeps the view and sets its hidden flag.
    g.list->show(false);
    EXPECT_TRUE(g.list->view()->hidden);
}

}  // namespace
