/*
 * Reads one direction's timing and frame list, and later swaps its image handles for the bank's.
 */
#include "movements/CAnimDir.h"

#include "app/EnumHandle.h"
#include "base/CFile.h"
#include "base/Log.h"

bool CAnimDir::load(CFile& file) {
    adMinSpeed = file.readAByte();
    adMaxSpeed = file.readAByte();
    adRepeat = file.readAShort();
    adRepeatFrame = file.readAShort();
    adNumberOfFrame = file.readAShort();
    // Checked before the resize, where a negative count would turn into a huge unsigned size.
    if (adNumberOfFrame < 0) {
        LOG_ERROR("Animation direction: %d frames", adNumberOfFrame);
        return false;
    }
    adFrames.resize(static_cast<size_t>(adNumberOfFrame));
    for (int16_t& frame : adFrames) frame = file.readAShort();
    return true;
}

void CAnimDir::enumElements(IEnum* imageBank) {
    // The handle is passed from a reference into adFrames, so the bank's answer replaces it in
    // place.
    for (int16_t& frame : adFrames) enumHandle(imageBank, frame);
}
