/*
 * Lays out, draws and scrolls a column of text rows, as a table or as a picker with a central
 * band, and turns touches into selections reported to the source. A reload caches the row count
 * and section title, while row texts and marks are fetched when the text is painted. Hit testing,
 * painting and separators share the same row height, row tops and clamped offset, so they stay
 * aligned. Text is rastered again only when the dirty flag is set; background, highlight and
 * separators are drawn under it at each draw. One tracking record follows a touch from its start
 * to a tap, a finished drag or a cancellation.
 */
#include "extensions/zqlist/ListView.h"

#include <algorithm>
#include <cmath>

#include "events/routines/CommonRoutines.h"
#include "graphics/CFont.h"
#include "graphics/CRenderer.h"
#include "graphics/CTextSurface.h"
#include "graphics/TextDrawing.h"
#include "platform/FontRasterizer.h"

namespace {

constexpr int kPadding = 8;               // left and right of a row's text, in pixels
constexpr int32_t kHighlight = 0xD9D9D9;  // the selected row's background, 0x00RRGGBB
constexpr int16_t kRowText =
    textdrawing::kVCentre | textdrawing::kSingleLine | textdrawing::kEndEllipsis;

// The result is an empty string for no mark, not null, so paint can test its first character.
const char* accessoryText(ListAccessory a) {
    switch (a) {
        case ListAccessory::Checkmark:
            return "\u2713";
        case ListAccessory::DisclosureIndicator:
            return "\u203A";
        case ListAccessory::DetailDisclosureButton:
            return "i \u203A";
        case ListAccessory::None:
            break;
    }
    return "";
}

void fill(CRenderer& renderer, int32_t rgb, int x, int y, int w, int h) {
    // Callers rely on this test: a highlight clipped entirely out of the view arrives with a
    // height of zero or less.
    if (w <= 0 || h <= 0) return;
    GradientColor colour(swapRedBlue(rgb));
    renderer.renderGradient(colour, x, y, w, h, 0, 0);
}

}  // namespace

ListView::ListView(Kind kind, bool grouped, ListViewSource& source)
    : viewKind(kind), grouped(grouped), source(&source) {
    // The source is asked during construction, so it must already be able to answer.
    reloadData();
    if (viewKind == Kind::Picker && rows > 0) selected = 0;
}

ListView::~ListView() = default;

void ListView::setFont(CFont* newFont) {
    font = newFont;
    dirty = true;
    // Another font changes the row height and so the furthest offset, which means the old offset
    // may be out of range.
    setOffset(offset);
}

void ListView::setColours(int32_t back, int32_t text) {
    // Setting the same colours again keeps the raster, so repeated calls cost no repaint.
    if (back == background && text == textColour) return;
    background = back;
    textColour = text;
    dirty = true;
}

CFont* ListView::drawingFont() const {
    if (font) return font;
    if (!systemFont) {
        systemFont = std::make_unique<CFont>();
        systemFont->createDefaultFont();
    }
    return systemFont.get();
}

int ListView::rowHeight() const {
    const platform::Font* face = drawingFont()->createFont();
    // A line height of 17 gives 17 + 16 = 33. The minimum of 20 also covers a face that could not
    // be made, and keeps the divisions by the row height away from zero.
    return std::max(face ? face->lineHeight() + 2 * kPadding : 0, 20);
}

int ListView::headerHeight() const {
    return viewKind == Kind::Table && grouped && !header.empty() ? rowHeight() : 0;
}

double ListView::rowTop(int row) const {
    const double h = rowHeight();
    // A picker's row 0 starts in the central band. In a view 200 high with rows of 40 that is 80,
    // and an offset of 40 brings row 1 to the same 80.
    const double first = viewKind == Kind::Picker ? (visibleRect().height - h) / 2 : headerHeight();
    return first + row * h - offset;
}

double ListView::maxOffset() const {
    const double h = rowHeight();
    // A picker turns until its last row is in the band: 5 rows of 40 allow 160. A table stops when
    // its last row meets the bottom edge. Both are held at 0 or more, which the clamp in setOffset
    // needs.
    if (viewKind == Kind::Picker) return std::max(0.0, (rows - 1) * h);
    return std::max(0.0, headerHeight() + rows * h - visibleRect().height);
}

void ListView::setOffset(double value) {
    const double clamped = std::clamp(value, 0.0, maxOffset());
    // The comparison uses the clamped value, so dragging on past either end causes no repaint.
    if (clamped != offset) dirty = true;
    offset = clamped;
}

void ListView::reloadData() {
    rows = std::max(source->numberOfRows(), 0);
    header = grouped ? source->headerTitle() : std::string();
    // When the selected row is gone, a picker falls back to its last row and a table loses its
    // selection. An empty picker ends up with -1.
    if (selected >= rows) selected = viewKind == Kind::Picker ? rows - 1 : -1;
    if (viewKind == Kind::Picker && selected < 0 && rows > 0) selected = 0;
    // During a touch the offset is left alone, so a reload does not pull the picker away from the
    // finger.
    if (viewKind == Kind::Picker && !tracking) offset = std::max(selected, 0) * double(rowHeight());
    setOffset(offset);
    dirty = true;
}

// The source is not told of a selection made here; tap reports its own. The game can therefore
// move the selection without setting off a user event.
void ListView::selectRow(int row, ScrollPosition position) {
    if (row < 0 || row >= rows) return;
    selected = row;
    dirty = true;
    const double h = rowHeight();
    if (viewKind == Kind::Picker) {
        setOffset(row * h);
        return;
    }
    const double top = headerHeight() + row * h;
    const double height = visibleRect().height;
    switch (position) {
        case ScrollPosition::Top:
            setOffset(top);
            break;
        case ScrollPosition::Middle:
            // For a row top of 400, rows of 40 and a height of 200 this gives 320, leaving 80
            // above and below the row. Near the ends of the list setOffset clamps the result.
            setOffset(top - (height - h) / 2);
            break;
        case ScrollPosition::Bottom:
            setOffset(top + h - height);
            break;
        case ScrollPosition::None:
            break;
    }
}

int ListView::rowAtPoint(double x, double y) const {
    if (!containsPoint(x, y)) return -1;
    // With the view at y 100, a header of 40, rows of 40 and an offset of 60, row 0 starts at -20.
    // A touch at y 150 is then 70 into the rows, which is row 1. A point on the header comes out
    // negative.
    const double local = y - visibleRect().y - rowTop(0);
    if (local < 0) return -1;
    const double row = std::floor(local / rowHeight());
    return row < rows ? static_cast<int>(row) : -1;
}

void ListView::touchBegan(const PlatformTouch& touch) {
    if (tracking) return;  // one finger at a time
    tracking = Tracking{touch.id, touch.y, offset, false};
}

void ListView::touchMoved(const PlatformTouch& touch) {
    if (!tracking || tracking->id != touch.id) return;
    const double dy = touch.y - tracking->startY;
    // Once set, this stays set until the touch ends, so a finger that returns to its start still
    // ends a drag and not a tap.
    if (std::fabs(dy) > kDragSlop) tracking->dragging = true;
    // The offset is counted from the start of the touch, not from the last move, so clamping at an
    // end adds up no error.
    if (tracking->dragging) setOffset(tracking->startOffset - dy);
}

void ListView::touchEnded(const PlatformTouch& touch) {
    if (!tracking || tracking->id != touch.id) return;
    const bool dragged = tracking->dragging;
    // Tracking ends before the source is called, because a reload made from its callback
    // repositions a picker only when no touch is tracked.
    tracking.reset();
    if (!dragged) return tap(touch);
    if (viewKind != Kind::Picker || rows == 0) return;
    // A turned picker settles on the row nearest the band and selects it.
    const int row = std::clamp(static_cast<int>(std::lround(offset / rowHeight())), 0, rows - 1);
    setOffset(row * double(rowHeight()));
    if (row != selected) {
        selected = row;
        source->didSelectRow(row);
    }
}

void ListView::touchCancelled(const PlatformTouch& touch) {
    if (!tracking || tracking->id != touch.id) return;
    tracking.reset();
    // An abandoned turn goes back to the selected row; a table keeps the scroll it has reached.
    if (viewKind == Kind::Picker) setOffset(std::max(selected, 0) * double(rowHeight()));
}

void ListView::tap(const PlatformTouch& touch) {
    const int row = rowAtPoint(touch.x, touch.y);
    // The double tap is reported even off the rows, with -1, and does not select. A picker treats
    // it as a plain tap.
    if (viewKind == Kind::Table && touch.tapCount >= 2) {
        source->didDoubleTap(row);
        return;
    }
    if (row < 0) return;
    selectRow(row, ScrollPosition::None);
    source->didSelectRow(row);
}

void ListView::paint(int width, int height) {
    CFont* f = drawingFont();
    surface->manualClear(textColour);
    const int h = rowHeight();
    if (const int hh = headerHeight(); hh > 0 && hh - offset > 0) {
        const int top = static_cast<int>(-offset);
        surface->manualDrawText(header, kRowText, CRect(kPadding, top, width - kPadding, top + hh),
                                textColour, f);
    }
    // Rows wholly above the view are skipped: with row 0 at -90 and rows of 40, painting starts at
    // row 2.
    const int first = std::max(0, static_cast<int>(std::floor(-rowTop(0) / h)));
    for (int row = first; row < rows; ++row) {
        const int top = static_cast<int>(std::lround(rowTop(row)));
        if (top >= height) break;
        const char* mark =
            viewKind == Kind::Table ? accessoryText(source->accessoryForRow(row)) : "";
        int right = width - kPadding;
        if (*mark) {
            const platform::Font* face = f->createFont();
            const int markWidth = face ? face->measure(mark) : h / 2;
            surface->manualDrawText(mark, kRowText | textdrawing::kRight,
                                    CRect(right - markWidth, top, right, top + h), textColour, f);
            // The title's right edge moves in by the mark and a gap, so a long title ends in an
            // ellipsis before the mark.
            right -= markWidth + kPadding;
        }
        const int16_t flags = viewKind == Kind::Picker ? kRowText | textdrawing::kCentre : kRowText;
        surface->manualDrawText(source->titleForRow(row), flags,
                                CRect(kPadding, top, std::max(right, kPadding), top + h),
                                textColour, f);
    }
    surface->manualUploadTexture();
    dirty = false;
}

void ListView::draw(CRenderer& renderer) {
    const ScreenRect r = visibleRect();
    const int x = static_cast<int>(std::lround(r.x)), y = static_cast<int>(std::lround(r.y));
    const int w = static_cast<int>(std::lround(r.width));
    const int h = static_cast<int>(std::lround(r.height));
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return;
    if (!surface || surface->getWidth() != w || surface->getHeight() != h) {
        surface = std::make_unique<CTextSurface>(w, h);
        dirty = true;
    }
    setOffset(offset);  // the size may have changed
    // This test must follow setOffset, which may itself set the flag.
    if (dirty) paint(w, h);
    fill(renderer, background, x, y, w, h);
    const int rh = rowHeight();
    const int separator = swapRedBlue(textColour);
    if (viewKind == Kind::Picker) {
        const int band = y + (h - rh) / 2;
        // A view shorter than one row puts the band above its top: height 30 with rows of 40 gives
        // -5. The highlight is therefore cut to the view.
        if (rows > 0) fill(renderer, kHighlight, x, std::max(band, y), w, std::min(rh, h));
        renderer.renderLine(separator, float(x), float(band), float(x + w), float(band), 1);
        renderer.renderLine(separator, float(x), float(band + rh), float(x + w), float(band + rh),
                            1);
    } else {
        if (selected >= 0) {
            const int top = y + static_cast<int>(std::lround(rowTop(selected)));
            // The highlight is clipped to the view. With the view at 100 and a row of 40 starting
            // at 80, only the 20 pixels from 100 to 120 are filled.
            const int clippedTop = std::max(top, y), bottom = std::min(top + rh, y + h);
            fill(renderer, kHighlight, x, clippedTop, w, bottom - clippedTop);
        }
        const int first = std::max(0, static_cast<int>(std::floor(-rowTop(0) / rh)));
        for (int row = first; row < rows; ++row) {
            // This is the row's bottom edge. Edges at or above the view's top are skipped, and the
            // first one at or below its bottom ends the loop.
            const double line = y + rowTop(row) + rh;
            if (line <= y) continue;
            if (line >= y + h) break;
            renderer.renderLine(separator, float(x + kPadding), float(line), float(x + w),
                                float(line), 1);
        }
    }
    surface->draw(renderer, x, y, 0, 0);
}
