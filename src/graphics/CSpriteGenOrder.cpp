// The display order of the sprite manager: insertion, exchanges and the list queries.

#include <utility>

#include "base/Log.h"
#include "graphics/CSpriteGen.h"

// Writes one link of the chain from both its ends: s's back pointer and the forward pointer that
// leads to s. s->objNext keeps its old value, so a caller that places s anew must follow with
// linkBefore or with a linkAfter for the next sprite.
void CSpriteGen::linkAfter(CSprite* s, CSprite* prev) {
    s->objPrev = prev;
    if (prev != nullptr)
        prev->objNext = s;
    else
        firstSprite = s;
}

void CSpriteGen::linkBefore(CSprite* s, CSprite* next) {
    s->objNext = next;
    if (next != nullptr)
        next->objPrev = s;
    else
        lastSprite = s;
}

// b must directly follow a. Only places change: sprZOrder stays with its sprite, so callers that
// need ascending z orders adjust them themselves.
void CSpriteGen::exchange(CSprite* a, CSprite* b) {
    // Before: p a b n. After: p b a n.
    CSprite* p = a->objPrev;
    // The outer neighbours are read first because the writes below overwrite the pointers that
    // lead to them.
    CSprite* n = b->objNext;
    if (p != nullptr)
        p->objNext = b;
    else
        firstSprite = b;
    if (n != nullptr)
        n->objPrev = a;
    else
        lastSprite = a;
    b->objPrev = p;
    b->objNext = a;
    a->objPrev = b;
    a->objNext = n;
}

// Moves a sprite towards the back from the end of the list, first past higher keys, then past
// higher z orders within its own key. With (key, z) pairs (1,1) (3,1) (3,4) (5,1) and a new (3,2),
// the first loop passes (5,1), the second passes (3,4) and stops at (3,1). An equal z order also
// stops it, so the newcomer lies in front of its equals.
void CSpriteGen::sortLastSprite(CSprite* s) {
    while (s->objPrev != nullptr && s->objPrev->sprLayer > s->sprLayer) exchange(s->objPrev, s);
    while (s->objPrev != nullptr && s->objPrev->sprLayer == s->sprLayer &&
           s->objPrev->sprZOrder > s->sprZOrder)
        exchange(s->objPrev, s);
}

void CSpriteGen::swapSprites(CSprite* sp1, CSprite* sp2) {
    if (sp1 == sp2 || sp1 == nullptr || sp2 == nullptr) return;
    // The z orders trade owners along with the places, so z orders still ascend along the list
    // within a layer. The layer keys are not exchanged.
    std::swap(sp1->sprZOrder, sp2->sprZOrder);
    // Neighbours need exchange: here n1 would be sp2 itself, and linkBefore(sp2, n1) would link
    // sp2 to itself.
    if (sp1->objNext == sp2) {
        exchange(sp1, sp2);
        return;
    }
    if (sp2->objNext == sp1) {
        exchange(sp2, sp1);
        return;
    }
    // All four neighbours are read before any relinking. With a single sprite between the two, n1
    // and p2 are that same sprite, and it receives its back link from one call and its forward
    // link from another.
    CSprite* p1 = sp1->objPrev;
    CSprite* n1 = sp1->objNext;
    CSprite* p2 = sp2->objPrev;
    CSprite* n2 = sp2->objNext;
    linkAfter(sp2, p1);
    linkBefore(sp2, n1);
    linkAfter(sp1, p2);
    linkBefore(sp1, n2);
}

// Puts the sprites from back to front into the given order without touching their z orders. The
// order must hold the run's own sprites, each once, since just their number is compared; a
// mismatch returns false before any link is written.
bool CSpriteGen::relinkRun(CSprite* back, CSprite* front, std::span<CSprite* const> order) {
    if (back == nullptr || front == nullptr) return false;
    // The run is walked no further than the order is long.
    size_t length = 1;
    const CSprite* s = back;
    // For an order of 3 sprites the walk ends at length 4 at the latest, which is enough to tell
    // that the run is too long.
    while (s != front && s->objNext != nullptr && length <= order.size()) {
        s = s->objNext;
        ++length;
    }
    if (s != front || length != order.size()) {
        LOG_ERROR("Sprite run does not match the order of %zu sprites to relink", order.size());
        return false;
    }
    // Both outer neighbours are saved here, as the loop overwrites the links of the run's ends.
    CSprite* const after = front->objNext;
    CSprite* prev = back->objPrev;
    for (CSprite* next : order) {
        linkAfter(next, prev);
        prev = next;
    }
    // The loop leaves the last sprite's forward link stale; this joins it to the rest of the list
    // or makes it lastSprite.
    linkBefore(prev, after);
    return true;
}

// Steps over one neighbour at a time so that the passed sprites keep their relative order. Moving
// the first of z orders 1, 2, 3 leaves the others with 1 and 2 and gives it 3.
void CSpriteGen::moveSpriteToFront(CSprite* s) {
    if (s == nullptr || firstSprite == nullptr) return;
    while (s->objNext != nullptr && s->objNext->sprLayer <= s->sprLayer) swapSprites(s, s->objNext);
    if ((s->sprFlags & CSprite::SPR_HIDDEN) == 0) activeSprite(s, 1, CRect());
}

void CSpriteGen::moveSpriteToBack(CSprite* s) {
    if (s == nullptr || firstSprite == nullptr) return;
    while (s->objPrev != nullptr && s->objPrev->sprLayer >= s->sprLayer) swapSprites(s, s->objPrev);
    if ((s->sprFlags & CSprite::SPR_HIDDEN) == 0) activeSprite(s, 1, CRect());
}

void CSpriteGen::moveSpriteBefore(CSprite* s, CSprite* reference) {
    if (s == nullptr || reference == nullptr || s == reference) return;
    // Z orders count within one key, so swapping them across keys would mix two sequences. With
    // equal keys, everything between the two sprites has that key too.
    if (s->sprLayer != reference->sprLayer) return;
    CSprite* p = s->objPrev;
    while (p != nullptr && p != reference) p = p->objPrev;
    if (p == nullptr) return;  // the reference is not behind the sprite
    CSprite* passed = nullptr;
    // Ends once the reference itself has been passed. The search above ensures that it is reached
    // before objPrev becomes null; swapSprites ignores a null, and the loop would then not end.
    while (passed != reference) {
        passed = s->objPrev;
        swapSprites(s, passed);
    }
    if ((s->sprFlags & CSprite::SPR_HIDDEN) == 0) activeSprite(s, 1, CRect());
}

void CSpriteGen::moveSpriteAfter(CSprite* s, CSprite* reference) {
    if (s == nullptr || reference == nullptr || s == reference) return;
    if (s->sprLayer != reference->sprLayer) return;
    CSprite* n = s->objNext;
    while (n != nullptr && n != reference) n = n->objNext;
    if (n == nullptr) return;  // the reference is not in front of the sprite
    CSprite* passed = nullptr;
    // Mirrors moveSpriteBefore towards the front and relies in the same way on the search above.
    while (passed != reference) {
        passed = s->objNext;
        swapSprites(s, passed);
    }
    if ((s->sprFlags & CSprite::SPR_HIDDEN) == 0) activeSprite(s, 1, CRect());
}

void CSpriteGen::setSpriteLayer(CSprite* s, int layer) {
    if (s == nullptr) return;
    // Background sprites take the even key and so sort behind the others of their layer: layer 3
    // gives 6 for background and 7 otherwise.
    const auto key =
        static_cast<int16_t>(layer * 2 + ((s->sprFlags & CSprite::SPR_BACKGROUND) != 0 ? 0 : 1));
    if (key != s->sprLayer) {
        const bool forward = key > s->sprLayer;
        s->sprLayer = key;
        // Either direction ends in front of the sprites that already have the new key. exchange is
        // used instead of swapSprites so that sprites of other layers keep their z orders.
        if (forward) {
            while (s->objNext != nullptr && s->objNext->sprLayer <= key) exchange(s, s->objNext);
        } else {
            while (s->objPrev != nullptr && s->objPrev->sprLayer > key) exchange(s->objPrev, s);
        }
        const CSprite* before = s->objPrev;
        // Continues the sequence of the sprite behind when it shares the key, and starts at 1 when
        // the sprite is the first with that key.
        s->sprZOrder = before != nullptr && before->sprLayer == key ? before->sprZOrder + 1 : 1;
    }
    s->sprFlags |= CSprite::SPR_CHANGED;
    queueCommit(s);
    if ((s->sprFlags & CSprite::SPR_HIDDEN) == 0) activeSprite(s, 1, CRect());
}

// Compares key and z order instead of walking the list, so both sprites must be non-null and their
// z orders current.
bool CSpriteGen::isSpriteBefore(const CSprite* s, const CSprite* other) {
    return s->sprLayer < other->sprLayer ||
           (s->sprLayer == other->sprLayer && s->sprZOrder < other->sprZOrder);
}

bool CSpriteGen::isSpriteAfter(const CSprite* s, const CSprite* other) {
    return s->sprLayer > other->sprLayer ||
           (s->sprLayer == other->sprLayer && s->sprZOrder > other->sprZOrder);
}

CSprite* CSpriteGen::getFirstSprite(int layer, int flags) const {
    if (layer == -1) return firstSprite;
    const int key = layer * 2 + ((flags & 1) != 0 ? 0 : 1);
    for (CSprite* s = firstSprite; s != nullptr; s = s->objNext) {
        if (s->sprLayer == key) return s;
        // Keys ascend along the list, so a higher key proves that there is no match: looking for
        // key 5 among 1, 3, 6 stops at 6.
        if (s->sprLayer > key) return nullptr;
    }
    return nullptr;
}

CSprite* CSpriteGen::getLastSprite(int layer, int flags) const {
    if (layer == -1) return lastSprite;
    const int key = layer * 2 + ((flags & 1) != 0 ? 0 : 1);
    for (CSprite* s = lastSprite; s != nullptr; s = s->objPrev) {
        if (s->sprLayer == key) return s;
        if (s->sprLayer < key) return nullptr;
    }
    return nullptr;
}

namespace {

// Flags bit 0 asks for background sprites (even keys), bit 1 for the immediate neighbour only.
CSprite* neighbour(CSprite* s, int flags, CSprite* CSprite::*step) {
    if (s == nullptr) return nullptr;
    const bool background = (flags & 1) != 0;
    auto isKind = [background](const CSprite* p) {
        return ((p->sprFlags & CSprite::SPR_BACKGROUND) != 0) == background;
    };
    CSprite* p = s->*step;
    // Just the immediate neighbour form demands the same layer key; the search below skips the
    // other kind and may end in another layer.
    if ((flags & 2) != 0)
        return p != nullptr && isKind(p) && p->sprLayer == s->sprLayer ? p : nullptr;
    while (p != nullptr && !isKind(p)) p = p->*step;
    return p;
}

}  // namespace

CSprite* CSpriteGen::getNextSprite(CSprite* s, int flags) {
    return neighbour(s, flags, &CSprite::objNext);
}

CSprite* CSpriteGen::getPrevSprite(CSprite* s, int flags) {
    return neighbour(s, flags, &CSprite::objPrev);
}

int CSpriteGen::getNSprites() const {
    int n = 0;
    for (const CSprite* s = firstSprite; s != nullptr; s = s->objNext) ++n;
    return n;
}
