// The run header's life and the frame's start and end.

#include "run/CRun.h"

#include <chrono>
#include <cmath>

#include "app/COI.h"
#include "app/COIList.h"
#include "app/CObjectCommon.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "base/Log.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/CLoop.h"
#include "events/EventRecords.h"
#include "extensions/CExtParams.h"
#include "extensions/CExtStorage.h"
#include "extensions/CExtension.h"
#include "extensions/ObjectSelection.h"
#include "movements/CRMvt.h"
#include "run/CCreateObjectInfo.h"
#include "run/CObject.h"

namespace {

// The cast also gives null when the object info has no definition or one of another class, so
// callers need a single null test to skip both.
const CObjectCommon* definitionOf(const COI* oi) {
    return oi ? dynamic_cast<const CObjectCommon*>(oi->oiOC.get()) : nullptr;
}

// Null entries in the movement list are skipped. prepareFrame uses the answer to set rhMouseUsed
// for the whole run.
bool hasMouseMovement(const CObjectCommon* oc) {
    if (!oc || !(oc->ocOEFlags & CObject::OEFLAG_MOVEMENTS) || !oc->ocMovements) return false;
    for (const auto& mv : oc->ocMovements->moveList)
        if (mv && mv->mvType == CRMvt::MVTYPE_MOUSE) return true;
    return false;
}
}  // namespace

// The sprite generator takes the image bank from app, so app must not be null. The default hooks
// are made here so that hooks() has an object to return before setHooks is called.
CRun::CRun(CRunApp* app)
    : rhApp(app),
      spriteGen(std::make_unique<CSpriteGen>(app->imageBank.get(), app)),
      runHooks(std::make_unique<CRunHooks>()),
      rhEvaluator(std::make_unique<CExpressionEvaluator>(this)) {
    // Types 32 and up are extension objects, made by the application's extension table.
    makeObject = [this](int16_t type) -> std::unique_ptr<CObject> {
        if (type >= objtype::FIRST_EXTENSION) return CExtension::create(*this, type);
        return makeBuiltInObject(type);
    };
    // A steady clock does not jump when the system time is changed. The result is in milliseconds
    // and keeps its fraction.
    clock = [] {
        using namespace std::chrono;
        return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
    };
}

// The objects are killed in the body, while every member still exists; after it the members go in
// reverse order of declaration.
CRun::~CRun() {
    if (rhFrame) killFrameObjects();
}

// A null argument brings back the do-nothing hooks, so runHooks is not null afterwards. The
// previous hooks are destroyed here, and a reference obtained from hooks() earlier no longer
// holds.
void CRun::setHooks(std::unique_ptr<CRunHooks> hooks) {
    runHooks = hooks ? std::move(hooks) : std::make_unique<CRunHooks>();
}

// Null unlinks the program from the run and its evaluator; the frame's start and end then skip
// their event steps.
void CRun::setEventProgram(CEventProgram* program) {
    rhEvtProg = program;
    rhEvaluator->events = program;
    if (program) program->setCRun(this);
}

// The order matters: the header is sized first, the object-info lists exist before any object is
// created, and global data is loaded once there are instances to receive it. The objects' ready
// calls come last, with programs assembled and timers started.
int CRun::initRunLoop(bool fade) {
    allocRunHeader();
    // Set after allocRunHeader, which assigns rhGameFlags anew and would drop the bit.
    if (fade) rhGameFlags |= GAMEFLAGS_FIRSTLOOPFADEIN;
    initAsmLoop();
    y_InitLevel();
    prepareFrame();
    f_InitLoop_part1();
    createFrameObjects(fade);
    redrawLevel(REDRAW_FRAME_START);
    loadGlobalObjectsData();
    if (rhEvtProg) rhEvtProg->prepareProgram();
    if (rhEvtProg) rhEvtProg->assemblePrograms();
    rhQuitParam = 0;
    f_InitLoop_part2();
    runtimeIsReady = true;
    triggerRuntimeReadyCalls();
    return 0;
}

// Global data is saved while the instances still exist, then objects, layers, programs and header
// go in that order. The result packs two 16-bit halves: the exit code low, the quit parameter
// high.
int CRun::killRunLoop(int quit, bool keepSounds) {
    const int32_t quitParam = rhQuitParam;
    saveGlobalObjectsData();
    killFrameObjects();
    y_KillLevel(keepSounds);
    if (rhEvtProg) rhEvtProg->unBranchPrograms();
    freeRunHeader();
    // Codes above 100 all become 0xFFFE: quit 101 with parameter 3 returns 0x0003FFFE, while quit
    // 5 with parameter 0 returns 5.
    const int code = quit > 100 ? 0xFFFE : (quit & 0xFFFF);
    return static_cast<int>(static_cast<uint32_t>(code) |
                            (static_cast<uint32_t>(quitParam & 0xFFFF) << 16));
}

// Resets what the previous frame left and sizes the per-object tables from the frame's object
// limit. It also works without a frame, with no object slots and a level of size 0.
int CRun::allocRunHeader() {
    spriteGen->setFrame(rhFrame);
    objectSelection = std::make_unique<ObjectSelection>(this);
    rhMaxObjects = rhFrame ? std::max<int32_t>(rhFrame->maxObjects, 0) : 0;
    rhObjectList.clear();
    // Every slot starts null; an object's number is its index here.
    rhObjectList.resize(static_cast<size_t>(rhMaxObjects));
    rhObjectGrid.clear();
    rhObjectMarks.reset(rhMaxObjects);
    rhFreeSlotHint = 0;
    rhKilledObjects.clear();
    rhKilledObjects.reserve(static_cast<size_t>(rhMaxObjects));
    rhMaxOI = 0;
    // Counts with the same type test as prepareFrame, which reserves its list by this number.
    if (rhApp->OIList)
        for (const auto& oi : rhApp->OIList->ois)
            if (oi->oiType > 1) ++rhMaxOI;
    rhOiList.clear();
    const double seconds = getAbsoluteTime() / 1000.0;
    // A seed of -1 takes the fraction of the current second: at 12.5 s, 0.5 * 65535 gives 32767.
    // Any other seed starts each run of the frame from the same value.
    rh3Graine = rhFrame && rhFrame->m_wRandomSeed != -1
                    ? static_cast<uint16_t>(rhFrame->m_wRandomSeed)
                    : static_cast<uint16_t>((seconds - std::floor(seconds)) * 65535.0);
    // One 32-bit word for every 32 slots and one more for the remainder: 100 objects take 4 words,
    // and 0 objects still take 1.
    rhDestroyList.assign(static_cast<size_t>(rhMaxObjects / 32 + 1), 0);
    rhNPlayers = rhEvtProg ? rhEvtProg->nPlayers : 1;
    rhWindowX = rhFrame ? rhFrame->leX : 0;
    rhWindowY = rhFrame ? rhFrame->leY : 0;
    rhLevelSx = rhFrame ? rhFrame->leVirtualRect.right : 0;
    rhLevelSy = rhFrame ? rhFrame->leVirtualRect.bottom : 0;
    // The unlimited size leaves room below the 32-bit maximum, so adding the kill margins to it
    // does not overflow.
    if (rhLevelSx == -1) rhLevelSx = LEVEL_UNLIMITED;
    if (rhLevelSy == -1) rhLevelSy = LEVEL_UNLIMITED;
    rhNObjects = 0;
    rhQuit = 0;
    // An assignment, so that no flag of the previous frame survives.
    rhGameFlags = GAMEFLAGS_LIMITEDSCROLL;
    rh4FirstQuickDisplay = rh4LastQuickDisplay = QUICKDISPLAY_NONE;
    rh4FrameRatePos = 0;
    rh4SaveFrameCount = -2;
    if (rhEvtProg) {
        rhEvtProg->rh2CurrentClick = -1;
        // Events queued in the previous frame name objects of that frame.
        rhEvtProg->rh2PushedEvents.clear();
    }
    rhBaseTempValues = 0;
    rh4FastLoops.clear();
    rh4LoopNumbers.clear();
    rh4PosOnLoop.clear();
    rh4ComplexOnLoop = false;
    rhChildEventToExecute = tagEVT(nullptr);
    rhChildEventSelectionStack.clear();
    rh4Box2DSearched = false;
    rh4Box2DBase = nullptr;
    rh4MvtTimerCoef = 0;
    rhLastCreatedObjectFixedValue = 0;
    runtimeIsReady = false;
    return 0;
}

// Expects killFrameObjects to have run; an object still in a slot is destroyed by the clear,
// without going through f_KillObject.
void CRun::freeRunHeader() {
    rhObjectList.clear();
    objectSelection.reset();
    rhObjectGrid.clear();
    rhFreeSlotHint = 0;
    releaseKilledObjects();
    rhOiList.clear();
    rhDestroyList.clear();
    rhDestroyPos = 0;
    rh4FastLoops.clear();
    rh4LoopNumbers.clear();
    rh4ForEachs.clear();
    rh4SpareForEachs.clear();
    // These point into the for-each records just cleared and would dangle.
    rh4CurrentForEach = rh4CurrentForEach2 = nullptr;
    rh4TimerEvents.clear();
    rh4PosOnLoop.clear();
    rhEvaluator->rhCurTempValue = 0;
    rhEvaluator->cleanTempValues();
}

void CRun::initAsmLoop() {
    spriteGen->winSetColMode(1);
    f_ObjMem_Init();
}

// Empties the slots but keeps their number. The grid, the marks and the free-slot hint are all
// indexed by slot, so they are reset together with the list.
void CRun::f_ObjMem_Init() {
    for (auto& slot : rhObjectList) slot.reset();
    rhObjectGrid.clear();
    rhObjectMarks.reset(rhMaxObjects);
    rhFreeSlotHint = 0;
}

void CRun::y_InitLevel() {
    resetFrameLayers(-1, false);
}

// keepSounds leaves the sounds alone without calling a hook; otherwise the application's flag
// chooses between keeping the current ones and stopping all.
void CRun::y_KillLevel(bool keepSounds) {
    resetFrameLayers(-1, false);
    if (keepSounds) return;
    if (rhApp->gaNewFlags & CRunApp::NEWFLAG_KEEPSOUNDS)
        runHooks->keepCurrentSounds();
    else
        runHooks->stopAllSounds();
}

// Puts one layer, or every layer for a negative index, back to its backed-up state, undoing what
// the frame changed while it ran.
void CRun::resetFrameLayers(int layer, bool) {
    if (!rhFrame) return;
    for (size_t i = 0; i < rhFrame->layers.size(); ++i) {
        if (layer >= 0 && static_cast<size_t>(layer) != i) continue;
        CLayer& l = *rhFrame->layers[i];
        // Walks the layer's current range of level objects, so it has to come before the count and
        // first index are restored below.
        for (int32_t n = 0; n < l.nBkdLOs; ++n) {
            CLO* lo = rhFrame->LOList->getLOFromIndex(static_cast<int16_t>(l.nFirstLOIndex + n));
            if (!lo) continue;
            for (CSprite*& spr : lo->loSpr) {
                if (spr) spriteGen->delSpriteFast(spr);
                // Cleared through the reference, so that the level object keeps no pointer to a
                // deleted sprite.
                spr = nullptr;
            }
        }
        forgetPastedBackdrops(l);
        l.dwOptions = l.backUp_dwOptions;
        l.xCoef = l.backUp_xCoef;
        l.yCoef = l.backUp_yCoef;
        l.nBkdLOs = l.backUp_nBkdLOs;
        l.nFirstLOIndex = l.backUp_nFirstLOIndex;
        l.x = l.y = l.dx = l.dy = 0;
    }
}

// Builds one instance list per object info with a type above 1, before any object is created. The
// lists are held by pointer, so their addresses stay the same while rhOiList grows.
int CRun::prepareFrame() {
    rhGameFlags |= GAMEFLAGS_INITIALISING;
    rh2CreationCount = 0;
    rhOiList.clear();
    rhOiList.reserve(static_cast<size_t>(rhMaxOI));
    if (rhApp->OIList) {
        for (const auto& oi : rhApp->OIList->ois) {
            if (oi->oiType <= 1) continue;
            auto oil = std::make_unique<CObjInfo>();
            oil->copyData(*oi);
            oil->oilIndex = static_cast<int32_t>(rhOiList.size());
            // Stays -1 except for text and question objects, which take the handle of the first
            // level object made from their object info.
            oil->oilHFII = -1;
            if ((oi->oiType == objtype::TEXT || oi->oiType == objtype::QUESTION) && rhFrame) {
                for (const CLO& lo : rhFrame->LOList->list)
                    if (lo.loOiHandle == oi->oiHandle) {
                        oil->oilHFII = lo.loHandle;
                        break;
                    }
            }
            if (hasMouseMovement(definitionOf(oi.get()))) rhMouseUsed = true;
            rhOiList.push_back(std::move(oil));
        }
    }
    std::vector<CObjInfo*> lists;
    for (auto& oil : rhOiList) lists.push_back(oil.get());
    if (rhEvtProg) rhEvtProg->prepareQualifierList(lists);
    // Has to precede object creation: an object's alterable values are placed in columns as wide
    // as the indexes named for its object info.
    if (rhEvtProg) rhEvtProg->nameValueColumns(lists);
    if (rhFrame)
        for (auto& layer : rhFrame->layers) {
            layer->nZOrderMax = 1;
            layer->dx = layer->dy = layer->xOff = layer->yOff = 0;
        }
    return 0;
}

// Relies on the window position and level size set by allocRunHeader. The kill limits come before
// setActiveArea and updateLayerRects, which both work from them.
void CRun::f_InitLoop_part1() {
    rhLoopCount = 0;
    rhQuit = 0;
    rhDestroyPos = 0;
    std::fill(rhDestroyList.begin(), rhDestroyList.end(), 0);
    rh3WindowSx = rhFrame ? rhFrame->leEditWinWidth : 0;
    rh3WindowSy = rhFrame ? rhFrame->leEditWinHeight : 0;
    rh3DisplayX = rhWindowX;
    rh3DisplayY = rhWindowY;
    rh3XMinimumKill = -KILL_MARGIN_X;
    rh3YMinimumKill = -KILL_MARGIN_Y;
    // The level's size and the window's place come from the file: the limits stop at the
    // 32-bit range.
    rh3XMaximumKill = saturating::add(rhLevelSx, KILL_MARGIN_X);
    rh3YMaximumKill = saturating::add(rhLevelSy, KILL_MARGIN_Y);
    setActiveArea(rhWindowX, rhWindowY);
    rh3Scrolling = 0;
    rh4EventCount = 0;
    rh4TimeOut = 0;
    rh2PauseCompteur = 0;
    rhPlayer = rh2OldPlayer = 0;
    rh2InputMask = 0xFF;
    rh2MouseKeys = 0;
    rh4LoadCount = -1;
    rh4PauseKey = 0;
    rh4EndOfPause = -1;
    if (rhEvtProg) {
        rhEvtProg->rh2ActionEndRoutine = false;
        rhEvtProg->rh4CheckDoneInstart = false;
        rhEvtProg->bEndForEach = false;
    }
    bBodiesCreated = false;
    rh4TimerEvents.clear();
    rh4ForEachs.clear();
    rh4CurrentForEach = rh4CurrentForEach2 = nullptr;
    // Ten ticks of 20 ms sum to 200, so getFrameRate answers 10000 / 200 = 50 until real durations
    // replace them.
    rh4FrameRateArray.fill(20);
    rh4FrameRatePos = 0;
    updateLayerRects();
}

// The layers' activity and kill rectangles for the window at its start position (scrolling
// keeps them up to date afterwards).
void CRun::updateLayerRects() {
    if (!rhFrame) return;
    CLayerView view;
    view.windowX = rhWindowX;
    view.windowY = rhWindowY;
    view.windowSx = rh3WindowSx;
    view.windowSy = rh3WindowSy;
    view.levelSx = rhLevelSx;
    view.levelSy = rhLevelSy;
    view.kill = CRect(rh3XMinimumKill, rh3YMinimumKill, rh3XMaximumKill, rh3YMaximumKill);
    view.appWindowCx = rhApp->gaCxWin;
    view.appWindowCy = rhApp->gaCyWin;
    bool moved = false;
    // The |= does not short-circuit, so each layer is updated even after one has moved.
    for (auto& layer : rhFrame->layers) moved |= layer->updateVisibleRect(view);
    // Every object's handling reads the rectangles of its layer.
    if (moved) wakeAllObjects();
}

// Creates the level objects that start with the frame. With a fade, extension objects not marked
// to run before it are held back for createRemainingFrameObjects.
int CRun::createFrameObjects(bool fade) {
    if (!rhFrame) return 0;
    for (const CLO& lo : rhFrame->LOList->list) {
        if (lo.loType < 2 || lo.loParentType != 0) continue;
        const COI* oi = rhApp->OIList->getOIFromHandle(lo.loOiHandle);
        const CObjectCommon* oc = definitionOf(oi);
        if (!oc) continue;
        uint16_t flags = CCreateObjectInfo::COF_CREATEDATSTART;
        if (oi->oiType == objtype::TEXT) flags |= CCreateObjectInfo::COF_FIRSTTEXT;
        // A question not visible at start is not created at all; other kinds are created hidden.
        if (!(oc->ocFlags2 & CObjectCommon::OCFLAGS2_VISIBLEATSTART)) {
            if (oi->oiType == objtype::QUESTION) continue;
            flags |= CCreateObjectInfo::COF_HIDDEN;
        }
        if (oc->ocOEFlags & CObject::OEFLAG_DONTCREATEATSTART) continue;
        if (fade && oi->oiType >= objtype::FIRST_EXTENSION &&
            !(oc->ocOEFlags & CObject::OEFLAG_RUNBEFOREFADEIN))
            continue;
        createFromLevelObject(lo, flags);
    }
    rhGameFlags &= static_cast<uint16_t>(~GAMEFLAGS_INITIALISING);
    return 0;
}

void CRun::f_InitLoop_part2() {
    runHooks->resetSounds();
    // Read after the objects are created, so that the time spent creating them is not counted in
    // the frame's timer.
    rhTimerOld = getAbsoluteTime();
    rhTimer = 0;
    // The frame's joysticks, for the top application only. Kind 3: neither; kind 2: the tilt
    // drives the directions; kind 1 shows the stick. Option bits 0x1, 0x2, 0x4 and 0x40 give
    // fire 1, fire 2, the stick on the right and the four arrows.
    if (!rhApp->parentApp && rhFrame) {
        const int kind = rhFrame->joystick, options = rhFrame->iPhoneOptions;
        if (kind == 3) {
            rhApp->createJoystick(false, 0);
            rhApp->createJoystickAcc(false);
        } else {
            // Options 0x43 with kind 1 give 6 | 0x10 | 1 = 0x17. The joystick is made only for the
            // stick or a fire button (flags & 7): options 0x4 or 0x40 alone, without kind 1, make
            // none.
            const int flags = ((options & 7) << 1) | ((options >> 2) & 0x10) | (kind == 1 ? 1 : 0);
            rhApp->createJoystick((flags & 7) != 0, flags);
            rhApp->createJoystickAcc(kind == 2);
        }
    }
}

void CRun::triggerRuntimeReadyCalls() {
    for (auto& ho : rhObjectList)
        if (ho) ho->runtimeIsReady();
}

// Finishes the start of a frame that began with a fade: creates the extension objects that
// createFrameObjects held back, then assembles the event programs again with those objects
// present.
void CRun::createRemainingFrameObjects() {
    rhGameFlags &= static_cast<uint16_t>(~GAMEFLAGS_FIRSTLOOPFADEIN);
    redrawLevel(REDRAW_FRAME_START);
    if (rhFrame) {
        for (const CLO& lo : rhFrame->LOList->list) {
            if (lo.loType < objtype::FIRST_EXTENSION || lo.loParentType != 0) continue;
            const CObjectCommon* oc = definitionOf(rhApp->OIList->getOIFromHandle(lo.loOiHandle));
            if (!oc ||
                (oc->ocOEFlags &
                 (CObject::OEFLAG_RUNBEFOREFADEIN | CObject::OEFLAG_DONTCREATEATSTART)) ||
                !(oc->ocFlags2 & CObjectCommon::OCFLAGS2_VISIBLEATSTART))
                continue;
            createFromLevelObject(lo, CCreateObjectInfo::COF_CREATEDATSTART);
        }
    }
    if (rhEvtProg) rhEvtProg->assemblePrograms();
    if (rhFrame) {
        // Sets the start times back by the fade's deltas: at 5000 ms with a delta of 300, time
        // counts from 4700, as if 300 ms had already passed.
        rhTimerOld = getAbsoluteTime() - rhFrame->fadeTimerDelta;
        rhVBLOld = rhApp->newGetCptVBL() - rhFrame->fadeVblDelta;
    }
}

void CRun::killFrameObjects() {
    // Physics base objects go after every other object.
    constexpr uint32_t PHYSICS_BASE = 0x42324547;
    for (int pass = 0; pass < 2; ++pass) {
        // Stops early once no object is left, so a large, nearly empty table is not walked to its
        // end.
        for (int32_t n = 0; n < rhMaxObjects && rhNObjects > 0; ++n) {
            CObject* ho = getObject(n);
            if (!ho) continue;
            const bool physicsBase = ho->hoType >= objtype::FIRST_EXTENSION && ho->hoCommon &&
                                     ho->hoCommon->ocIdentifier == PHYSICS_BASE;
            // Pass 0 kills the objects that are not physics bases, pass 1 those that are.
            if (physicsBase == (pass == 1)) f_KillObject(n, true);
        }
    }
    rh4FirstQuickDisplay = rh4LastQuickDisplay = QUICKDISPLAY_NONE;
    // Killed objects are kept in rhKilledObjects until released; this is where they are freed.
    releaseKilledObjects();
}

// Each axis is handled alone, and a size of 0 or less leaves its axis unchanged. Level and window
// take the same new size.
void CRun::updateFrameDimensions(int32_t width, int32_t height) {
    // A game may give any size: the limits are summed in 64 bits and stop at the 32-bit range.
    if (width > 0) {
        rhLevelSx = rh3WindowSx = width;
        rh3XMaximumKill = saturating::add(width, KILL_MARGIN_X);
        const int64_t far = int64_t{rhWindowX} + width + ACTIVE_MARGIN_X;
        // With the window at 0 and a width of 640, far is 704, past the level's edge, so the limit
        // is the kill limit, 1120. With the window at -100, far is 604 and is used as it is.
        rh3XMaximum = far > width ? rh3XMaximumKill : saturating::toInt32(far);
    }
    if (height > 0) {
        rhLevelSy = rh3WindowSy = height;
        rh3YMaximumKill = saturating::add(height, KILL_MARGIN_Y);
        // The horizontal margin on the vertical axis, as the format's original behaviour does.
        const int64_t far = int64_t{rhWindowY} + height + ACTIVE_MARGIN_X;
        rh3YMaximum = far > height ? rh3YMaximumKill : saturating::toInt32(far);
    }
}

// The low 16 bits are the slot and the high 16 the creation number: 0x00030005 is slot 5, creation
// 3. If slot 5 now holds creation 4, the answer is null. The unsigned cast keeps the shift from
// spreading the sign.
CObject* CRun::getObjectFromFixed(int32_t fixed) const {
    CObject* ho = getObject(fixed & 0xFFFF);
    if (!ho || ho->hoCreationId != static_cast<uint16_t>(static_cast<uint32_t>(fixed) >> 16))
        return nullptr;
    return ho;
}

// A linear search. The list belongs to rhOiList, so the pointer holds only until the frame's
// header is freed or set up again.
CObjInfo* CRun::getOIListFromHandle(int16_t oiHandle) const {
    for (const auto& oil : rhOiList)
        if (oil->oilOi == oiHandle) return oil.get();
    return nullptr;
}
