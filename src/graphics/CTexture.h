#pragma once
// The base of everything the renderer draws from: GL texture name, picture and storage sizes,
// usage count and prune flag, filter and wrap settings, and the texture matrix that maps the
// unit square onto the picture inside its storage.

#include <cstdint>

#include "graphics/RenderTypes.h"

class CTexture {
  public:
    // The value of textureId while there is no GL texture.
    static constexpr uint32_t kNoTexture = 0xFFFFFFFFu;
    // GL wrap modes, spelled here so that users of this header need no GL header.
    static constexpr uint32_t kWrapClampToEdge = 0x812F;  // GL_CLAMP_TO_EDGE
    static constexpr uint32_t kWrapRepeat = 0x2901;       // GL_REPEAT

    CTexture() = default;
    // Tells the renderer, so that no prune list keeps the texture once it is gone.
    virtual ~CTexture();
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    // Makes the GL texture; answers the bytes it takes (added to the renderer's count).
    virtual uint64_t uploadTexture() { return 0; }
    // Deletes the GL texture; answers the bytes freed (subtracted from the renderer's count).
    virtual int32_t deleteTexture() { return 0; }
    // Nothing in the player calls it; it belongs to the class's documented operations.
    virtual void generateMipMaps() {}
    // Drops what can be rebuilt.
    virtual void cleanMemory() {}
    // Prepares the texture to be repeated.
    virtual void expectTilableImage() {}
    // Linear filtering when set, nearest otherwise; applied when the value changes.
    virtual void setResampling(bool value);

    // Applies the filter settings to the GL texture (bound on the active unit); with no GL
    // texture only the settings are kept, and the upload applies them.
    void updateFilter();
    // Sets both wrap modes; applied to the GL texture when there is one.
    void updateTextureMode(uint32_t mode);
    // The texture matrix for the picture in its storage (flipped when coordsAreSwapped).
    void updateTextureMatrix();
    bool imageIsPOT() const { return powerOfTwo(width) && powerOfTwo(height); }
    static bool powerOfTwo(int32_t n) { return n != 0 && (n & (n - 1)) == 0; }

    bool hasTexture() const { return textureId != kNoTexture; }

    // Bank handle of an image; -1 for textures that belong to no bank. Only textures with a
    // handle ever enter the renderer's prunable set.
    int32_t handle = -1;
    uint32_t textureId = kNoTexture;
    int32_t width = 0;
    int32_t height = 0;
    int32_t originalWidth = 0;
    int32_t originalHeight = 0;
    // Size of the GL storage; the picture occupies its first width columns and height rows.
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    // Draws since the last prune collection.
    int32_t usageCount = 0;
    bool resample = false;
    bool hasMipMaps = false;
    bool isPrunable = false;
    uint32_t wrapS = kWrapClampToEdge;
    uint32_t wrapT = kWrapClampToEdge;
    Mat3f textureMatrix = Mat3f::identity();
    // The storage rows run bottom-up (render targets, screen copies).
    bool coordsAreSwapped = false;
};
