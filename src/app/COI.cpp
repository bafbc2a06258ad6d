/*
 * Reads an object info in steps: the header gives the type, the type picks the definition class,
 * and that class reads its record from a reader limited to the definition's bytes. The
 * definition's images then reach the bank either at once through enumElements or later through
 * loadOnCall, and discard gives them back. The OILF_ELEMENTSLOADED flag links these calls, so
 * repeated loadOnCall or discard calls do not count the same handles twice.
 */
#include "app/COI.h"

#include "app/COCBackground.h"
#include "app/COCQBackdrop.h"
#include "app/CObjectCommon.h"
#include "app/CRunApp.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "base/SubReader.h"
#include "graphics/CFontBank.h"
#include "graphics/CImageBank.h"

namespace {
constexpr int16_t kTypeQuickBackdrop = 0;
constexpr int16_t kTypeBackdrop = 1;
constexpr int16_t kTypeActive = 2;

std::unique_ptr<COC> makeDefinition(int16_t type) {
    if (type == kTypeQuickBackdrop) return std::make_unique<COCQBackdrop>();
    if (type == kTypeBackdrop) return std::make_unique<COCBackground>();
    // Every type other than 0 and 1 ends here, not just type 2.
    return std::make_unique<CObjectCommon>();
}
}  // namespace

void COI::loadHeader(CFile& file) {
    oiHandle = file.readAShort();
    oiType = file.readAShort();
    oiFlags = file.readAUnichar();
    file.skipBytes(2);
    oiInkEffect = file.readAInt();
    oiInkEffectParam = file.readAInt();
    // Other types lose the load-on-call bit, so enumElements will not skip them.
    if (oiType != kTypeActive) oiFlags &= static_cast<uint16_t>(~OIF_LOADONCALL);
}

bool COI::loadEffectData(CFile& file) {
    oiIndexEffect = file.readAInt();
    const int32_t count = file.readAInt();
    // Dividing the remaining bytes avoids an overflowing product: 30 bytes left allow at most 7
    // values.
    if (count < 0 || static_cast<uint64_t>(count) > file.remaining() / 4) {
        LOG_ERROR("Object info %d: %d effect values in a chunk of %llu bytes", oiHandle, count,
                  static_cast<unsigned long long>(file.length()));
        return false;
    }
    oiEffectData.assign(static_cast<size_t>(count), 0);
    for (int32_t& value : oiEffectData) value = file.readAInt();
    return true;
}

bool COI::load(CFile& file) {
    // Cleared first, so a failed load leaves no earlier definition behind.
    oiOC.reset();
    oiLoadFlags = 0;
    if (oiFileOffset == 0) {
        LOG_ERROR("Object info %d (%s) has no definition", oiHandle, oiName.c_str());
        return false;
    }
    CFile record = subReader(file, oiFileOffset, oiDefinitionSize);
    if (!record.hasData()) {
        LOG_ERROR("Object info %d (%s): definition at 0x%llx leaves the file", oiHandle,
                  oiName.c_str(), static_cast<unsigned long long>(oiFileOffset));
        return false;
    }
    auto definition = makeDefinition(oiType);
    // The definition may keep this pointer, as the backdrop classes do, so the object info must
    // stay in place while the definition lives.
    if (!definition->load(record, oiType, this)) return false;
    // Reading past the end shows up as an error on the reader, not in load's result, so it is
    // tested separately.
    if (record.hasError()) {
        LOG_ERROR("Object info %d (%s): definition at 0x%llx reads past its %llu bytes", oiHandle,
                  oiName.c_str(), static_cast<unsigned long long>(oiFileOffset),
                  static_cast<unsigned long long>(oiDefinitionSize));
        return false;
    }
    oiOC = std::move(definition);
    return true;
}

void COI::unLoad() {
    // The banks are not told, and a later discard does nothing without a definition; images to be
    // given back need discard first.
    oiOC.reset();
    oiLoadFlags = 0;
}

void COI::enumElements(IEnum* imageBank, IEnum* fontBank) {
    if ((oiFlags & OIF_LOADONCALL) != 0 || !oiOC) return;
    oiOC->enumElements(imageBank, fontBank);
    oiLoadFlags |= OILF_ELEMENTSLOADED;
}

void COI::loadOnCall(IImageUseCounts& imageBank, IEnum* fontBank) {
    if ((oiLoadFlags & OILF_ELEMENTSLOADED) != 0 || !oiOC) return;
    // The order counts: the use counts are copied before the handles pass through the bank, and
    // loadUnloaded runs once they all have.
    imageBank.copyUseCount();
    oiOC->enumElements(&imageBank, fontBank);
    imageBank.loadUnloaded();
    oiLoadFlags |= OILF_ELEMENTSLOADED;
}

void COI::discard(IImageUseCounts& imageBank) {
    if ((oiLoadFlags & OILF_ELEMENTSLOADED) == 0 || !oiOC) return;
    imageBank.copyUseCount();
    // No font bank is given, so just the images are released.
    oiOC->enumElements(&imageBank, nullptr);
    imageBank.unloadLoaded();
    // Lets a later loadOnCall load the images again.
    oiLoadFlags &= ~OILF_ELEMENTSLOADED;
}

void COI::loadOnCall(CRunApp& app) {
    // The flag stays unset without an image bank, so a later call can still load.
    if (!app.imageBank) return;
    loadOnCall(*app.imageBank, app.fontBank.get());
}

void COI::discard(CRunApp& app) {
    if (!app.imageBank) return;
    discard(*app.imageBank);
}
