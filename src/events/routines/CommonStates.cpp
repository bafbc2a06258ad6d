// The common conditions that test a state of each selected object: visibility, movement states,
// direction, animation states, path nodes and the distance from the window edge.
//
// Objects have movement definitions but no movement part at run time yet. Until they do, every
// object reads as one without it: not bouncing and not reversed; the path-node conditions keep
// only objects whose movement type is a path, which nothing sets yet.
#include "base/TextCase.h"
#include "events/EventRecords.h"
#include "events/routines/CommonRoutines.h"
#include "events/routines/ConditionTools.h"
#include "movements/CRMvt.h"

using namespace cndtools;

namespace {

// Keeps the objects whose state differs from the condition's NOT flag.
template <class State>
bool keepStateXorNot(tagEVT cnd, CRun* rh, State state) {
    const bool negate = cnd.isNot();
    return filterSelection(rh, cnd.evtOiList(), [&](CObject& ho) { return state(ho) != negate; });
}

// The animation number of the animation conditions: the constant of an animation parameter,
// else the integer expression (once with the evaluate-once flag, otherwise per object).
class AnimationNumber {
  public:
    AnimationNumber(tagEVT cnd, CRun* rh) : param(paramAt(cnd, 0)), rh(rh) {
        if (param.evpCode() == paramcode::ANIMATION) {
            fixed = true;
            value = param.dataShort(0);
        } else if (evaluatedOnce(cnd)) {
            fixed = true;
            value = IntOperand(param, rh, true).next();
        }
    }
    int32_t next() { return fixed ? value : rh->evaluator().get_EventExpressionInt(param); }

  private:
    eventParam param;
    CRun* rh;
    bool fixed = false;
    int32_t value = 0;
};

// The animation part's state as the conditions read it.
struct AnimationState {
    bool present = false;
    int32_t animOn = 0;
    int32_t numberOfFrames = 0;
};
AnimationState animationOf(const CObject& ho) {
    if (!ho.roa) return {};
    return {true, ho.roa->raAnimOn, ho.roa->raAnimNumberOfFrame};
}

// A node mark set in this loop or the previous one.
bool markIsRecent(const CObject& ho, int32_t mark) {
    if (!ho.roc || ho.roc->rcMovementType != CRMvt::MVTYPE_PATH || mark == 0) return false;
    const int32_t loop = ho.hoAdRunHeader ? ho.hoAdRunHeader->rhLoopCount : 0;
    return mark == loop || mark == loop - 1;
}

bool nodeNameIs(const CObject& ho, const std::string& name) {
    const std::string& node = ho.pathMarks().hoMT_NodeName;
    return !node.empty() && text::compareCanonical(node, name) == 0;
}

}  // namespace

bool cndObjHidden(tagEVT cnd, CRun* rh, CObject*) {
    return filterSelection(rh, cnd.evtOiList(), [](CObject& ho) {
        return ho.ros && (ho.ros->rsFlags & CRSpr::RSFLAG_HIDDEN) != 0;
    });
}

bool cndObjVisible(tagEVT cnd, CRun* rh, CObject*) {
    return filterSelection(rh, cnd.evtOiList(), [](CObject& ho) {
        return !ho.ros || (ho.ros->rsFlags & CRSpr::RSFLAG_HIDDEN) == 0;
    });
}

bool cndObjStopped(tagEVT cnd, CRun* rh, CObject*) {
    return keepStateXorNot(cnd, rh,
                           [](const CObject& ho) { return !ho.roc || ho.roc->rcSpeed == 0; });
}

bool cndObjBouncing(tagEVT cnd, CRun* rh, CObject*) {
    return keepStateXorNot(cnd, rh, [](const CObject&) { return false; });
}

bool cndObjReversed(tagEVT cnd, CRun* rh, CObject*) {
    return keepStateXorNot(cnd, rh, [](const CObject&) { return false; });
}

bool cndObjFacingDirection(tagEVT cnd, CRun* rh, CObject*) {
    const eventParam p = paramAt(cnd, 0);
    if (p.evpCode() == paramcode::DIRECTIONS) {
        const auto mask = static_cast<uint32_t>(p.dataInt(0));
        return keepStateXorNot(cnd, rh, [&](const CObject& ho) {
            return (mask & (1u << (CRun::getDir(&ho) & 31))) != 0;
        });
    }
    IntOperand direction(p, rh, evaluatedOnce(cnd));
    return keepStateXorNot(
        cnd, rh, [&](const CObject& ho) { return CRun::getDir(&ho) == (direction.next() & 31); });
}

// An object is playing an animation when it shows it with frames left to play.
bool cndObjAnimPlaying(tagEVT cnd, CRun* rh, CObject*) {
    AnimationNumber number(cnd, rh);
    return keepStateXorNot(cnd, rh, [&](const CObject& ho) {
        const AnimationState a = animationOf(ho);
        const int32_t n = number.next();
        return a.present && a.animOn == n && a.numberOfFrames != 0;
    });
}

bool cndObjAnimOver(tagEVT cnd, CRun* rh, CObject*) {
    AnimationNumber number(cnd, rh);
    return filterSelection(rh, cnd.evtOiList(), [&](CObject& ho) {
        const AnimationState a = animationOf(ho);
        const int32_t n = number.next();
        return a.present && a.animOn == n && a.numberOfFrames == 0;
    });
}

// Raised by the animation part with the animation that just ended as the event's parameter.
bool cndObjAnimOverEvent(tagEVT cnd, CRun* rh, CObject* trigger) {
    if (AnimationNumber(cnd, rh).next() != rh->rhEvtProg->rhCurParam[0]) return false;
    if (isObject(trigger)) rh->rhEvtProg->evt_AddCurrentObject(trigger);
    return true;
}

bool cndObjNodeReached(tagEVT cnd, CRun* rh, CObject*) {
    return filterSelection(rh, cnd.evtOiList(),
                           [](CObject& ho) { return markIsRecent(ho, ho.pathMarks().hoMark1); });
}

bool cndObjPathEndReached(tagEVT cnd, CRun* rh, CObject*) {
    return filterSelection(rh, cnd.evtOiList(),
                           [](CObject& ho) { return markIsRecent(ho, ho.pathMarks().hoMark2); });
}

bool cndObjNamedNodeReached(tagEVT cnd, CRun* rh, CObject*) {
    CExpressionEvaluator& ev = rh->evaluator();
    return filterSelection(rh, cnd.evtOiList(), [&](CObject& ho) {
        if (!markIsRecent(ho, ho.pathMarks().hoMark1)) return false;
        return nodeNameIs(ho, ev.get_EventExpressionStringNoCopy(paramAt(cnd, 0)));
    });
}

bool cndObjNamedNodeReachedEvent(tagEVT cnd, CRun* rh, CObject* trigger) {
    const std::string& name = rh->evaluator().get_EventExpressionStringNoCopy(paramAt(cnd, 0));
    return isObject(trigger) && nodeNameIs(*trigger, name);
}

bool testObjectWindowMargin(tagEVT cnd, CRun* rh, CObject& ho) {
    const int64_t m = rh->evaluator().get_EventExpressionInt(paramAt(cnd, 0));
    const int64_t left = int64_t{ho.getX()} - ho.hoImgXSpot;
    const int64_t right = left + ho.hoImgWidth;
    const int64_t top = int64_t{ho.getY()} - ho.hoImgYSpot;
    const int64_t bottom = top + ho.hoImgHeight;
    const int64_t wx = rh->rhWindowX, wy = rh->rhWindowY;
    const bool inside = wx + m < left && right < wx + rh->rh3WindowSx - m && wy + m < top &&
                        bottom < wy + rh->rh3WindowSy - m;
    return inside == cnd.isNot();
}

bool cndObjNearWindowEdge(tagEVT cnd, CRun* rh, CObject*) {
    return filterSelection(rh, cnd.evtOiList(),
                           [&](CObject& ho) { return testObjectWindowMargin(cnd, rh, ho); });
}
