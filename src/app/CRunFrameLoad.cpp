// Loading a whole frame of the application: its chunks, then the object infos and banks it
// uses, then the frame's collision options.

#include "app/COCBackground.h"
#include "app/COI.h"
#include "app/COIList.h"
#include "app/CObjectCommon.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "base/Log.h"
#include "events/CEventProgram.h"
#include "graphics/CColMask.h"
#include "graphics/CFontBank.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "graphics/CRenderer.h"
#include "sound/CSoundBank.h"

// The steps build on each other: the chunks give the level objects, these tell which object infos
// to load, and the infos tell which images and fonts are needed. The collision and effect options
// come last because they work on what was loaded.
bool CRunFrame::loadFullFrame(int index, CEventProgram* events, int32_t viewWidth,
                              int32_t viewHeight) {
    if (!app || !app->file || !app->OIList) {
        LOG_ERROR("frame %d: the application is not loaded", index);
        return false;
    }
    // Both limits are tested because the offset table is indexed below and may be shorter than the
    // stated frame count.
    if (index < 0 || index >= app->frameMaxIndex ||
        static_cast<size_t>(index) >= app->frameOffsets.size()) {
        LOG_ERROR("frame %d: not among the %d frames of the application", index,
                  app->frameMaxIndex);
        return false;
    }
    CFrameSources src;
    src.file = app->file;
    src.start = app->frameOffsets[static_cast<size_t>(index)];
    src.index = index;
    src.window.viewWidth = viewWidth;
    src.window.viewHeight = viewHeight;
    src.window.followsSmallerFrame = (app->gaFlags & CRunApp::GAFLAG_FOLLOWFRAME) != 0;
    src.window.widthSetting = app->widthSetting;
    src.window.heightSetting = app->heightSetting;
    // The present window size goes in because applyWindowSize leaves it untouched for a frame that
    // takes the view's size.
    src.window.gaCxWin = app->gaCxWin;
    src.window.gaCyWin = app->gaCyWin;
    src.events = events;
    const COIList& ois = *app->OIList;
    // Lets the level-object list look up types without knowing COIList; an unknown handle gives
    // nullopt.
    src.oiTypeOf = [&ois](int16_t handle) -> std::optional<int16_t> {
        const COI* oi = ois.getOIFromHandle(handle);
        return oi ? std::optional<int16_t>(oi->oiType) : std::nullopt;
    };
    if (!loadFrameChunks(src)) return false;
    // Header reading changes only the copy in src, so a frame whose chunks fail leaves the
    // application's window size as it was.
    app->gaCxWin = src.window.gaCxWin;
    app->gaCyWin = src.window.gaCyWin;
    app->UpdateViewport();
    if (!prepareObjectInfosAndBanks()) return false;
    // The sounds the frame's events name, plus those the previous frame kept playing.
    if (app->soundBank) {
        if (events) events->enumSounds(*app->soundBank);
        app->soundBank->load();
    }
    if (app->hdr2Options2 & CRunApp::OPT2_OPAQUEBACKDROPS) makeBackdropObstaclesOpaque();
    // Only the low word of effect selects the ink, so higher bits must not take part in the
    // comparison.
    if ((effect & 0xFFFF) == kInkShader) createeffect();
    return true;
}

bool CRunFrame::prepareObjectInfosAndBanks() {
    COIList& ois = *app->OIList;
    ois.resetToLoad();
    for (const CLO& lo : LOList->list) ois.setToLoad(lo.loOiHandle);
    if (app->imageBank) app->imageBank->resetToLoad();
    if (app->fontBank) app->fontBank->resetToLoad();
    // The infos must be loaded before enumElements, which goes through them to tell the banks what
    // to load; the banks' marks are reset before that.
    if (!ois.load(*app->file)) return false;
    ois.enumElements(app->imageBank.get(), app->fontBank.get());
    if (app->imageBank) app->imageBank->load();
    if (app->fontBank) app->fontBank->load();
    ois.resetOICurrent();
    // Types 0 and 1, which getMaskBits handles as backdrops, are not made current.
    for (const CLO& lo : LOList->list)
        if (lo.loType >= 2) ois.setOICurrent(lo.loOiHandle);
    return true;
}

void CRunFrame::makeBackdropObstaclesOpaque() {
    for (const auto& oi : app->OIList->ois) {
        if (!oi || oi->oiType != 1) continue;
        auto* backdrop = dynamic_cast<COCBackground*>(oi->oiOC.get());
        if (!backdrop || backdrop->ocColMode == 0) continue;
        if (backdrop->ocObstacleType != 1 && backdrop->ocObstacleType != 2) continue;
        // A mode of 0 also makes a second run skip this backdrop. The solid mask is a flag on the
        // image taken from the bank, not on the backdrop.
        backdrop->ocColMode = 0;
        CImage* image =
            app->imageBank ? app->imageBank->getImageFromHandle(backdrop->ocImage) : nullptr;
        if (image) image->opaqueMask = true;
    }
}

int CRunFrame::getMaskBits() const {
    int bits = 0;
    for (const CLO& lo : LOList->list) {
        // The walk ends at the first level object off layer 0, so only the unbroken run at the
        // head of the list counts.
        if (lo.loLayer != 0) break;
        const COI* oi = app && app->OIList ? app->OIList->getOIFromHandle(lo.loOiHandle) : nullptr;
        if (!oi || !oi->oiOC) continue;
        int obstacle = 0;
        if (oi->oiType < 2) {
            obstacle = oi->oiOC->ocObstacleType;
        } else if (auto* common = dynamic_cast<const CObjectCommon*>(oi->oiOC.get())) {
            // Bits 4 and 5 hold the obstacle type: 0x10 gives 1 (obstacle), 0x20 gives 2
            // (platform), and 0 or 3 adds no plane.
            if (common->ocOEFlags & 0x2) obstacle = (common->ocFlags2 >> 4) & 3;
        }
        if (obstacle == 2) bits |= 0x2;
        if (obstacle == 1) bits |= 0x1;
    }
    return bits;
}

void CRunFrame::createColMask(int planes) {
    // Other bits are dropped, so a request with neither plane just removes the old mask. With
    // margins of 64 and 16, a 640 by 480 frame gets a mask from (-64, -16) to (704, 496).
    const int kept = planes & (CColMask::CM_OBSTACLE | CColMask::CM_PLATFORM);
    colMask.reset();
    if (kept)
        colMask = CColMask::create(-COLMASK_MARGIN_X, -COLMASK_MARGIN_Y,
                                   saturating::add(leWidth, COLMASK_MARGIN_X),
                                   saturating::add(leHeight, COLMASK_MARGIN_Y), kept);
}
