#include "app/CRunApp.h"

#include "app/COIList.h"
#include "app/CSysEvent.h"
#include "extensions/CExtLoader.h"
#include "extensions/CExtStorage.h"
#include "graphics/CEffectBank.h"
#include "graphics/CFontBank.h"
#include "graphics/CImageBank.h"
#include "graphics/CTransitionManager.h"
#include "input/CJoystickAcc.h"
#include "run/CSaveGlobal.h"
#include "sound/CALPlayer.h"
#include "sound/CSoundBank.h"
#include "sound/CSoundPlayer.h"

CRunApp::CRunApp() = default;
// The sound players go in the order they depend on each other: the mixer stops its channels
// while the bank's sounds exist, the sounds free their buffers while the output player does.
// The frame goes first: its sub-applications' players are tied to these.
CRunApp::~CRunApp() {
    frameRunner.reset();
    soundPlayer.reset();
    soundBank.reset();
    ALPlayer.reset();
}

void CRunApp::initWithPath(const std::string& path) {
    clear();
    ownedFile = std::make_unique<CFile>(CFile::initWithMemoryMappedFile(path));
    file = ownedFile.get();
    filePath = path;
}

void CRunApp::initWithFile(CFile& reader) {
    clear();
    file = &reader;
    file->seek(0);
    filePath = "<memory>";
}

void CRunApp::initAsSubApp(CRunApp* parent) {
    clear();
    parentApp = parent;
    file = parent->file;
    filePath = parent->filePath;
    folders = parent->folders;
    expansion_available = parent->expansion_available;
    if (file) file->seek(0);
}

void CRunApp::clear() {
    // The banks may point into the file: release them before it.
    OIList.reset();
    imageBank.reset();
    fontBank.reset();
    effectBank.reset();
    soundPlayer.reset();
    soundBank.reset();
    ALPlayer.reset();
    extLoader.reset();
    embeddedFiles.clear();
    file = nullptr;
    ownedFile.reset();
    filePath.clear();
    parentApp = nullptr;
    subApp = nullptr;
    parentX = parentY = 0;
    displayType = -1;
    bUnicode = false;
    enable_ext_sounds = false;

    gaFlags = gaNewFlags = gaMode = gaOtherFlags = 0;
    widthSetting = heightSetting = gaCxWin = gaCyWin = 0;
    gaScoreInit = gaLivesInit = gaBorderColour = gaNbFrames = gaFrameRate = 0;
    hdr2Options = 0;
    hdr2Options2 = 0;
    orientation = actualOrientation = viewMode = 0;
    bStatusBar = false;

    frameOffsets.clear();
    frameMaxIndex = 0;
    frameHandleToIndex.clear();
    frameMaxHandle = 0;
    nGlobalValuesInit = 0;
    globalValuesInit.clear();
    nGlobalStringsInit = 0;
    globalStringsInit.clear();
    appEditorPathname.clear();
    appName.clear();
    appTargetPathname.clear();

    currentTouch.reset();
    cancelledTouches.fill(std::nullopt);
    mouseX = mouseY = 0;
    bMouseDown = false;
    sysEvents.clear();
    joystick.reset();
    joystickAcc.reset();
}
