// The movement holder: creation of the current movement, switches, the per-tick step and the
// retire list of movements replaced while they run.

#include "movements/CRMvt.h"

#include <bit>

#include "app/CObjectCommon.h"
#include "base/ScalarPairs.h"
#include "movements/CMoveBall.h"
#include "movements/CMoveBullet.h"
#include "movements/CMoveDef.h"
#include "movements/CMoveDefList.h"
#include "movements/CMoveDisappear.h"
#include "movements/CMoveGeneric.h"
#include "movements/CMoveMouse.h"
#include "movements/CMovePath.h"
#include "movements/CMovePlatform.h"
#include "movements/CMoveRace.h"
#include "movements/CMoveStatic.h"
#include "movements/CMoveStep.h"
#include "movements/CPhysics.h"
#include "run/CCreateObjectInfo.h"
#include "run/CRun.h"

namespace {

// The movement class of a type; null for a type without one (the caller falls back to a
// static movement). One line per kind.
std::unique_ptr<CMove> makeMovement(int32_t type) {
    switch (type) {
        case CRMvt::MVTYPE_STATIC:
            return std::make_unique<CMoveStatic>();
        case CRMvt::MVTYPE_MOUSE:
            return std::make_unique<CMoveMouse>();
        case 2:
            return std::make_unique<CMoveRace>();
        case 3:
            return std::make_unique<CMoveGeneric>();
        case 4:
            return std::make_unique<CMoveBall>();
        case CRMvt::MVTYPE_PATH:
            return std::make_unique<CMovePath>();
        case CRMvt::MVTYPE_PLATFORM:
            return std::make_unique<CMovePlatform>();
        case CRMvt::MVTYPE_DISAPPEAR:
            return std::make_unique<CMoveDisappear>();
        case CRMvt::MVTYPE_BULLET:
            return std::make_unique<CMoveBullet>();
        default:
            return nullptr;
    }
}

// Calls visit with the movement as its own final class when its kind names one, so that the
// kind's functions are called directly (and the small ones inlined), else as a CMove.
template <class Visit>
decltype(auto) visitKind(CMove& m, Visit&& visit) {
    using K = CMove::Kind;
    switch (m.rmKind) {
        case K::Static:
            return visit(static_cast<CMoveStatic&>(m));
        case K::Mouse:
            return visit(static_cast<CMoveMouse&>(m));
        case K::Race:
            return visit(static_cast<CMoveRace&>(m));
        case K::Generic:
            return visit(static_cast<CMoveGeneric&>(m));
        case K::Ball:
            return visit(static_cast<CMoveBall&>(m));
        case K::Path:
            return visit(static_cast<CMovePath&>(m));
        case K::Platform:
            return visit(static_cast<CMovePlatform&>(m));
        case K::Disappear:
            return visit(static_cast<CMoveDisappear&>(m));
        case K::Bullet:
            return visit(static_cast<CMoveBullet&>(m));
        case K::Other:
            break;
    }
    return visit(m);
}

// The definition list of the object's definition, or null.
const CMoveDefList* definitions(const CObjectCommon* oc) {
    return oc ? oc->ocMovements.get() : nullptr;
}

int32_t movementCount(const CMoveDefList* list) {
    if (!list || list->nMovements <= 0) return 0;
    return static_cast<int32_t>(
        std::min<size_t>(static_cast<size_t>(list->nMovements), list->moveList.size()));
}

}  // namespace

CRMvt::~CRMvt() = default;

void CRMvt::init() {
    rmMvtNum = 0;
    rmMovement.reset();
    rmRetired.clear();
}

void CRMvt::replaceMovement(std::unique_ptr<CMove> m) {
    // Inside the step the old movement may be the caller (an action of its own collision
    // handling): it lives until the step returns. Outside, nothing of it runs.
    if (rmMovement) {
        if (inStep)
            rmRetired.push_back(std::move(rmMovement));
        else
            rmMovement.reset();
    }
    rmMovement = std::move(m);
    // What the old movement's step did says nothing of the new one's.
    rmStepMoved = false;
}

void CRMvt::initMovement(int32_t n, CObject* ho, CObjectCommon* oc, CCreateObjectInfo* cob,
                         int32_t type) {
    CRCom* roc = ho->roc.get();
    if (!roc) return;
    if (cob) roc->rcDir = cob->cobDir;
    rmWrapping = ho->hoOiList ? static_cast<uint8_t>(ho->hoOiList->oilWrap) : 0;
    roc->rcMovementType = -1;
    const CMoveDefList* list = definitions(oc);
    if (n >= 0 && n < movementCount(list) && list->moveList[static_cast<size_t>(n)]) {
        const CMoveDef* def = list->moveList[static_cast<size_t>(n)].get();
        rmMvtNum = n;
        if (type == -1) type = def->mvType;
        roc->rcMovementType = type;
        std::unique_ptr<CMove> m =
            type == MVTYPE_EXTENSION ? loadMvtExtension(ho, def) : makeMovement(type);
        // A module that cannot be loaded and a type without a movement class run as a static
        // movement; the type stays, so conditions on it still see it.
        if (!m) m = std::make_unique<CMoveStatic>();
        m->hoPtr = ho;
        replaceMovement(std::move(m));
        roc->rcDir = dirAtStart(ho, def->mvDirAtStart, roc->rcDir);
        rmMovement->initMovement(ho, def);
    }
    if (roc->rcMovementType == -1) {
        roc->rcMovementType = MVTYPE_STATIC;
        auto m = std::make_unique<CMoveStatic>();
        m->hoPtr = ho;
        replaceMovement(std::move(m));
        rmMovement->initMovement(ho, nullptr);
        roc->rcDir = 0;
    }
}

std::unique_ptr<CMove> CRMvt::loadMvtExtension(CObject*, const CMoveDef*) {
    // Movement modules are never loaded by the name a file gives.
    return nullptr;
}

void CRMvt::initSimple(CObject* ho, int32_t type, uint8_t flag) {
    if (!ho->roc) return;
    ho->roc->rcMovementType = type;
    std::unique_ptr<CMove> m = makeMovement(type);
    if (!m) m = std::make_unique<CMoveStatic>();
    if (type == MVTYPE_DISAPPEAR) ho->roc->rcCMoveChanged = true;
    m->hoPtr = ho;
    replaceMovement(std::move(m));
    if (!(flag & 1)) rmMovement->initMovement(ho, nullptr);
}

void CRMvt::kill(bool) {
    if (rmMovement) rmMovement->kill();
}

PLAYER_SCALAR_PAIRS void CRMvt::move() {
    moveInTick();
}

void CRMvt::stepKind(CMove& m) {
    visitKind(m, [](auto& kind) { kind.move(); });
}

bool CRMvt::isAtRest() const {
    if (!rmRetired.empty()) return false;
    return !rmMovement || visitKind(*rmMovement, [](const auto& m) { return m.isAtRest(); });
}

void CRMvt::switchTo(CObject* ho, int32_t n) {
    kill(false);
    initMovement(n, ho, ho->hoCommon, nullptr, -1);
    if (!ho->hoAdRunHeader) return;
    if (CRunMvtPhysics* physics = ho->hoAdRunHeader->GetPhysicMovement(ho)) physics->CreateBody(ho);
}

void CRMvt::nextMovement(CObject* ho) {
    if (rmMvtNum + 1 < movementCount(definitions(ho->hoCommon))) switchTo(ho, rmMvtNum + 1);
}

void CRMvt::previousMovement(CObject* ho) {
    if (rmMvtNum > 0 && movementCount(definitions(ho->hoCommon)) > 0) switchTo(ho, rmMvtNum - 1);
}

void CRMvt::selectMovement(CObject* ho, int32_t number) {
    if (number >= 0 && number < movementCount(definitions(ho->hoCommon))) switchTo(ho, number);
}

int32_t CRMvt::dirAtStart(CObject* ho, uint32_t mask, int32_t dir) {
    if (dir >= 0 && dir < 32) return dir;
    const int count = std::popcount(mask);
    if (count == 0) return 0;
    int rank = 0;
    if (ho && ho->hoAdRunHeader) rank = ho->hoAdRunHeader->random(static_cast<uint16_t>(count));
    for (int bit = 0; bit < 32; ++bit) {
        if (!(mask & (1u << bit))) continue;
        if (rank-- == 0) return bit;
    }
    return 0;
}

static_assert(sizeof(CRMvt) <= 32, "the movement part stays within 32 bytes");
