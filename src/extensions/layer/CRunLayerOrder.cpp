// The layer extension's moves and sorts of the display order, made through the sprite manager.
#include <algorithm>
#include <vector>

#include "base/IntMath.h"
#include "extensions/CExtension.h"
#include "extensions/layer/CRunLayer.h"
#include "graphics/CSprite.h"
#include "graphics/CSpriteGen.h"
#include "run/CRun.h"

void CRunLayer::lyrSwapSpr(CSprite* a, CSprite* b) {
    CSpriteGen* g = gen();
    // Sprites of different sprLayer keys are not exchanged. This keeps the sprites of each layer
    // together in the list, which the neighbour tests and the sort below depend on.
    if (!g || !a || !b || a == b || a->sprLayer != b->sprLayer) return;
    g->swapSprites(a, b);
}

// The result is true whether or not lyrSwapSpr made the exchange, so it can't be used to detect a
// refusal.
bool CRunLayer::lyrSwapThem(CSprite* a, CSprite* b, bool doMark) {
    lyrSwapSpr(a, b);
    if (doMark) {
        mark(a);
        mark(b);
    }
    return true;
}

void CRunLayer::actBackOneRout(int32_t fv) {
    CSprite* s = lyrGetSprite(fv);
    // objPrev leads towards the back. A neighbour with another sprLayer means that the sprite is
    // already the back-most of its layer, and nothing happens.
    if (s && s->objPrev && s->objPrev->sprLayer == s->sprLayer) lyrSwapThem(s, s->objPrev, true);
}

void CRunLayer::actForwardOneRout(int32_t fv) {
    CSprite* s = lyrGetSprite(fv);
    if (s && s->objNext && s->objNext->sprLayer == s->sprLayer) lyrSwapThem(s, s->objNext, true);
}

void CRunLayer::actSwapRout(int32_t fv1, int32_t fv2) {
    CSprite* a = lyrGetSprite(fv1);
    CSprite* b = lyrGetSprite(fv2);
    if (a && b && a->sprLayer == b->sprLayer) lyrSwapThem(a, b, true);
}

// Each exchange moves the sprite one place forward, so objNext is read afresh on every turn. The
// others keep their relative order, and only the moved sprite is marked, once at the end.
void CRunLayer::actBringFrontRout(int32_t fv) {
    CSprite* s = lyrGetSprite(fv);
    if (!s) return;
    while (s->objNext && s->objNext->sprLayer == s->sprLayer) lyrSwapSpr(s, s->objNext);
    mark(s);
}

void CRunLayer::actSendBackRout(int32_t fv) {
    CSprite* s = lyrGetSprite(fv);
    if (!s) return;
    while (s->objPrev && s->objPrev->sprLayer == s->sprLayer) lyrSwapSpr(s, s->objPrev);
    mark(s);
}

void CRunLayer::actBackNRout(int32_t fv, int32_t n) {
    CSprite* s = lyrGetSprite(fv);
    // The walk stops early at the edge of the layer, so a large n sends the sprite fully to the
    // back, and n of 0 or less does nothing. Both sprites are marked at each step.
    for (int32_t i = 0; s && i < n && s->objPrev && s->objPrev->sprLayer == s->sprLayer; ++i)
        lyrSwapThem(s, s->objPrev, true);
}

void CRunLayer::actForwardNRout(int32_t fv, int32_t n) {
    CSprite* s = lyrGetSprite(fv);
    for (int32_t i = 0; s && i < n && s->objNext && s->objNext->sprLayer == s->sprLayer; ++i)
        lyrSwapThem(s, s->objNext, true);
}

// A walks towards B, one exchange at a time; at most as many steps as the list has sprites.
namespace {
// Strict test: a sprite does not lie after itself. It walks the list from the given sprite to its
// end, so the cost grows with the number of sprites.
bool liesAfter(const CSprite* from, const CSprite* target) {
    for (const CSprite* s = from->objNext; s; s = s->objNext)
        if (s == target) return true;
    return false;
}
}  // namespace

void CRunLayer::stepTo(CSprite* a, CSprite* target, bool towardsFront) {
    // The caller must make sure that the target lies on the chosen side and has the same layer
    // key. Otherwise lyrSwapSpr would refuse at the edge of the layer and leave the sprite in
    // place, and only this bound would end the loop.
    for (int32_t steps = gen()->getNSprites(); steps > 0; --steps) {
        CSprite* other = towardsFront ? a->objNext : a->objPrev;
        if (!other) break;
        lyrSwapSpr(a, other);
        // The neighbour is remembered before the exchange, so the walk ends once the target has
        // been passed: A moved towards D in A B C D gives B C D A.
        if (other == target) break;
    }
    mark(a);
}

void CRunLayer::actMoveAboveRout(int32_t fv1, int32_t fv2) {
    CSprite* a = lyrGetSprite(fv1);
    CSprite* b = lyrGetSprite(fv2);
    // Moves only when b is in front of a, and leaves a directly in front of b. If a is already
    // above b, even with others between them, the order stays as it is.
    if (a && b && a != b && a->sprLayer == b->sprLayer && liesAfter(a, b)) stepTo(a, b, true);
}

void CRunLayer::actMoveBelowRout(int32_t fv1, int32_t fv2) {
    CSprite* a = lyrGetSprite(fv1);
    CSprite* b = lyrGetSprite(fv2);
    if (a && b && a != b && a->sprLayer == b->sprLayer && liesAfter(b, a)) stepTo(a, b, false);
}

// Position n counts from 1 at the back and includes only sprites with the same key. In A B C D,
// moving D to 2 gives A D B C. An n beyond the last sprite finds no target and changes nothing.
void CRunLayer::actMoveToNRout(int32_t fv, int32_t n) {
    CSprite* a = lyrGetSprite(fv);
    if (!a || n < 1) return;
    CSprite* target = nullptr;
    int32_t position = 0;
    for (CSprite* s = gen()->firstSprite; s; s = s->objNext)
        if (s->sprLayer == a->sprLayer && ++position == n) {
            target = s;
            break;
        }
    if (target && target != a) stepTo(a, target, liesAfter(a, target));
}

// Exchanges the two ends and works inwards: A B C D becomes D B C A, then D C B A.
void CRunLayer::actReverse() {
    CSprite* b = backMost();
    CSprite* f = frontMost();
    for (int32_t steps = gen() ? gen()->getNSprites() : 0; b && f && b != f && steps > 0; --steps) {
        // The inner neighbours are saved before the exchange, because it changes the links of both
        // sprites.
        CSprite* afterB = b->objNext;
        CSprite* beforeF = f->objPrev;
        const bool neighbours = afterB == f;
        lyrSwapThem(b, f, true);
        // Ends when the pair was adjacent (even count) or a single sprite is left between them
        // (odd count). Going on would exchange pairs back again.
        if (neighbours || afterB == beforeF || !afterB || !beforeF) break;
        b = afterB;
        f = beforeF;
    }
}

// The layer key is compared first, then the value chosen by r1's cmpFlag. For the even kinds the
// smaller value counts as greater. Equal values give false both ways, as the sort requires, and an
// unknown kind leaves the order unchanged.
bool CRunLayer::isGreater(const CSortData& r1, const CSortData& r2) {
    const int16_t k1 = r1.indexSprite->sprLayer, k2 = r2.indexSprite->sprLayer;
    if (k1 != k2) return k1 > k2;
    switch (r1.cmpFlag) {
        case 0:
            return r1.sprX < r2.sprX;
        case 1:
            return r1.sprX > r2.sprX;
        case 2:
            return r1.sprY < r2.sprY;
        case 3:
            return r1.sprY > r2.sprY;
        case 4:
            return r1.sprAlt < r2.sprAlt;
        case 5:
            return r1.sprAlt > r2.sprAlt;
        default:
            return false;
    }
}

void CRunLayer::lyrSortBy(int kind, int32_t defaultValue, int32_t altIndex) {
    CSpriteGen* g = gen();
    CSprite* b = backMost();
    CSprite* f = frontMost();
    if (!g || !b || !f || b == f) return;
    std::vector<CSortData> records;
    // Collects the run from the back-most to the front-most sprite, both included. The list is not
    // relinked during the walk, so objNext stays valid.
    for (CSprite* s = b;; s = s->objNext) {
        CSortData r;
        r.indexSprite = s;
        r.cmpFlag = kind;
        // A deleted sprite supplies its own coordinates and the default value, without its owner
        // being consulted. A sprite with no owner keeps the zeros of CSortData.
        if (s->sprFlags & CSprite::SPR_DELETED) {
            r.sprX = s->sprX;
            r.sprY = s->sprY;
            r.sprAlt = defaultValue;
        } else if (const CObject* owner = s->sprExtraInfo) {
            r.sprX = owner->getX();
            r.sprY = owner->getY();
            r.sprAlt = defaultValue;
            if (owner->rov && altIndex >= 0 &&
                static_cast<size_t>(altIndex) < owner->rov->rvValues.size())
                // A value that is not a number, or beyond 32 bits, converts by doubleToInt.
                r.sprAlt = intmath::doubleToInt(owner->rov->getValue(altIndex).getDouble());
        }
        if (!(s->sprFlags & (CSprite::SPR_HIDDEN | CSprite::SPR_HIDE_PENDING)))
            g->activeSprite(s, 1, CRect{});
        records.push_back(r);
        if (s == f || !s->objNext) break;
    }
    // Stable: records that compare equal keep their order, as passes of exchanges would.
    std::stable_sort(records.begin(), records.end(),
                     [](const CSortData& x, const CSortData& y) { return isGreater(y, x); });
    std::vector<CSprite*> sorted;
    sorted.reserve(records.size());
    for (const CSortData& r : records) sorted.push_back(r.indexSprite);
    // The list is changed only here, in one step. b and f are the ends of the run before the sort,
    // and sorted gives its new order from back to front: for kind 0, x values 10, 30, 20 end as
    // 30, 20, 10.
    g->relinkRun(b, f, sorted);
}
