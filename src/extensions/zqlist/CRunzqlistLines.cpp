// The list extension's lines: editing, sorting, searching, and loading and saving them as files.
#include <algorithm>
#include <cstring>

#include "app/CListItem.h"
#include "app/CRunApp.h"
#include "base/Log.h"
#include "extensions/CExtension.h"
#include "extensions/zqlist/CRunzqlist.h"
#include "platform/FontFamilies.h"

CListItem* CRunzqlist::item(int64_t position) const {
    // The position stays 64-bit up to this test, so line -2147483648 with an offset of -1 is
    // simply negative and gives null instead of wrapping round to a valid place.
    if (position < 0 || position >= size()) return nullptr;
    return static_cast<CListItem*>(list.get(static_cast<size_t>(position)));
}

// The position is stored as given, with or without a view. The view ignores a row it does not
// have, so -1 for an empty list leaves its selection alone.
void CRunzqlist::setCurrentLine(int32_t position) {
    currentLine = position;
    if (listView) listView->selectRow(position, ListView::ScrollPosition::None);
    if (detailMethod == 1) reloadData();
}

void CRunzqlist::reloadData() {
    if (listView) listView->reloadData();
}

void CRunzqlist::sortLines() {
    if (sort) (void)list.sortCListItems();  // a failed sort is logged and leaves every line
}

void CRunzqlist::replaceText(int32_t position, std::string newText) {
    CListItem* old = item(position);
    // The new item copies the old one's data number, so the old item can only be deleted after
    // this line.
    list.set(static_cast<size_t>(position), new CListItem(std::move(newText), old->data));
    delete old;
}

void CRunzqlist::actReset() {
    list.clearRelease<CListItem>();
    currentLine = 0;
    reloadData();
}

void CRunzqlist::appendLine(std::string line) {
    list.add(new CListItem(std::move(line), 0));
    lastIndex = size() - 1;
}

void CRunzqlist::actAddLine(std::string line) {
    appendLine(std::move(line));
    sortLines();
    reloadData();
    currentLine = lastIndex;
}

void CRunzqlist::actInsertLine(int32_t line, std::string newText) {
    const int64_t position = std::clamp<int64_t>(positionOf(line), 0, size());
    list.addIndex(static_cast<size_t>(position), new CListItem(std::move(newText), 0));
    lastIndex = static_cast<int32_t>(position);
    sortLines();
    reloadData();
}

void CRunzqlist::actDelLine(int32_t line) {
    const int64_t position = positionOf(line);
    // The lookup serves as the range check: a line outside the list deletes nothing and causes no
    // reload.
    if (!item(position)) return;
    list.removeIndexRelease<CListItem>(static_cast<size_t>(position));
    reloadData();
}

void CRunzqlist::actSetCurrentLine(int32_t line) {
    // The upper bound wins: an empty list makes the current line -1.
    const int64_t position = std::min<int64_t>(std::max<int64_t>(positionOf(line), 0), size() - 1);
    // The bounds above leave a value from -1 to size() - 1, so the narrowing loses nothing.
    setCurrentLine(static_cast<int32_t>(position));
}

void CRunzqlist::actSetLineData(int32_t line, int32_t data) {
    CListItem* target = item(positionOf(line));
    if (!target) return;
    target->data = data;
    if (detailMethod == 2) reloadData();
}

void CRunzqlist::actChangeLine(int32_t line, std::string newText) {
    // Line -1 addresses the section title for this list type and style. It maps to position -1 or
    // -2, so no item changes below, and the reload makes the view fetch the new title. The text is
    // copied here because the item branch moves from it.
    if (line == -1 && listType == 1 && tableStyle == 1) headerTitleText = newText;
    const int64_t position = positionOf(line);
    if (item(position)) {
        replaceText(static_cast<int32_t>(position), std::move(newText));
        sortLines();
    }
    reloadData();
}

void CRunzqlist::actAddFontFamilies() {
    // Each name takes the full path of an added line, so sorting and reloading happen once per
    // family and the current line follows each one.
    for (std::string& family : platform::fontFamilyNames()) actAddLine(std::move(family));
}

void CRunzqlist::selectViewRow(int32_t row, ListView::ScrollPosition position) {
    if (listView) listView->selectRow(row, position);
}

int32_t CRunzqlist::findLine(std::string_view wanted, int32_t startLine, bool exact) const {
    int64_t start = positionOf(startLine);
    // A start outside the list searches from the top rather than failing.
    if (startLine < 0 || start < 0 || start >= size()) start = 0;
    const int64_t found = exact ? list.findStringExact(wanted, static_cast<size_t>(start))
                                : list.findString(wanted, static_cast<size_t>(start));
    return found < 0 ? -1 : static_cast<int32_t>(found - indexOffset);
}

// Files. Names go through the application's confined folders: a name that would leave them
// fails as a missing file does.

void CRunzqlist::loadLines(std::string_view content) {
    list.clearRelease<CListItem>();
    currentLine = 0;
    size_t begin = 0;
    while (true) {
        const size_t end = content.find('\n', begin);
        // On the last piece end is npos, and substr cuts the oversized length to what remains.
        // "a\nb\n" gives "a", "b" and an empty line; an empty text gives one empty line.
        appendLine(std::string(content.substr(begin, end - begin)));
        if (end == std::string_view::npos) break;
        begin = end + 1;
    }
    reloadData();
}

std::string CRunzqlist::savedText() const {
    std::string all;
    for (int32_t i = 0; i < size(); ++i) {
        // The break goes before each line but the first, which makes loadLines the inverse: "a",
        // "b" and an empty line are saved as "a\nb\n" and load back as three lines.
        if (i > 0) all += '\n';
        all += item(i)->string;
    }
    return all;
}

void CRunzqlist::actLoadList(const std::string& name) {
    CRunApp* app = application();
    const auto bytes = app ? app->loadResourceData(name) : std::nullopt;
    // A file that is missing or empty leaves the present lines and selection untouched.
    if (!bytes || bytes->empty()) return;
    loadLines(CRunApp::stringGuessingEncoding(*bytes));
}

void CRunzqlist::actSaveList(const std::string& name) {
    CRunApp* app = application();
    const auto file = app ? app->writableFile(name) : std::nullopt;
    // The file is replaced whole or not at all.
    const int error = file ? file->root.writeAtomically(file->name, savedText(), 0644) : 0;
    // Without a file the error is 0, so both must be tested, and the message is chosen by which of
    // them failed.
    if (!file || error != 0)
        LOG_ERROR("List file write error: %s",
                  file ? std::strerror(error) : "the name leaves the game's folder");
}
