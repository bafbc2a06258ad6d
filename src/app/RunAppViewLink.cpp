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

void RunAppViewLink::drawJoystick() {
    if (app->appRunningState == CRunApp::STATE_RUNNING && app->joystick && app->renderer)
        app->joystick->draw(app->renderer);
    // A text-input dialog covers the game and its joystick.
    if (app->mainView && app->mainView->modalInputPresenter && app->renderer)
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

const TouchEventWrapper& RunAppViewLink::inRunView(const TouchEventWrapper& event) {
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

void RunAppViewLink::touchesBegan(const TouchEventWrapper& event) {
    app->touchesBegan(inRunView(event));
}

void RunAppViewLink::touchesMoved(const TouchEventWrapper& event) {
    app->touchesMoved(inRunView(event));
}

void RunAppViewLink::touchesEnded(const TouchEventWrapper& event) {
    app->touchesEnded(inRunView(event));
}

void RunAppViewLink::touchesCancelled(const TouchEventWrapper& event) {
    app->touchesCancelled(inRunView(event));
}
