// Assembly: the group flags derived from the conditions and actions a group holds, the
// collision and limit data of the object infos they test, and the numbering of the for-each
// conditions by loop name.
#include <algorithm>
#include <map>

#include "app/COI.h"
#include "app/COIList.h"
#include "app/CObjectCommon.h"
#include "app/CRunApp.h"
#include "base/TextCase.h"
#include "events/CEventAssembly.h"
#include "events/CEventProgram.h"
#include "events/EventRecords.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "graphics/CSprite.h"
#include "movements/CMoveDefList.h"
#include "movements/CRMvt.h"
#include "run/CObjInfo.h"
#include "run/CRun.h"

namespace {
constexpr int16_t CND_ONCE = -6;
constexpr int16_t CND_CLICK_ON_OBJECT = -7, CND_POINTER_OVER = -4;
constexpr int16_t ACT_SHUFFLE = 25;
constexpr int16_t ACT_FOR_EACH_PAIR = 77;
// Flags every assembly clears unless the group's records set them again.
constexpr uint16_t CLEARED_FLAGS = 0x081F;
constexpr uint8_t MVRUNTIME_PHYSICS = 0x1;
// For-each numbers: 52 to 80 for every type, then 85 and up for actives (81 to 84 are the
// actives' own conditions).
constexpr int32_t FIRST_FOR_EACH = 52, LAST_COMMON_FOR_EACH = 80, FIRST_ACTIVE_FOR_EACH = 85;
constexpr size_t MAX_NAMES = 30, MAX_ACTIVE_NAMES = 225;

// The image callback that gives every image of a definition an opaque collision mask.
class OpaqueMasks : public IEnum {
  public:
    explicit OpaqueMasks(CImageBank& bank) : bank(bank) {}
    int16_t enumerate(int16_t handle) override {
        if (CImage* image = bank.getImageFromHandle(handle)) image->setOpaqueMask(true);
        return -1;
    }

  private:
    CImageBank& bank;
};

bool isPhysicsModule(const CObjectCommon* oc) {
    if (!oc || !oc->ocMovements || oc->ocMovements->moveList.empty()) return false;
    const CMoveDef& mv = *oc->ocMovements->moveList.front();
    return mv.mvType == CRMvt::MVTYPE_EXTENSION && (mv.mvRuntimeFlags & MVRUNTIME_PHYSICS);
}

// Drops least used names until fewer than `limit` remain.
void dropLeastUsed(std::map<std::string, int32_t>& uses, size_t limit) {
    while (uses.size() >= limit) {
        auto least = std::min_element(uses.begin(), uses.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        });
        uses.erase(least);
    }
}
}  // namespace

void CEventAssembly::setGroupFlags() {
    size_t pos = 0;
    for (tagEVG g = ev.firstGroup(); !g.isEnd(); g = g.next()) {
        uint16_t set = 0, clear = CLEARED_FLAGS;
        tagEVT record = g.firstCondition();
        for (int i = 0; i < g.evgNCond() + g.evgNAct(); ++i, record = record.next()) {
            const int16_t type = record.evtType(), number = record.evtNum();
            if (record.isCondition()) {
                if (type == objtype::SYSTEM && number == CND_ONCE)
                    clear &= static_cast<uint16_t>(~evgflags::ONCE);
                else if (type >= objtype::ACTIVE)
                    objectConditionFlags(record);
                else if (type == objtype::KEYBOARD &&
                         (number == CND_CLICK_ON_OBJECT || number == CND_POINTER_OVER)) {
                    const int n = number == CND_CLICK_ON_OBJECT ? 1 : 0;
                    if (auto side = objectParam(record, n))
                        addLimitFlags(side->oiList, CObjInfo::LIMIT_OVERLAP);
                }
            } else if (type >= objtype::ACTIVE) {
                if (number == objevent::ACT_STOP || number == objevent::ACT_BOUNCE) {
                    set |= evgflags::STOPS;
                    // The scratch grows as needed: no bound on pairs per object info.
                    for (CObjInfo* oil : objectInfos(record.evtOiList()))
                        pos = ev.make_ColList1(g, pos, oil->oilOi);
                } else if (number == ACT_SHUFFLE) {
                    set |= evgflags::SHUFFLE;
                }
            }
        }
        g.setEvgFlags(static_cast<uint16_t>((g.evgFlags() & ~clear) | set));
    }
    scratchEnd = pos;
}

void CEventAssembly::objectConditionFlags(tagEVT cnd) {
    const int16_t number = cnd.evtNum();
    const int16_t own = cnd.evtOiList();
    if (number == objevent::COLLISION || number == objevent::OVERLAP) {
        const std::optional<ObjectSide> other = objectParam(cnd, 0);
        if (!other) return;
        const bool collision = number == objevent::COLLISION;
        if (collision) {
            ev.addColList(own, cnd.evtOi(), other->oiList, other->oi);
            ev.addColList(other->oiList, other->oi, own, cnd.evtOi());
        }
        if (run.rhApp && (run.rhApp->hdr2Options2 & CRunApp::OPT2_OPAQUEBACKDROPS))
            replaceBoxCollisionModes(own, other->oiList);
        const uint16_t base = collision ? CObjInfo::LIMIT_OVERLAP | CObjInfo::LIMIT_COLLISION
                                        : CObjInfo::LIMIT_OVERLAP;
        auto flagsAgainst = [&](int16_t type) {
            return static_cast<uint16_t>(
                ev.isTypeRealSprite(type) ? base : base | CObjInfo::LIMIT_NOT_SPRITE);
        };
        addLimitFlags(own, flagsAgainst(other->type));
        addLimitFlags(other->oiList, flagsAgainst(cnd.evtType()));
    } else if (number == objevent::BACKDROP) {
        addLimitFlags(own, CObjInfo::LIMIT_BACKDROP);
    } else if (number == objevent::ENTERED_PLAY_AREA || number == objevent::LEFT_PLAY_AREA) {
        addLimitFlags(own, CObjInfo::LIMIT_PLAYAREA);
    }
}

void CEventAssembly::addLimitFlags(int16_t oiList, uint16_t flags) {
    for (CObjInfo* oil : objectInfos(oiList))
        oil->oilLimitFlags = static_cast<int16_t>(oil->oilLimitFlags | flags);
}

// Nothing while a frame with fade-in data starts: its assembly after the remaining objects are
// created does it.
void CEventAssembly::replaceBoxCollisionModes(int16_t oiList1, int16_t oiList2) {
    if (run.rhGameFlags & CRun::GAMEFLAGS_FIRSTLOOPFADEIN) return;
    const std::vector<CObjInfo*> second = objectInfos(oiList2);
    for (CObjInfo* a : objectInfos(oiList1))
        for (CObjInfo* b : second) switchToOpaqueMasks(*a, *b);
}

// Of two actives that differ in box-collision mode, the box one gets fine collisions with
// opaque masks (not when its movement is a physics module).
void CEventAssembly::switchToOpaqueMasks(CObjInfo& a, CObjInfo& b) {
    if (a.oilType != objtype::ACTIVE || b.oilType != objtype::ACTIVE) return;
    if (!((a.oilOCFlags2 ^ b.oilOCFlags2) & CObjectCommon::OCFLAGS2_COLBOX)) return;
    CObjInfo& box = (a.oilOCFlags2 & CObjectCommon::OCFLAGS2_COLBOX) ? a : b;
    COI* oi =
        run.rhApp && run.rhApp->OIList ? run.rhApp->OIList->getOIFromHandle(box.oilOi) : nullptr;
    auto* oc = oi ? dynamic_cast<CObjectCommon*>(oi->oiOC.get()) : nullptr;
    if ((box.oilOEFlags & CObject::OEFLAG_MOVEMENTS) && isPhysicsModule(oc)) return;
    box.oilOCFlags2 &= static_cast<uint16_t>(~CObjectCommon::OCFLAGS2_COLBOX);
    for (CObject* ho = run.getObject(box.oilObject); ho; ho = run.getObject(ho->hoNumNext))
        if (ho->roc && ho->roc->rcSprite) ho->roc->rcSprite->sprFlags &= ~CSprite::SPR_BOXCOL;
    if (oc && (oi->oiLoadFlags & COI::OILF_ELEMENTSLOADED) && run.rhApp->imageBank) {
        OpaqueMasks masks(*run.rhApp->imageBank);
        oc->enumElements(&masks, nullptr);
    }
}

// Every loop name of a for-each condition gets a condition number of its own, so the runner
// reaches the groups of one loop without comparing names. Done once per loaded program; a name
// given by an expression, or a loop over pairs, leaves every condition as it is.
bool CEventAssembly::numberForEachLoops() {
    if (!ev.onEachLoopConditionIndexes.empty() || !ev.onEachLoopConditionIndexesActives.empty())
        return false;
    std::map<std::string, int32_t> uses, activeUses;
    for (tagEVG g = ev.firstGroup(); !g.isEnd(); g = g.next()) {
        tagEVT record = g.firstCondition();
        for (int i = 0; i < g.evgNCond() + g.evgNAct(); ++i, record = record.next()) {
            if (record.evtType() < objtype::ACTIVE) continue;
            if (!record.isCondition()) {
                if (record.evtNum() == ACT_FOR_EACH_PAIR) return false;
                continue;
            }
            if (record.evtNum() != objevent::ON_EACH) continue;
            const std::optional<eventParam> p = findParam(record, 0);
            const std::optional<std::string> name = p ? constantName(*p) : std::nullopt;
            if (!name) return false;
            ++(record.evtType() == objtype::ACTIVE ? activeUses : uses)[text::upperCase(*name)];
        }
    }
    dropLeastUsed(uses, MAX_NAMES);
    int32_t next = FIRST_FOR_EACH;
    for (auto& [name, count] : uses) ev.onEachLoopConditionIndexes[name] = next++;
    dropLeastUsed(activeUses, MAX_ACTIVE_NAMES);
    next = FIRST_FOR_EACH;
    for (auto& [name, count] : activeUses) {
        if (next == LAST_COMMON_FOR_EACH + 1) next = FIRST_ACTIVE_FOR_EACH;
        ev.onEachLoopConditionIndexesActives[name] = next++;
    }
    if (next > FIRST_ACTIVE_FOR_EACH) {
        int16_t& count = ev.nConditions[objtype::ACTIVE + CEventProgram::CONDITION_TYPE_BASE];
        count = static_cast<int16_t>(
            std::min<int32_t>(count + next - FIRST_ACTIVE_FOR_EACH, INT16_MAX));
    }
    return true;
}

void CEventAssembly::renumberForEach(tagEVT cnd) {
    if (cnd.evtType() < objtype::ACTIVE || cnd.evtNum() != objevent::ON_EACH) return;
    const std::optional<eventParam> p = findParam(cnd, 0);
    const std::optional<std::string> name = p ? constantName(*p) : std::nullopt;
    if (!name) return;
    const auto& names = cnd.evtType() == objtype::ACTIVE ? ev.onEachLoopConditionIndexesActives
                                                         : ev.onEachLoopConditionIndexes;
    const auto it = names.find(text::upperCase(*name));
    if (it != names.end()) cnd.setEvtCode(eventCode(cnd.evtType(), -it->second));
}
