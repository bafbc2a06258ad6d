/*
 * Follows images from their pixels to GL textures and back, through the renderer or by calling the
 * upload directly. The first draw of an image uploads it, and an image read from a file then gives
 * up its pixels, since they can be decoded again. Upload and delete return the byte size of the
 * texture, or 0 when there was nothing to do, and the renderer's texture memory count rises and
 * falls with textures. The fixture supplies the renderer and its context.
 */
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <memory>

#include "ImageFixture.h"
#include "RenderFixture.h"
#include "app/CRunApp.h"
#include "graphics/CBitmap.h"
#include "graphics/CImageBank.h"

namespace {

constexpr Rgba kBackground{200, 100, 50, 255};

using ImageUpload = RenderFixture;

// A width × height record of one format whose every pixel is the same raw value.
std::unique_ptr<RecordImage> solidRecord(int16_t format, int16_t w, int16_t h,
                                         std::vector<uint8_t> pixel) {
    // Rows are laid out with their padding: three 2-byte pixels take 6 bytes in a row of 8, and
    // the two spare bytes stay zero.
    const int stride = bankwriters::rowStride(format, w);
    std::vector<uint8_t> rows(static_cast<size_t>(stride * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::copy(pixel.begin(), pixel.end(),
                      rows.begin() + y * stride + x * static_cast<int>(pixel.size()));
    return std::make_unique<RecordImage>(bankwriters::zlibImage(1, format, w, h, rows));
}

TEST_F(ImageUpload, EveryFormatDrawsItsColour) {
    struct Case {
        int16_t format;
        std::vector<uint8_t> pixel;
        Rgba expected;
    };
    const Case cases[] = {
        {0, {0, 255, 0, 255}, {0, 255, 0, 255}}, {1, {0x0F, 0xF0}, {255, 0, 0, 255}},  // 0xF00F
        {2, {0x3F, 0x00}, {0, 0, 255, 255}},                                           // 0x003F
        {3, {0, 0, 255}, {0, 0, 255, 255}},      {4, {0xE0, 0x07}, {0, 255, 0, 255}},  // 0x07E0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        auto r = solidRecord(c.format, 3, 3, c.pixel);  // odd width: padded rows
        ASSERT_TRUE(r->preload());
        // The image covers columns and rows 10 to 21, so the first point checked lies inside it
        // and the second well outside.
        renderer->renderImage(&r->image, 10, 10, 12, 12, kInkCopy, 0);
        expectPixel(15, 15, c.expected);
        expectPixel(30, 30, kBackground);
    }
}

TEST_F(ImageUpload, FileImagesFreeTheirPixelsAfterUpload) {
    auto r = solidRecord(3, 5, 2, {1, 2, 3});
    ASSERT_TRUE(r->load());
    // The size counts pixels without row padding: 30 bytes, though the decoded rows take 32.
    EXPECT_EQ(r->image.uploadTexture(), 5u * 2 * 3);
    EXPECT_TRUE(r->image.hasTexture());
    EXPECT_FALSE(r->image.hasPixels());
    // The texture exists already, so a second upload does nothing and reports 0.
    EXPECT_EQ(r->image.uploadTexture(), 0u);
    EXPECT_EQ(r->image.getPixel(4, 1) & 0xFFFFFF, 0x030201);  // decoded again on demand
    EXPECT_EQ(r->image.deleteTexture(), 30);
    EXPECT_FALSE(r->image.hasTexture());
}

TEST_F(ImageUpload, RunTimeImagesKeepTheirPixels) {
    CImage image(4, 4);
    EXPECT_EQ(image.uploadTexture(), 64u);
    // There is no record to decode these pixels from again, so freeing them after the upload would
    // lose the picture.
    EXPECT_TRUE(image.hasPixels());
}

TEST_F(ImageUpload, DeleteWithoutTextureClearsSwappedCoordinates) {
    CImage image(2, 2);
    image.coordsAreSwapped = true;
    EXPECT_EQ(image.deleteTexture(), 0);
    EXPECT_FALSE(image.coordsAreSwapped);
}

TEST_F(ImageUpload, TilingSwitchesWrapOnTheTexture) {
    CImage image(4, 4);
    (void)image.uploadTexture();
    image.expectTilableImage();
    EXPECT_EQ(image.wrapS, CTexture::kWrapRepeat);
    EXPECT_EQ(image.wrapT, CTexture::kWrapRepeat);
    GLint wrap = 0;
    // Wrapping belongs to the texture object, so GL is asked directly whether the switch reached
    // the texture uploaded before it. This bind bypasses the renderer, hence the reset of its
    // state at the end.
    glBindTexture(GL_TEXTURE_2D, image.textureId);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_REPEAT);
    renderer->resetState();
}

TEST_F(ImageUpload, ReplacedColourReachesAnUploadedTexture) {
    auto r = solidRecord(0, 4, 4, {255, 0, 255, 255});
    ASSERT_TRUE(r->preload());
    renderer->renderImage(&r->image, 0, 0, 8, 8, kInkCopy, 0);
    expectPixel(4, 4, {255, 0, 255, 255});
    r->image.replacedColors.push_back({255, 0, 255, 0, 0, 255, false});
    // The draw above left the image with a texture and no pixels, so the new colour shows only if
    // the pixels are decoded again and the old texture is replaced.
    r->image.replaceColors();
    renderer->renderImage(&r->image, 0, 0, 8, 8, kInkCopy, 0);
    expectPixel(4, 4, {0, 0, 255, 255});
}

TEST_F(ImageUpload, UndecodableImageUploadsWithoutPixels) {
    auto r = solidRecord(0, 4, 4, {1, 1, 1, 255});
    ASSERT_TRUE(r->preload());
    r->image.chunkSize = 3;  // data that does not inflate
    renderer->renderImage(&r->image, 0, 0, 8, 8, kInkCopy, 0);
    // A failed decoding still leaves a texture behind, so the draw goes through without pixels.
    EXPECT_TRUE(r->image.hasTexture());
}

TEST_F(ImageUpload, BankDropsTexturesOfImagesNoLongerUsed) {
    // Drawn, then dropped by the next frame's load: the renderer's byte count goes back.
    std::vector<uint8_t> rows(4 * 4 * 4, 255);
    auto bytes = bankwriters::chunk(
        CImageBank::CHUNK_IMAGES,
        bankwriters::imageBankData(2, {bankwriters::zlibImage(1, 0, 4, 4, rows)}));
    CFile file = CFile::initWithNSData(bytes);
    // The bank reads from the start of the chunk's data, so the 8 bytes in front of it are skipped
    // first.
    file.seek(8);
    CRunApp app;
    app.file = &file;
    CImageBank bank(&app);
    ASSERT_TRUE(bank.preLoad());
    bank.resetToLoad();
    // Only handles enumerated between the reset and the load count as used.
    bank.enumerate(1);
    bank.load();
    const int64_t before = renderer->textureMemory;
    renderer->renderImage(bank.getImageFromHandle(1), 0, 0, 4, 4, kInkCopy, 0);
    // One 4 × 4 image with 4 bytes per pixel adds 64.
    EXPECT_EQ(renderer->textureMemory, before + 64);
    // Nothing is enumerated this time, so the load finds image 1 unused and drops its texture.
    bank.resetToLoad();
    bank.load();
    EXPECT_EQ(renderer->textureMemory, before);
}

}  // namespace
