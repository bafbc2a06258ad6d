#pragma once
// The game the extension fuzz targets make: one frame of 64 × 64 holding two objects of the
// extension class at handle 0, made from the fuzzed creation data, run for a few ticks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ExtensionWriter.h"
#include "GameWriter.h"
#include "app/CRunApp.h"
#include "base/Log.h"
#include "run/CFrameRunner.h"
#include "run/CRun.h"

namespace fuzzgame {

struct ExtensionGame {
    const char* className = "";
    int32_t version = 1;      // the extension version of the object's data
    uint32_t frameFlags = 0;  // the frame header's flags
    int images = 0;           // one-colour images in the bank, handles from 0
};

inline std::vector<uint8_t> extensionGame(const ExtensionGame& g, const uint8_t* data,
                                          size_t size) {
    constexpr int16_t kExtensionType = 32;
    GameWriter w;
    w.pxt.chunk(CRunApp::CHUNK_EXTENSIONS,
                writeExtensionList({{.handle = 0, .name = g.className, .subType = ""}}, 1));
    for (int i = 0; i < g.images; ++i) w.addImage(8, 8, static_cast<uint8_t>(40 * i), 0, 0);
    objw::ObjectCommonRecord oc;
    oc.oeFlags = 0x0200;  // a sprite: the object draws itself
    oc.flags2 = 0x0008;
    oc.extension = objw::extensionBlock(g.version, 0, 0, Bytes(data, data + size));
    objw::ObjectInfoRecord oi;
    oi.type = kExtensionType;
    oi.name = "Ext";
    oi.definition = objw::objectCommon(oc);
    const int16_t handle = w.addObject(oi);
    GameFrame frame;
    frame.width = 64;
    frame.height = 64;
    frame.flags = g.frameFlags;
    frame.place(handle, 10, 10).place(handle, 20, 20);
    w.addFrame(frame);
    return w.build();
}

// Starts the application's first frame and runs it for the ticks, 16 ms apart, to its end. An
// object changed while the tick leaves it out as at rest is a crash.
inline void runFirstFrame(CRunApp& app, int ticks) {
    const unsigned long faults = plog::faultCount();
    CFrameRunner runner(app);
    if (!runner.loadFrame(0)) return;
    runner.prepareFrame();
    runner.initRunLoop(false);
    double now = 0;
    runner.run().clock = [&now] { return now += 16.0; };
    for (int i = 0; i < ticks; ++i) runner.doRunLoop();
    if (plog::faultCount() != faults) __builtin_trap();
}

}  // namespace fuzzgame
