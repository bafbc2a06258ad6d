#include "run/CFrameRunner.h"

#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "events/CEventProgram.h"
#include "graphics/CRenderer.h"
#include "run/CRun.h"

CFrameRunner::CFrameRunner(CRunApp& app)
    : app(app),
      eventProgram(std::make_unique<CEventProgram>(&app)),
      rhPtr(std::make_unique<CRun>(&app)) {
    rhPtr->setEventProgram(eventProgram.get());
}

CFrameRunner::~CFrameRunner() {
    // The objects go before the frame they point into.
    rhPtr.reset();
}

bool CFrameRunner::loadFrame(int index) {
    rhPtr->rhFrame = nullptr;
    auto loaded = std::make_unique<CRunFrame>(&app);
    // A failed load leaves the definitions of the earlier frame half-replaced: the frame is not
    // run, and the application ends.
    if (!loaded->loadFullFrame(index, eventProgram.get(), app.gaCxWin, app.gaCyWin)) return false;
    runFrame = std::move(loaded);
    return true;
}

void CFrameRunner::prepareFrame() {
    rhPtr->rhFrame = runFrame.get();
    if (!runFrame) return;
    CRunFrame& frame = *runFrame;
    // The collision mask covers the frame and a margin, with the planes the events and the
    // first layer's backdrops need.
    const int planes = static_cast<int>(eventProgram->getCollisionFlags()) | frame.getMaskBits();
    frame.leFlags |= CRunFrame::LEF_TOTALCOLMASK;
    frame.createColMask(planes);
    rhPtr->spriteGen->bank = app.imageBank.get();
    rhPtr->spriteGen->setFrame(&frame);
    if (CRenderer* renderer = app.renderer) {
        renderer->resetState();
        renderer->setFullViewport();
        renderer->setMagnificationFilter((app.hdr2Options & CRunApp::OPT_LINEAR_FILTER) != 0);
    }
}

bool CFrameRunner::hasFadeIn() const {
    return runFrame && runFrame->fade;
}

void CFrameRunner::initRunLoop(bool fadeIn) {
    rhPtr->initRunLoop(fadeIn);
}

int CFrameRunner::doRunLoop() {
    return rhPtr->doRunLoop();
}

int CFrameRunner::killRunLoop(int levelQuit, bool keepSounds) {
    return rhPtr->killRunLoop(levelQuit, keepSounds);
}

void CFrameRunner::createRemainingFrameObjects() {
    rhPtr->createRemainingFrameObjects();
}

std::unique_ptr<IFrameRunner> makeFrameRunner(CRunApp& app) {
    return std::make_unique<CFrameRunner>(app);
}
