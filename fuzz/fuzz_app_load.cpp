// Loads a fuzzed application file: the loader must never crash or read outside the data.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/CRunApp.h"
#include "app/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    static const std::string path = "/tmp/fuzz_app_load." + std::to_string(getpid()) + ".pxt";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CRunApp app;
    app.initWithPath(path);
    (void)app.load();
    return 0;
}
