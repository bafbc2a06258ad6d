#include "app/CRunApp.h"

#include "app/COIList.h"
#include "extensions/CExtLoader.h"
#include "graphics/CEffectBank.h"
#include "graphics/CFontBank.h"
#include "graphics/CImageBank.h"
#include "sound/CALPlayer.h"
#include "sound/CSoundBank.h"
#include "sound/CSoundPlayer.h"

CRunApp::CRunApp() = default;
CRunApp::~CRunApp() = default;

void CRunApp::initWithPath(const std::string& path) {
    ownedFile = std::make_unique<CFile>(CFile::initWithMemoryMappedFile(path));
    file = ownedFile.get();
}

bool CRunApp::load() { return file && file->hasData(); }
