#pragma once
// Controls drawn over the game picture at a rectangle of the run view (lists and pickers). The
// application keeps them in drawing order, draws them over the frame (under the on-screen
// joystick), and gives each the touches that begin inside its rectangle before the game sees
// them.

#include <cstdint>
#include <utility>
#include <vector>

#include "app/MainScreen.h"
#include "input/TouchEventWrapper.h"

class CRenderer;

class OverlayView {
  public:
    OverlayView() = default;
    OverlayView(const OverlayView&) = delete;
    OverlayView& operator=(const OverlayView&) = delete;
    virtual ~OverlayView() = default;

    virtual void draw(CRenderer& renderer) = 0;
    // Touches in run-view coordinates: a touch that began inside the view keeps coming to it,
    // wherever it moves, until it ends or is cancelled.
    virtual void touchBegan(const PlatformTouch& touch) {}
    virtual void touchMoved(const PlatformTouch& touch) {}
    virtual void touchEnded(const PlatformTouch& touch) {}
    virtual void touchCancelled(const PlatformTouch& touch) {}

    // The part of the run view the view covers: its frame scaled by its transform about the
    // frame's top-left corner.
    ScreenRect visibleRect() const {
        return {frame.x, frame.y, frame.width * transformScaleX, frame.height * transformScaleY};
    }
    bool containsPoint(double x, double y) const {
        const ScreenRect r = visibleRect();
        return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
    }

    ScreenRect frame;  // run-view pixels
    double transformScaleX = 1, transformScaleY = 1;
    bool hidden = false;
};

// The views shown over the game, bottom to top, and the touches each holds.
class OverlayViews {
  public:
    // Puts the view on top (moves it there when it is already shown).
    void addSubview(OverlayView* view);
    // Takes the view away; the touches it held go nowhere from then on.
    void removeSubview(OverlayView* view);
    bool contains(const OverlayView* view) const;

    // Each call hands the touches that the views take to them and removes them from the list;
    // the rest are the game's. A touch that begins inside a shown view (the topmost one under
    // it) is taken, and so are the later phases of every touch a view holds.
    void touchesBegan(std::vector<PlatformTouch>& touches);
    void touchesMoved(std::vector<PlatformTouch>& touches);
    void touchesEnded(std::vector<PlatformTouch>& touches);
    void touchesCancelled(std::vector<PlatformTouch>& touches);

    // Draws the shown views, bottom first.
    void draw(CRenderer& renderer) const;

  private:
    OverlayView* holderOf(int64_t touchId) const;
    void release(int64_t touchId);
    using Delivery = void (OverlayView::*)(const PlatformTouch&);
    void deliverHeld(std::vector<PlatformTouch>& touches, Delivery delivery, bool ends);

    std::vector<OverlayView*> views;                     // not owned
    std::vector<std::pair<int64_t, OverlayView*>> held;  // touch id, the view it went to
};
