// Stand-ins for the collision handling after a movement slice and for the object and
// background tests, until the collision tests are part of the player: the handling clears
// the flags it clears and raises nothing; the tests find nothing.

#include "run/CRun.h"

bool CRun::newHandle_Collisions(CObject* ho) {
    gMoveChanged = false;
    if (!ho) return false;
    if (ho->roc) ho->roc->rcCMoveChanged = false;
    if (ho->rom) {
        ho->rom->rmMoveFlag = false;
        ho->rom->rmEventFlags = 0;
    }
    return false;
}

std::vector<CObject*> CRun::objectAllCol_IXY(CObject*, int16_t, float, float, float, int32_t,
                                             int32_t, const std::vector<int16_t>*) {
    return {};
}

int32_t CRun::colMask_TestObject_IXY(CObject*, int16_t, float, float, float, int32_t, int32_t,
                                     int32_t, int32_t) {
    return 0;
}

int32_t CRun::quadran_Out(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    int32_t sides = 0;
    // A rectangle wider (taller) than the play area is past neither side of that axis.
    if (x1 < 0 && x2 <= rhLevelSx) sides |= 1;
    if (x2 > rhLevelSx && x1 >= 0) sides |= 2;
    if (y1 < 0 && y2 <= rhLevelSy) sides |= 4;
    if (y2 > rhLevelSy && y1 >= 0) sides |= 8;
    return sides;
}
