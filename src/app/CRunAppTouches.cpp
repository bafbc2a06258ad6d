// Touch routing: the touches replayed by the run view become the game's single mouse (position,
// button, clicks); each touch is offered to the on-screen joystick and, when the joystick does
// not take it, to the multi-touch receiver; every call is passed on to the sub-applications.
// Also the joysticks' creation at frame start.

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/CLayer.h"
#include "app/CRunApp.h"
#include "app/CSysEvent.h"
#include "events/EventRecords.h"
#include "extensions/ITouches.h"
#include "input/CJoystick.h"
#include "input/CJoystickAcc.h"
#include "input/JoystickImages.h"
#include "run/CRun.h"
#include "run/CVRK.h"

namespace {

// A touch coordinate as an integer: truncated, and kept inside the int range.
int truncated(double v) {
    constexpr double low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, low, high));
}

// The sub-application object of a run's slot; null for an empty slot or another kind of object.
CVRK* subApplicationObject(CObject* slot) {
    return slot && slot->hoType == objtype::SUBAPP ? static_cast<CVRK*>(slot) : nullptr;
}

}  // namespace

CRun* CRunApp::getRun() const {
    return frameRunner ? frameRunner->getRun() : nullptr;
}

// The first hidden sub-application in slot order ends the search: the point then counts as
// outside, even when a later slot shows a sub-application under it. The point (run-view
// coordinates) is taken into frame coordinates, as the objects' rectangles are: this
// application's display offset off, the scroll of the object's layer on.
bool CRunApp::isInSubApplication(double x, double y) const {
    const CRun* run = getRun();
    if (!run || run->nSubApps == 0) return false;
    const double viewX = x - displayOffsetX(), viewY = y - displayOffsetY();
    for (CObject* slot : run->subApps) {
        if (!slot) continue;
        const CVRK* vrk = subApplicationObject(slot);
        if (!vrk || !vrk->isVisible()) return false;
        const CLayer* layer = run->getLayer(slot->hoLayer);
        const double fx = viewX + (layer ? layer->xOff : 0);
        const double fy = viewY + (layer ? layer->yOff : 0);
        const CRect& r = slot->hoRect;
        if (r.left <= fx && fx < r.right && r.top <= fy && fy < r.bottom) return true;
    }
    return false;
}

template <typename Call>
void CRunApp::forEachSubApplication(Call call) {
    const CRun* run = getRun();
    if (!run) return;
    // A copy of the slots: a sub-application's events may change the host's slots.
    const auto slots = run->subApps;
    for (CObject* slot : slots)
        if (CVRK* vrk = subApplicationObject(slot); vrk && vrk->subApp) call(*vrk->subApp);
}

int CRunApp::joystickSlotOf(int64_t touchId) const {
    for (size_t i = 0; i < cancelledTouches.size(); ++i)
        if (cancelledTouches[i] == touchId) return static_cast<int>(i);
    return -1;
}

void CRunApp::touchesBegan(const TouchEventWrapper& event) {
    CRun* run = getRun();
    if (!modalSubapp && run) run->resume();
    const PlatformTouch* first = event.touches.empty() ? nullptr : &event.touches.front();
    // Without a touch there is no point: it lies in no sub-application.
    const bool inSubApp = first && isInSubApplication(first->x, first->y);
    if (first && !currentTouch) {
        mouseMoved(truncated(first->x), truncated(first->y));
        currentTouch = first->id;
    }
    const int taps = first ? first->tapCount : -1;
    bool joystickTookOne = false;
    for (const PlatformTouch& touch : event.touches) {
        if (joystick && joystick->touchBegan(touch)) {
            joystickTookOne = true;
            auto free = std::find(cancelledTouches.begin(), cancelledTouches.end(), std::nullopt);
            if (free != cancelledTouches.end()) *free = touch.id;
        } else if (touches) {
            touches->touchBegan(touch);
        }
    }
    if (!joystickTookOne) {
        mouseDown(true);
        if (!inSubApp) mouseClicked(taps);
    }
    forEachSubApplication([&](CRunApp& sub) { sub.touchesBegan(event); });
}

void CRunApp::touchesMoved(const TouchEventWrapper& event) {
    for (const PlatformTouch& touch : event.touches) {
        if (currentTouch == touch.id) mouseMoved(truncated(touch.x), truncated(touch.y));
        if (joystick) joystick->touchMoved(touch);
        if (joystickSlotOf(touch.id) < 0 && touches) touches->touchMoved(touch);
    }
    forEachSubApplication([&](CRunApp& sub) { sub.touchesMoved(event); });
}

void CRunApp::touchesEnded(const TouchEventWrapper& event) {
    bool joystickTouchEnded = false;
    for (const PlatformTouch& touch : event.touches) {
        if (currentTouch == touch.id) {
            mouseMoved(truncated(touch.x), truncated(touch.y));
            currentTouch.reset();
        }
        if (joystick) joystick->touchEnded(touch);
        if (const int slot = joystickSlotOf(touch.id); slot >= 0) {
            cancelledTouches[static_cast<size_t>(slot)].reset();
            joystickTouchEnded = true;
        } else if (touches) {
            touches->touchEnded(touch);
        }
    }
    if (!joystickTouchEnded) mouseDown(false);
    forEachSubApplication([&](CRunApp& sub) { sub.touchesEnded(event); });
}

void CRunApp::touchesCancelled(const TouchEventWrapper& event) {
    for (const PlatformTouch& touch : event.touches) {
        if (currentTouch == touch.id) currentTouch.reset();
        if (joystick) joystick->touchCancelled(touch);
        if (const int slot = joystickSlotOf(touch.id); slot >= 0)
            cancelledTouches[static_cast<size_t>(slot)].reset();
        if (touches) touches->touchCancelled(touch);
    }
    mouseDown(false);
    forEachSubApplication([&](CRunApp& sub) { sub.touchesCancelled(event); });
}

void CRunApp::resetTouches() {
    currentTouch.reset();
    mouseDown(false);
    if (touches) touches->resetTouches();
    forEachSubApplication([](CRunApp& sub) { sub.resetTouches(); });
}

void CRunApp::mouseMoved(int x, int y) {
    // Subtracted in 64 bits: a coordinate near the int range must not overflow.
    constexpr int64_t low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
    // A nested sub-application's display is offset by every level above it.
    mouseX = static_cast<int>(std::clamp(int64_t{x} - displayOffsetX(), low, high));
    mouseY = static_cast<int>(std::clamp(int64_t{y} - displayOffsetY(), low, high));
    if (CRun* run = getRun()) run->getMouseCoords();
}

void CRunApp::mouseClicked(int taps) {
    mouseClick = taps;
    CRun* run = getRun();
    if (!run) return;
    if (run->rhEvtProg) {
        CSysEventClick click(taps);
        click.execute(run);
    } else {
        sysEvents.push_back(std::make_unique<CSysEventClick>(taps));
    }
}

void CRunApp::createJoystick(bool create, int flags) {
    if (!create) {
        joystick.reset();
        return;
    }
    if (!joystick) {
        // The player's own pictures; without them (tests) the controls take the sizes given.
        if (auto pictures = loadJoystickImages(folders.resources))
            joystick = std::make_unique<CJoystick>(this, joystickGamepad, std::move(pictures));
        else
            joystick = std::make_unique<CJoystick>(this, joystickGamepad, joystickImages);
    }
    joystick->reset(flags);
}

void CRunApp::createJoystickAcc(bool create) {
    if (!create)
        joystickAcc.reset();
    else if (!joystickAcc)
        joystickAcc = std::make_unique<CJoystickAcc>(this, motionSource);
}
