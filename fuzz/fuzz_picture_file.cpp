// Decodes fuzzed bytes as a picture file a game names (PNG or JPEG) and makes the image an
// effect parameter would take: nothing may be read outside the bytes or the decoded pixels.
#include <cstddef>
#include <cstdint>

#include "base/Log.h"
#include "graphics/CImage.h"
#include "graphics/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    imagecodec::Picture picture;
    if (!imagecodec::decodePictureFile({data, size}, "fuzz", picture)) return 0;
    const auto image = CImage::loadStraight(picture.rgba.data(), picture.width, picture.height);
    (void)image->getPixel(picture.width - 1, picture.height - 1);
    return 0;
}
