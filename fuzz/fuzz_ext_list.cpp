// Reads a fuzzed extension list, in both character widths: the reader must never crash, read
// outside the data or keep a record at a handle outside its table.
#include <cstddef>
#include <cstdint>

#include "app/CRunApp.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "extensions/CExtLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    for (bool unicode : {false, true}) {
        CFile file = CFile::initWithBytes(data, size);
        file.setUnicode(unicode);
        CRunApp app;
        app.file = &file;
        CExtLoader loader(&app);
        if (loader.loadList())
            for (int type = 0; type < 32 + loader.extMaxHandles + 2; ++type)
                (void)loader.getNumberOfConditions(type);
    }
    return 0;
}
