// The sub-application object.
#include "run/CVRK.h"

#include <algorithm>

#include "app/CDefVRK.h"
#include "app/CLayer.h"
#include "app/CObjectCommon.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "base/Log.h"
#include "graphics/CRenderToTexture.h"
#include "graphics/CRenderer.h"
#include "graphics/CSprite.h"
#include "graphics/CSpriteGen.h"
#include "run/CFrameRunner.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {
constexpr int SPRITE_ZORDER = 10000;
constexpr uint32_t MAX_FRAME_INDEX = 4095;
}  // namespace

CVRK::CVRK() = default;

CVRK::~CVRK() {
    // A frame torn down without kill (the run's destructor) still ends the application.
    releaseSubApp();
}

CRunApp* CVRK::hostApp() const {
    return hoAdRunHeader ? hoAdRunHeader->rhApp : nullptr;
}

// Null both without a sub-application and while it has no run; the frame and pause commands below
// then do nothing.
CRun* CVRK::subRun() const {
    return subApp ? subApp->getRun() : nullptr;
}

bool CVRK::mayStart(const CRunApp& host, int frame) const {
    if (frame < 0 || frame >= host.gaNbFrames) {
        LOG_ERROR("%s: start frame %d is not a frame of the application", description().c_str(),
                  frame);
        return false;
    }
    // The host's own frame, or any enclosing one, would nest without end.
    for (const CRunApp* app = &host; app; app = app->parentApp) {
        if (app->currentFrame == frame) {
            LOG_ERROR("%s: frame %d is already playing in this or an enclosing application",
                      description().c_str(), frame);
            return false;
        }
    }
    // The host's own depth is tested: a host at depth 3 may still start one, a host at depth 4 may
    // not.
    if (host.nestingDepth() >= MAX_DEPTH) {
        LOG_ERROR("%s: sub-applications nest at most %d deep", description().c_str(), MAX_DEPTH);
        return false;
    }
    return true;
}

void CVRK::startVRK(CObjectCommon* oc, int frame) {
    const auto* def = oc ? dynamic_cast<const CDefVRK*>(oc->ocObject.get()) : nullptr;
    if (!def) return;
    // Size and options are set before any check can refuse the start, because initObject() builds
    // the rectangle and sprite from them even when nothing runs.
    hoImgWidth = def->odCx;
    hoImgHeight = def->odCy;
    // OPT_STRETCH shifted by 12 is OPT_CLIPTOOBJECT (0x10 << 12 = 0x10000), so a stretched object
    // carries both bits; spriteDraw() lets stretching win.
    odOptions = def->odOptions | ((def->odOptions << 12) & OPT_CLIPTOOBJECT);
    if (!(def->odOptions & OPT_START)) return;
    if (frame == -1) frame = def->odNStartFrame;
    CRunApp* host = hostApp();
    if (!host || !mayStart(*host, frame)) return;
    bVisible = (oc->ocFlags2 & CObjectCommon::OCFLAGS2_VISIBLEATSTART) != 0;

    // Held locally until it is fully set up: a failed load destroys it on return and leaves subApp
    // null, which the other methods read as not running.
    auto app = std::make_unique<CRunApp>();
    app->initAsSubApp(host);
    if (!app->load()) {
        LOG_ERROR("%s: the sub-application cannot be loaded", description().c_str());
        return;
    }
    app->setParentView(host->runView, frame, odOptions, hoImgWidth, hoImgHeight);
    // The way back by which the application's own end reaches endApp(); releaseSubApp() cuts it.
    app->subApp = this;
    auto runner = std::make_unique<CFrameRunner>(*app);
    runner->run().setHooks(hoAdRunHeader->hooks().forSubApplication(*app));
    app->frameRunner = std::move(runner);
    subApp = std::move(app);
    // Modal once the sub-application exists, so that a failed start never leaves the host
    // paused.
    if ((odOptions & OPT_MODAL) && !host->modalSubapp) {
        host->modalSubapp = this;
        hoAdRunHeader->pause();
    }
    // subApp is already set here, so calls that come back to this object while the first step runs
    // find the sub-application.
    subApp->startApplication();
    subApp->playApplication(true);
}

void CVRK::initObject(CObjectCommon* oc, CCreateObjectInfo&) {
    rtt.reset();
    // Must come before the rectangle and the sprite, which use the size and bVisible it sets.
    startVRK(oc, -1);
    oldX = hoX;
    oldY = hoY;
    // No real size equals -1, so the first updateGeometry() takes the resize path.
    oldWidth = oldHeight = -1;
    hoImgXSpot = hoImgYSpot = 0;
    hoRect = CRect::fromXYWH(hoX, hoY, hoImgWidth, hoImgHeight);
    CRun* rh = hoAdRunHeader;
    if (rh && rh->spriteGen) {
        const int lastLayer =
            rh->rhFrame ? std::max(static_cast<int>(rh->rhFrame->layers.size()) - 1, 0) : 0;
        // The sprite can be null when the manager handles no sprites; handle() then skips the
        // geometry but still advances the sub-application.
        sprite = rh->spriteGen->addOwnerDrawSprite(
            hoRect.left, hoRect.top, hoRect.right, hoRect.bottom, static_cast<int16_t>(lastLayer),
            SPRITE_ZORDER, 0, bVisible ? 0 : CSprite::SPR_HIDDEN, this, this);
    }
    if (rh) rh->addSubApp(this);
    nWindowUpdate = -1;
}

void CVRK::updateGeometry(CRunApp& host) {
    // The shortcut needs an unchanged size, position and window counter, and an object that does
    // not scroll with the frame. A scrolling object is updated at each call even when hoX and hoY
    // stay the same.
    const bool sameSize = hoImgWidth == oldWidth && hoImgHeight == oldHeight;
    if (sameSize && hoX == oldX && hoY == oldY &&
        (hoOEFlags & CObject::OEFLAG_SCROLLINGINDEPENDANT) && nWindowUpdate == host.nWindowUpdate)
        return;
    hoRect = CRect::fromXYWH(hoX, hoY, hoImgWidth, hoImgHeight);
    if (!sameSize) {
        // spriteDraw() makes the target again at the size it then needs.
        rtt.reset();
        // When stretching, the sub-application keeps its own window size and only its finished
        // picture is scaled.
        if (!(odOptions & OPT_STRETCH)) subApp->changeWindowDimensions(hoImgWidth, hoImgHeight);
        oldWidth = hoImgWidth;
        oldHeight = hoImgHeight;
    }
    hoAdRunHeader->spriteGen->modifOwnerDrawSprite(sprite, hoRect.left, hoRect.top, hoRect.right,
                                                   hoRect.bottom);
    subApp->updateWindowPos();
    nWindowUpdate = host.nWindowUpdate;
    oldX = hoX;
    oldY = hoY;
}

void CVRK::handle() {
    // Moving first lets the sprite and the sub-application's window follow in the same tick.
    if (rom) rom->move();
    CRunApp* host = hostApp();
    if (subApp && sprite && host) updateGeometry(*host);
    if (subApp) {
        if (!subApp->playApplication(false)) {
            // Its end reaches endApp through the application, which queues this object.
            subApp->endApplication();
            subApp.reset();
            // The object is ending, so level and the window counters are left as they were.
            return;
        }
        // frameChanged() compares the frame indexes after the last two steps, so it holds for one
        // tick after a jump.
        oldLevel = level;
        level = subApp->currentFrame;
    }
    if (host) host->nWindowUpdate = 0;
    nWindowUpdate = 0;
}

// Updates only the sprite's box; the sub-application's window follows in updateGeometry().
void CVRK::modif() {
    if (!sprite || !hoAdRunHeader || !hoAdRunHeader->spriteGen) return;
    const CRect box = CRect::fromXYWH(hoX, hoY, hoImgWidth, hoImgHeight);
    hoAdRunHeader->spriteGen->modifOwnerDrawSprite(sprite, box.left, box.top, box.right,
                                                   box.bottom);
}

void CVRK::spriteDraw(CRenderer* renderer, CSprite* drawn, CImageBank*, int x, int y) {
    CRun* sub = subRun();
    CRunApp* host = hostApp();
    if (!renderer || !sub || !sub->rhFrame || !host || subApp->currentFrame < 0) return;
    const bool stretch = (odOptions & OPT_STRETCH) != 0;
    // The picture never exceeds the host's window. With a frame 800 wide, a window of 640 and an
    // object of 320, w is 640, or 320 when clipped to the object; stretched, all 640 are drawn
    // into 320.
    int w = std::min(sub->rhFrame->leWidth, host->gaCxWin);
    int h = std::min(sub->rhFrame->leHeight, host->gaCyWin);
    if ((odOptions & OPT_CLIPTOOBJECT) && !stretch) {
        w = std::min(w, hoImgWidth);
        h = std::min(h, hoImgHeight);
    }
    if (w <= 0 || h <= 0) return;
    if (!rtt || rtt->width != w || rtt->height != h) {
        // Frees the old target before the new one is made, so that both never exist at once.
        rtt.reset();
        rtt = std::make_unique<CRenderToTexture>(w, h, host, renderer);
    }
    // The sub-application's drawing must stay between bind and unbind: after the unbind, the
    // renderer's output goes to the host's picture again.
    rtt->bindFrameBuffer();
    sub->screen_Update();
    rtt->unbindFrameBuffer();

    if (stretch) {
        rtt->setResampling((host->hdr2Options & CRunApp::OPT_LINEAR_FILTER) != 0);
        renderer->renderSubImage(rtt.get(), x, y, hoImgWidth, hoImgHeight, 0, 0, w, h, 0, 0);
        return;
    }
    // The sub-application's picture replaces what lies under it. The transform in force is
    // that of the sprite's layer: its scroll places the clip.
    const CLayer* layer = drawn ? hoAdRunHeader->getLayer(drawn->sprLayer / 2) : nullptr;
    const int xOff = layer ? layer->xOff : 0, yOff = layer ? layer->yOff : 0;
    renderer->setBlending(false);
    // The clip takes the scroll off itself: x = 300 on a layer scrolled by 100 clips from 200,
    // while the image below is passed the unscrolled x.
    renderer->setClip(x - xOff, y - yOff, w, h);
    renderer->renderSubImage(rtt.get(), x, y, w, h, 0, 0, w, h, 0, 0);
    renderer->resetClip();
    renderer->setBlending(true);
}

void CVRK::releaseSubApp() {
    if (!subApp) return;
    // Cut before endApplication(), or the end would come back to endApp() and queue this object
    // for destruction, even when restartApp() is about to start it again.
    subApp->subApp = nullptr;
    subApp->endApplication();
    subApp.reset();
}

void CVRK::endModal() {
    CRunApp* host = hostApp();
    // Only the object that paused the host may resume it. Clearing modalSubapp makes a second call
    // harmless, as when endApp() is followed by kill().
    if (!host || host->modalSubapp != this) return;
    host->modalSubapp = nullptr;
    hoAdRunHeader->resume();
}

bool CVRK::kill(bool) {
    if (subApp) {
        // The frame in play is closed according to its state, a fade-out by its own ending, before
        // the application itself is released.
        switch (subApp->appRunningState) {
            case CRunApp::STATE_FADEOUT:
                subApp->endFrameFadeOut();
                break;
            case CRunApp::STATE_RUNNING:
                subApp->endFrame();
                break;
            case CRunApp::STATE_FADEIN:
                if (!subApp->loopFrameFadeIn()) {
                    subApp->endFrameFadeIn();
                    subApp->endFrame();
                }
                break;
            default:
                break;
        }
        releaseSubApp();
        rtt.reset();
    }
    CRun* rh = hoAdRunHeader;
    if (sprite && rh && rh->spriteGen) {
        rh->spriteGen->delSpriteFast(sprite);
        // Nulled so that later calls such as hide() or modif() do not touch the deleted sprite.
        sprite = nullptr;
    }
    if (rh) rh->removeSubApp(this);
    endModal();
    return false;
}

bool CVRK::isPaused() const {
    const CRun* sub = subRun();
    return sub && sub->rh2PauseCompteur != 0;
}

void CVRK::pause() {
    if (CRun* sub = subRun()) sub->pause();
}

void CVRK::resume() {
    if (CRun* sub = subRun()) sub->resume();
}

void CVRK::restartApp() {
    if (CRun* sub = subRun()) {
        // With a run, the restart is only requested, through rhQuit; without one, the
        // sub-application is built anew on the definition's start frame.
        sub->rhQuit = CRunApp::QUIT_RESTART;
        return;
    }
    releaseSubApp();
    startVRK(hoCommon, -1);
}

void CVRK::endApp() {
    // Only asks the run to quit: this can be called from within the sub-application's own ending,
    // so subApp is not freed here but in handle() or kill().
    if (CRun* sub = subRun()) sub->rhQuit = CRunApp::QUIT_ENDAPP;
    endModal();
    hoFlags |= HOF_DESTROYED;
    if (hoAdRunHeader) hoAdRunHeader->destroy_Add(hoNumber);
}

void CVRK::jumpFrame(int32_t n) {
    // The cast also rejects negative indexes: -1 becomes 4294967295, far above 4095.
    if (static_cast<uint32_t>(n) > MAX_FRAME_INDEX) return;
    if (CRun* sub = subRun()) {
        sub->rhQuit = CRunApp::QUIT_JUMP;
        sub->rhQuitParam = n | CRunApp::QUIT_JUMP_INDEX;
    }
}

void CVRK::nextFrame() {
    if (CRun* sub = subRun()) sub->rhQuit = CRunApp::QUIT_NEXTFRAME;
}

void CVRK::previousFrame() {
    if (CRun* sub = subRun()) sub->rhQuit = CRunApp::QUIT_PREVFRAME;
}

void CVRK::restartFrame() {
    if (CRun* sub = subRun()) sub->rhQuit = CRun::LOOPEXIT_NEWGAME;
}

void CVRK::setGlobalValue(int32_t index, const CValue& value) {
    if (subApp) subApp->setGlobalValueAt(index, value);
}

void CVRK::setGlobalString(int32_t index, std::string_view text) {
    if (subApp) subApp->setGlobalStringAt(index, text);
}

CValue CVRK::getGlobalValue(int32_t index) const {
    return subApp ? subApp->getGlobalValueAt(index) : CValue(0);
}

std::string CVRK::getGlobalString(int32_t index) const {
    return subApp ? subApp->getGlobalStringAt(index) : std::string();
}

void CVRK::hide() {
    // Without a sprite bVisible stays as it is, so the flag and the sprite change together.
    if (!sprite || !bVisible || !hoAdRunHeader) return;
    bVisible = false;
    hoAdRunHeader->spriteGen->showSprite(sprite, false);
}

void CVRK::show() {
    if (!sprite || bVisible || !hoAdRunHeader) return;
    bVisible = true;
    hoAdRunHeader->spriteGen->showSprite(sprite, true);
}

void CVRK::bringToFront() {
    if (sprite && hoAdRunHeader) hoAdRunHeader->spriteGen->moveSpriteToFront(sprite);
}
