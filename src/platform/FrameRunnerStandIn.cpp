/*
 * Loads one frame at a time and paints its background at each step. A loadFrame that returned true
 * must come before prepareFrame and doRunLoop, which use the frame without checking for it.
 */
#include "platform/FrameRunnerStandIn.h"

#include <algorithm>

#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "events/CEventProgram.h"
#include "graphics/CRenderer.h"

FrameRunnerStandIn::FrameRunnerStandIn(CRunApp& app, CRenderer& renderer)
    : app(&app), renderer(&renderer) {}

// Defined here because the unique_ptr members need the complete CEventProgram and CRunFrame types
// to delete them.
FrameRunnerStandIn::~FrameRunnerStandIn() = default;

bool FrameRunnerStandIn::loadFrame(int index) {
    // The old frame goes before the event program it was loaded with. After a failed load there is
    // no current frame.
    frame.reset();
    events = std::make_unique<CEventProgram>(app);
    auto loaded = std::make_unique<CRunFrame>(app);
    if (!loaded->loadFullFrame(index, events.get(), renderer->backingWidth,
                               renderer->backingHeight))
        return false;
    frame = std::move(loaded);
    return true;
}

void FrameRunnerStandIn::prepareFrame() {
    frame->leX = frame->leY = 0;
    frame->leLastScrlX = frame->leLastScrlY = 0;
    frame->rhOK = false;
    frame->levelQuit = 0;
    // A 640-pixel window over a 320-pixel frame gives 320: the view is no larger than the frame.
    frame->leEditWinWidth = std::min(app->gaCxWin, frame->leWidth);
    frame->leEditWinHeight = std::min(app->gaCyWin, frame->leHeight);
    renderer->resetState();
    renderer->setViewport(0, 0, static_cast<int>(renderer->currentTarget.pictureSize.x),
                          static_cast<int>(renderer->currentTarget.pictureSize.y));
}

int FrameRunnerStandIn::doRunLoop() {
    renderer->clearToBackground(frame->leBackground);
    return 0;
}
