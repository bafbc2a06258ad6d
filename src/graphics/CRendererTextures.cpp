// The renderer's texture bookkeeping: the prunable set and the prune candidates. The
// candidates are always a subset of the prunable set, and a texture leaves both when it is
// removed or destroyed, so no list ever holds a texture that is gone.
#include <algorithm>

#include "graphics/CRenderer.h"
#include "graphics/CTexture.h"

void CRenderer::dropTexture(CTexture* texture, bool cleanAlso) {
    flushBatch();
    textureMemory -= texture->deleteTexture();
    if (cleanAlso) texture->cleanMemory();
    forgetTexture(texture);
}

void CRenderer::removeTexture(CTexture* texture, bool cleanAlso) {
    if (texture != nullptr) dropTexture(texture, cleanAlso);
}

void CRenderer::forgetTexture(CTexture* texture) {
    prunable.erase(texture);
    candidates.erase(std::remove(candidates.begin(), candidates.end(), texture), candidates.end());
}

void CRenderer::cleanMemory() {
    flushBatch();
    // The set is emptied first: a texture's deletion may call back into removeTexture.
    std::vector<CTexture*> textures(prunable.begin(), prunable.end());
    prunable.clear();
    candidates.clear();
    for (CTexture* texture : textures) {
        textureMemory -= texture->deleteTexture();
        texture->usageCount = 0;
    }
}

size_t CRenderer::collectPruneCandidates() {
    candidates.clear();
    for (CTexture* texture : prunable) {
        if (texture->usageCount == 0) candidates.push_back(texture);
    }
    for (CTexture* texture : prunable) texture->usageCount = 0;
    return candidates.size();
}

void CRenderer::pruneTexture() {
    if (candidates.empty()) return;
    CTexture* texture = candidates.back();
    candidates.pop_back();
    if (texture->usageCount == 0) dropTexture(texture, true);
}
