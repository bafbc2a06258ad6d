// Loads a fuzzed application file, then every frame of it (with the definitions each frame
// places) and every other object definition of its directory: the loaders must never crash or
// read outside the data.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "app/COI.h"
#include "app/COIList.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "base/Log.h"
#include "events/CEventProgram.h"
#include "graphics/CFontBank.h"
#include "graphics/CImageBank.h"

namespace {
// Bounds that keep one run fast.
constexpr int kMaxFrames = 64;
constexpr int kMaxDefinitions = 512;

void loadFrames(CRunApp& app) {
    CEventProgram events(&app);
    const int frames = std::min(app.frameMaxIndex, kMaxFrames);
    for (int i = 0; i < frames; ++i) {
        CRunFrame frame(&app);
        (void)frame.loadFullFrame(i, &events, 480, 320);
    }
}

// The definitions no frame placed: read, marked in the banks and freed one by one.
void loadOtherDefinitions(CRunApp& app) {
    const int count = std::min<int>(app.OIList->oiMaxIndex, kMaxDefinitions);
    for (int i = 0; i < count; ++i) {
        COI* oi = app.OIList->getOIFromIndex(i);
        if (!oi || oi->oiOC || oi->oiFileOffset == 0) continue;
        if (oi->load(*app.file)) oi->enumElements(app.imageBank.get(), app.fontBank.get());
        oi->unLoad();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    CFile file = CFile::initWithNSDataNoRelease({data, size});
    CRunApp app;
    app.initWithFile(file);
    if (!app.load()) return 0;
    for (const auto& embedded : app.embeddedFiles) (void)embedded->open();
    loadFrames(app);
    loadOtherDefinitions(app);
    CRunApp sub;
    sub.initAsSubApp(&app);
    (void)sub.load();
    return 0;
}
