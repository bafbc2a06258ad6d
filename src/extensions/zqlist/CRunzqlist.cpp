// The list extension's class: creation, its view, what the view shows and reports, and the
// routine tables; the lines and their files are in CRunzqlistLines.cpp.
#include "extensions/zqlist/CRunzqlist.h"

#include <algorithm>
#include <array>

#include "app/CListItem.h"
#include "app/CRunApp.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "events/CValue.h"
#include "events/routines/CommonRoutines.h"
#include "extensions/CExtParams.h"
#include "extensions/CExtension.h"
#include "graphics/CFont.h"
#include "run/CRun.h"

namespace {

using Cnd = bool (*)(CRunzqlist&, CCndExtension&);
using Act = void (*)(CRunzqlist&, CActExtension&);
using Exp = CValue* (*)(CRunzqlist&);
using Scroll = ListView::ScrollPosition;

// The position in the table is the condition number. An entry that simply returns true has no
// state of its own to test.
constexpr std::array<Cnd, CRunzqlist::CONDITIONS> kConditions{
    [](CRunzqlist& l, CCndExtension&) { return l.isVisible; },
    [](CRunzqlist& l, CCndExtension&) { return l.isEnabled; },
    [](CRunzqlist&, CCndExtension&) { return true; },
    [](CRunzqlist& l, CCndExtension&) {
        // True while the host carries HOF_TRUEEVENT, or when the event count recorded in
        // selectionChangedEvent is the current one.
        return (l.ho && (l.ho->hoFlags & CObject::HOF_TRUEEVENT)) ||
               (l.ho && l.selectionChangedEvent == l.ho->getEventCount());
    },
    [](CRunzqlist& l, CCndExtension&) { return l.hasFocus; },
};

int32_t integer(CRunzqlist& l, CActExtension& act, int n) {
    return act.getParamExpression(l.rh, n);
}
std::string text(CRunzqlist& l, CActExtension& act, int n) {
    return act.getParamExpString(l.rh, n);
}

// Fills the action numbers that have no effect, so that the entries after them keep their index.
void nothing(CRunzqlist&, CActExtension&) {}

// Entries use the host without a test; action has already returned when there is none.
constexpr std::array<Act, 31> kActions{
    [](CRunzqlist& l, CActExtension& a) { l.actLoadList(a.getParamFilename(l.rh, 0)); },
    nothing,
    nothing,
    nothing,
    [](CRunzqlist& l, CActExtension& a) { l.actSaveList(a.getParamFilename(l.rh, 0)); },
    [](CRunzqlist& l, CActExtension&) { l.actReset(); },
    [](CRunzqlist& l, CActExtension& a) { l.actAddLine(text(l, a, 0)); },
    [](CRunzqlist& l, CActExtension& a) {
        // Read into a local first, because C++ leaves the order in which a call's arguments are
        // evaluated open.
        const int32_t line = integer(l, a, 0);
        l.actInsertLine(line, text(l, a, 1));
    },
    [](CRunzqlist& l, CActExtension& a) { l.actDelLine(integer(l, a, 0)); },
    [](CRunzqlist& l, CActExtension& a) { l.actSetCurrentLine(integer(l, a, 0)); },
    [](CRunzqlist& l, CActExtension&) { l.show(true); },
    [](CRunzqlist& l, CActExtension&) { l.show(false); },
    nothing,
    nothing,
    nothing,
    [](CRunzqlist& l, CActExtension& a) {
        const int32_t x = integer(l, a, 0);
        // Only the host's position changes here; the view follows when handleRunObject or
        // displayRunObject next places it.
        l.ho->hoX = x;
        l.ho->hoY = integer(l, a, 1);
    },
    [](CRunzqlist& l, CActExtension& a) { l.ho->hoX = integer(l, a, 0); },
    [](CRunzqlist& l, CActExtension& a) { l.ho->hoY = integer(l, a, 0); },
    [](CRunzqlist& l, CActExtension& a) {
        const int32_t width = integer(l, a, 0);
        l.ho->hoImgWidth = width;
        l.ho->hoImgHeight = integer(l, a, 1);
    },
    [](CRunzqlist& l, CActExtension& a) { l.ho->hoImgWidth = integer(l, a, 0); },
    [](CRunzqlist& l, CActExtension& a) { l.ho->hoImgHeight = integer(l, a, 0); },
    nothing,
    [](CRunzqlist& l, CActExtension&) { l.selectViewRow(0, Scroll::Top); },
    [](CRunzqlist& l, CActExtension& a) { l.selectViewRow(integer(l, a, 0), Scroll::Middle); },
    [](CRunzqlist& l, CActExtension&) { l.selectViewRow(l.size() - 1, Scroll::Bottom); },
    nothing,
    nothing,
    [](CRunzqlist& l, CActExtension&) { l.actAddFontFamilies(); },
    nothing,
    [](CRunzqlist& l, CActExtension& a) {
        const int32_t line = integer(l, a, 0);
        l.actSetLineData(line, integer(l, a, 1));
    },
    [](CRunzqlist& l, CActExtension& a) {
        const int32_t line = integer(l, a, 0);
        l.actChangeLine(line, text(l, a, 1));
    },
};

CValue* number(CRunzqlist& l, int32_t n) {
    return &l.rh->getTempValue(n);
}
CValue* string(CRunzqlist& l, std::string_view s) {
    return &l.rh->getTempString(s);
}
CValue* noText(CRunzqlist& l) {
    return string(l, "");
}
// Each call takes the next argument of the expression, so callers must ask in the order the
// arguments were written.
CValue& argument(CRunzqlist& l) {
    return l.ho->getExpParam();
}
// A position without a line gives empty text, not a null result.
CValue* lineText(CRunzqlist& l, int64_t position) {
    const CListItem* item = l.item(position);
    return string(l, item ? std::string_view(item->string) : std::string_view());
}
CValue* find(CRunzqlist& l, bool exact) {
    // The text is the first argument and the starting line the second; separate statements keep
    // that order.
    const std::string wanted = argument(l).getString();
    const int32_t start = argument(l).getInt();
    return number(l, l.findLine(wanted, start, exact));
}

// The position in the table is the expression number, and noText fills the numbers that have only
// empty text to give.
constexpr std::array<Exp, 18> kExpressions{
    [](CRunzqlist& l) { return number(l, l.currentLineNumber()); },
    [](CRunzqlist& l) { return lineText(l, l.currentLine); },
    noText,
    noText,
    [](CRunzqlist& l) { return lineText(l, l.positionOf(argument(l).getInt())); },
    noText,
    noText,
    [](CRunzqlist& l) { return number(l, l.size()); },
    [](CRunzqlist& l) { return number(l, l.ho->hoX); },
    [](CRunzqlist& l) { return number(l, l.ho->hoY); },
    [](CRunzqlist& l) { return number(l, l.ho->hoImgWidth); },
    [](CRunzqlist& l) { return number(l, l.ho->hoImgHeight); },
    [](CRunzqlist& l) { return number(l, l.listFontFore); },
    [](CRunzqlist& l) { return number(l, l.listFontBack); },
    [](CRunzqlist& l) { return find(l, false); },
    [](CRunzqlist& l) { return find(l, true); },
    [](CRunzqlist& l) { return number(l, l.lastIndex - l.indexOffset); },
    [](CRunzqlist& l) {
        // A line that does not exist reports 0, the same as a line whose data is 0.
        const CListItem* item = l.item(l.positionOf(argument(l).getInt()));
        return number(l, item ? item->data : 0);
    },
};

}  // namespace

std::unique_ptr<CRunExtension> CRunzqlist::make() {
    return std::make_unique<CRunzqlist>();
}

CRunzqlist::CRunzqlist() = default;

CRunzqlist::~CRunzqlist() {
    // The view goes first, because it was built with a reference to this object and asks it for
    // the rows. After destroyRunObject both steps find nothing left to do.
    detachView();
    list.clearRelease<CListItem>();
}

// Creation.

void CRunzqlist::readCreationData(CFile& file) {
    const int16_t width = file.readAShort();
    const int16_t height = file.readAShort();
    if (ho) {
        ho->setWidth(width);
        ho->setHeight(height);
    }
    // Decides the font record's form and the width of the characters skipped below.
    const bool unicode = file.isUnicode();
    listFontInfo = unicode ? readLogFont(file) : readLogFont16(file);
    listFontFore = file.readAColor();
    // Forty characters take 80 bytes in Unicode data and 40 otherwise.
    file.skipBytes(40 * (unicode ? 2 : 1));
    file.skipBytes(64);
    // Swapped here once, so defineColors only masks it; the text colour is kept as read and
    // swapped there.
    listFontBack = swapRedBlue(file.readAColor());
    flags = file.readAInt();
    // Done before the lines are added, so that the sort and scroll settings are already in place.
    decodeFlags();
    const int16_t lines = file.readAShort();
    // An offset of -1 serves lists whose lines the game counts from 1: an index of 4 is reported
    // as 4 - (-1) = 5.
    indexOffset = file.readAInt() == 1 ? -1 : 0;
    file.skipBytes(12);
    // A negative count adds no lines.
    for (int16_t i = 0; i < lines && !file.hasError(); ++i) {
        std::string line = file.readAString();
        if (file.hasError()) break;  // the data ended before its lines
        actAddLine(std::move(line));
    }
}

void CRunzqlist::decodeFlags() {
    sort = (flags & FLAG_SORT) != 0;
    hideOnStart = (flags & FLAG_HIDE_ON_START) != 0;
    isVisible = !hideOnStart;
    scrollToNewLine = (flags & FLAG_SCROLL_TO_NEW_LINE) != 0;
    // Bits 16 and 17 hold the accessory and bits 18 and 19 the rule for showing it: 0x60000 gives
    // accessory 2 and detailMethod 1. With both rule bits set, the method falls back to 0.
    accessoryView = (flags >> 16) & 3;
    switch (flags & 0xC0000) {
        case 0x40000:
            detailMethod = 1;
            break;
        case 0x80000:
            detailMethod = 2;
            break;
        default:
            detailMethod = 0;
    }
    listType = (flags & FLAG_TABLE) ? 1 : 0;
    fillWidth = (flags & FLAG_NOT_FILL_WIDTH) ? 0 : 1;
    tableStyle = (flags & FLAG_GROUPED) ? 1 : 0;
}

// The font and colours are made before the view, which takes both when it is built. A list hidden
// at the start gets no view until show(true) asks for one.
bool CRunzqlist::createRunObject(CFile* file, const CCreateObjectInfo&, int) {
    list.clearRelease<CListItem>();
    currentLine = 0;
    if (file) readCreationData(*file);
    font = CFont::createFromFontInfo(listFontInfo);
    defineColors();
    selectionChangedEvent = -1;
    // Reset after the lines are read, so the expression that reports it starts from index 0
    // whatever adding them left behind.
    lastIndex = 0;
    headerTitleText.clear();
    if (!hideOnStart) createListIfNessecary();
    return false;
}

int CRunzqlist::handleRunObject() {
    // Placed at every step as well as at display: the view takes touches between displays.
    if (CRunApp* app = application(); app && ho) app->positionUIElement(listView.get(), ho);
    return REFLAG_DISPLAY;
}

void CRunzqlist::displayRunObject(CRenderer*) {
    if (CRunApp* app = application(); app && ho) app->positionUIElement(listView.get(), ho);
}

void CRunzqlist::destroyRunObject(bool) {
    detachView();
    list.clearRelease<CListItem>();
    font.reset();
}

// The parent was given a bare pointer, so the view is taken out of it before being destroyed.
// Calling this without a view is harmless.
void CRunzqlist::detachView() {
    if (shownIn) shownIn->removeSubview(listView.get());
    shownIn = nullptr;
    listView.reset();
}

// Falls back to the running application when the host is absent or has none.
CRunApp* CRunzqlist::application() const {
    CRunApp* app = ho ? ho->getApplication() : nullptr;
    return app ? app : CRunApp::getRunApp();
}

// Builds the view at most once, so show can call it freely; after detachView it builds a new one.
void CRunzqlist::createListIfNessecary() {
    if (listView) return;
    const bool table = listType == 1;
    listView = std::make_unique<ListView>(table ? ListView::Kind::Table : ListView::Kind::Picker,
                                          tableStyle == 1, *this);
    listView->setFont(font.get());
    listView->setColours(listBackColor, listFontColor);
    // Taken from isVisible, which show must therefore set before calling this.
    listView->hidden = !isVisible;
    CRunApp* app = application();
    if (ho) {
        if (table) {
            listView->frame = {0, 0, 1, 1};
        } else {
            // Turns frame coordinates into window ones: an object at X 500 in a frame scrolled by
            // 300 starts at 200.
            listView->frame = {double(ho->hoX) - (rh ? rh->rhWindowX : 0),
                               double(ho->hoY) - (rh ? rh->rhWindowY : 0), double(ho->hoImgWidth),
                               double(ho->hoImgHeight)};
            // The picker takes the height it is given: the object keeps its own.
            ho->controlScaleY = 1;
        }
        // Written to the host itself, so the position and width expressions report the filled
        // width too.
        if (fillWidth && app) {
            ho->hoX = 0;
            ho->hoImgWidth = static_cast<int32_t>(app->runViewSize().width);
        }
    }
    // The view lies over the whole game, whichever application the object is in.
    CRunApp* top = app;
    while (top && top->parentApp) top = top->parentApp;
    // A top application exists only if app does, which is why app is used below without a test.
    if (top) {
        shownIn = &top->overlays;
        shownIn->addSubview(listView.get());
        if (ho) app->positionUIElement(listView.get(), ho);
    }
    // The line may have been chosen while there was no view, so it is set again now that one
    // exists.
    setCurrentLine(currentLine);
}

// Hiding keeps the view and its state; hiding a list that never had a view builds none.
void CRunzqlist::show(bool visible) {
    isVisible = visible;
    if (visible) createListIfNessecary();
    if (listView) listView->hidden = !visible;
}

// Fonts and colours.

void CRunzqlist::setRunObjectFont(CFontInfo* info, const CRect*) {
    if (!info) return;
    listFontInfo = *info;
    font = CFont::createFromFontInfo(listFontInfo);
    // The view holds a bare pointer to the font, so it must be handed the new one each time the
    // font is replaced.
    if (listView) listView->setFont(font.get());
    reloadData();
}

void CRunzqlist::setRunObjectTextColor(int colour) {
    listFontFore = colour;
    defineColors();
    reloadData();
}

// Derives the view's colours from the stored ones, dropping anything above 24 bits; a stored text
// colour of 0x0000FF becomes 0xFF0000. With FLAG_FIXED_COLOURS the view stays black on white,
// although setRunObjectTextColor still changes the stored value.
void CRunzqlist::defineColors() {
    listBackColor = listFontBack & 0xFFFFFF;
    listFontColor = swapRedBlue(listFontFore) & 0xFFFFFF;
    if (flags & FLAG_FIXED_COLOURS) {
        listBackColor = 0xFFFFFF;
        listFontColor = 0;
    }
    if (listView) listView->setColours(listBackColor, listFontColor);
}

// The view's questions and reports.

int CRunzqlist::numberOfRows() {
    // A picker reports at least one row, so an empty list shows a single blank one; a table may
    // have none.
    return listType == 1 ? size() : std::max(size(), 1);
}

std::string CRunzqlist::titleForRow(int row) {
    const CListItem* line = item(row);
    return line ? line->string : std::string();
}

// Method 0 marks every row, method 1 only the current line, and method 2 only lines whose data is
// 1 or more.
ListAccessory CRunzqlist::accessoryForRow(int row) {
    if (accessoryView < 1 || accessoryView > 3) return ListAccessory::None;
    if (detailMethod == 1 && row != currentLine) return ListAccessory::None;
    if (detailMethod == 2) {
        const CListItem* line = item(row);
        if (!line || line->data < 1) return ListAccessory::None;
    }
    return static_cast<ListAccessory>(accessoryView);
}

void CRunzqlist::didSelectRow(int row) {
    // Set before the event is raised, so that the game's handlers read the new line.
    setCurrentLine(row);
    raiseEvent(EVENT_SELECTION_CHANGED);
}

void CRunzqlist::didDoubleTap(int row) {
    // A tap that hit no row arrives as a negative number and selects the first line.
    setCurrentLine(row < 0 ? 0 : row);
    raiseEvent(EVENT_DOUBLE_TAP);
}

void CRunzqlist::raiseEvent(int number) {
    if (ho) ho->pushEvent(number, 0);
}

// Conditions, actions and expressions.

bool CRunzqlist::condition(int number, CCndExtension& cnd) {
    if (number < 0 || size_t(number) >= kConditions.size()) return false;
    return kConditions[size_t(number)](*this, cnd);
}

void CRunzqlist::action(int number, CActExtension& act) {
    if (number < 0 || size_t(number) >= kActions.size()) {
        LOG_ERROR("Invalid action in List object!");
        return;
    }
    if (!ho) return;
    kActions[size_t(number)](*this, act);
}

// A number outside the table gives empty text, while a missing rh or host gives null, since even
// the empty text is made through rh.
CValue* CRunzqlist::expression(int number) {
    if (!rh || !ho) return nullptr;
    if (number < 0 || size_t(number) >= kExpressions.size()) return noText(*this);
    return kExpressions[size_t(number)](*this);
}
