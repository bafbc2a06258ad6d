#pragma once
// A 1-bit collision mask of an image: 16 pixels per word, the leftmost pixel in the word's top
// bit, with the image's hot spot. Every test stays inside the mask whatever the placement.

#include <cstddef>
#include <cstdint>
#include <vector>

class CImage;

class CMask {
  public:
    // leftMasks[n]: the bits from column n of a word to its end; rightMasks[n]: its first n bits.
    static const uint16_t leftMasks[17];
    static const uint16_t rightMasks[17];

    CMask() = default;

    // Builds the mask from the image's pixels (an image without pixels gives an empty mask of
    // its size); flags bit 0 builds the platform mask (a band of six rows under the top).
    void createMask(const CImage& image, int32_t flags);
    // A solid rectangle of the image's size; with flags bit 0, only the first six rows.
    void createOpaqueMask(const CImage& image, int32_t flags);
    // This mask becomes the source turned by angle degrees and scaled; false, with no bits,
    // when the result would have no pixel.
    [[nodiscard]] bool createRotatedMask(const CMask& source, float angle, float scaleX,
                                         float scaleY);
    // The bounding box of a width × height rectangle turned by angle around its hot spot (the
    // top-left corner when the hot spot pointers are null), and the hot spot's place in it.
    static void rotateRect(int32_t* width, int32_t* height, int32_t* hotX, int32_t* hotY,
                           float angle);
    // A set bit in columns left <= x < right of rows top <= y < bottom of a plane of lineWidth
    // words a row, laid out as a mask; the caller keeps the rectangle inside the plane.
    static bool anyBitInRect(const uint16_t* plane, int32_t lineWidth, int32_t left, int32_t top,
                             int32_t right, int32_t bottom);

    // Mask coordinates; outside the mask is empty.
    bool testPoint(int32_t x, int32_t y) const;
    // A set bit inside the rectangle. With yBase not 0 and y >= 0 the rectangle starts yBase
    // rows lower and reaches the mask's last row.
    bool testRect(int32_t yBase, int32_t x, int32_t y, int32_t w, int32_t h) const;
    // A set bit shared by this mask at (x1, y1) and the other at (x2, y2); each mask's rows
    // above its yBase are left out, row yBase lying at the placement's y.
    bool testMask(int32_t yBase1, int32_t x1, int32_t y1, const CMask& other, int32_t yBase2,
                  int32_t x2, int32_t y2) const;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    // The word holding pixel (x, y); the caller keeps x and y inside the mask.
    uint16_t wordAt(int32_t x, int32_t y) const {
        return mask[static_cast<size_t>(y) * static_cast<size_t>(lineWidth) +
                    static_cast<size_t>(x >> 4)];
    }
    // The words of row y; the caller keeps y inside the mask.
    const uint16_t* row(int32_t y) const {
        return mask.data() + static_cast<size_t>(y) * static_cast<size_t>(lineWidth);
    }

    // height × lineWidth words and one spare word of 0.
    std::vector<uint16_t> mask;
    int32_t lineWidth = 0;
    int32_t height = 0;
    int32_t width = 0;
    int32_t xSpot = 0;
    int32_t ySpot = 0;

  private:
    // Sizes the mask and zeroes its words.
    void allocate(int32_t w, int32_t h);
    void setBit(int32_t x, int32_t y) {
        mask[static_cast<size_t>(y) * static_cast<size_t>(lineWidth) +
             static_cast<size_t>(x >> 4)] |= static_cast<uint16_t>(0x8000u >> (x & 15));
    }
};
