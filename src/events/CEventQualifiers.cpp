// The qualifier lists of the event program, the walks over object lists, and the collision and
// limit lists that assembly derives from the program.

#include <algorithm>

#include "events/CEventProgram.h"
#include "events/EventObjects.h"
#include "events/EventRecords.h"
#include "run/CObjInfo.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {
constexpr uint16_t END_OF_WALK = 0xFFFF;
// The value of the scratch pair that a backdrop condition adds for an object info.
constexpr int16_t LIMIT_LIST_BACKDROP = static_cast<int16_t>(0x8010);

bool isQualifier(int16_t oiList) {
    return oiList != -1 && (oiList & QUALIFIER_BIT) != 0;
}

bool carries(const CObjInfo& oil, int16_t number) {
    for (int16_t q : oil.oilQualifiers) {
        if (q == -1) break;
        if (q == number) return true;
    }
    return false;
}

void endPairs(CQualToOiList& list) {
    list.qoiList.push_back(-1);
    list.qoiList.push_back(-1);
}
}  // namespace

CQualToOiList* CEventProgram::currentQualifier(int16_t oiList) {
    const size_t q = static_cast<uint16_t>(oiList) & 0x7FFF;
    return q < qualToOiList.size() ? &qualToOiList[q] : nullptr;
}

CQualToOiList* CEventProgram::fullQualifier(int16_t oiList) {
    const size_t q = static_cast<uint16_t>(oiList) & 0x7FFF;
    return q < qualToOiListFull.size() ? &qualToOiListFull[q] : nullptr;
}

// The lists are rebuilt at every frame preparation and kept until then (a frame with fade-in
// data has its event lists freed after its first tick, but its qualifiers stay valid).
void CEventProgram::prepareQualifierList(std::span<CObjInfo* const> oiList) {
    rh2EventQualPos = nullptr;
    rh2EventPos = rh2EventPrev = nullptr;
    rh2EventPrevOiList = nullptr;
    rh2EventPosOiList = -1;
    qualToOiList.clear();
    qualToOiListFull.clear();
    for (CObjInfo* oil : oiList) oil->oilRealQualifiers.clear();
    if (qualifiers.empty()) return;
    qualToOiList.resize(qualifiers.size());
    qualToOiListFull.resize(qualifiers.size());
    for (size_t i = 0; i < qualifiers.size(); ++i) {
        const CLoadQualifiers& q = qualifiers[i];
        CQualToOiList& full = qualToOiListFull[i];
        CQualToOiList& current = qualToOiList[i];
        for (CObjInfo* oil : oiList) {
            if (oil->oilType != q.qType || !carries(*oil, static_cast<int16_t>(q.qOi & 0x7FFF)))
                continue;
            full.qoiList.push_back(oil->oilOi);
            full.qoiList.push_back(static_cast<int16_t>(oil->oilIndex));
            endPairs(current);
            oil->oilRealQualifiers.push_back(static_cast<int16_t>(i));
        }
        full.nQoi = static_cast<int16_t>(full.qoiList.size());
        current.nQoi = 0;
        endPairs(full);
        endPairs(current);
    }
    for (CObjInfo* oil : oiList) oil->oilEventCount = 0;
}

void CEventProgram::insertInQualifiers(CObjInfo* oil) {
    for (int16_t q : oil->oilRealQualifiers) {
        if (static_cast<size_t>(q) >= qualToOiList.size()) continue;
        CQualToOiList& current = qualToOiList[static_cast<size_t>(q)];
        const CQualToOiList& full = qualToOiListFull[static_cast<size_t>(q)];
        bool present = false;
        for (int32_t pos = 0; pos < current.nQoi; pos += 2)
            present |= current.qoiList[pos] == oil->oilOi;
        if (present) continue;
        // The current pairs keep the order of the full list: rebuild them from it.
        std::vector<int16_t> pairs;
        for (int32_t pos = 0; pos < full.nQoi; pos += 2) {
            const int16_t handle = full.qoiList[static_cast<size_t>(pos)];
            bool keep = handle == oil->oilOi;
            for (int32_t c = 0; !keep && c < current.nQoi; c += 2)
                keep = current.qoiList[static_cast<size_t>(c)] == handle;
            if (!keep) continue;
            pairs.push_back(handle);
            pairs.push_back(full.indexAt(pos));
        }
        current.nQoi = static_cast<int16_t>(pairs.size());
        std::copy(pairs.begin(), pairs.end(), current.qoiList.begin());
    }
}

void CEventProgram::removeFromQualifiers(CObjInfo* oil) {
    for (int16_t q : oil->oilRealQualifiers) {
        if (static_cast<size_t>(q) >= qualToOiList.size()) continue;
        CQualToOiList& current = qualToOiList[static_cast<size_t>(q)];
        for (int32_t pos = 0; pos < current.nQoi; pos += 2) {
            if (current.qoiList[static_cast<size_t>(pos)] != oil->oilOi) continue;
            auto at = current.qoiList.begin() + pos;
            std::copy(at + 2, current.qoiList.begin() + current.nQoi, at);
            current.nQoi = static_cast<int16_t>(current.nQoi - 2);
            current.qoiList[static_cast<size_t>(current.nQoi)] = -1;
            current.qoiList[static_cast<size_t>(current.nQoi) + 1] = -1;
            break;
        }
    }
}

int16_t CEventProgram::get_OiListOffset(int16_t oi, int16_t type) const {
    if (oi < 0) {
        for (size_t q = 0; q < qualifiers.size(); ++q)
            if (qualifiers[q].qOi == oi && qualifiers[q].qType == type)
                return static_cast<int16_t>(0x8000 | q);
        return -1;
    }
    if (!rhPtr) return 0;
    for (const auto& oil : rhPtr->rhOiList)
        if (oil->oilOi == oi) return static_cast<int16_t>(oil->oilIndex);
    return 0;
}

uint16_t CEventProgram::firstOf(int16_t oiList, int32_t& ptr, int32_t& pos) {
    ptr = -1;
    pos = 0;
    if (oiList == -1) return END_OF_WALK;
    if (!isQualifier(oiList)) return static_cast<uint16_t>(oiList);
    if (!fullQualifier(oiList)) return END_OF_WALK;
    ptr = oiList & 0x7FFF;
    return nextOf(ptr, pos);
}

uint16_t CEventProgram::nextOf(int32_t ptr, int32_t& pos) {
    if (ptr < 0 || static_cast<size_t>(ptr) >= qualToOiListFull.size()) return END_OF_WALK;
    const CQualToOiList& full = qualToOiListFull[static_cast<size_t>(ptr)];
    if (pos >= full.nQoi) return END_OF_WALK;
    const uint16_t index = static_cast<uint16_t>(full.indexAt(pos));
    pos += 2;
    return index;
}

uint16_t CEventProgram::qual_GetFirstOiList(int16_t oiList) {
    return firstOf(oiList, qualOilPtr, qualOilPos);
}
uint16_t CEventProgram::qual_GetNextOiList() {
    return nextOf(qualOilPtr, qualOilPos);
}
uint16_t CEventProgram::qual_GetFirstOiList2(int16_t oiList) {
    return firstOf(oiList, qualOilPtr2, qualOilPos2);
}
uint16_t CEventProgram::qual_GetNextOiList2() {
    return nextOf(qualOilPtr2, qualOilPos2);
}

bool CEventProgram::isTypeRealSprite(int16_t type) const {
    if (!rhPtr) return true;
    for (const auto& oil : rhPtr->rhOiList)
        if (oil->oilType == type)
            return (oil->oilOEFlags & CObject::OEFLAG_SPRITE) &&
                   !(oil->oilOEFlags & CObject::OEFLAG_NOTREALSPRITE);
    return true;
}

void CEventProgram::addColList(int16_t oiList1, int16_t oi1, int16_t oiList2, int16_t oi2) {
    if (!rhPtr || (rhPtr->rhGameFlags & CRun::GAMEFLAGS_FIRSTLOOPFADEIN)) return;
    if (oi1 < 0 && isQualifier(oiList1)) {
        if (const CQualToOiList* full = fullQualifier(oiList1))
            for (int32_t pos = 0; pos < full->nQoi; pos += 2)
                addColList(full->indexAt(pos), full->qoiList[static_cast<size_t>(pos)], oiList2,
                           oi2);
        return;
    }
    if (oi2 < 0 && isQualifier(oiList2)) {
        if (const CQualToOiList* full = fullQualifier(oiList2))
            for (int32_t pos = 0; pos < full->nQoi; pos += 2)
                addOneColPair(oiList1, full->qoiList[static_cast<size_t>(pos)], full->indexAt(pos));
        return;
    }
    addOneColPair(oiList1, oi2, oiList2);
}

void CEventProgram::addOneColPair(int16_t index1, int16_t oi2, int16_t index2) {
    CObjInfo* oil = oiListAt(index1);
    if (!oil) return;
    std::vector<int16_t>& list = oil->oilColList;
    // A finished list takes more pairs again before its end pair.
    if (list.size() >= 2 && list[list.size() - 2] == -1) list.resize(list.size() - 2);
    for (size_t i = 0; i + 1 < list.size(); i += 2)
        if (list[i] == oi2) return;
    list.push_back(oi2);
    list.push_back(index2);
}

void CEventProgram::finaliseColList() {
    if (!rhPtr) return;
    for (auto& oil : rhPtr->rhOiList) {
        std::vector<int16_t>& list = oil->oilColList;
        if (list.empty() || list[list.size() - 2] == -1) continue;
        list.push_back(-1);
        list.push_back(-1);
    }
}

size_t CEventProgram::addScratchPair(size_t pos, int16_t oi, int16_t value) {
    if (colBuffer.size() < pos + 3) colBuffer.resize(pos + 3, -1);
    colBuffer[pos] = oi;
    colBuffer[pos + 1] = value;
    colBuffer[pos + 2] = -1;
    return pos + 2;
}

size_t CEventProgram::make_ColList2(size_t pos, int16_t oi, int16_t oiList) {
    for (uint16_t index = qual_GetFirstOiList2(oiList); index != END_OF_WALK;
         index = qual_GetNextOiList2()) {
        const CObjInfo* other = oiListAt(index);
        if (!other) continue;
        bool held = false;
        for (size_t i = 0; !held && i + 1 < pos && i + 1 < colBuffer.size(); i += 2)
            held = colBuffer[i] == oi && colBuffer[i + 1] == other->oilOi;
        if (!held) pos = addScratchPair(pos, oi, other->oilOi);
    }
    return pos;
}

size_t CEventProgram::make_ColList1(tagEVG group, size_t pos, int16_t oi) {
    tagEVT cnd = group.firstCondition();
    for (int n = 0; n < group.evgNCond(); ++n, cnd = cnd.next()) {
        if (cnd.evtType() < objtype::FIRST_OBJECT) continue;
        const int16_t number = cnd.evtNum();
        bool holds = false;
        for (uint16_t i = qual_GetFirstOiList(cnd.evtOiList()); i != END_OF_WALK;
             i = qual_GetNextOiList())
            if (const CObjInfo* oil = oiListAt(i)) holds |= oil->oilOi == oi;
        if (number == objevent::LEFT_PLAY_AREA && holds) {
            const int16_t direction = cnd.firstParam().dataShort(0);
            pos = addScratchPair(pos, oi, static_cast<int16_t>(direction - 0x8000));
        } else if (number == objevent::BACKDROP && holds) {
            pos = addScratchPair(pos, oi, LIMIT_LIST_BACKDROP);
        } else if (number == objevent::COLLISION) {
            const int16_t other = cnd.firstParam().dataShort(0);
            if (holds) {
                pos = make_ColList2(pos, oi, other);
                continue;
            }
            for (uint16_t i = qual_GetFirstOiList(other); i != END_OF_WALK;
                 i = qual_GetNextOiList()) {
                const CObjInfo* oil = oiListAt(i);
                if (oil && oil->oilOi == oi) pos = make_ColList2(pos, oi, cnd.evtOiList());
            }
        }
    }
    return pos;
}

tagEVT CEventProgram::evg_FindAction(tagEVG group, int n) {
    tagEVT evt = group.firstCondition();
    for (int c = 0; c < group.evgNCond(); ++c) evt = evt.next();
    for (int a = 1; a < n && a < group.evgNAct(); ++a) evt = evt.next();
    return evt;
}
