#pragma once
// The definition of an object of type 2 and up: flags, qualifiers and the optional records of
// movements, alterable values and strings, animations, counter, extension data and own data.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/CDefCounters.h"
#include "app/CDefObject.h"
#include "app/CDefStrings.h"
#include "app/CDefValues.h"
#include "app/COC.h"
#include "graphics/CTransitionData.h"
#include "movements/CAnimHeader.h"
#include "movements/CMoveDefList.h"

class CObjectCommon : public COC {
  public:
    static constexpr int kHeaderSize = 62;
    static constexpr int kExtensionHeaderSize = 20;

    bool load(CFile& file, int16_t type, COI* coi) override;
    void enumElements(IEnum* imageBank, IEnum* fontBank) override;

    uint32_t ocOEFlags = 0;  // copied to each object's hoOEFlags; 0x1000 always clear
    std::array<int16_t, 8> ocQualifiers{};
    uint16_t ocFlags2 = 0;
    // ocFlags2 bits.
    static constexpr uint16_t OCFLAGS2_DONTSAVEBKD = 0x1;
    static constexpr uint16_t OCFLAGS2_SOLIDBKD = 0x2;
    static constexpr uint16_t OCFLAGS2_COLBOX = 0x4;
    static constexpr uint16_t OCFLAGS2_VISIBLEATSTART = 0x8;
    static constexpr uint16_t OCFLAGS2_AUTOMATICROTATION = 0x40;
    uint16_t ocOEPrefs = 0;
    uint32_t ocIdentifier = 0;  // four-character kind of the object
    int32_t ocBackColor = 0;
    // Offsets of the fade-in and fade-out transition records from the start of the record,
    // 0 when the object has none; the transition records are read by their own class.
    int32_t ocFadeInOffset = 0;
    int32_t ocFadeOutOffset = 0;
    std::unique_ptr<CTransitionData> ocFadeIn;  // the records, absent when none
    std::unique_ptr<CTransitionData> ocFadeOut;
    std::unique_ptr<CMoveDefList> ocMovements;
    std::unique_ptr<CDefValues> ocValues;
    std::unique_ptr<CDefStrings> ocStrings;
    std::unique_ptr<CAnimHeader> ocAnimations;
    std::unique_ptr<CDefCounters> ocCounters;  // score, lives and counter display
    std::unique_ptr<CDefObject> ocObject;      // counter range, texts or sub-application data
    std::vector<uint8_t> ocExtension;          // an extension object's private data
    int32_t ocExtLength = 0;
    int32_t ocVersion = 0;
    int32_t ocID = 0;
    int32_t ocPrivate = 0;
    COI* pCOI = nullptr;

  private:
    // Offsets of the optional records, from the start of the definition; 0 when absent.
    struct Offsets {
        int32_t extension = 0, movements = 0, counter = 0, animations = 0, ownData = 0;
        int32_t values = 0, strings = 0, fadeIn = 0, fadeOut = 0;
    };

    void loadHeader(CFile& file, Offsets& offsets);
    [[nodiscard]] bool loadRecords(CFile& file, const Offsets& offsets, int16_t type);
    [[nodiscard]] bool loadExtension(CFile& file);
    [[nodiscard]] bool loadOwnData(CFile& file, int16_t type);
};
