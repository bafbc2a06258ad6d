#pragma once
// A 1-bit collision mask of an image: 16 pixels per word, the leftmost pixel in the word's top
// bit, with the image's hot spot. Every test stays inside the mask whatever the placement.

#include <algorithm>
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
    // Inline: between solid masks (an opaque image's) the placements alone decide.
    bool testMask(int32_t yBase1, int32_t x1, int32_t y1, const CMask& other, int32_t yBase2,
                  int32_t x2, int32_t y2) const {
        if (solid && other.solid) return solidMeet(yBase1, x1, y1, other, yBase2, x2, y2);
        return testBits(yBase1, x1, y1, other, yBase2, x2, y2);
    }

    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Every pixel of the mask is set (a rectangle of its size): a test against it is decided by
    // the rectangles alone. Worked out by the functions that make the mask, the only writers of
    // its bits.
    bool isSolid() const { return solid; }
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
    // Sets solid from the bits, once they are written.
    void findSolid();
    // testMask between solid masks (which are not empty): every pixel of each is set, so they
    // share one where their placements meet, the rows of each from its yBase on.
    bool solidMeet(int32_t yBase1, int32_t x1, int32_t y1, const CMask& other, int32_t yBase2,
                   int32_t x2, int32_t y2) const {
        const int64_t bottom1 = int64_t{y1} + height - std::clamp(yBase1, 0, height);
        const int64_t bottom2 = int64_t{y2} + other.height - std::clamp(yBase2, 0, other.height);
        return int64_t{x1} < int64_t{x2} + other.width && int64_t{x2} < int64_t{x1} + width &&
               std::max(y1, y2) < std::min(bottom1, bottom2);
    }
    // testMask by the bits.
    bool testBits(int32_t yBase1, int32_t x1, int32_t y1, const CMask& other, int32_t yBase2,
                  int32_t x2, int32_t y2) const;
    bool solid = false;
    void setBit(int32_t x, int32_t y) {
        mask[static_cast<size_t>(y) * static_cast<size_t>(lineWidth) +
             static_cast<size_t>(x >> 4)] |= static_cast<uint16_t>(0x8000u >> (x & 15));
    }
};
