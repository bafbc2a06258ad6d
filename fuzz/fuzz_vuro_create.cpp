// Creates an image-sequence player from fuzzed creation data in a game whose bank has four
// images, and runs it for a few dozen ticks to the end of the frame. The first byte chooses the
// extension version (bit 0: 2, else 1) and whether the frame's movements follow the timer
// (bit 1); the rest is the data. The object must read inside its data, index only its list and
// give back the images it took.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ExtensionWriter.h"
#include "GameWriter.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "run/CFrameRunner.h"
#include "run/CRun.h"

namespace {

constexpr int kTicks = 40;
constexpr int16_t kExtensionType = 32;

std::vector<uint8_t> game(uint8_t choice, const uint8_t* data, size_t size) {
    GameWriter w;
    w.pxt.chunk(CRunApp::CHUNK_EXTENSIONS,
                writeExtensionList({{.handle = 0, .name = "Vuro", .subType = ""}}, 1));
    for (uint8_t c = 0; c < 4; ++c) w.addImage(8, 8, static_cast<uint8_t>(40 * c), 0, 0);
    objw::ObjectCommonRecord oc;
    oc.oeFlags = 0x0200;  // a sprite: the object draws itself
    oc.flags2 = 0x0008;
    oc.extension = objw::extensionBlock((choice & 1) ? 2 : 1, 0, 0, Bytes(data, data + size));
    objw::ObjectInfoRecord oi;
    oi.type = kExtensionType;
    oi.name = "Sequence";
    oi.definition = objw::objectCommon(oc);
    const int16_t handle = w.addObject(oi);
    GameFrame frame;
    frame.width = 64;
    frame.height = 64;
    if (choice & 2) frame.flags = CRunFrame::LEF_TIMEDMVTS;
    frame.place(handle, 10, 10).place(handle, 20, 20);
    w.addFrame(frame);
    return w.build();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    if (size < 1) return 0;
    CFile file = CFile::initWithNSData(game(data[0], data + 1, size - 1));
    CRunApp app;
    app.initWithFile(file);
    if (!app.load()) return 0;
    CFrameRunner runner(app);
    if (!runner.loadFrame(0)) return 0;
    runner.prepareFrame();
    runner.initRunLoop(false);
    double now = 0;
    runner.run().clock = [&now] { return now += 16.0; };
    for (int i = 0; i < kTicks; ++i) runner.doRunLoop();
    return 0;
}
