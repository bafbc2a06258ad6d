#pragma once
// A list of text rows drawn over the game: a table (plain or grouped, with a section title,
// marks at the rows' right ends and a selected row) that scrolls when dragged, or a picker
// whose selected row sits in a band across its middle and that turns when dragged. A tap
// selects a row; a double tap on a table is reported with the row under it. What it shows
// comes from its source, asked again at each reload.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/OverlayView.h"

class CFont;
class CTextSurface;

enum class ListAccessory { None, Checkmark, DisclosureIndicator, DetailDisclosureButton };

// What a list view shows, and whom it tells of the user's choices.
class ListViewSource {
  public:
    virtual ~ListViewSource() = default;
    virtual int numberOfRows() = 0;
    // The row's text; empty for a row without one.
    virtual std::string titleForRow(int row) = 0;
    virtual ListAccessory accessoryForRow(int row) { return ListAccessory::None; }
    // A grouped table's section title.
    virtual std::string headerTitle() { return {}; }
    // The user selected a row the view has.
    virtual void didSelectRow(int row) = 0;
    // The user tapped twice on a table: the row under the tap, -1 when none.
    virtual void didDoubleTap(int row) {}
};

class ListView : public OverlayView {
  public:
    enum class Kind { Picker, Table };
    enum class ScrollPosition { None, Top, Middle, Bottom };

    // A drag starts when a touch has moved this many pixels up or down.
    static constexpr double kDragSlop = 6;
    // A view larger than this on a side is not drawn (its raster would be gigabytes).
    static constexpr int kMaxSide = 4096;

    ListView(Kind kind, bool grouped, ListViewSource& source);
    ~ListView() override;

    Kind kind() const { return viewKind; }
    // The font of the rows (not owned; it must outlive the view or be replaced); none draws in
    // the system font.
    void setFont(CFont* font);
    // Colours 0x00RRGGBB; the separators take the text colour.
    void setColours(int32_t background, int32_t text);
    // Asks the source again; the selection and the scroll stay where the rows still allow.
    void reloadData();
    // Selects a row the view has, scrolling a table to show it at the given place; a row the
    // view does not have is ignored.
    void selectRow(int row, ScrollPosition position);
    // The selected row; -1 when none.
    int selectedRow() const { return selected; }
    // The row under a point of the run view; -1 when there is none.
    int rowAtPoint(double x, double y) const;
    int rowHeight() const;
    // How far a table is scrolled down, or how far a picker has turned, in pixels.
    double contentOffset() const { return offset; }

    void draw(CRenderer& renderer) override;
    void touchBegan(const PlatformTouch& touch) override;
    void touchMoved(const PlatformTouch& touch) override;
    void touchEnded(const PlatformTouch& touch) override;
    void touchCancelled(const PlatformTouch& touch) override;

  private:
    struct Tracking {
        int64_t id = 0;
        double startY = 0;
        double startOffset = 0;
        bool dragging = false;
    };

    CFont* drawingFont() const;
    int headerHeight() const;
    // The top of a row inside the view, in pixels from the view's top.
    double rowTop(int row) const;
    double maxOffset() const;
    void setOffset(double value);
    void tap(const PlatformTouch& touch);
    void paint(int width, int height);

    Kind viewKind;
    bool grouped;
    ListViewSource* source;                     // not owned; outlives the view
    CFont* font = nullptr;                      // not owned
    mutable std::unique_ptr<CFont> systemFont;  // made when first needed
    int32_t background = 0xFFFFFF, textColour = 0;
    int rows = 0;
    std::string header;
    int selected = -1;
    double offset = 0;
    std::optional<Tracking> tracking;
    std::unique_ptr<CTextSurface> surface;
    bool dirty = true;
};
