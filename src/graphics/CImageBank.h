#pragma once
// The images of the application file and those added at run time.

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/COI.h"
#include "graphics/CImage.h"

class CRunApp;
class CFile;
class CMask;

// The size, hot spot and action point of an image after rotation and scaling.
struct ImageInfo {
    bool isFound = false;
    int16_t width = 0, height = 0;
    int16_t xSpot = 0, ySpot = 0;
    int16_t xAP = 0, yAP = 0;
};

class CImageBank : public IImageUseCounts {
  public:
    static constexpr int16_t CHUNK_IMAGES = 0x6666;

    explicit CImageBank(CRunApp* app);
    ~CImageBank() override;
    CImageBank(const CImageBank&) = delete;
    CImageBank& operator=(const CImageBank&) = delete;

    // Reads the bank's directory (chunk 0x6666) at the application file's position.
    [[nodiscard]] bool preLoad();
    // Every image drops its masks and the pixels it can decode again; textures stay.
    void cleanMemory();

    // Frame load: resetToLoad, then every handle the frame uses through enumerate, then load.
    void resetToLoad();
    void setToLoad(int16_t handle);
    int16_t enumerate(int16_t handle) override;
    void load();

    // Objects created or discarded during a frame.
    void copyUseCount() override;
    void loadUnloaded() override {}
    void unloadLoaded() override;

    // What the look-ups read of the image filed under a handle, in a dense table by handle: the
    // image, null where the bank holds none, and its size, hot spot and action point as stored
    // (getImageInfoEx of an image neither turned nor scaled answers them kept to 16 bits). An
    // image's size and spots are set before it is filed and stay while it is filed; the entry is
    // written whenever an image is filed under its handle or taken out.
    // The hot spot is held in 32 bits, as the box sums take it, and the entry fills 32 bytes,
    // so that a look-up scales the handle by a shift.
    struct StoredImage {
        CImage* image = nullptr;  // owned by the bank
        int32_t width = 0, height = 0;
        int32_t xSpot = 0, ySpot = 0;  // 16-bit values
        int16_t xAP = 0, yAP = 0;
    };
    static_assert(sizeof(StoredImage) == 32);
    // The handle's entry; null for a handle outside the table. An image the bank does not hold
    // yet is not loaded: getImageInfoEx loads it. The table holds nHandlesTotal entries, kept
    // as a 64-bit count beside it: the range check is one unsigned compare of the handle as the
    // look-up widens it (a negative handle is far past any count), where the vector's size
    // would be worked out from its ends on every look-up.
    const StoredImage* storedImage(int16_t handle) const {
        if (static_cast<uint64_t>(int64_t{handle}) >= handleEntries) return nullptr;
        const StoredImage* entry = byHandle.data() + handle;
        // An entry of a table that holds some: never null, which a caller's test of the answer
        // need not find out again.
        if (entry == nullptr) __builtin_unreachable();
        return entry;
    }
    // Whether an image shown at that angle and scale is neither turned nor scaled.
    // Compared as bits: what the float compares answer (either zero angle; no NaN is 0 or 1),
    // without their unordered cases.
    static bool isPlain(float angle, float scaleX, float scaleY) {
        constexpr uint32_t kOne = 0x3F800000;  // 1.0f
        return (std::bit_cast<uint32_t>(angle) << 1) == 0 &&
               std::bit_cast<uint32_t>(scaleX) == kOne && std::bit_cast<uint32_t>(scaleY) == kOne;
    }
    // The handle's entry when the bank holds its image and it is shown at that angle and scale
    // neither turned nor scaled, as nearly every image is: its size and spots are then what
    // getImageInfoEx answers (plainInfo). Null otherwise.
    const StoredImage* plainEntry(int16_t handle, float angle, float scaleX, float scaleY) const {
        const StoredImage* entry = storedImage(handle);
        return entry && entry->image && isPlain(angle, scaleX, scaleY) ? entry : nullptr;
    }
    // What getImageInfoEx answers for the entry's image neither turned nor scaled.
    static ImageInfo plainInfo(const StoredImage& entry) {
        return {true,
                static_cast<int16_t>(entry.width),
                static_cast<int16_t>(entry.height),
                static_cast<int16_t>(entry.xSpot),
                static_cast<int16_t>(entry.ySpot),
                entry.xAP,
                entry.yAP};
    }
    // Inline, with the common case of getImageInfoEx: the animation and the sprites ask for
    // them whenever an object shows another frame.
    CImage* getImageFromHandle(int16_t handle) const {
        const StoredImage* entry = storedImage(handle);
        return entry ? entry->image : nullptr;
    }
    // The collision mask of the handle's image shown at that angle and scale, recorded as the
    // latest (the image's getMask with flags 0); null without image or mask. Inline with the
    // common case, a plain mask already built: the collision tests ask twice for each hit. An
    // image records its masks in its application's bank, which is this one when the image is
    // this bank's application's.
    CMask* maskFromHandle(int16_t handle, float angle, float scaleX, float scaleY) {
        CImage* image = getImageFromHandle(handle);
        if (!image) return nullptr;
        if (CMask* plain = image->builtMask();
            plain && runApp && image->app == runApp && isPlain(angle, scaleX, scaleY)) {
            recordLatestMask(plain);
            return plain;
        }
        return image->getMask(0, angle, scaleX, scaleY);
    }
    // What an image's mask request records: the latest mask, and the one before it.
    void recordLatestMask(CMask* latest) {
        secondMask = firstMask;
        firstMask = latest;
    }
    // Nothing in the player calls it; it belongs to the class's documented operations.
    CImage* getImageFromIndex(int16_t index) const;
    // An image the bank does not hold is loaded first when the frame marked it.
    ImageInfo getImageInfoEx(int16_t handle, float angle, float scaleX, float scaleY) {
        const StoredImage* entry = storedImage(handle);
        if (!entry || !entry->image) return loadImageInfo(handle, angle, scaleX, scaleY);
        if (isPlain(angle, scaleX, scaleY)) return plainInfo(*entry);
        return turnedInfo(*entry, angle, scaleX, scaleY);
    }

    // Single images for extensions and shader effects.
    void loadImageByHandle(int16_t handle);
    void loadImageList(const int16_t* handles, int count);
    void delImage(int16_t handle);
    void removeImageByHandle(int16_t handle);

    // Run-time images: the bank keeps a copy of the source's pixels under a new handle.
    // -1 when every handle is taken.
    int16_t addImage(CImage& source, int16_t xSpot, int16_t ySpot, int16_t xAP, int16_t yAP,
                     int16_t count);
    int16_t addImageCompare(CImage& source, int16_t xSpot, int16_t ySpot, int16_t xAP, int16_t yAP);

    int32_t getNHandlesReel() const { return nHandlesReel; }
    int32_t getNHandlesTotal() const { return nHandlesTotal; }
    int32_t getNImages() const { return static_cast<int32_t>(images.size()); }
    // Slot of a handle's image, -1 when it is not in the bank.
    int16_t indexOfHandle(int16_t handle) const;
    int16_t getUseCount(int16_t handle) const;

    // The last and the one-before-last collision masks any image of the application handed
    // out (not owned); an image's memory cleaning keeps these two.
    CMask* firstMask = nullptr;
    CMask* secondMask = nullptr;

  private:
    // The size, spots and action point of the entry's image turned and scaled.
    static ImageInfo turnedInfo(const StoredImage& entry, float angle, float scaleX, float scaleY);
    // getImageInfoEx for a handle without an image: loaded when it has a record the frame marked.
    ImageInfo loadImageInfo(int16_t handle, float angle, float scaleX, float scaleY);
    // Files the image of slot images[slot] under the handle (slot -1: none); handles past the
    // table are never filed.
    void fileImage(int16_t handle, int16_t slot);
    // Every handle empty, for `count` handles.
    void clearHandles(int32_t count);
    bool hasRecord(int16_t handle) const;
    // Takes an image out of the bank: its texture is removed from the renderer first.
    void release(std::unique_ptr<CImage>& slot);
    size_t firstEmptySlot();

    CRunApp* runApp;
    std::vector<std::unique_ptr<CImage>> images;
    int32_t nHandlesReel = 0;
    int32_t nHandlesTotal = 0;   // the entries of handleToIndex and byHandle
    uint64_t handleEntries = 0;  // nHandlesTotal, for storedImage's range check
    std::vector<uint64_t> offsetsToImages;
    std::vector<int16_t> handleToIndex;
    std::vector<StoredImage> byHandle;
    std::vector<int16_t> useCount;
    std::vector<int16_t> useCountCopy;
};
