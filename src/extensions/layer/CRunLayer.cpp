// The layer extension's class, dispatch, and display-order lookups, tests and routine tables.
#include "extensions/layer/CRunLayer.h"

#include <array>
#include <vector>

#include "base/TextCase.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/EventCandidates.h"
#include "extensions/CExtParams.h"
#include "extensions/CExtension.h"
#include "graphics/CSprite.h"
#include "graphics/CSpriteGen.h"
#include "run/CRun.h"

namespace {
constexpr int KIND_BACK = 0, KIND_FRONT = 1, KIND_ABOVE = 2, KIND_BELOW = 3;

bool live(const CSprite* s) {
    return s && !(s->sprFlags & CSprite::SPR_DELETED);
}
CSprite* spriteOf(const CObject* ho) {
    return ho && ho->roc ? ho->roc->rcSprite : nullptr;
}
int32_t fixedValueOf(const CSprite* s) {
    return s && s->sprExtraInfo ? s->sprExtraInfo->fixedValue() : 0;
}
}  // namespace

std::unique_ptr<CRunExtension> CRunLayer::make() {
    return std::make_unique<CRunLayer>();
}

bool CRunLayer::createRunObject(CFile*, const CCreateObjectInfo&, int) {
    wCurrentLayer = ho ? ho->hoLayer : 0;
    return false;
}

CSpriteGen* CRunLayer::gen() const {
    return rh ? rh->spriteGen.get() : nullptr;
}

void CRunLayer::mark(CSprite* s) const {
    if (s && !(s->sprFlags & CSprite::SPR_HIDDEN) && gen()) gen()->activeSprite(s, 1, CRect{});
}

CObject* CRunLayer::lyrGetROfromFV(int32_t fv) const {
    if (fv == 0) fv = holdFValue;
    if (!rh || fv == 0) return nullptr;
    for (const auto& object : rh->rhObjectList)
        if (object && object->fixedValue() == fv) return object.get();
    return nullptr;
}

CSprite* CRunLayer::lyrGetSprite(int32_t fv) const {
    return spriteOf(lyrGetROfromFV(fv));
}

CSprite* CRunLayer::backMost() const {
    CSpriteGen* g = gen();
    if (!g) return nullptr;
    CSprite* s = g->firstSprite;
    while (s && (!live(s) || s->sprLayer < currentKey())) s = s->objNext;
    return s && s->sprLayer == currentKey() ? s : nullptr;
}

CSprite* CRunLayer::frontMost() const {
    CSpriteGen* g = gen();
    if (!g) return nullptr;
    CSprite* s = g->lastSprite;
    while (s && (!live(s) || s->sprLayer > currentKey())) s = s->objPrev;
    return s && s->sprLayer == currentKey() ? s : nullptr;
}

bool CRunLayer::doCondition(int kind, int32_t fv1, int32_t fv2) const {
    if (kind == KIND_BACK || kind == KIND_FRONT) {
        const CSprite* s = kind == KIND_BACK ? backMost() : frontMost();
        const int32_t sought = fv1 == 0 ? holdFValue : fv1;
        return s && s->sprExtraInfo && sought != 0 && fixedValueOf(s) == sought;
    }
    if (kind != KIND_ABOVE && kind != KIND_BELOW) return false;
    const CObject* a = lyrGetROfromFV(fv1);
    const CObject* b = lyrGetROfromFV(fv2);
    const CSprite* sa = spriteOf(a);
    const CSprite* sb = spriteOf(b);
    if (!sa || !sb || a == b) return false;
    if (sa->sprLayer != sb->sprLayer)
        return kind == KIND_ABOVE ? sa->sprLayer > sb->sprLayer : sa->sprLayer < sb->sprLayer;
    return kind == KIND_ABOVE ? sa->sprZOrder > sb->sprZOrder : sa->sprZOrder < sb->sprZOrder;
}

namespace {
bool cndBetween(const CRunLayer& l, int32_t fa, int32_t fb, int32_t fc) {
    const CSprite* a = l.lyrGetSprite(fa);
    const CSprite* b = l.lyrGetSprite(fb);
    const CSprite* c = l.lyrGetSprite(fc);
    if (!a || !b || !c || !l.rh) return false;
    int32_t na = -1, nb = -1, nc = -1, i = 0;
    for (const CSprite* s = l.rh->spriteGen->firstSprite; s; s = s->objNext, ++i) {
        if (s == a) na = i;
        if (s == b) nb = i;
        if (s == c) nc = i;
    }
    return (nb < na && na < nc) || (nc < na && na < nb);
}
}  // namespace

CObjInfo* CRunLayer::lyrGetOILfromEVP(eventParam p) const {
    if (!p.ptr || !rh || p.evpSize() < eventParam::HEADER_SIZE + 2) return nullptr;
    const int16_t index = p.dataShort(0);
    if (index < 0 || static_cast<size_t>(index) >= rh->rhOiList.size()) return nullptr;
    return rh->rhOiList[static_cast<size_t>(index)].get();
}

// The objects an object list stands for now: its selection when current, else its instances.
namespace {
std::vector<CObject*> seenObjects(CRun& rh, CObjInfo& oil) {
    std::vector<CObject*> objects;
    if (rh.rhEvtProg)
        rh.rhEvtProg->forEachObjectSeen(oil, false, [&](CObject& ho) {
            objects.push_back(&ho);
            return true;
        });
    return objects;
}
}  // namespace

bool CRunLayer::lyrProcessCondition(eventParam pa, eventParam pb, int kind) {
    CObjInfo* a = lyrGetOILfromEVP(pa);
    if (!a || !rh->rhEvtProg) return false;
    CEventProgram& ev = *rh->rhEvtProg;
    const bool current = a->oilEventCount == ev.rh2EventCount;
    const std::vector<CObject*> listA = seenObjects(*rh, *a);
    if (listA.empty()) return false;
    std::vector<CObject*> listB;
    if (pb.ptr) {
        CObjInfo* b = lyrGetOILfromEVP(pb);
        if (!b) return false;
        listB = seenObjects(*rh, *b);
        if (listB.empty()) return false;
    }
    std::vector<CObject*> kept;
    for (CObject* x : listA) {
        const int32_t fx = x->fixedValue();
        bool keep = false;
        if (!pb.ptr)
            keep = doCondition(kind, fx, -1);
        else
            for (CObject* y : listB)
                if ((keep = doCondition(kind, fx, y->fixedValue()))) break;
        if (keep) kept.push_back(x);
    }
    if (kept.empty()) {
        if (current) {
            a->oilListSelected = -1;
            a->oilNumOfSelected = 0;
            a->oilLinkFrom = CObjInfo::NONE;
        }
        return false;
    }
    for (size_t i = 0; i < kept.size(); ++i)
        kept[i]->hoNextSelected =
            i + 1 < kept.size() ? kept[i + 1]->hoNumber : static_cast<int16_t>(0x8000);
    a->oilListSelected = kept.front()->hoNumber;
    a->oilNumOfSelected = static_cast<int32_t>(kept.size());
    a->oilLinkFrom = CObjInfo::NONE;
    a->oilEventCount = ev.rh2EventCount;
    return true;
}

// The list's first selected object while its selection is current, else its first instance;
// the action's own iteration is left alone.
int32_t CRunLayer::lyrGetFVfromOIL(int16_t oiList) const {
    if (!rh || !rh->rhEvtProg || oiList < 0 || static_cast<size_t>(oiList) >= rh->rhOiList.size())
        return 0;
    const CObjInfo& oil = *rh->rhOiList[static_cast<size_t>(oiList)];
    const bool current = oil.oilEventCount == rh->rhEvtProg->rh2EventCount;
    const CObject* ho = rh->getObject(current ? oil.oilListSelected : oil.oilObject);
    return ho ? ho->fixedValue() : 0;
}

std::string CRunLayer::lyrGetList(int32_t first, int32_t count) const {
    std::string text = "Lvl\tName\tFV\n\n";
    const CSprite* s = backMost();
    for (int32_t skip = first - 1; s && skip > 0 && s->sprLayer == currentKey(); --skip)
        s = s->objNext;
    int64_t lines = first < 1 ? int64_t{first} + count - 1 : count;
    for (; s && lines > 0 && s->sprLayer == currentKey(); s = s->objNext) {
        if (!live(s)) continue;
        const CObject* owner = s->sprExtraInfo;
        text += "\t";
        text += owner && owner->hoOiList ? owner->hoOiList->oilName : std::string();
        text.append("\t").append(std::to_string(fixedValueOf(s))).append("\n");
        --lines;
    }
    return text;
}

int32_t CRunLayer::expGetLevel(int32_t fv) const {
    const CObject* target = lyrGetROfromFV(fv);
    if (!target || !gen()) return 0;
    int32_t count = 0;
    int16_t key = -1;
    for (const CSprite* s = gen()->firstSprite; s; s = s->objNext) {
        if (!(s->sprLayer & 1)) continue;
        if (s->sprLayer != key) {
            key = s->sprLayer;
            count = 1;
        }
        if (!live(s)) continue;
        if (s->sprExtraInfo == target) return count;
        ++count;
    }
    return 0;
}

int32_t CRunLayer::expGetLevelFV(int32_t n) const {
    if (n < 1 || !gen()) return 0;
    int32_t counter = 1;
    for (const CSprite* s = gen()->firstSprite; s; s = s->objNext) {
        if (s->sprLayer < currentKey()) continue;
        if (s->sprLayer > currentKey()) break;
        if (counter < n) {
            ++counter;
            continue;
        }
        if (live(s)) return fixedValueOf(s);
    }
    return 0;
}

// ---- Routine tables ----

namespace {
using Cnd = bool (*)(CRunLayer&, CCndExtension&);
using Act = void (*)(CRunLayer&, CActExtension&);
using Exp = CValue* (*)(CRunLayer&);

int32_t intParam(CRunLayer& l, const CExtParamReader& r, int n) {
    return r.getParamExpression(l.rh, n);
}
int32_t fvOfObjectParam(CRunLayer& l, CActExtension& r, int n) {
    const auto p = r.param(n);
    return p && p->evpSize() >= eventParam::HEADER_SIZE + 2 ? l.lyrGetFVfromOIL(p->dataShort(0))
                                                            : 0;
}
CValue* intValue(CRunLayer& l, int32_t v) {
    return &l.rh->getTempValue(v);
}
int32_t nextIntArg(CRunLayer& l) {
    return l.ho->getExpParam().getInt();
}

constexpr std::array<Cnd, 10> orderConditions{
    [](CRunLayer& l, CCndExtension& r) { return l.doCondition(KIND_BACK, intParam(l, r, 0), -1); },
    [](CRunLayer& l, CCndExtension& r) { return l.doCondition(KIND_FRONT, intParam(l, r, 0), -1); },
    [](CRunLayer& l, CCndExtension& r) {
        const int32_t a = intParam(l, r, 0);
        return l.doCondition(KIND_ABOVE, a, intParam(l, r, 1));
    },
    [](CRunLayer& l, CCndExtension& r) {
        const int32_t a = intParam(l, r, 0);
        return l.doCondition(KIND_BELOW, a, intParam(l, r, 1));
    },
    [](CRunLayer& l, CCndExtension& r) {
        const int32_t a = intParam(l, r, 0), b = intParam(l, r, 1);
        return cndBetween(l, a, b, intParam(l, r, 2));
    },
    [](CRunLayer& l, CCndExtension& r) {
        return l.lyrProcessCondition(r.getParamObject(l.rh, 0), eventParam(nullptr), KIND_BACK);
    },
    [](CRunLayer& l, CCndExtension& r) {
        return l.lyrProcessCondition(r.getParamObject(l.rh, 0), eventParam(nullptr), KIND_FRONT);
    },
    [](CRunLayer& l, CCndExtension& r) {
        return l.lyrProcessCondition(r.getParamObject(l.rh, 0), r.getParamObject(l.rh, 1),
                                     KIND_ABOVE);
    },
    [](CRunLayer& l, CCndExtension& r) {
        return l.lyrProcessCondition(r.getParamObject(l.rh, 0), r.getParamObject(l.rh, 1),
                                     KIND_BELOW);
    },
    [](CRunLayer& l, CCndExtension& r) {
        const eventParam a = r.getParamObject(l.rh, 0), b = r.getParamObject(l.rh, 1),
                         c = r.getParamObject(l.rh, 2);
        if (l.lyrProcessCondition(a, b, KIND_ABOVE) && l.lyrProcessCondition(a, c, KIND_BELOW))
            return true;
        // Back to every instance of A, then the other order.
        if (const auto index = a.ptr ? a.dataShort(0) : int16_t{-1};
            index >= 0 && static_cast<size_t>(index) < l.rh->rhOiList.size() && l.rh->rhEvtProg) {
            CObjInfo& oil = *l.rh->rhOiList[static_cast<size_t>(index)];
            if (oil.oilEventCount == l.rh->rhEvtProg->rh2EventCount) oil.oilEventCount = -1;
        }
        return l.lyrProcessCondition(a, b, KIND_BELOW) && l.lyrProcessCondition(a, c, KIND_ABOVE);
    },
};

// Actions on fixed values and their forms on object parameters.
template <void (CRunLayer::*Rout)(int32_t)>
void byFV(CRunLayer& l, CActExtension& r) {
    (l.*Rout)(intParam(l, r, 0));
}
template <void (CRunLayer::*Rout)(int32_t, int32_t)>
void byTwo(CRunLayer& l, CActExtension& r) {
    const int32_t a = intParam(l, r, 0);
    (l.*Rout)(a, intParam(l, r, 1));
}
template <void (CRunLayer::*Rout)(int32_t)>
void byObj(CRunLayer& l, CActExtension& r) {
    if (const int32_t fv = fvOfObjectParam(l, r, 0)) (l.*Rout)(fv);
}
template <void (CRunLayer::*Rout)(int32_t, int32_t)>
void byObjN(CRunLayer& l, CActExtension& r) {
    const int32_t fv = fvOfObjectParam(l, r, 0);
    const int32_t n = intParam(l, r, 1);
    if (fv) (l.*Rout)(fv, n);
}
template <void (CRunLayer::*Rout)(int32_t, int32_t)>
void byTwoObj(CRunLayer& l, CActExtension& r) {
    const int32_t a = fvOfObjectParam(l, r, 0), b = fvOfObjectParam(l, r, 1);
    if (a && b) (l.*Rout)(a, b);
}
template <int Kind>
void sortBy(CRunLayer& l, CActExtension&) {
    l.lyrSortBy(Kind, 0, 0);
}
template <int Kind>
void sortByValue(CRunLayer& l, CActExtension& r) {
    const int32_t index = r.getParamAltValue(l.rh, 0);
    l.lyrSortBy(Kind, intParam(l, r, 1), index);
}

constexpr std::array<Act, 28> orderActions{
    byFV<&CRunLayer::actBackOneRout>,
    byFV<&CRunLayer::actForwardOneRout>,
    byTwo<&CRunLayer::actSwapRout>,
    [](CRunLayer& l, CActExtension& r) { l.holdFValue = fvOfObjectParam(l, r, 0); },
    byFV<&CRunLayer::actBringFrontRout>,
    byFV<&CRunLayer::actSendBackRout>,
    byTwo<&CRunLayer::actBackNRout>,
    byTwo<&CRunLayer::actForwardNRout>,
    [](CRunLayer& l, CActExtension&) { l.actReverse(); },
    byTwo<&CRunLayer::actMoveAboveRout>,
    byTwo<&CRunLayer::actMoveBelowRout>,
    byTwo<&CRunLayer::actMoveToNRout>,
    sortBy<0>,
    sortBy<2>,
    sortBy<1>,
    sortBy<3>,
    byObj<&CRunLayer::actBackOneRout>,
    byObj<&CRunLayer::actForwardOneRout>,
    byTwoObj<&CRunLayer::actSwapRout>,
    byObj<&CRunLayer::actBringFrontRout>,
    byObj<&CRunLayer::actSendBackRout>,
    byObjN<&CRunLayer::actBackNRout>,
    byObjN<&CRunLayer::actForwardNRout>,
    byTwoObj<&CRunLayer::actMoveAboveRout>,
    byTwoObj<&CRunLayer::actMoveBelowRout>,
    byObjN<&CRunLayer::actMoveToNRout>,
    sortByValue<4>,
    sortByValue<5>,
};

CValue* expGetFV(CRunLayer& l) {
    const CValue& arg = l.ho->getExpParam();
    const std::string name = arg.getType() == CValue::TYPE_STRING ? arg.getString() : "";
    if (name.empty()) return intValue(l, l.holdFValue);
    for (const auto& object : l.rh->rhObjectList) {
        if (!object || !object->hoOiList) continue;
        const CSprite* s = spriteOf(object.get());
        if (!live(s)) continue;
        if (text::compareCaseInsensitive(object->hoOiList->oilName, name) == 0)
            return intValue(l, object->fixedValue());
    }
    return intValue(l, 0);
}

constexpr std::array<Exp, 8> orderExpressions{
    expGetFV,
    [](CRunLayer& l) { return intValue(l, fixedValueOf(l.frontMost())); },
    [](CRunLayer& l) { return intValue(l, fixedValueOf(l.backMost())); },
    [](CRunLayer& l) { return &l.rh->getTempString(l.lyrGetList(nextIntArg(l), 1)); },
    [](CRunLayer& l) { return &l.rh->getTempString(l.lyrGetList(nextIntArg(l), 10)); },
    [](CRunLayer& l) {
        int32_t n = 0;
        for (const CSprite* s = l.backMost(); s && s->sprLayer == l.wCurrentLayer * 2 + 1;
             s = s->objNext)
            if (live(s)) ++n;
        return intValue(l, n);
    },
    [](CRunLayer& l) { return intValue(l, l.expGetLevel(nextIntArg(l))); },
    [](CRunLayer& l) { return intValue(l, l.expGetLevelFV(nextIntArg(l))); },
};
}  // namespace

bool CRunLayer::condition(int number, CCndExtension& cnd) {
    if (!rh) return false;
    if (number >= 0 && static_cast<size_t>(number) < orderConditions.size())
        return orderConditions[static_cast<size_t>(number)](*this, cnd);
    return frameCondition(number, cnd);
}

void CRunLayer::action(int number, CActExtension& act) {
    if (!rh) return;
    if (number >= 0 && static_cast<size_t>(number) < orderActions.size())
        return orderActions[static_cast<size_t>(number)](*this, act);
    frameAction(number, act);
}

CValue* CRunLayer::expression(int number) {
    if (!rh || !ho) return nullptr;
    if (number >= 0 && static_cast<size_t>(number) < orderExpressions.size())
        return orderExpressions[static_cast<size_t>(number)](*this);
    return frameExpression(number);
}
