#pragma once
// A texture with its own framebuffer that is drawn into as a render target; its rows run
// bottom-up. Binds and unbinds come in pairs: the renderer's stack restores the previous target.

#include <cstdint>
#include <span>

#include "graphics/CTexture.h"

class CRenderer;
class CRunApp;

class CRenderToTexture : public CTexture {
  public:
    // Storage is width x height, or with potMode the smallest powers of two (at least 16) that
    // hold them. swapMode marks the rows as bottom-up for the texture matrix.
    CRenderToTexture(int w, int h, CRenderer* owner, bool swapMode = true, bool potMode = false);
    CRenderToTexture(int w, int h, CRunApp* application, CRenderer* owner, bool swapMode = true,
                     bool potMode = false);
    ~CRenderToTexture() override;

    uint64_t uploadTexture() override;
    int32_t deleteTexture() override;
    void setResampling(bool value) override;

    // A new texture with linear filtering, clamped, transparent black storage of that size.
    static uint32_t newEmptyTextureWithWidth(int w, int h);

    void bindFrameBuffer();
    void bindFrameBufferWithOffset(const Vec2f& offset);
    void unbindFrameBuffer();

    // Colours are 0x00RRGGBB here (red in bits 16-23).
    void fillWithColor(int32_t rgb);
    void fillWithColor(int32_t rgb, int alpha);
    void clearColorChannelWithColor(int32_t rgb);
    void clearAlphaChannel(float alpha);
    // Nothing in the player calls the next two or fillWithPixels; they belong to the class's
    // documented operations.
    void clearWithAlpha(float alpha);
    void clearWithAlphaDontBind(float alpha);
    void copyAlphaFrom(CTexture* source);
    // Sets the size to w x h and, when the storage holds it and pixels has w x h RGBA pixels,
    // uploads them into the storage's top-left corner.
    void fillWithPixels(std::span<const uint8_t> pixels, int w, int h);

    uint32_t framebuffer = 0;
    CRunApp* app = nullptr;
    CRenderer* renderer;
    bool isUploaded = false;

  private:
    void bindTarget(const Mat3f& transform, bool keepLayer);
    // Clears this target's framebuffer with the given mask, then rebinds the current target.
    void clearWith(float r, float g, float b, float a, bool writeColour, bool writeAlpha);
};
