// The application's game-wide state: global values and strings, lives, scores and player
// names (shared with the parent in a sub-application that asks for it), and small services.

#include <algorithm>

#include "app/CRunApp.h"
#include "app/CRunView.h"
#include "run/CSaveGlobal.h"

namespace {

CRunApp* currentApplication = nullptr;

// The application whose list is used: this one, or the first parent that keeps its own.
template <typename List>
List* sharedList(CRunApp* app, std::optional<List> CRunApp::*list) {
    while (app && !(app->*list)) app = app->parentApp;
    return app ? &*(app->*list) : nullptr;
}

}  // namespace

CRunApp* CRunApp::getRunApp() {
    return currentApplication;
}

// Only the raw pointer is kept, with no ownership, so it must be replaced or set to null before
// that application is destroyed.
void CRunApp::setRunApp(CRunApp* app) {
    currentApplication = app;
}

void CRunApp::initGlobal() {
    const bool sharesLives = parentApp && (parentOptions & SUBAPP_SHARELIVES);
    bLivesExternal = sharesLives;
    // The fill stores the bitwise complement of the initial number: 3 becomes -4, and -4 becomes
    // 3.
    if (!sharesLives) lives.fill(~gaLivesInit);
    const bool sharesScores = parentApp && (parentOptions & SUBAPP_SHARESCORES);
    bScoresExternal = sharesScores;
    if (!sharesScores) scores.fill(~gaScoreInit);
    playerNames.fill(std::string());
    adGO.reset();  // the global objects of a former run of the application

    const bool sharesGlobals = parentApp && (parentOptions & SUBAPP_SHAREGLOBALS);
    // Both lists are emptied before the test because an absent list is what sends sharedList up to
    // the parent; one left from an earlier run would hide the parent's values.
    gValues.reset();
    gStrings.reset();
    if (!sharesGlobals) {
        gValues.emplace();
        for (int32_t v : globalValuesInit) gValues->emplace_back(v);
        gStrings.emplace(globalStringsInit.begin(), globalStringsInit.end());
    }
    tempGValue = CValue();
}

// Climbs while the lives are marked external, so a chain of sharing sub-applications ends at one
// array. The reference is to that array itself, and a write through it is seen by every sharer.
std::array<int, 4>& CRunApp::getLives() {
    CRunApp* app = this;
    while (app->bLivesExternal && app->parentApp) app = app->parentApp;
    return app->lives;
}

std::array<int, 4>& CRunApp::getScores() {
    CRunApp* app = this;
    while (app->bScoresExternal && app->parentApp) app = app->parentApp;
    return app->scores;
}

std::deque<CValue>* CRunApp::getGlobalValues() {
    return sharedList(this, &CRunApp::gValues);
}

std::deque<std::string>* CRunApp::getGlobalStrings() {
    return sharedList(this, &CRunApp::gStrings);
}

// Counts this application's own list only: a sub-application that shares its parent's values gets
// 0 here, although getGlobalValues finds a list.
int CRunApp::getNGlobalValues() const {
    return gValues ? static_cast<int>(gValues->size()) : 0;
}

int CRunApp::getNGlobalStrings() const {
    return gStrings ? static_cast<int>(gStrings->size()) : 0;
}

// Makes the index valid by growing the list, never shrinking it: index 5 on two values leaves six.
// Null means the index is out of range or no application up the chain has a list.
std::deque<CValue>* CRunApp::checkGlobalValue(int index) {
    if (index < 0 || index > MAX_GLOBAL_INDEX) return nullptr;
    std::deque<CValue>* list = getGlobalValues();
    if (list) list->resize(std::max(list->size(), static_cast<size_t>(index) + 1));
    return list;
}

std::deque<std::string>* CRunApp::checkGlobalString(int index) {
    if (index < 0 || index > MAX_GLOBAL_INDEX) return nullptr;
    std::deque<std::string>* list = getGlobalStrings();
    if (list) list->resize(std::max(list->size(), static_cast<size_t>(index) + 1));
    return list;
}

// Even a read can lengthen the list. On failure the caller gets tempGValue, whose contents last
// until initGlobal clears them, so a write through that reference shows up in the next failed
// read.
CValue& CRunApp::getGlobalValueAt(int index) {
    std::deque<CValue>* list = checkGlobalValue(index);
    return list ? (*list)[static_cast<size_t>(index)] : tempGValue;
}

void CRunApp::setGlobalValueAt(int index, const CValue& value) {
    if (std::deque<CValue>* list = checkGlobalValue(index))
        (*list)[static_cast<size_t>(index)].forceValue(value);
}

std::string CRunApp::getGlobalStringAt(int index) {
    std::deque<std::string>* list = checkGlobalString(index);
    return list ? (*list)[static_cast<size_t>(index)] : std::string();
}

void CRunApp::setGlobalStringAt(int index, std::string_view text) {
    if (std::deque<std::string>* list = checkGlobalString(index))
        (*list)[static_cast<size_t>(index)].assign(text);
}

// The handle must pass both the declared maximum and the table's real size before it indexes the
// table; otherwise the result is -1.
int CRunApp::HCellToNCell(int handle) const {
    if (handle < 0 || handle >= frameMaxHandle) return -1;
    if (static_cast<size_t>(handle) >= frameHandleToIndex.size()) return -1;
    return frameHandleToIndex[static_cast<size_t>(handle)];
}

// A sub-application's request is ignored, leaving the rate to the top-level application.
void CRunApp::setFrameRate(int framesPerSecond) {
    if (parentApp) return;
    gaFrameRate = framesPerSecond;
    if (runView) runView->resetFrameRate();
}
