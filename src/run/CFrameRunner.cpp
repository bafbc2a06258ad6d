/*
 * Owns the current frame, its event program and the run header, and takes a frame from loading
 * through running to its fades. loadFrame replaces the frame and leaves the run header without one
 * until prepareFrame connects it to the run header, the sprite generator and the renderer. The run
 * loop calls then go straight to CRun. A fade is built by startTransition from two pictures,
 * advanced by stepTransition until that returns false, and released by endTransition.
 */
#include "run/CFrameRunner.h"

#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "events/CEventProgram.h"
#include "graphics/CRenderer.h"
#include "graphics/CTrans.h"
#include "graphics/CTransitionData.h"
#include "graphics/CTransitionManager.h"
#include "run/CRun.h"

CFrameRunner::CFrameRunner(CRunApp& app)
    : app(app),
      eventProgram(std::make_unique<CEventProgram>(&app)),
      rhPtr(std::make_unique<CRun>(&app)) {
    // The run header only borrows the event program, which is declared before it and so is
    // destroyed after it.
    rhPtr->setEventProgram(eventProgram.get());
}

CFrameRunner::~CFrameRunner() {
    // The transition goes first because its start picture is borrowed from oldFrameImage.
    pTrans.reset();
    // The objects go before the frame they point into.
    rhPtr.reset();
}

bool CFrameRunner::loadFrame(int index) {
    // Cleared before loading because a successful load destroys the earlier frame, and the run
    // header would be left pointing at it.
    rhPtr->rhFrame = nullptr;
    auto loaded = std::make_unique<CRunFrame>(&app);
    // A failed load leaves the definitions of the earlier frame half-replaced: the frame is not
    // run, and the application ends.
    if (!loaded->loadFullFrame(index, eventProgram.get(), app.gaCxWin, app.gaCyWin)) return false;
    runFrame = std::move(loaded);
    return true;
}

void CFrameRunner::prepareFrame() {
    // Set before the check, so without a loaded frame the run header gets null.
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
    app.createLayerEffects(frame);
}

void CFrameRunner::releaseFrameEffects() {
    if (runFrame) app.releaseFrameEffects(*runFrame);
}

// Reads the frame's own flag, not the fade data, so startTransition(true) may still return false
// after this returns true.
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

// Start is what the fade leaves and end is what it reaches. The start picture stays owned by this
// class for later fades, while a new end picture is made each time and handed over with the
// result.
TransPictures CFrameRunner::framePictures(const CTransitionData& data, bool fadeIn,
                                          CRenderer& renderer) {
    const Vec2i size = renderer.currentTarget.textureSize;
    const bool coloured = (data.transFlags & CTransitionData::TRFLAG_COLOR) != 0;
    if (!oldFrameImage)
        oldFrameImage = std::make_unique<CRenderToTexture>(size.x, size.y, &app, &renderer);
    TransPictures pictures;
    pictures.start = oldFrameImage.get();
    pictures.end = std::make_unique<CRenderToTexture>(size.x, size.y, &app, &renderer);
    if (fadeIn) {
        // The new frame's first picture, opaque; the old one turns to the fade colour.
        pictures.end->bindFrameBuffer();
        renderer.setFullViewport();
        rhPtr->transitionDrawFrame();
        pictures.end->unbindFrameBuffer();
        pictures.end->clearAlphaChannel(1.0f);
        // Without the colour flag the old picture is kept, so the new frame fades in from it
        // rather than from a flat colour.
        if (coloured) oldFrameImage->fillWithColor(data.targetColour());
    } else {
        // A fade out ends on a flat picture, in the fade colour or 0 without one, and starts from
        // the old picture made opaque.
        pictures.end->fillWithColor(coloured ? data.targetColour() : 0);
        oldFrameImage->clearAlphaChannel(1.0f);
    }
    return pictures;
}

bool CFrameRunner::startTransition(bool fadeIn) {
    const CTransitionData* data =
        runFrame ? (fadeIn ? runFrame->fadeIn.get() : runFrame->fadeOut.get()) : nullptr;
    CRenderer* renderer = app.renderer;
    if (!data || !renderer) return false;
    // The pictures are drawn while the arguments are evaluated, so this work is done even when the
    // manager returns no transition.
    pTrans = app.getTransitionManager().createTransition(
        *data, renderer, framePictures(*data, fadeIn, *renderer), CTrans::TYPE_FRAME);
    transFadeIn = fadeIn;
    return pTrans != nullptr;
}

// False means there is nothing left to step, but a completed transition stays in place until
// endTransition releases it.
bool CFrameRunner::stepTransition() {
    if (!pTrans || pTrans->isCompleted()) return false;
    if (CRenderer* renderer = app.renderer) {
        // Drops the offset and layer left by earlier drawing, so that they do not affect the fade.
        renderer->setOriginOffset(0, 0);
        renderer->setCurrentLayer(nullptr);
    }
    pTrans->stepDraw(transFadeIn ? 1 : 2);
    return true;
}

// Does nothing when no fade is running, so a repeated call is harmless.
void CFrameRunner::endTransition() {
    if (!pTrans) return;
    pTrans->end();
    pTrans.reset();
}
