// Creates extension objects of each built-in class that exists, and of the stencil mask that no
// table row names, from fuzzed creation data and runs them for a few ticks: the first byte
// chooses the class, the rest is the data. The run objects must read inside their data (zeros
// past it) and never crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ExtensionFuzzGame.h"
#include "app/CRunApp.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "extensions/CExtLoader.h"
#include "extensions/stencil/CRunStencilMask.h"

namespace {
constexpr int kTicks = 3;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    if (size < 1) return 0;
    static const std::vector<ExtensionClass> classes = [] {
        std::vector<ExtensionClass> list;
        for (const ExtensionClass& c : builtInExtensions())
            if (c.create) list.push_back(c);
        list.push_back({"StencilMask", &CRunStencilMask::make});
        return list;
    }();
    const ExtensionClass& chosen = classes[data[0] % classes.size()];
    CFile file = CFile::initWithNSData(
        fuzzgame::extensionGame({.className = chosen.name}, data + 1, size - 1));
    CRunApp app;
    app.initWithFile(file);
    if (!app.load()) return 0;
    // The same list read again over a table that has every class to try.
    CFile list = CFile::initWithNSData(
        writeExtensionList({{.handle = 0, .name = chosen.name, .subType = ""}}, 1));
    app.extLoader = std::make_unique<CExtLoader>(&app, classes);
    if (!app.extLoader->loadList(list)) return 0;
    fuzzgame::runFirstFrame(app, kTicks);
    return 0;
}
