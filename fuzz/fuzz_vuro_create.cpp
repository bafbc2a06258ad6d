// Creates image-sequence players from fuzzed creation data in a game whose bank has four
// images, and runs them for a few dozen ticks to the end of the frame. The first byte chooses
// the extension version (bit 0: 2, else 1) and whether the frame's movements follow the timer
// (bit 1); the rest is the data. The objects must read inside their data, index only their
// lists and give back the images they took.
#include <cstddef>
#include <cstdint>

#include "ExtensionFuzzGame.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "base/CFile.h"
#include "base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    if (size < 1) return 0;
    const fuzzgame::ExtensionGame shape{
        .className = "Vuro",
        .version = (data[0] & 1) ? 2 : 1,
        .frameFlags = (data[0] & 2) ? CRunFrame::LEF_TIMEDMVTS : 0u,
        .images = 4,
    };
    CFile file = CFile::initWithNSData(fuzzgame::extensionGame(shape, data + 1, size - 1));
    CRunApp app;
    app.initWithFile(file);
    if (!app.load()) return 0;
    fuzzgame::runFirstFrame(app, 40);
    return 0;
}
