/*
 * Stores background solidity as packed bits, 16 pixels to a word with the leftmost in the high
 * bit, and answers point, rectangle and mask collisions against it. Frame coordinates get the
 * scroll offset added, are cut to the clip, and lose mX1 and mY1 to become plane columns and rows.
 * Drawing and testing with a mask share one path: walkMask yields the clipped mask words and
 * spreadWord splits each over the plane words it straddles. Tests first pick their plane through
 * testedPlane, and an absent plane makes them answer false.
 */
#include "graphics/CColMask.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Saturating.h"
#include "graphics/CMask.h"

namespace {

// Planes larger than this many words are not allocated.
constexpr int64_t kMaxPlaneWords = int64_t{1} << 27;

// Floor division by 16, for plane columns that may lie left of column 0.
int64_t wordOf(int64_t column) {
    // A plain shift of the negated value would round towards zero. Adding 15 first rounds down: -1
    // gives -(16 >> 4) = -1, -16 also gives -1, and -17 gives -2.
    return column >= 0 ? column >> 4 : -((-column + 15) >> 4);
}

}  // namespace

std::unique_ptr<CColMask> CColMask::create(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                           int32_t flags) {
    auto m = std::make_unique<CColMask>();
    // The difference is taken in 64 bits so distant edges cannot overflow, and reversed edges give
    // size 0.
    m->width = saturating::toInt32(std::max<int64_t>(int64_t{x2} - x1, 0));
    m->height = saturating::toInt32(std::max<int64_t>(int64_t{y2} - y1, 0));
    // Rounds up to whole words: a width of 33 needs (33 + 15) / 16 = 3 words per row.
    m->lineWidth = static_cast<int32_t>((int64_t{m->width} + 15) / 16);
    m->mX1 = m->mX1Clip = x1;
    m->mX2 = m->mX2Clip = saturating::sub(x2, 1);
    m->mY1 = m->mY1Clip = y1;
    m->mY2 = m->mY2Clip = saturating::sub(y2, 1);
    const int64_t words = int64_t{m->lineWidth} * m->height;
    // The limit is 134,217,728 words, or 256 MiB per plane. A refused mask is still returned as an
    // object, with zero sizes and empty planes, so later drawing does nothing and tests answer
    // false.
    if (words > kMaxPlaneWords) {
        LOG_ERROR("Frame collision mask of %d x %d pixels refused", m->width, m->height);
        m->width = m->height = m->lineWidth = 0;
        return m;
    }
    if ((flags & CM_OBSTACLE) != 0) m->obstacle.assign(static_cast<size_t>(words), 0);
    if ((flags & CM_PLATFORM) != 0) m->platform.assign(static_cast<size_t>(words), 0);
    return m;
}

// Moves no stored bits: the offset is added to frame coordinates on later calls, so it must be set
// before drawing or testing at the new scroll position.
void CColMask::setOrigin(int32_t dx, int32_t dy) {
    mDxScroll = dx;
    mDyScroll = dy;
}

// The value is a pattern for 16 pixels, not a flag: -1 makes every pixel solid and 0 clears them,
// while 1 would set just the last pixel of each word.
void CColMask::fill(int16_t value) {
    std::fill(obstacle.begin(), obstacle.end(), static_cast<uint16_t>(value));
    std::fill(platform.begin(), platform.end(), static_cast<uint16_t>(value));
}

void CColMask::fillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value) {
    // With x1 = 10, a scroll of 5 and mX1 = -64, the plane column is 15 + 64 = 79. The sums are
    // 64-bit so large coordinates cannot wrap before the clip cuts them.
    const int64_t left = std::max<int64_t>(int64_t{x1} + mDxScroll, mX1Clip) - mX1;
    const int64_t right = std::min<int64_t>(int64_t{x2} + mDxScroll, mX2Clip) - mX1;
    const int64_t top = std::max<int64_t>(int64_t{y1} + mDyScroll, mY1Clip) - mY1;
    const int64_t bottom = std::min<int64_t>(int64_t{y2} + mDyScroll, mY2Clip) - mY1;
    if (left >= right || top >= bottom) return;
    const auto l = static_cast<int32_t>(left), r = static_cast<int32_t>(right);
    const auto t = static_cast<int32_t>(top), b = static_cast<int32_t>(bottom);
    if (!obstacle.empty()) fillRect(obstacle, l, t, r, b, (value & 1) != 0);
    if (!platform.empty()) fillRect(platform, l, t, r, b, (value & 2) != 0);
}

void CColMask::fillRect(std::vector<uint16_t>& plane, int32_t x1, int32_t y1, int32_t x2,
                        int32_t y2, bool value) {
    // Clamped again because this method is public and takes plane coordinates directly, without
    // the clip step of fillRectangle.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width);
    y2 = std::min(y2, height);
    if (x1 >= x2 || y1 >= y2 || plane.size() < size_t(lineWidth) * size_t(height)) return;
    const int32_t a = x1 >> 4;
    const int32_t b = x2 >> 4;  // lineWidth at most, and then its edge bits are none
    auto apply = [value](uint16_t& word, uint16_t bits) {
        word = value ? static_cast<uint16_t>(word | bits) : static_cast<uint16_t>(word & ~bits);
    };
    for (int32_t y = y1; y < y2; ++y) {
        uint16_t* row = plane.data() + size_t(y) * size_t(lineWidth);
        if (a == b) {
            // Start and end share a word, so both masks must be combined; applying them separately
            // would touch pixels outside the span.
            apply(row[a], CMask::leftMasks[x1 & 15] & CMask::rightMasks[x2 & 15]);
            continue;
        }
        // Partial first word, whole middle words, partial last word: columns 5 to 37 (exclusive)
        // change bits 5 to 15 of word 0, all of word 1 and the first 5 bits of word 2.
        apply(row[a], CMask::leftMasks[x1 & 15]);
        std::fill(row + a + 1, row + b, value ? uint16_t{0xFFFF} : uint16_t{0});
        if (b < lineWidth) apply(row[b], CMask::rightMasks[x2 & 15]);
    }
}

template <typename Visit>
bool CColMask::walkMask(const CMask& mask, int32_t yBase, int32_t x, int32_t y, Visit visit) const {
    if (mask.isEmpty() || lineWidth == 0) return false;
    // Row `base` of the mask, not row 0, is placed at y: with yBase = 10, y = 100 and no scroll,
    // row 0 would lie at 90 and row 10 lands on 100.
    const int64_t base = std::clamp(yBase, 0, mask.height);
    const int64_t fx = int64_t{x} + mDxScroll;
    const int64_t fy = int64_t{y} + mDyScroll - base;  // frame row of mask row 0
    // Kept mask columns and rows: those inside the clip.
    const int64_t c0 = std::max<int64_t>(0, mX1Clip - fx);
    const int64_t c1 = std::min<int64_t>(mask.width, int64_t{mX2Clip} - fx);
    const int64_t r0 = std::max<int64_t>(base, mY1Clip - fy);
    const int64_t r1 = std::min<int64_t>(mask.height, int64_t{mY2Clip} - fy);
    if (c0 >= c1 || r0 >= r1) return false;
    const auto w0 = static_cast<int32_t>(c0 >> 4);
    const auto w1 = static_cast<int32_t>((c1 - 1) >> 4);
    const uint16_t firstBits = CMask::leftMasks[c0 & 15];
    // Taking the last kept column and adding 1 gives 1 to 16 bits. For c1 = 32 it gives 16, the
    // whole word, where c1 & 15 would give 0 and drop it.
    const uint16_t lastBits = CMask::rightMasks[((c1 - 1) & 15) + 1];
    for (auto r = static_cast<int32_t>(r0); r < r1; ++r) {
        const uint16_t* words = mask.row(r);
        const auto planeRow = static_cast<int32_t>(fy + r - mY1);
        for (int32_t k = w0; k <= w1; ++k) {
            uint16_t bits = words[k];
            // Edge bits are masked off but not shifted, so the column passed to visit is still
            // that of the word's first bit and may be negative. A narrow mask can have both cuts
            // in one word.
            if (k == w0) bits &= firstBits;
            if (k == w1) bits &= lastBits;
            if (bits != 0 && visit(planeRow, bits, fx + int64_t{k} * 16 - mX1)) return true;
        }
    }
    return false;
}

// Calls use(word index, bits) for the one or two plane words that a mask word covers when its
// first bit lies at plane column `column`; words outside the row are skipped.
template <typename Use>
static bool spreadWord(int32_t lineWidth, uint16_t bits, int64_t column, Use use) {
    const int64_t word = wordOf(column);
    const auto shift = static_cast<int32_t>(column - word * 16);
    // Bits 0xF000 at column 14 have shift 14 and become 0x0003C000: high 0x0003 fills columns 14
    // and 15 of word 0, low 0xC000 fills columns 16 and 17 in word 1.
    const uint32_t wide = static_cast<uint32_t>(bits) << 16 >> shift;  // two words, high first
    const auto high = static_cast<uint16_t>(wide >> 16);
    const auto low = static_cast<uint16_t>(wide & 0xFFFF);
    // The range checks matter because rows are contiguous: a word index of lineWidth would land in
    // the next row. At column -3 the first word is -1, and only the low half is used.
    if (word >= 0 && word < lineWidth && high != 0 && use(static_cast<int32_t>(word), high))
        return true;
    return word + 1 >= 0 && word + 1 < lineWidth && low != 0 &&
           use(static_cast<int32_t>(word + 1), low);
}

// `planes` picks which planes change and `value` says how: planes 3 with value 1 sets the obstacle
// bits and clears the platform bits.
void CColMask::orMask(const CMask& mask, int32_t x, int32_t y, int32_t planes, int32_t value) {
    if ((planes & 1) != 0 && !obstacle.empty()) orIt(obstacle, mask, x, y, (value & 1) != 0);
    if ((planes & 2) != 0 && !platform.empty()) orIt(platform, mask, x, y, (value & 2) != 0);
}

void CColMask::orIt(std::vector<uint16_t>& plane, const CMask& mask, int32_t x, int32_t y,
                    bool set) {
    if (plane.size() < size_t(lineWidth) * size_t(height)) return;
    walkMask(mask, 0, x, y, [&](int32_t row, uint16_t bits, int64_t column) {
        uint16_t* words = plane.data() + size_t(row) * size_t(lineWidth);
        return spreadWord(lineWidth, bits, column, [&](int32_t k, uint16_t b) {
            words[k] =
                set ? static_cast<uint16_t>(words[k] | b) : static_cast<uint16_t>(words[k] & ~b);
            // Answering false keeps the walk going, so every word of the mask is written.
            return false;
        });
    });
}

void CColMask::orPlatformMask(const CMask& mask, int32_t x, int32_t y) {
    if (platform.empty() || mask.isEmpty()) return;
    const int64_t fx = int64_t{x} + mDxScroll;
    const int64_t fy = int64_t{y} + mDyScroll;
    const int64_t c0 = std::max<int64_t>(0, mX1Clip - fx);
    const int64_t c1 = std::min<int64_t>(mask.width, int64_t{mX2Clip} - fx);
    const int64_t r0 = std::max<int64_t>(0, mY1Clip - fy);
    const int64_t r1 = std::min<int64_t>(mask.height, int64_t{mY2Clip} - fy);
    for (auto c = static_cast<int32_t>(c0); c < c1; ++c) {
        auto r = static_cast<int32_t>(r0);
        while (r < r1 && !mask.testPoint(c, r)) ++r;
        // A first solid pixel at row 4 gives rows 4 to 9, cut at the clip. A column with no solid
        // pixel leaves r at r1, so the loop below does not run. Gaps among the six rows are
        // skipped, and existing platform bits are kept.
        const int64_t end = std::min<int64_t>(int64_t{r} + 6, r1);
        const int64_t column = fx + c - mX1;
        for (; r < end; ++r) {
            if (!mask.testPoint(c, r)) continue;
            const int64_t row = fy + r - mY1;
            platform[size_t(row) * size_t(lineWidth) + size_t(column >> 4)] |=
                static_cast<uint16_t>(0x8000u >> (column & 15));
        }
    }
}

const std::vector<uint16_t>* CColMask::testedPlane(int32_t plane) const {
    const std::vector<uint16_t>* p = nullptr;
    if (plane == 0) p = &obstacle;
    // Without a platform plane the obstacles stand in for it. Other plane numbers, or an empty
    // plane, give null.
    if (plane == 1) p = platform.empty() ? &obstacle : &platform;
    return p != nullptr && !p->empty() ? p : nullptr;
}

bool CColMask::testPoint(int32_t x, int32_t y, int32_t plane) const {
    const std::vector<uint16_t>* p = testedPlane(plane);
    return p != nullptr && testPt(*p, x, y);
}

bool CColMask::testPt(const std::vector<uint16_t>& plane, int32_t x, int32_t y) const {
    const int64_t px = int64_t{x} + mDxScroll;
    const int64_t py = int64_t{y} + mDyScroll;
    if (px < mX1Clip || px > mX2Clip || py < mY1Clip || py > mY2Clip) return false;
    const int64_t column = px - mX1, row = py - mY1;
    if (column >= width || row >= height || plane.empty()) return false;
    // Column 18 is bit 2 of word 1, tested with 0x8000 >> 2 = 0x2000.
    return (plane[size_t(row) * size_t(lineWidth) + size_t(column >> 4)] &
            (0x8000u >> (column & 15))) != 0;
}

bool CColMask::testRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t plane) const {
    const std::vector<uint16_t>* p = testedPlane(plane);
    return p != nullptr && testRc(*p, x, y, w, h);
}

bool CColMask::testRc(const std::vector<uint16_t>& plane, int32_t x, int32_t y, int32_t w,
                      int32_t h) const {
    const int64_t fx = int64_t{x} + mDxScroll, fy = int64_t{y} + mDyScroll;
    const int64_t left = std::max<int64_t>(fx, mX1Clip) - mX1;
    const int64_t right = std::min<int64_t>(fx + w, mX2Clip) - mX1;
    const int64_t top = std::max<int64_t>(fy, mY1Clip) - mY1;
    const int64_t bottom = std::min<int64_t>(fy + h, mY2Clip) - mY1;
    // A width or height of zero or less ends here too, as the far edge then does not pass the near
    // one.
    if (left >= right || top >= bottom || plane.size() < size_t(lineWidth) * size_t(height))
        return false;
    return CMask::anyBitInRect(plane.data(), lineWidth, static_cast<int32_t>(left),
                               static_cast<int32_t>(top), static_cast<int32_t>(right),
                               static_cast<int32_t>(bottom));
}

bool CColMask::testMask(const CMask& mask, int32_t yBase, int32_t x, int32_t y,
                        int32_t plane) const {
    const std::vector<uint16_t>* p = testedPlane(plane);
    return p != nullptr && testIt(*p, mask, yBase, x, y);
}

bool CColMask::testIt(const std::vector<uint16_t>& plane, const CMask& mask, int32_t yBase,
                      int32_t x, int32_t y) const {
    if (plane.size() < size_t(lineWidth) * size_t(height)) return false;
    // The same walk as orIt, but read-only: the first plane word sharing a bit with the mask
    // answers true and ends it. A 32-row mask with yBase 26 tests just its bottom six rows.
    return walkMask(mask, yBase, x, y, [&](int32_t row, uint16_t bits, int64_t column) {
        const uint16_t* words = plane.data() + size_t(row) * size_t(lineWidth);
        return spreadWord(lineWidth, bits, column,
                          [&](int32_t k, uint16_t b) { return (words[k] & b) != 0; });
    });
}
