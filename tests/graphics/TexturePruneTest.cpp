/*
 * Exercises how the renderer frees GPU textures that have gone unused and uploads them again on
 * demand. Drawing a texture uploads it and, if it qualifies, enters it in the prunable set;
 * collectPruneCandidates then lists those not drawn since the previous collection, and
 * pruneTexture frees from that list. A fresh texture therefore needs two collections before it can
 * be pruned. The tests follow this through the counters kept by the texture and the renderer's
 * textureMemory.
 */
#include <memory>

#include "RenderFixture.h"

namespace {

constexpr uint32_t kRed = 0xFF0000FF;

// A bank-like texture: it has a handle and may be pruned.
std::unique_ptr<PixelTexture> bankTexture(int16_t handle) {
    auto texture = std::make_unique<PixelTexture>(2, 2, PixelTexture::solid(2, 2, kRed));
    texture->handle = handle;
    texture->isPrunable = true;
    return texture;
}

using TexturePrune = RenderFixture;

TEST_F(TexturePrune, UnusedTextureIsPrunedAtTheSecondCollectionAndUploadedAgain) {
    auto texture = bankTexture(1);
    renderer->renderImage(texture.get(), 0, 0, 4, 4, kInkCopy, -1);
    EXPECT_TRUE(renderer->isPrunable(texture.get()));
    // Memory counts the texture's own size, 2 x 2 pixels of 4 bytes, not the 4 x 4 area drawn.
    EXPECT_EQ(renderer->textureMemory, 16);

    EXPECT_EQ(renderer->collectPruneCandidates(), 0u);  // drawn during this period
    EXPECT_EQ(renderer->collectPruneCandidates(), 1u);  // not drawn since
    renderer->pruneTexture();
    EXPECT_FALSE(texture->hasTexture());
    EXPECT_EQ(texture->cleanCount, 1);
    EXPECT_FALSE(renderer->isPrunable(texture.get()));
    EXPECT_EQ(renderer->textureMemory, 0);

    // Drawing is enough to bring a pruned texture back; the pixel check shows that its content
    // returned as well.
    renderer->renderImage(texture.get(), 0, 0, 4, 4, kInkCopy, -1);
    EXPECT_EQ(texture->uploadCount, 2);
    expectPixel(1, 1, {255, 0, 0, 255});
}

TEST_F(TexturePrune, CandidateDrawnBeforeItsTurnIsKept) {
    auto texture = bankTexture(1);
    renderer->renderImage(texture.get(), 0, 0, 4, 4, kInkCopy, -1);
    renderer->collectPruneCandidates();
    ASSERT_EQ(renderer->collectPruneCandidates(), 1u);
    // This draw comes after the texture was listed, so pruning must drop the entry but keep the
    // texture.
    renderer->renderImage(texture.get(), 0, 0, 4, 4, kInkCopy, -1);
    renderer->pruneTexture();
    EXPECT_TRUE(texture->hasTexture());
    EXPECT_TRUE(renderer->pruneCandidates().empty());
}

TEST_F(TexturePrune, OnlyPrunableTexturesWithAHandleEnterTheSet) {
    // Each texture fails one condition: this one is flagged prunable but has handle -1, the next
    // has a handle but no flag.
    auto noHandle = bankTexture(-1);
    auto notPrunable = bankTexture(2);
    notPrunable->isPrunable = false;
    renderer->renderImage(noHandle.get(), 0, 0, 4, 4, kInkCopy, -1);
    renderer->renderImage(notPrunable.get(), 0, 0, 4, 4, kInkCopy, -1);
    EXPECT_FALSE(renderer->isPrunable(noHandle.get()));
    EXPECT_FALSE(renderer->isPrunable(notPrunable.get()));
}

// A texture that leaves while it waits on the candidate list is never touched again.
TEST_F(TexturePrune, TextureGoneWhileWaitingIsNeverTouched) {
    struct Case {
        const char* name;
        bool removeFirst;
    };
    // Both passes share one renderer, so the first must leave the candidate list empty for the
    // second to count exactly 2.
    for (const Case c : {Case{"destroyed", false}, Case{"removed then destroyed", true}}) {
        SCOPED_TRACE(c.name);
        auto leaving = bankTexture(1);
        auto staying = bankTexture(2);
        renderer->renderImage(leaving.get(), 0, 0, 4, 4, kInkCopy, -1);
        renderer->renderImage(staying.get(), 0, 0, 4, 4, kInkCopy, -1);
        renderer->collectPruneCandidates();
        ASSERT_EQ(renderer->collectPruneCandidates(), 2u);
        if (c.removeFirst) renderer->removeTexture(leaving.get(), true);
        // In the first case destruction alone has to take the texture off the list; an entry left
        // behind would point to freed memory.
        leaving.reset();
        EXPECT_EQ(renderer->pruneCandidates().size(), 1u);
        renderer->pruneTexture();
        // One candidate is left for two calls, so pruning must also cope with an empty list.
        renderer->pruneTexture();
        EXPECT_FALSE(staying->hasTexture());
        EXPECT_TRUE(renderer->pruneCandidates().empty());
    }
}

TEST_F(TexturePrune, RemoveTextureDeletesAndCleans) {
    auto texture = bankTexture(1);
    renderer->renderImage(texture.get(), 0, 0, 4, 4, kInkCopy, -1);
    // The second argument decides whether the texture is also cleaned: false leaves cleanCount at
    // 0, true raises it to 1.
    renderer->removeTexture(texture.get(), false);
    EXPECT_FALSE(texture->hasTexture());
    EXPECT_EQ(texture->cleanCount, 0);
    EXPECT_FALSE(renderer->isPrunable(texture.get()));
    // Drawing uploads the texture again, so the second removal has something to delete.
    renderer->renderImage(texture.get(), 0, 0, 4, 4, kInkCopy, -1);
    renderer->removeTexture(texture.get(), true);
    EXPECT_EQ(texture->cleanCount, 1);
}

TEST_F(TexturePrune, CleanMemoryDeletesEveryPrunableTexture) {
    auto first = bankTexture(1);
    auto second = bankTexture(2);
    renderer->renderImage(first.get(), 0, 0, 4, 4, kInkCopy, -1);
    renderer->renderImage(second.get(), 0, 0, 4, 4, kInkCopy, -1);
    renderer->collectPruneCandidates();
    // After two collections both textures are waiting as candidates, so cleanMemory has to empty
    // that list as well as free the textures.
    renderer->collectPruneCandidates();
    renderer->cleanMemory();
    EXPECT_FALSE(first->hasTexture());
    EXPECT_FALSE(second->hasTexture());
    EXPECT_EQ(first->usageCount, 0);
    EXPECT_EQ(renderer->textureMemory, 0);
    EXPECT_TRUE(renderer->pruneCandidates().empty());
    renderer->pruneTexture();  // nothing left to prune
    // Still one deletion: the prune after cleanMemory must not delete the texture a second time.
    EXPECT_EQ(first->deleteCount, 1);
}

TEST_F(TexturePrune, FilterAndWrapWaitForTheUpload) {
    auto texture = bankTexture(1);
    texture->setResampling(true);
    // One mode sets both axes. With no draw yet, the settings are just stored on the texture and
    // cause no upload.
    texture->updateTextureMode(CTexture::kWrapRepeat);
    EXPECT_TRUE(texture->resample);
    EXPECT_EQ(texture->wrapS, CTexture::kWrapRepeat);
    EXPECT_EQ(texture->wrapT, CTexture::kWrapRepeat);
    EXPECT_FALSE(texture->hasTexture());
}

}  // namespace
