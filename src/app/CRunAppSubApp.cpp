// The services a sub-application takes from its hosting object: its view and window, the
// window's resizing, and the offset of its display in the run view.

#include <algorithm>

#include "app/CLayer.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "base/Saturating.h"
#include "run/CRun.h"
#include "run/CVRK.h"

// parentApp must be set beforehand for the host's renderer and window to be used; without it the
// given size stands in for the host's.
void CRunApp::setParentView(CRunView* view, int firstFrame, int options, int width, int height) {
    parentOptions = options;
    startFrame = firstFrame;
    setView(view);
    if (parentApp) renderer = parentApp->renderer;
    const int parentCx = parentApp ? parentApp->gaCxWin : width;
    const int parentCy = parentApp ? parentApp->gaCyWin : height;
    // The window never exceeds the host's: with a host 640 wide, a width of 800 becomes 640 and
    // 320 stays 320.
    gaCxWin = std::min(parentCx, width);
    gaCyWin = std::min(parentCy, height);
    const bool ownSize = (options & SUBAPP_OWNSIZE) != 0;
    // startTheFrame() copies these into the window at the first frame, so without SUBAPP_OWNSIZE
    // the 320 above gives way to the host's 640.
    parentWidth = ownSize ? gaCxWin : parentCx;
    parentHeight = ownSize ? gaCyWin : parentCy;
}

// A zero or negative dimension leaves that side unchanged in the window and the frame.
void CRunApp::changeWindowDimensions(int width, int height) {
    if (width > 0) gaCxWin = width;
    if (height > 0) gaCyWin = height;
    CRun* run = getRun();
    if (CRunFrame* frame = run ? run->rhFrame : nullptr) {
        if (width > 0) {
            frame->leEditWinWidth = width;
            // The rectangle keeps its left edge; the saturating sum stops a large width from
            // overflowing.
            frame->leVirtualRect.right = saturating::add(frame->leVirtualRect.left, width);
            frame->leWidth = width;
        }
        if (height > 0) {
            frame->leEditWinHeight = height;
            frame->leVirtualRect.bottom = saturating::add(frame->leVirtualRect.top, height);
            frame->leHeight = height;
        }
    }
    if (run) run->updateFrameDimensions(width, height);
    updateWindowPos();
}

void CRunApp::updateWindowPos() {
    // Starts from zero, so an application without a host object has no offset of its own.
    parentX = parentY = 0;
    if (!parentApp || !subApp) return;
    parentX = subApp->hoRect.left;
    parentY = subApp->hoRect.top;
    const CRun* parentRun = parentApp->getRun();
    if (const CLayer* layer = parentRun ? parentRun->getLayer(subApp->hoLayer) : nullptr) {
        // Takes the host layer's scroll off: an object at 100 on a layer scrolled by 30 gives 70.
        parentX -= layer->xOff;
        parentY -= layer->yOff;
    }
}

int CRunApp::displayOffsetX() const {
    int x = 0;
    // Each level holds only its offset within its host, so the levels are summed: 70 inside 20
    // gives 90.
    for (const CRunApp* app = this; app; app = app->parentApp) x += app->parentX;
    return x;
}

int CRunApp::displayOffsetY() const {
    int y = 0;
    for (const CRunApp* app = this; app; app = app->parentApp) y += app->parentY;
    return y;
}

// The outermost application has depth 0.
int CRunApp::nestingDepth() const {
    int depth = 0;
    for (const CRunApp* app = parentApp; app; app = app->parentApp) ++depth;
    return depth;
}
