// Creates extension objects of each built-in class that exists, and of the stencil mask that no
// table row names, from fuzzed creation data and runs them for a few ticks: the first byte
// chooses the class, the rest is the data. The run objects must read inside their data (zeros
// past it) and never crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ExtensionWriter.h"
#include "GameWriter.h"
#include "app/CRunApp.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "extensions/CExtLoader.h"
#include "extensions/stencil/CRunStencilMask.h"
#include "run/CFrameRunner.h"
#include "run/CRun.h"

namespace {

constexpr int kTicks = 3;
constexpr int16_t kExtensionType = 32;

std::vector<uint8_t> game(const char* className, const uint8_t* data, size_t size) {
    GameWriter w;
    w.pxt.chunk(CRunApp::CHUNK_EXTENSIONS,
                writeExtensionList({{.handle = 0, .name = className, .subType = ""}}, 1));
    objw::ObjectCommonRecord oc;
    oc.oeFlags = 0x0200;  // a sprite: the object draws itself
    oc.flags2 = 0x0008;
    oc.extension = objw::extensionBlock(1, 0, 0, Bytes(data, data + size));
    objw::ObjectInfoRecord oi;
    oi.type = kExtensionType;
    oi.name = "Ext";
    oi.definition = objw::objectCommon(oc);
    const int16_t handle = w.addObject(oi);
    GameFrame frame;
    frame.width = 64;
    frame.height = 64;
    frame.place(handle, 10, 10).place(handle, 20, 20);
    w.addFrame(frame);
    return w.build();
}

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
    CFile file = CFile::initWithNSData(game(chosen.name, data + 1, size - 1));
    CRunApp app;
    app.initWithFile(file);
    if (!app.load()) return 0;
    // The same list read again over a table that has every class to try.
    CFile list = CFile::initWithNSData(
        writeExtensionList({{.handle = 0, .name = chosen.name, .subType = ""}}, 1));
    app.extLoader = std::make_unique<CExtLoader>(&app, classes);
    if (!app.extLoader->loadList(list)) return 0;
    CFrameRunner runner(app);
    if (!runner.loadFrame(0)) return 0;
    runner.prepareFrame();
    runner.initRunLoop(false);
    double now = 0;
    runner.run().clock = [&now] { return now += 16.0; };
    for (int i = 0; i < kTicks; ++i) runner.doRunLoop();
    return 0;
}
