#pragma once
// The images of the application file and those added at run time.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/COI.h"

class CRunApp;
class CFile;
class CImage;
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

    CImage* getImageFromHandle(int16_t handle) const;
    // Nothing in the player calls it; it belongs to the class's documented operations.
    CImage* getImageFromIndex(int16_t index) const;
    ImageInfo getImageInfoEx(int16_t handle, float angle, float scaleX, float scaleY);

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
    bool hasRecord(int16_t handle) const;
    // Takes an image out of the bank: its texture is removed from the renderer first.
    void release(std::unique_ptr<CImage>& slot);
    size_t firstEmptySlot();

    CRunApp* runApp;
    std::vector<std::unique_ptr<CImage>> images;
    int32_t nHandlesReel = 0;
    int32_t nHandlesTotal = 0;
    std::vector<uint64_t> offsetsToImages;
    std::vector<int16_t> handleToIndex;
    std::vector<int16_t> useCount;
    std::vector<int16_t> useCountCopy;
};
