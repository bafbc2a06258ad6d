#pragma once
// The collision picture of the running frame's background: a 1-bit obstacle plane and a 1-bit
// platform plane over the frame and a margin, in the bit layout of CMask.

#include <cstdint>
#include <memory>
#include <vector>

class CMask;

class CColMask {
  public:
    // Planes asked by flags: bit 0 obstacles, bit 1 platforms.
    static constexpr int32_t CM_OBSTACLE = 1;
    static constexpr int32_t CM_PLATFORM = 2;

    // A zeroed mask over x1 <= x < x2, y1 <= y < y2 with the planes the flags ask for.
    static std::unique_ptr<CColMask> create(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                            int32_t flags);

    void setOrigin(int32_t dx, int32_t dy);
    // Every word of both planes.
    void fill(int16_t value);
    // x1 <= x < x2, y1 <= y < y2 in frame pixels: value bit 0 sets (1) or clears (0) the
    // obstacle plane, bit 1 the platform plane. Right and bottom are exclusive, as in every
    // rectangle of the frame: callers pass a rectangle's right and bottom as they are (one past
    // its last pixels), never minus one, so a backdrop fills exactly the pixels it covers.
    void fillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value);
    // The same in plane columns and rows, on one plane.
    void fillRect(std::vector<uint16_t>& plane, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                  bool value);
    // The mask's solid pixels, its top-left at (x, y), set or cleared in the chosen planes.
    void orMask(const CMask& mask, int32_t x, int32_t y, int32_t planes, int32_t value);
    void orIt(std::vector<uint16_t>& plane, const CMask& mask, int32_t x, int32_t y, bool set);
    // Each mask column's solid pixels among six rows from its first solid one, into the
    // platform plane.
    void orPlatformMask(const CMask& mask, int32_t x, int32_t y);

    // Plane 0 obstacles; plane 1 platforms, or obstacles without a platform plane.
    bool testPoint(int32_t x, int32_t y, int32_t plane) const;
    bool testPt(const std::vector<uint16_t>& plane, int32_t x, int32_t y) const;
    bool testRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t plane) const;
    bool testRc(const std::vector<uint16_t>& plane, int32_t x, int32_t y, int32_t w,
                int32_t h) const;
    // Mask rows from yBase down, row yBase at frame row y.
    bool testMask(const CMask& mask, int32_t yBase, int32_t x, int32_t y, int32_t plane) const;
    bool testIt(const std::vector<uint16_t>& plane, const CMask& mask, int32_t yBase, int32_t x,
                int32_t y) const;

    // Empty when the plane was not asked for.
    std::vector<uint16_t> obstacle;
    std::vector<uint16_t> platform;
    int32_t lineWidth = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t mX1 = 0, mX2 = 0, mY1 = 0, mY2 = 0;
    int32_t mX1Clip = 0, mX2Clip = 0, mY1Clip = 0, mY2Clip = 0;
    int32_t mDxScroll = 0, mDyScroll = 0;

  private:
    // The plane a test reads, or null.
    const std::vector<uint16_t>* testedPlane(int32_t plane) const;
    // Calls visit(planeRow, mask word bits, plane column of the word's first bit) for every
    // word of the mask's kept part (inside the clip), rows from yBase; stops when it answers
    // true, and answers that.
    template <typename Visit>
    bool walkMask(const CMask& mask, int32_t yBase, int32_t x, int32_t y, Visit visit) const;
};
