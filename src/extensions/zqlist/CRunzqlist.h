#pragma once
// The list extension: lines of text, each with an integer of data, shown as a table or a
// picker laid over the game at the object's rectangle. The game adds, inserts, changes,
// deletes, sorts, finds, loads and saves lines and moves the selection; the user's selection
// and double tap raise the object's events. Line numbers seen by the game are 0- or 1-based
// as the object's definition says.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/CArrayList.h"
#include "extensions/CRunExtension.h"
#include "extensions/zqlist/ListView.h"
#include "graphics/CFontInfo.h"

class CFont;
class CListItem;
class CRunApp;
class OverlayViews;

class CRunzqlist : public CRunExtension, public ListViewSource {
  public:
    static constexpr int CONDITIONS = 5;
    // Events the list raises.
    static constexpr int EVENT_DOUBLE_TAP = 2;
    static constexpr int EVENT_SELECTION_CHANGED = 3;
    // Flags of the creation data.
    static constexpr int32_t FLAG_SORT = 0x4;
    static constexpr int32_t FLAG_HIDE_ON_START = 0x10;
    static constexpr int32_t FLAG_FIXED_COLOURS = 0x20;
    static constexpr int32_t FLAG_SCROLL_TO_NEW_LINE = 0x80;
    static constexpr int32_t FLAG_TABLE = 0x100000;
    static constexpr int32_t FLAG_NOT_FILL_WIDTH = 0x200000;
    static constexpr int32_t FLAG_GROUPED = 0x400000;

    static std::unique_ptr<CRunExtension> make();
    CRunzqlist();
    ~CRunzqlist() override;

    int getNumberOfConditions() override { return CONDITIONS; }
    bool createRunObject(CFile* file, const CCreateObjectInfo& cob, int version) override;
    int handleRunObject() override;
    void displayRunObject(CRenderer* renderer) override;
    void destroyRunObject(bool fast) override;
    bool condition(int number, CCndExtension& cnd) override;
    void action(int number, CActExtension& act) override;
    CValue* expression(int number) override;
    CFontInfo* getRunObjectFont() override { return &listFontInfo; }
    // The font is copied: the caller keeps its own. The rectangle is not used.
    void setRunObjectFont(CFontInfo* font, const CRect* rect) override;
    int getRunObjectTextColor() override { return listFontFore; }
    void setRunObjectTextColor(int colour) override;

    // What the view shows: the picker has one empty row for an empty list.
    int numberOfRows() override;
    std::string titleForRow(int row) override;
    ListAccessory accessoryForRow(int row) override;
    std::string headerTitle() override { return headerTitleText; }
    void didSelectRow(int row) override;
    void didDoubleTap(int row) override;

    // Positions are 0-based places in the list; line numbers are the game's.
    // 64 bits: the game's line may be any int32.
    int64_t positionOf(int32_t line) const { return int64_t{line} + indexOffset; }
    int32_t size() const { return list.size(); }
    // The item at a position; null outside the list.
    CListItem* item(int64_t position) const;

    void createListIfNessecary();
    void setCurrentLine(int32_t position);
    void reloadData();
    void defineColors();
    void show(bool visible);

    // Actions of the game.
    void actLoadList(const std::string& name);
    void actSaveList(const std::string& name);
    void actReset();
    void actAddLine(std::string text);
    void actInsertLine(int32_t line, std::string text);
    void actDelLine(int32_t line);
    void actSetCurrentLine(int32_t line);
    void actSetLineData(int32_t line, int32_t data);
    void actChangeLine(int32_t line, std::string text);
    void actAddFontFamilies();
    // Moves the view's selection only (actions 22 to 24).
    void selectViewRow(int32_t row, ListView::ScrollPosition position);
    // Replaces the lines with those of a text: each line break ends a line, so a final break
    // gives a last empty line.
    void loadLines(std::string_view text);
    // The lines joined with "\n", no break after the last.
    std::string savedText() const;
    // Expressions 14 and 15: the first line at or after the start line, as a line number.
    int32_t findLine(std::string_view text, int32_t startLine, bool exact) const;
    int32_t currentLineNumber() const {
        return currentLine < 0 ? currentLine : currentLine - indexOffset;
    }

    ListView* view() const { return listView.get(); }

    CArrayList list;  // of CListItem, owned
    CFontInfo listFontInfo;
    std::unique_ptr<CFont> font;
    int32_t listFontFore = 0;                             // 0x00BBGGRR
    int32_t listFontBack = 0;                             // 0x00RRGGBB
    int32_t listFontColor = 0, listBackColor = 0xFFFFFF;  // both 0x00RRGGBB, for the view
    int32_t flags = 0;
    int32_t indexOffset = 0;  // 0, or -1 for 1-based line numbers
    bool sort = false, hideOnStart = false, isVisible = true;
    int32_t listType = 0, tableStyle = 0, accessoryView = 0, detailMethod = 0, fillWidth = 0;
    bool scrollToNewLine = false;
    int32_t currentLine = 0;
    int32_t lastIndex = 0;
    std::string headerTitleText;
    bool isEnabled = false, hasFocus = false;
    int32_t selectionChangedEvent = -1;

  private:
    void readCreationData(CFile& file);
    void decodeFlags();
    // Appends a line with data 0 and makes it the last added; neither sorts nor reloads.
    void appendLine(std::string text);
    void sortLines();
    void raiseEvent(int number);
    // Puts a new text in the item at a position (a position inside the list).
    void replaceText(int32_t position, std::string text);
    CRunApp* application() const;
    void detachView();

    std::unique_ptr<ListView> listView;
    OverlayViews* shownIn = nullptr;  // the controls the view was added to, not owned
};
