/*
 * Fills an effect's parameter list from a reader, first types and names, then optionally values,
 * and hands out copies of it.
 */
#include "graphics/CEffect.h"

#include <bit>

#include "base/CFile.h"

bool CEffect::fillParams(CFile& file, uint64_t blockStart, uint64_t nameOffset,
                         uint64_t typeOffset) {
    // nParams must already hold a checked, non-negative count, since it sizes the list and sets
    // how many types and names are read.
    effectParams.assign(static_cast<size_t>(nParams), CEffectParam{});
    file.seek(blockStart + typeOffset);
    for (auto& param : effectParams) param.nValueType = file.readAByte();
    file.seek(blockStart + nameOffset);
    for (auto& param : effectParams) param.name = file.readAString();
    return !file.hasError();
}

void CEffect::fillValues(CFile& file, uint64_t position) {
    const uint64_t saved = file.getFilePointer();
    file.seek(position);
    if (file.readAInt() == nParams) {
        for (auto& param : effectParams) {
            const int32_t value = file.readAInt();
            if (param.nValueType == CEffectParam::TYPE_FLOAT) {
                // The integer's bits are the float itself, so 0x3F800000 becomes 1.0; a numeric
                // conversion would give a wrong value.
                param.fValue = std::bit_cast<float>(value);
            } else if (param.nValueType == CEffectParam::TYPE_IMAGE) {
                param.img_handle = static_cast<int16_t>(value);
                hasExtras = true;
            } else {
                param.nValue = value;
            }
        }
    }
    file.seek(saved);
}

std::vector<CEffectParam> CEffect::copyParams() const {
    std::vector<CEffectParam> copies;
    copies.reserve(effectParams.size());
    for (const auto& param : effectParams) {
        CEffectParam copy = param;
        // Each copy starts without an image, even when fillValues had stored a handle in the
        // original.
        copy.img_handle = -1;
        copies.push_back(std::move(copy));
    }
    return copies;
}
