// Reads a fuzzed frame chunk list: the frame loader must never crash or read outside the data.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "app/CRunFrame.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "events/CEventProgram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    if (size < 1) return 0;
    CFile file = CFile::initWithNSDataNoRelease(std::span<const uint8_t>(data + 1, size - 1));
    file.setUnicode(data[0] & 1);
    CEventProgram events;
    CFrameSources src;
    src.file = &file;
    src.window.viewWidth = 480;
    src.window.viewHeight = 320;
    src.window.followsSmallerFrame = (data[0] & 2) != 0;
    src.window.widthSetting = 640;
    src.window.heightSetting = 480;
    src.events = &events;
    // Object infos 0 to 15, of types -1 to 6 in turn.
    src.oiTypeOf = [](int16_t handle) -> std::optional<int16_t> {
        if (handle < 0 || handle > 15) return std::nullopt;
        return static_cast<int16_t>(handle % 8 - 1);
    };
    CRunFrame frame(nullptr);
    (void)frame.loadFrameChunks(src);
    return 0;
}
