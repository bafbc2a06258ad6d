// The collision masks of an image: the plain and platform masks and the cache of turned and
// scaled ones.

#include <chrono>
#include <cmath>
#include <vector>

#include "app/CRunApp.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "graphics/CMask.h"

namespace {

// More than the two masks that replacement must spare, so a full cache has an entry that can go.
constexpr size_t kMaxRotatedMasks = 10;

// Whole seconds × 1000; only the order of stamps matters.
int64_t maskStamp() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count() * 1000;
}

}  // namespace

// Bit 0 of maskFlags picks the slot, and the mask built on the first request is handed out on
// later ones. The image keeps ownership; callers get a bare pointer.
CMask* CImage::buildMask(int32_t maskFlags) {
    std::unique_ptr<CMask>& slot = (maskFlags & 1) != 0 ? maskPlatform : mask;
    if (!slot) {
        // createMask leaves all bits clear for an image without pixels, so they are fetched before
        // the mask is built and kept.
        if (!hasPixels()) reload();
        slot = std::make_unique<CMask>();
        if (opaqueMask)
            slot->createOpaqueMask(*this, maskFlags);
        else
            slot->createMask(*this, maskFlags);
        // createRotatedMask turns around the source mask's hot spot, so it must be in place before
        // the mask is returned.
        slot->xSpot = xSpot;
        slot->ySpot = ySpot;
    }
    return slot.get();
}

void CImage::recordLatestMask(CMask* latest) {
    if (app == nullptr || !app->imageBank) return;
    app->imageBank->recordLatestMask(latest);
}

CMask* CImage::getMask(int32_t maskFlags) {
    CMask* result = buildMask(maskFlags);
    recordLatestMask(result);
    return result;
}

CMask* CImage::getMask(int32_t maskFlags, float angle, double scaleX, double scaleY) {
    CMask* result = buildMask(maskFlags);
    // Platform masks are handed out unturned and unscaled whatever the angle and scales.
    if ((maskFlags & 1) != 0 || (angle == 0.0f && scaleX == 1.0 && scaleY == 1.0)) {
        recordLatestMask(result);
        return result;
    }
    for (const RotatedMask& entry : maskRotation) {
        if (static_cast<float>(entry.angle) == angle && entry.scaleX == scaleX &&
            entry.scaleY == scaleY) {
            recordLatestMask(entry.mask.get());
            return entry.mask.get();
        }
    }
    RotatedMask entry;
    entry.mask = std::make_unique<CMask>();
    // An empty result (no pixel) is kept too: every test on it answers no.
    (void)entry.mask->createRotatedMask(*result, angle, static_cast<float>(scaleX),
                                        static_cast<float>(scaleY));
    // Converting a NaN or an out-of-range float to int32_t is undefined, so such angles are stored
    // as 0; 2.0e9 lies just inside the 32-bit limit.
    const float bounded = std::isfinite(angle) && std::fabs(angle) < 2.0e9f ? angle : 0.0f;
    entry.angle = static_cast<int32_t>(bounded);
    entry.scaleX = scaleX;
    entry.scaleY = scaleY;
    entry.stamp = maskStamp();
    // Taken before the entry is moved away; the move hands over the CMask without changing its
    // address.
    CMask* made = entry.mask.get();
    if (maskRotation.size() < kMaxRotatedMasks) {
        maskRotation.push_back(std::move(entry));
    } else {
        // The application's two latest masks may still be in a caller's hands (a moving
        // sprite's mask while the candidates' masks are fetched): they are not replaced.
        const CMask* keep1 = app != nullptr && app->imageBank ? app->imageBank->firstMask : nullptr;
        const CMask* keep2 =
            app != nullptr && app->imageBank ? app->imageBank->secondMask : nullptr;
        // The size stands for "none chosen yet". At most two of the ten entries are skipped, so
        // the loop replaces it with a real index.
        size_t oldest = maskRotation.size();
        for (size_t i = 0; i < maskRotation.size(); ++i) {
            const CMask* m = maskRotation[i].mask.get();
            if (m == keep1 || m == keep2) continue;
            if (oldest == maskRotation.size() || maskRotation[i].stamp < maskRotation[oldest].stamp)
                oldest = i;
        }
        maskRotation[oldest] = std::move(entry);
    }
    recordLatestMask(made);
    return made;
}

// Frees the masks except the two latest. With an application but no bank both kept pointers are
// null and all masks go.
void CImage::cleanMasks() {
    if (app == nullptr) return;
    const CMask* keep1 = app->imageBank ? app->imageBank->firstMask : nullptr;
    const CMask* keep2 = app->imageBank ? app->imageBank->secondMask : nullptr;
    auto kept = [&](const std::unique_ptr<CMask>& m) {
        return m && (m.get() == keep1 || m.get() == keep2);
    };
    if (!kept(mask)) mask.reset();
    if (!kept(maskPlatform)) maskPlatform.reset();
    std::erase_if(maskRotation, [&](const RotatedMask& entry) { return !kept(entry.mask); });
}
