#pragma once
// A texture of fixed RGBA pixels for drawing tests: uploads them with nearest filtering and
// counts its uploads and deletions.

#include <cstdint>
#include <vector>

#include "graphics/CTexture.h"

class PixelTexture : public CTexture {
  public:
    // Pixels are RGBA bytes, rows from the top.
    PixelTexture(int w, int h, std::vector<uint8_t> rgba);
    ~PixelTexture() override;

    // One colour everywhere (0xRRGGBBAA).
    static std::vector<uint8_t> solid(int w, int h, uint32_t rgba);
    // Left half one colour, right half another (0xRRGGBBAA).
    static std::vector<uint8_t> halves(int w, int h, uint32_t left, uint32_t right);

    uint64_t uploadTexture() override;
    int32_t deleteTexture() override;
    void cleanMemory() override { ++cleanCount; }
    void expectTilableImage() override { updateTextureMode(kWrapRepeat); }

    int uploadCount = 0;
    int deleteCount = 0;
    int cleanCount = 0;

  private:
    std::vector<uint8_t> pixels;
};

// RGBA of one pixel read back from the renderer's main framebuffer.
struct Rgba {
    int r, g, b, a;
};
