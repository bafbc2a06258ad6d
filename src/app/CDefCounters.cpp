/*
 * Reads how a counter is displayed and marks the resources it needs. The fixed fields come first;
 * odDisplayType then decides whether a shape, a list of image handles or nothing more is read.
 */
#include "app/CDefCounters.h"

#include "app/EnumHandle.h"
#include "base/CFile.h"
#include "base/Log.h"

namespace {
// Display types that show images, and those drawn as a shape.
bool showsImages(int16_t type) {
    return type == 1 || type == 4;
}
bool showsShape(int16_t type) {
    return type == 2 || type == 3 || type == 5;
}
constexpr int16_t kTextDisplay = 5;
}  // namespace

bool CDefCounters::load(CFile& file) {
    file.skipBytes(4);
    odCx = file.readAInt();
    odCy = file.readAInt();
    odPlayer = file.readAShort();
    odDisplayType = file.readAShort();
    odDisplayFlags = file.readAShort();
    odFont = file.readAShort();
    if (showsShape(odDisplayType)) {
        loadShape(file, Owner::CounterDisplay);
    } else if (showsImages(odDisplayType)) {
        nFrames = file.readAShort();
        // Checked before the cast: -1 as size_t would ask resize for a huge vector.
        if (nFrames < 0) {
            LOG_ERROR("Counter display record: %d images", nFrames);
            return false;
        }
        frames.resize(static_cast<size_t>(nFrames));
        for (int16_t& frame : frames) frame = file.readAShort();
    }
    return true;
}

// odFont is read for every type but marked only for type 5; the other shape types, 2 and 3, mark
// nothing.
void CDefCounters::enumElements(IEnum* imageBank, IEnum* fontBank) {
    if (showsImages(odDisplayType)) {
        for (int16_t& frame : frames) enumHandle(imageBank, frame);
    } else if (odDisplayType == kTextDisplay) {
        enumHandle(fontBank, odFont);
    }
}
