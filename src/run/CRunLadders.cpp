// The ladder rectangles of each layer, added by the level redraw and read by the platform
// movement. A layer index outside the running frame changes nothing and finds no ladder.

#include <algorithm>

#include "app/CRunFrame.h"
#include "run/CRun.h"

namespace {
CRect normalised(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return CRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

// The first ladder with left <= x < right and top <= y < bottom.
const CRect* ladderAt(const CLayer& layer, int32_t x, int32_t y) {
    for (const CRect& r : layer.pLadders)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return &r;
    return nullptr;
}
}  // namespace

void CRun::y_Ladder_Reset(int32_t layer) {
    if (CLayer* l = getLayer(layer)) {
        l->pLadders.clear();
        l->pLadders.shrink_to_fit();
    }
}

void CRun::y_Ladder_Add(int32_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (CLayer* l = getLayer(layer)) l->pLadders.push_back(normalised(x1, y1, x2, y2));
}

void CRun::y_Ladder_Sub(int32_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    CLayer* l = getLayer(layer);
    if (!l) return;
    const CRect area = normalised(x1, y1, x2, y2);
    auto& list = l->pLadders;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const CRect& r) { return CRect::intersects(r, area); }),
               list.end());
}

CRect CRun::y_GetLadderAt(int32_t layer, int32_t x, int32_t y) const {
    if (layer != -1) {
        const CLayer* l = getLayer(layer);
        const CRect* found = l ? ladderAt(*l, x, y) : nullptr;
        return found ? *found : CRect();
    }
    if (!rhFrame) return CRect();
    for (const auto& l : rhFrame->layers)
        if (const CRect* found = ladderAt(*l, x, y)) return *found;
    return CRect();
}

CRect CRun::y_GetLadderAt_Absolute(int32_t layer, int32_t x, int32_t y) const {
    return y_GetLadderAt(layer, x, y);
}
