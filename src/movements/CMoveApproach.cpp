// The searches that move an object out of what it ran into, and the position tests they share.

#include <array>

#include "events/CEventProgram.h"
#include "events/EventRecords.h"
#include "movements/CMove.h"
#include "run/CRun.h"

namespace {

// A displacement in pixels from the object's current position.
struct Offset {
    int8_t dx, dy;
};
// Offsets tried in order, one row per group of four directions (row 0: directions 0 to 3).
constexpr std::array<std::array<Offset, 8>, 8> approachTable{{
    {{{0, -2}, {0, 2}, {0, -4}, {0, 4}, {0, -8}, {0, 8}, {-4, 0}, {-8, 0}}},
    {{{-2, -2}, {2, 2}, {-4, -4}, {4, 4}, {-8, -8}, {8, 8}, {-4, 4}, {-8, 8}}},
    {{{-2, 0}, {2, 0}, {-4, 0}, {4, 0}, {-8, 0}, {8, 0}, {0, 4}, {0, 8}}},
    {{{-2, 2}, {2, -2}, {-4, 4}, {4, -4}, {-8, 8}, {8, -8}, {4, 4}, {8, 8}}},
    {{{0, 2}, {0, -2}, {0, 4}, {0, -4}, {0, 8}, {0, -8}, {4, 0}, {8, 0}}},
    {{{2, 2}, {-2, -2}, {4, 4}, {-4, -4}, {8, 8}, {-8, -8}, {4, -4}, {8, -8}}},
    {{{2, 0}, {-2, 0}, {4, 0}, {-4, 0}, {8, 0}, {-8, 0}, {0, -4}, {0, -8}}},
    {{{2, -2}, {-2, 2}, {4, -4}, {-4, 4}, {8, -8}, {-8, 8}, {-4, -4}, {-8, -8}}},
}};

// The four side bits, in the same positions as the bits quadran_Out returns, so the two can be
// masked together.
constexpr int16_t LIMIT_SIDES = 0x0F;
constexpr int16_t LIMIT_BACKDROPS = 0x10;
// The halves shrink the interval at every turn; this bounds the search whatever the tests say.
constexpr int MAX_HALVINGS = 64;

// The number of the event being handled.
int16_t currentEvent(const CRun& rh) {
    // The number sits in the upper 16 bits of rhCurCode; without an event program the result is 0.
    return rh.rhEvtProg ? static_cast<int16_t>(rh.rhEvtProg->rhCurCode >> 16) : 0;
}

// The division truncates towards zero, so the middle of two neighbours is one of them: 90 and 91
// give 90. halvingSearch relies on this to notice that it can get no closer.
CPoint half(CPoint p, CPoint q) {
    return {(p.x + q.x) / 2, (p.y + q.y) / 2};
}

// Whether an object info's number is in its limit list (numbers ended by a negative one).
bool inLimitList(const std::vector<int16_t>& buffer, int32_t from, int16_t oi) {
    // A negative start means there is no list. The scan also stops at the buffer's end, so a
    // missing terminator does not run past it.
    if (from < 0) return false;
    for (size_t i = static_cast<size_t>(from); i < buffer.size() && buffer[i] >= 0; ++i)
        if (buffer[i] == oi) return true;
    return false;
}

}  // namespace

// Both ways pass a false flag, so when the search fails the object goes back to its old position
// instead of staying put.
void CMove::mv_Approach(bool precise) {
    if (precise)
        mb_Approach(false);
    else
        approach(false, false);
}

void CMove::mb_Approach(bool flag) {
    approach(true, flag);
}

// The event being handled decides the search: a collision uses the halving search (if asked for)
// and the table, leaving the play area uses the edges. For other events the object is left as it
// is and no rectangle change is reported.
void CMove::approach(bool halving, bool flag) {
    CObject& ho = *hoPtr;
    switch (currentEvent(*ho.hoAdRunHeader)) {
        case objevent::BACKDROP:
        case objevent::COLLISION:
            // The halving search between here and the position at the start of the step,
            // then the table; with the flag an object with nowhere to go stays.
            if (halving && ho.roc) {
                // The search runs from the blocked position back to the old one and keeps the free
                // point nearest the blocked one. With x 100, old x 80 and everything beyond 90
                // blocked, it tries 90, 95, 92, 91 and 90 again, then settles on 90.
                const CApproach r =
                    mbApproachSprite(ho.hoX, ho.hoY, ho.roc->rcOldX, ho.roc->rcOldY, flag);
                if (r.isFound) {
                    ho.hoX = r.point.x;
                    ho.hoY = r.point.y;
                    break;
                }
            }
            // A failed halving search has not moved the object, so the table still starts from the
            // position where it collided.
            if (!approachByTable(flag) && !flag) restoreOldPosition();
            break;
        case objevent::LEFT_PLAY_AREA:
            approachPlayArea();
            break;
        default:
            return;
    }
    ho.hoAdRunHeader->objectRectChanged(ho.hoNumber);
}

bool CMove::approachByTable(bool flag) {
    CObject& ho = *hoPtr;
    // Eight rows cover 32 directions: direction 13 gives row 3, whose first try is (-2, 2). An
    // object without a common part uses row 0.
    const int32_t dir = ho.roc ? ho.roc->rcDir & 31 : 0;
    for (const Offset& o : approachTable[static_cast<size_t>(dir / 4)]) {
        // Each offset applies to the unmoved position, not to the previous try, since hoX and hoY
        // are written only on success.
        const int32_t x = saturating::add(ho.hoX, o.dx), y = saturating::add(ho.hoY, o.dy);
        if (tst_Position(x, y, flag)) {
            ho.hoX = x;
            ho.hoY = y;
            return true;
        }
    }
    return false;
}

void CMove::restoreOldPosition() {
    CObject& ho = *hoPtr;
    if (!ho.roc) return;
    ho.hoX = ho.roc->rcOldX;
    ho.hoY = ho.roc->rcOldY;
    // Image and angle go back with the position because the position tests use them: the old place
    // was taken up with the old shape. A negative old image means there is none to restore.
    if (ho.roc->rcOldImage >= 0) ho.roc->rcImage = ho.roc->rcOldImage;
    ho.roc->rcAngle = ho.roc->rcOldAngle;
}

void CMove::approachPlayArea() {
    CObject& ho = *hoPtr;
    CRun& rh = *ho.hoAdRunHeader;
    const CRect box = ho.imageRect();
    const int32_t sides = rh.quadran_Out(box.left, box.top, box.right, box.bottom);
    // Each axis is corrected on its own, so an object out at a corner is brought back on both. If
    // it sticks out on both sides of one axis, the right or bottom edge wins.
    if (sides & CRun::SIDE_RIGHT)
        ho.hoX = farEdgePosition(rh.rhLevelSx, ho.hoImgWidth, ho.hoImgXSpot);
    else if (sides & CRun::SIDE_LEFT)
        ho.hoX = ho.hoImgXSpot;
    if (sides & CRun::SIDE_BOTTOM)
        ho.hoY = farEdgePosition(rh.rhLevelSy, ho.hoImgHeight, ho.hoImgYSpot);
    else if (sides & CRun::SIDE_TOP)
        ho.hoY = ho.hoImgYSpot;
}

// True when the object could stand at x, y with its present image, angle and scale; the object
// itself is not moved. It checks the play area's sides, then the backdrops, then other objects,
// and only against what its object info limits it to. Without an object info every position is
// free.
bool CMove::tst_SpritePosition(int32_t x, int32_t y, int16_t foot, int16_t plane, bool flag) {
    CObject& ho = *hoPtr;
    CRun& rh = *ho.hoAdRunHeader;
    const CObjInfo* oil = ho.hoOiList;
    if (!oil) return true;
    const int16_t limits = oil->oilLimitFlags;
    if (limits & LIMIT_SIDES) {
        const CRect box = ho.imageRectAt(x, y);
        // Only the sides named in the limits count: an object limited on the left alone may still
        // leave on the right.
        if (rh.quadran_Out(box.left, box.top, box.right, box.bottom) & limits) return false;
    }
    const int16_t image = ho.roc ? ho.roc->rcImage : -1;
    const float angle = ho.roc ? ho.roc->rcAngle : 0.0f;
    const float scaleX = ho.roc ? ho.roc->rcScaleX : 1.0f;
    const float scaleY = ho.roc ? ho.roc->rcScaleY : 1.0f;
    if ((limits & LIMIT_BACKDROPS) &&
        rh.colMask_TestObject_IXY(&ho, image, angle, scaleX, scaleY, x, y, foot, plane) != 0)
        return false;
    // Without a limit list no object can block, so the collision query is skipped.
    if (oil->oilLimitList == -1 || !rh.rhEvtProg) return true;
    const std::vector<CObject*> hits =
        rh.objectAllCol_IXY(&ho, image, angle, scaleX, scaleY, x, y, &oil->oilColList);
    for (const CObject* other : hits) {
        // With the flag set, objects sharing this one's hoOi do not block it.
        if (flag && other->hoOi == ho.hoOi) continue;
        if (inLimitList(rh.rhEvtProg->limitBuffer, oil->oilLimitList, other->hoOi)) return false;
    }
    return true;
}

bool CMove::tst_Position(int32_t x, int32_t y, bool flag) {
    return tst_SpritePosition(x, y, 0, 1, flag);
}

// Searches the line from a (blocked side) to b (side to back off to) for the free point closest to
// a. A free middle becomes the new b, a blocked one the new a. This assumes a single border
// between blocked and free; with several, it finds one of them.
template <typename Test>
CApproach CMove::halvingSearch(CPoint a, CPoint b, Test test) {
    CPoint m = half(a, b);
    for (int i = 0; i < MAX_HALVINGS; ++i) {
        if (test(m)) {
            const CPoint n = half(m, a);
            b = m;
            if (n != m) {
                m = n;
                continue;
            }
            // Truncation can stop the middle one short of a, which may still be the untested
            // start: from 100 to 80 with all free, the tries end at 99 and only this test reaches
            // 100.
            if (m == a || test(a)) return {true, a};
            return {true, m};
        }
        const CPoint n = half(m, b);
        a = m;
        if (n != m) {
            m = n;
            continue;
        }
        // The same for the other end: going from 80 to 100 with all blocked, the middle sticks at
        // 99 and b is still untested. If the middle is already b, it has just failed.
        if (b == m) return {false, m};
        if (test(b)) return {true, b};
        return {false, m};
    }
    return {false, m};
}

CApproach CMove::mbApproachSprite(int32_t destX, int32_t destY, int32_t maxX, int32_t maxY,
                                  bool flag) {
    return halvingSearch({destX, destY}, {maxX, maxY},
                         [&](CPoint p) { return tst_Position(p.x, p.y, flag); });
}

// The caller picks the foot and plane of the backdrop test here, and objects with the same hoOi do
// block.
CApproach CMove::mpApproachSprite(int32_t destX, int32_t destY, int32_t maxX, int32_t maxY,
                                  int16_t foot, int16_t plane) {
    return halvingSearch({destX, destY}, {maxX, maxY}, [&](CPoint p) {
        return tst_SpritePosition(p.x, p.y, foot, plane, false);
    });
}
