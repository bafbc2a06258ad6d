#include "app/RunAppViewLink.h"

#include <algorithm>

#include "app/CRunApp.h"
#include "app/MainView.h"
#include "input/ModalInput.h"

namespace {
// Farther than any screen: a position from outside is kept within this, so that whole-number
// conversions downstream stay defined.
constexpr double farthest = 1.0e7;
}  // namespace

// The controls over the game are drawn with the joystick, above the frame's picture.
void RunAppViewLink::drawJoystick() {
    if (!app->renderer) return;
    if (app->appRunningState == CRunApp::STATE_RUNNING) {
        app->overlays.draw(*app->renderer);
        if (app->joystick) app->joystick->draw(app->renderer);
    }
    // A text-input dialog covers the game, its controls and its joystick.
    if (app->mainView && app->mainView->modalInputPresenter)
        app->mainView->modalInputPresenter->drawOver(*app->renderer);
}

void RunAppViewLink::setView(CRunView* view) {
    app->setView(view);
}

bool RunAppViewLink::startApplication() {
    return app->startApplication();
}

bool RunAppViewLink::playApplication(bool stopAfterInit) {
    return app->playApplication(stopAfterInit);
}

void RunAppViewLink::endApplication() {
    app->endApplication();
}

bool RunAppViewLink::usesDisplayLink() const {
    return (app->gaNewFlags & CRunApp::NEWFLAG_DISPLAYLINK) != 0;
}

int RunAppViewLink::frameRate() const {
    return app->gaFrameRate;
}

TouchEventWrapper& RunAppViewLink::inRunView(const TouchEventWrapper& event) {
    located.touches.assign(event.touches.begin(), event.touches.end());
    for (PlatformTouch& touch : located.touches) {
        if (app->mainView) {
            const RunViewPoint p = app->mainView->locationInRunView(touch.x, touch.y);
            touch.x = p.x;
            touch.y = p.y;
        }
        // NaN fails both comparisons of clamp and would pass: it becomes 0.
        touch.x = touch.x == touch.x ? std::clamp(touch.x, -farthest, farthest) : 0;
        touch.y = touch.y == touch.y ? std::clamp(touch.y, -farthest, farthest) : 0;
    }
    return located;
}

const TouchEventWrapper* RunAppViewLink::forTheGame(const TouchEventWrapper& event,
                                                    OverlayPhase phase) {
    const bool some = !event.touches.empty();
    TouchEventWrapper& left = inRunView(event);
    (app->overlays.*phase)(left.touches);
    // A set whose every touch went to a control is not the game's; an empty set still is.
    return some && left.touches.empty() ? nullptr : &left;
}

void RunAppViewLink::touchesBegan(const TouchEventWrapper& event) {
    if (const TouchEventWrapper* left = forTheGame(event, &OverlayViews::touchesBegan))
        app->touchesBegan(*left);
}

void RunAppViewLink::touchesMoved(const TouchEventWrapper& event) {
    if (const TouchEventWrapper* left = forTheGame(event, &OverlayViews::touchesMoved))
        app->touchesMoved(*left);
}

void RunAppViewLink::touchesEnded(const TouchEventWrapper& event) {
    if (const TouchEventWrapper* left = forTheGame(event, &OverlayViews::touchesEnded))
        app->touchesEnded(*left);
}

void RunAppViewLink::touchesCancelled(const TouchEventWrapper& event) {
    if (const TouchEventWrapper* left = forTheGame(event, &OverlayViews::touchesCancelled))
        app->touchesCancelled(*left);
}
