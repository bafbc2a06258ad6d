#pragma once
// One object info: the header, name and shader-effect values of a kind of object, the place of
// its definition in the application file, and the definition while a frame uses it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/COC.h"
#include "app/IEnum.h"

class CFile;
class CRunApp;

// The image bank's side of loading an object on call and discarding it: marking through
// enumerate() framed by a snapshot of the use counts.
class IImageUseCounts : public IEnum {
  public:
    virtual void copyUseCount() = 0;
    virtual void loadUnloaded() = 0;
    virtual void unloadLoaded() = 0;
};

class COI {
  public:
    // oiFlags bits.
    static constexpr uint16_t OIF_LOADONCALL = 0x1;
    static constexpr uint16_t OIF_DISCARDABLE = 0x2;
    static constexpr uint16_t OIF_GLOBAL = 0x4;
    static constexpr uint16_t OIF_CURRENT = 0x10;  // used by the current frame
    // oiLoadFlags bits.
    static constexpr int32_t OILF_ELEMENTSLOADED = 0x2;  // images and fonts marked in the banks
    static constexpr int32_t OILF_TORELOAD = 0x20;

    // Reads the 16-byte header chunk; the load-on-call flag is kept only for actives.
    void loadHeader(CFile& file);
    // Reads the effect chunk: the effect index and its parameter values. False (with a log
    // line) when the count of values is negative or leaves the chunk.
    [[nodiscard]] bool loadEffectData(CFile& file);

    // Reads the definition from the application file (the reader of the whole file). False
    // (with a log line) when the object info has no definition or it is malformed; the object
    // info is then left without definition.
    [[nodiscard]] bool load(CFile& file);
    void unLoad();
    // Marks the definition's images and fonts for the coming bank load (not for an object
    // loaded on call).
    void enumElements(IEnum* imageBank, IEnum* fontBank);
    // At the creation of an object: counts its images and fonts once per loading of the
    // definition.
    void loadOnCall(IImageUseCounts& imageBank, IEnum* fontBank);
    // When the last object of a discardable kind goes: gives back what loadOnCall counted.
    void discard(IImageUseCounts& imageBank);
    // The same, with the application's image and font banks (nothing without an image bank).
    void loadOnCall(CRunApp& app);
    void discard(CRunApp& app);

    int16_t oiHandle = 0;
    int16_t oiType = 0;
    uint16_t oiFlags = 0;
    int32_t oiInkEffect = 0;
    int32_t oiInkEffectParam = 0;
    int32_t oiIndexEffect = 0;
    uint64_t oiEffectOffset = 0;        // position of the effect chunk's data; 0 when none
    std::vector<int32_t> oiEffectData;  // the effect's parameter values; empty when none
    std::string oiName;
    std::unique_ptr<COC> oiOC;      // the definition while loaded
    uint64_t oiFileOffset = 0;      // position of the definition chunk's data; 0 when none
    uint64_t oiDefinitionSize = 0;  // size of the definition chunk's data
    int32_t oiLoadFlags = 0;
};
