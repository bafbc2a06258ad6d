// Loads a fuzzed application file: the loader must never crash or read outside the data.
#include <cstddef>
#include <cstdint>

#include "app/CRunApp.h"
#include "app/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    CFile file = CFile::initWithNSDataNoRelease({data, size});
    CRunApp app;
    app.initWithFile(file);
    if (!app.load()) return 0;
    for (const auto& embedded : app.embeddedFiles) (void)embedded->open();
    CRunApp sub;
    sub.initAsSubApp(&app);
    (void)sub.load();
    return 0;
}
