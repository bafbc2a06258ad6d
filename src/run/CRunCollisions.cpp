// Object collisions and the play area: the sides of the play area a rectangle crosses, the play
// area events of a moved object, the objects an object would overlap, an object's background
// test, and the collision pass of a moved object that runs them.

#include <algorithm>
#include <climits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "events/CEventProgram.h"
#include "events/EventRecords.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "graphics/CMask.h"
#include "graphics/CSprite.h"
#include "movements/CMove.h"
#include "movements/CMovePlatform.h"
#include "movements/CRMvt.h"
#include "run/CObjInfo.h"
#include "run/CRun.h"

namespace {

int32_t eventCode(int16_t number, int16_t type) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(number)) << 16) |
                                static_cast<uint16_t>(type));
}

// The object's rectangle with its current hot spot and size placed at (x, y): the rectangle the
// object grid files it by, through the object's inline box.
CRect objectRectAt(const CObject& ho, int32_t x, int32_t y) {
    return ho.imageRectAt(x, y);
}

// Sets the no-collision flag for the length of a test and puts the flag back as it was on every
// way out, so that an object is never left out of other objects' tests for good.
class NoCollisionScope {
  public:
    explicit NoCollisionScope(CObject& ho)
        : ho(ho), had((ho.hoFlags & CObject::HOF_NOCOLLISION) != 0) {
        ho.hoFlags |= CObject::HOF_NOCOLLISION;
    }
    ~NoCollisionScope() {
        if (!had) ho.hoFlags &= static_cast<uint16_t>(~CObject::HOF_NOCOLLISION);
    }
    NoCollisionScope(const NoCollisionScope&) = delete;
    NoCollisionScope& operator=(const NoCollisionScope&) = delete;

  private:
    CObject& ho;
    bool had;
};

// What one object-collision test compares each candidate with.
struct Mover {
    CObject* ho;
    CRect rect;
    int16_t layer;  // -1: every layer
    bool fine;      // masks confirm the boxes
    int16_t image;  // the moving image's handle, for its mask
    float angle, scaleX, scaleY;
    int32_t x, y;  // the position asked about
    // The moving image's plain mask once a candidate fetched it (null before, and for a turned
    // or scaled image).
    CMask* plainMask = nullptr;
};

// The moving image's mask, fetched after the candidate's: a turned one again for each
// candidate, as the same image's cache may have made room for the candidate's mask, and the
// latest masks are the ones it keeps. A plain mask stays until the bank is cleaned, which no
// query does: it is kept for the rest of the query and only recorded as the latest again.
const CMask* moverMask(CImageBank& bank, Mover& m) {
    if (m.plainMask) {
        bank.recordLatestMask(m.plainMask);
        return m.plainMask;
    }
    CMask* mask = bank.maskFromHandle(m.image, m.angle, m.scaleX, m.scaleY);
    if (mask && CImageBank::isPlain(m.angle, m.scaleX, m.scaleY)) m.plainMask = mask;
    return mask;
}

bool candidateCollides(const CRun& rh, Mover& m, CObject& c) {
    if ((c.hoFlags & CObject::HOF_NOCOLLISION) != 0) return false;
    // The parts the tests below read are fetched together rather than one after the other.
    if (c.ros) __builtin_prefetch(&c.ros->rsLayer);
    if (c.roc) __builtin_prefetch(&c.roc->rcSprite);
    const CRect r = objectRectAt(c, c.hoX, c.hoY);
    if (!(r.left < m.rect.right && r.right > m.rect.left && r.top < m.rect.bottom &&
          r.bottom > m.rect.top))
        return false;
    if (c.hoType != objtype::ACTIVE) return true;
    if (m.layer >= 0 && (!c.ros || c.ros->rsLayer != m.layer)) return false;
    const CSprite* sprite = c.roc ? c.roc->rcSprite : nullptr;
    if (!sprite || (sprite->sprFlags & CSprite::SPR_COLLIDES) == 0) return false;
    if (!m.fine || (sprite->sprFlags & CSprite::SPR_BOXCOL) != 0) return true;
    CImageBank* bank = rh.rhApp ? rh.rhApp->imageBank.get() : nullptr;
    if (!bank) return false;
    const CMask* candidateMask =
        bank->maskFromHandle(c.roc->rcImage, c.roc->rcAngle, c.roc->rcScaleX, c.roc->rcScaleY);
    const CMask* mover = moverMask(*bank, m);
    if (!candidateMask || !mover) return false;
    // Each mask lies with its hot spot at its object's position, as the image is drawn.
    return mover->testMask(0, saturating::sub(m.x, mover->xSpot),
                           saturating::sub(m.y, mover->ySpot), *candidateMask, 0,
                           saturating::sub(c.hoX, candidateMask->xSpot),
                           saturating::sub(c.hoY, candidateMask->ySpot));
}

// A coordinate moved by a level size, which is 0x7FFFF000 for a level without
// limit: summed in 64 bits and kept in range.
int32_t shifted(int32_t v, int64_t by) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} + by, INT32_MIN, INT32_MAX));
}

struct Box {
    int32_t x1, y1, x2, y2;
};
Box boxOf(const CRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}
Box boxNow(const CObject& ho) {
    return boxOf(ho.imageRect());
}
Box boxBefore(const CRCom& roc) {
    return {roc.rcOldX1, roc.rcOldY1, roc.rcOldX2, roc.rcOldY2};
}

}  // namespace

int32_t CRun::quadran_Out(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    int32_t sides = 0;
    if (x1 < 0) sides |= SIDE_LEFT;
    if (x2 > rhLevelSx) sides |= SIDE_RIGHT;
    if (y1 < 0) sides |= SIDE_TOP;
    if (y2 > rhLevelSy) sides |= SIDE_BOTTOM;
    return sideTable[static_cast<size_t>(sides)];
}

int32_t CRun::quadran_In(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    int32_t sides = 0;
    if (x2 <= 0) sides |= SIDE_LEFT;
    if (x1 >= rhLevelSx) sides |= SIDE_RIGHT;
    if (y2 <= 0) sides |= SIDE_TOP;
    if (y1 >= rhLevelSy) sides |= SIDE_BOTTOM;
    return sideTable[static_cast<size_t>(sides)];
}

// Beside the side tests, which it calls five times for each moved object, so that they are
// inlined into it.
bool CRun::handlePlayArea(CObject& ho, const CRect& rect) {
    CRMvt* rom = ho.rom.get();
    const Box old = boxBefore(*ho.roc);
    Box now = boxOf(rect);
    // Most moved objects were and stay wholly inside the play area: no side test below would
    // find a side, so there is nothing to raise or wrap.
#if defined(__SSE2__)
    {
        // Lanes (x1, y1, x2, y2) of each box and (width, height) twice; every lane of inside
        // must hold and none of out.
        const __m128i was = _mm_set_epi32(old.y2, old.x2, old.y1, old.x1);
        const __m128i is = _mm_set_epi32(now.y2, now.x2, now.y1, now.x1);
        const __m128i size = _mm_set_epi32(rhLevelSy, rhLevelSx, rhLevelSy, rhLevelSx);
        const __m128i zero = _mm_setzero_si128();
        // Ends after 0 and starts before the size, before the step and after it.
        const __m128i inside = _mm_and_si128(_mm_cmpgt_epi32(_mm_unpackhi_epi64(was, is), zero),
                                             _mm_cmpgt_epi32(size, _mm_unpacklo_epi64(was, is)));
        // After the step, a start before 0 or an end past the size.
        const __m128i out =
            _mm_cmpgt_epi32(_mm_unpackhi_epi64(zero, is), _mm_unpacklo_epi64(is, size));
        if (_mm_movemask_epi8(_mm_andnot_si128(out, inside)) == 0xFFFF) return true;
    }
#else
    if (old.x2 > 0 && old.x1 < rhLevelSx && old.y2 > 0 && old.y1 < rhLevelSy && now.x1 >= 0 &&
        now.x2 <= rhLevelSx && now.y1 >= 0 && now.y2 <= rhLevelSy && now.x2 > 0 &&
        now.x1 < rhLevelSx && now.y2 > 0 && now.y1 < rhLevelSy)
        return true;
#endif
    const int32_t wasOutside = quadran_In(old.x1, old.y1, old.x2, old.y2);
    if (wasOutside != 0 && quadran_In(now.x1, now.y1, now.x2, now.y2) == 0) {
        if (rom) rom->rmEventFlags |= MVT_EVENT_ENTERED;
        raiseCollisionEvent(&ho, eventCode(objevent::ENTERED_PLAY_AREA, ho.hoType), wasOutside);
    }
    const int32_t beyond = quadran_In(now.x1, now.y1, now.x2, now.y2);
    if (rom && rom->rmMovement && (beyond & rom->rmWrapping) != 0) {
        const bool moveFlag = rom->rmMoveFlag;
        CMove& move = *rom->rmMovement;
        if (beyond & SIDE_LEFT)
            move.setXPosition(shifted(ho.hoX, rhLevelSx));
        else if (beyond & SIDE_RIGHT)
            move.setXPosition(shifted(ho.hoX, -int64_t{rhLevelSx}));
        if (beyond & SIDE_TOP)
            move.setYPosition(shifted(ho.hoY, rhLevelSy));
        else if (beyond & SIDE_BOTTOM)
            move.setYPosition(shifted(ho.hoY, -int64_t{rhLevelSy}));
        const int32_t type = ho.roc->rcMovementType;
        if (type != CRMvt::MVTYPE_PLATFORM && type != CRMvt::MVTYPE_EXTENSION)
            rom->rmMoveFlag = moveFlag;
        now = boxNow(ho);
    }
    const int32_t crossed =
        quadran_Out(now.x1, now.y1, now.x2, now.y2) & ~quadran_Out(old.x1, old.y1, old.x2, old.y2);
    if (crossed != 0) {
        if (rom) rom->rmEventFlags |= MVT_EVENT_LEFT;
        raiseCollisionEvent(&ho, eventCode(objevent::LEFT_PLAY_AREA, ho.hoType), crossed);
    }
    return false;
}

bool CRun::objectAllCol_IXY(CObject* object, int16_t image, float angle, float scaleX, float scaleY,
                            int32_t x, int32_t y, const std::span<const int16_t>* colList,
                            std::vector<CObject*>& hits) {
    if (!object) return false;
    return objectCollisionsIn(*object, objectRectAt(*object, x, y), image, angle, scaleX, scaleY, x,
                              y, colList, hits);
}

namespace {

// The grid's candidates for a test of the object at rect, placed at (x, y): the objects of each
// object info of colList in turn, or every object. Every slot is checked again once a tick
// (gridLoop), for rectangles changed where no one said so.
std::span<const CObjectGrid::Candidate> gridCandidates(const CRun& rh, CObjectGrid& grid,
                                                       int32_t& gridLoop, const CObject& ho,
                                                       const CRect& rect, int32_t x, int32_t y,
                                                       const std::span<const int16_t>* colList) {
    if (gridLoop != rh.rhLoopCount) {
        grid.invalidate();
        gridLoop = rh.rhLoopCount;
    }
    // The asking object at its own place: the grid files it by the query's rectangle.
    const CObject* asker = x == ho.hoX && y == ho.hoY ? &ho : nullptr;
    if (colList)
        return grid.candidatesOf(rh.rhObjectList, rh.rhLevelSx, rh.rhLevelSy, rect, *colList,
                                 rh.rhOiList, asker);
    return grid.candidates(rh.rhObjectList, rh.rhLevelSx, rh.rhLevelSy, rect, nullptr, asker);
}

// What the hit test compares each candidate with, for the object's image at (x, y) whose box
// is rect: the layer and whether masks are tested.
Mover moverOf(CObject& ho, const CRect& rect, int16_t image, float angle, float scaleX,
              float scaleY, int32_t x, int32_t y) {
    Mover m{&ho, rect, -1, false, image, angle, scaleX, scaleY, x, y};
    if (ho.hoType != objtype::ACTIVE) return m;
    if (ho.ros) m.layer = ho.ros->rsLayer;
    const CSprite* sprite = ho.roc ? ho.roc->rcSprite : nullptr;
    m.fine = sprite && (sprite->sprFlags & CSprite::SPR_BOXCOL) == 0;
    return m;
}

// Adds the candidates the hit test keeps to hits, in their order. The object is left out of
// other objects' tests meanwhile.
void addHits(const CRun& rh, Mover& m, std::span<const CObjectGrid::Candidate> found,
             std::vector<CObject*>& hits) {
    const NoCollisionScope scope(*m.ho);
    for (const CObjectGrid::Candidate& k : found) {
        CObject* c = k.object;
        if (!candidateCollides(rh, m, *c)) continue;
        // A hit's events read its no-repeat record and its movement.
        __builtin_prefetch(c->hoNoRepeat.get());
        __builtin_prefetch(c->rom.get());
        hits.push_back(c);
    }
}

}  // namespace

bool CRun::objectCollisionsIn(CObject& ho, const CRect& rect, int16_t image, float angle,
                              float scaleX, float scaleY, int32_t x, int32_t y,
                              const std::span<const int16_t>* colList,
                              std::vector<CObject*>& hits) {
    CObject* object = &ho;
    if ((object->hoFlags & CObject::HOF_NOCOLLISION) != 0) return false;
    const size_t before = hits.size();
    if (rhNObjects >= rhObjectGridMinObjects) {
        // The hit test is set up only for a query that finds candidates: most find none.
        const auto found =
            gridCandidates(*this, rhObjectGrid, rhObjectGridLoop, ho, rect, x, y, colList);
        if (found.empty()) return false;
        Mover m = moverOf(ho, rect, image, angle, scaleX, scaleY, x, y);
        addHits(*this, m, found, hits);
        return hits.size() > before;
    }
    // Its filing is not kept up while it is not used.
    rhObjectGrid.invalidate();
    Mover m = moverOf(ho, rect, image, angle, scaleX, scaleY, x, y);
    const NoCollisionScope scope(*object);
    if (colList) {
        for (size_t k = 0; k + 1 < colList->size() && (*colList)[k] >= 0; k += 2) {
            const int16_t index = (*colList)[k + 1];
            if (index < 0 || static_cast<size_t>(index) >= rhOiList.size()) continue;
            const CObjInfo* oil = rhOiList[static_cast<size_t>(index)].get();
            for (int16_t n = oil ? oil->oilObject : CObjInfo::NONE; n >= 0;) {
                CObject* c = getObject(n);
                if (!c) break;
                if (candidateCollides(*this, m, *c)) hits.push_back(c);
                n = c->hoNumNext;
            }
        }
    } else {
        for (const auto& c : rhObjectList)
            if (c && candidateCollides(*this, m, *c)) hits.push_back(c.get());
    }
    return hits.size() > before;
}

int32_t CRun::colMask_TestObject_IXY(CObject* object, int16_t image, float angle, float scaleX,
                                     float scaleY, int32_t x, int32_t y, int32_t foot,
                                     int32_t plane) {
    if (!object) return 0;
    return backdropCodeIn(*object, objectRectAt(*object, x, y), image, angle, scaleX, scaleY, x, y,
                          foot, plane);
}

int32_t CRun::backdropCodeIn(CObject& ho, const CRect& rect, int16_t image, float angle,
                             float scaleX, float scaleY, int32_t x, int32_t y, int32_t foot,
                             int32_t plane) {
    if (!rhFrame) return 0;
    CObject* object = &ho;
    const bool byRect =
        (object->hoFlags & (CObject::HOF_REALSPRITE | CObject::HOF_OWNERDRAW)) == 0 ||
        (object->ros && (object->ros->rsCreaFlags & CRSpr::SF_COLBOX) != 0);
    bool hit = false;
    if (byRect) {
        CRect r = rect;
        if (foot > 0) r.top = std::max(r.top, saturating::sub(r.bottom, foot));
        hit =
            rhFrame->bkdCol_TestRect(r.left, r.top, r.width(), r.height(), object->hoLayer, plane);
    } else {
        CSprite* sprite = object->roc ? object->roc->rcSprite : nullptr;
        hit = sprite &&
              rhFrame->bkdCol_TestSprite(sprite, image, x, y, angle, scaleX, scaleY, foot, plane);
    }
    return hit ? eventCode(objevent::BACKDROP, object->hoType) : 0;
}

namespace {

// A list more than the deepest nesting so far: rare, kept out of the pass.
[[gnu::noinline]] void addCollisionList(
    std::vector<std::unique_ptr<std::vector<CObject*>>>& lists) {
    lists.push_back(std::make_unique<std::vector<CObject*>>());
}

// The next free list, cleared. Inline in the collision pass below, which takes a list for every
// moved object.
[[gnu::always_inline]] inline std::vector<CObject*>& takeCollisionList(
    std::vector<std::unique_ptr<std::vector<CObject*>>>& lists, size_t& depth) {
    if (depth == lists.size()) addCollisionList(lists);
    std::vector<CObject*>& list = *lists[depth++];
    list.clear();
    return list;
}

}  // namespace

std::vector<CObject*>& CRun::acquireCollisionList() {
    return takeCollisionList(rhCollisionLists, rhCollisionDepth);
}

void CRun::releaseCollisionList() {
    if (rhCollisionDepth > 0) --rhCollisionDepth;
}

void CRun::handleObjectCollisions(CObject& ho, const CRect& rect) {
    // An object out of collisions finds none (objectCollisionsIn).
    if ((ho.hoFlags & CObject::HOF_NOCOLLISION) != 0) return;
    const CRCom& roc = *ho.roc;
    const std::vector<int16_t>* list = ho.hoOiList ? &ho.hoOiList->oilColList : nullptr;
    const std::span<const int16_t> pairs =
        list ? std::span<const int16_t>(*list) : std::span<const int16_t>();
    const std::span<const int16_t>* colList = pairs.empty() ? nullptr : &pairs;
    std::vector<CObject*>* hits = nullptr;
    if (rhNObjects >= rhObjectGridMinObjects) {
        // Most moved objects meet no candidate: they take no list and set up no hit test.
        const auto found = gridCandidates(*this, rhObjectGrid, rhObjectGridLoop, ho, rect, ho.hoX,
                                          ho.hoY, colList);
        if (found.empty()) return;
        hits = &takeCollisionList(rhCollisionLists, rhCollisionDepth);
        Mover m =
            moverOf(ho, rect, roc.rcImage, roc.rcAngle, roc.rcScaleX, roc.rcScaleY, ho.hoX, ho.hoY);
        addHits(*this, m, found, *hits);
    } else {
        hits = &takeCollisionList(rhCollisionLists, rhCollisionDepth);
        objectCollisionsIn(ho, rect, roc.rcImage, roc.rcAngle, roc.rcScaleX, roc.rcScaleY, ho.hoX,
                           ho.hoY, colList, *hits);
    }
    for (CObject* other : *hits) {
        if ((other->hoFlags & CObject::HOF_DESTROYED) != 0) continue;
        // The event is the lower type's, raised on its object (the moving one for
        // equal types).
        CObject* eventObject = other->hoType < ho.hoType ? other : &ho;
        CObject* paramObject = eventObject == &ho ? other : &ho;
        if (!rhEvtProg) break;
        rhEvtProg->rh1stObjectNumber = paramObject->hoNumber;
        raiseCollisionEvent(eventObject, eventCode(objevent::COLLISION, eventObject->hoType),
                            paramObject->hoOi);
    }
    releaseCollisionList();
}

// The collision pass of a moved object past its marks (CRun.h): the play area (entering,
// wrapping, leaving), the background and the other objects, each raising its event. The passes
// and tests of this file are inlined into it.
//
// The three tests read the object's box at its place: it is worked out once and passed on
// while nothing in between can have moved the object or changed its image. A wrap, a platform
// movement's background handling and any raised event (whose actions may move the object or
// change its image) make it work the box out again.
[[gnu::flatten]] bool CRun::testCollisions(CObject& ho) {
    CRCom& roc = *ho.roc;
    CRect rect = objectRectAt(ho, ho.hoX, ho.hoY);
    if (ho.hoLimitFlags & CObjInfo::LIMIT_PLAYAREA) {
        if (!handlePlayArea(ho, rect)) rect = objectRectAt(ho, ho.hoX, ho.hoY);
    }
    if (ho.hoLimitFlags & CObjInfo::LIMIT_BACKDROP) {
        // A platform movement tests the background itself.
        auto* platform = roc.rcMovementType == CRMvt::MVTYPE_PLATFORM && ho.rom
                             ? dynamic_cast<CMovePlatform*>(ho.rom->rmMovement.get())
                             : nullptr;
        if (platform) {
            platform->mpHandle_Background();
            rect = objectRectAt(ho, ho.hoX, ho.hoY);
        } else if (roc.rcMovementType != CRMvt::MVTYPE_PLATFORM) {
            const int32_t code = backdropCodeIn(ho, rect, roc.rcImage, roc.rcAngle, roc.rcScaleX,
                                                roc.rcScaleY, ho.hoX, ho.hoY, 0, 1);
            if (code != 0) {
                raiseCollisionEvent(&ho, code, rhEvtProg ? rhEvtProg->rhCurParam[0] : 0);
                rect = objectRectAt(ho, ho.hoX, ho.hoY);
            }
        }
    }
    if (ho.hoLimitFlags & CObjInfo::LIMIT_COLLISION) handleObjectCollisions(ho, rect);
    gMoveChanged = roc.rcCMoveChanged;
    return roc.rcCMoveChanged;
}

std::vector<CObject*> CRun::objectAllCol_IXY(CObject* object, int16_t image, float angle,
                                             float scaleX, float scaleY, int32_t x, int32_t y,
                                             const std::vector<int16_t>* colList) {
    std::vector<CObject*> hits;
    const std::span<const int16_t> pairs =
        colList ? std::span<const int16_t>(*colList) : std::span<const int16_t>();
    objectAllCol_IXY(object, image, angle, scaleX, scaleY, x, y, colList ? &pairs : nullptr, hits);
    return hits;
}
