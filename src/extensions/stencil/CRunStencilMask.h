#pragma once
// The stencil-mask extension: masks what is drawn after the object with the shape of one of its
// images (where the image is more than half opaque), keeping later draws inside or outside
// that shape, or ends the masking. No entry of the extension table names it.

#include <array>
#include <cstdint>
#include <memory>

#include "extensions/CRunExtension.h"

class CShader;

class CRunStencilMask : public CRunExtension {
  public:
    // Modes; any other value ends the masking.
    static constexpr int32_t MODE_INSIDE = 0;
    static constexpr int32_t MODE_OUTSIDE = 1;
    static constexpr int MAX_IMAGES = 64;

    static std::unique_ptr<CRunExtension> make();
    CRunStencilMask();
    ~CRunStencilMask() override;

    int getNumberOfConditions() override { return 0; }
    // Width and height (16-bit), mode, image count (32-bit), then the image handles (16-bit).
    bool createRunObject(CFile* file, const CCreateObjectInfo& cob, int version) override;
    // Every action chooses the image: parameter 0 limited to the object's images.
    void action(int number, CActExtension& act) override;
    // 0 the current image, 1 the image count.
    CValue* expression(int number) override;
    void displayRunObject(CRenderer* renderer) override;
    void destroyRunObject(bool fast) override;

    int32_t stencilMode = MODE_INSIDE;
    int32_t numImages = 0;  // 0 to MAX_IMAGES
    int32_t currentImage = 0;
    std::array<int16_t, MAX_IMAGES> images{};
    std::unique_ptr<CShader> shader;  // none when ending the masking, or when it did not build
};
