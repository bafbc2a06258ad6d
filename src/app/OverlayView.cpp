/*
 * Keeps the overlay views in drawing order and routes touches to them. A touch that begins on a
 * view is recorded under its id, and its later phases follow that record rather than its position.
 * Touches that a view takes are erased from the caller's list, so what remains belongs to the
 * game.
 */
#include "app/OverlayView.h"

#include <algorithm>

void OverlayViews::addSubview(OverlayView* view) {
    if (!view) return;
    // Only the drawing order changes here; a view moved to the top keeps the touches it holds.
    std::erase(views, view);
    views.push_back(view);
}

void OverlayViews::removeSubview(OverlayView* view) {
    std::erase(views, view);
    // Dropping the records keeps later phases from reaching a view that its owner may since have
    // destroyed.
    std::erase_if(held, [view](const auto& entry) { return entry.second == view; });
}

bool OverlayViews::contains(const OverlayView* view) const {
    return std::find(views.begin(), views.end(), view) != views.end();
}

OverlayView* OverlayViews::holderOf(int64_t touchId) const {
    for (const auto& [id, view] : held)
        if (id == touchId) return view;
    return nullptr;
}

void OverlayViews::release(int64_t touchId) {
    std::erase_if(held, [touchId](const auto& entry) { return entry.first == touchId; });
}

void OverlayViews::touchesBegan(std::vector<PlatformTouch>& touches) {
    if (views.empty()) return;
    std::erase_if(touches, [this](const PlatformTouch& touch) {
        // A touch id seen again begins anew: whoever held it lets it go.
        release(touch.id);
        // From the back of the list, since the view drawn last is on top. Hidden views let the
        // touch through to those below.
        for (auto v = views.rbegin(); v != views.rend(); ++v) {
            OverlayView* view = *v;
            if (view->hidden || !view->containsPoint(touch.x, touch.y)) continue;
            held.emplace_back(touch.id, view);
            view->touchBegan(touch);
            return true;
        }
        return false;
    });
}

// Hands each held touch to its view and leaves the others in the list. The position is not tested,
// so a drag that leaves the rectangle still arrives.
void OverlayViews::deliverHeld(std::vector<PlatformTouch>& touches, Delivery delivery, bool ends) {
    if (held.empty()) return;
    std::erase_if(touches, [&](const PlatformTouch& touch) {
        OverlayView* view = holderOf(touch.id);
        if (!view) return false;
        // Released before the call, so the handler runs with this touch already let go.
        if (ends) release(touch.id);
        (view->*delivery)(touch);
        return true;
    });
}

void OverlayViews::touchesMoved(std::vector<PlatformTouch>& touches) {
    deliverHeld(touches, &OverlayView::touchMoved, false);
}

void OverlayViews::touchesEnded(std::vector<PlatformTouch>& touches) {
    deliverHeld(touches, &OverlayView::touchEnded, true);
}

void OverlayViews::touchesCancelled(std::vector<PlatformTouch>& touches) {
    deliverHeld(touches, &OverlayView::touchCancelled, true);
}

void OverlayViews::draw(CRenderer& renderer) const {
    for (OverlayView* view : views)
        if (!view->hidden) view->draw(renderer);
}
