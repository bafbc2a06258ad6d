// The perspective extension from fuzzed creation data (the first 26 bytes), then driven by the
// rest: each step is a routine number and two 32-bit arguments, among them the actions on its
// values, sizes and slots, the transform, the expressions and the destruction of the objects it
// keeps. The run object must never crash, and no uniform or scale may be infinite or NaN.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ExtensionWriter.h"
#include "GameWriter.h"
#include "PerspWriter.h"
#include "app/CRunApp.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "extensions/CExtension.h"
#include "extensions/persp/CRunPersp.h"
#include "run/CFrameRunner.h"
#include "run/CRun.h"

namespace {

// The first bytes, up to this many, become the object's creation data, and the steps start right
// after them.
constexpr size_t kCreationSize = 26;
// One routine byte and two 4-byte arguments: 1 + 4 + 4.
constexpr size_t kStepSize = 9;
// Bounds the work for one input: bytes past 26 + 64 * 9 = 602 are ignored.
constexpr int kMaxSteps = 64;

// Builds a whole game in memory, so that the object is created through the normal load path. The
// frame holds one perspective object and two instances of one active object, which the steps can
// pass as arguments or destroy.
std::vector<uint8_t> game(const uint8_t* data, size_t size) {
    GameWriter w;
    w.pxt.chunk(CRunApp::CHUNK_EXTENSIONS,
                writeExtensionList({{.handle = 0, .name = "Perspective", .subType = ""}}, 1));
    const int16_t image = w.addImage(8, 8);
    const int16_t active = w.addActive("Block", {image}, 0, true);
    const int16_t handle = w.addObject(perspectiveObject(Bytes(data, data + size)));
    GameFrame frame;
    frame.width = 64;
    frame.height = 64;
    frame.place(handle, 3, 5).place(active, 10, 20).place(active, 40, 30);
    w.addFrame(frame);
    return w.build();
}

// Little-endian, whatever the host's order: 01 02 00 00 gives 513 and FF FF FF FF gives -1. The
// shifts are done unsigned, so a high top byte does not overflow a signed value. The caller must
// have 4 bytes at p.
int32_t int32At(const uint8_t* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    return static_cast<int32_t>(v);
}

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    // The count may already be above zero when this input starts, so the end compares against this
    // value.
    const unsigned long faults = plog::faultCount();
    // An input shorter than 26 bytes is all creation data; no step runs, but the final tick below
    // still does.
    const size_t creation = size < kCreationSize ? size : kCreationSize;
    CFile file = CFile::initWithNSData(game(data, creation));
    CRunApp app;
    app.initWithFile(file);
    if (!app.load()) return 0;
    CFrameRunner runner(app);
    if (!runner.loadFrame(0)) return 0;
    runner.prepareFrame();
    runner.initRunLoop(false);
    CRun& rh = runner.run();
    double now = 0;
    // Time moves 16 forward at each reading, not at each tick, so a run depends on the input alone
    // and not on the real clock.
    rh.clock = [&now] { return now += 16.0; };
    CRunPerspective* p = nullptr;
    std::vector<int32_t> actives;  // fixed values: the objects may go
    for (auto& ho : rh.rhObjectList) {
        if (!ho) continue;
        if (auto* host = dynamic_cast<CExtension*>(ho.get()))
            p = dynamic_cast<CRunPerspective*>(host->runObject());
        else
            actives.push_back(ho->fixedValue());
    }
    if (!p) return 0;
    // Wraps k around the list: with two actives, k = 5 picks index 1. Only objects that are not
    // extensions are listed, so a destroy step cannot pick the host that p belongs to.
    const auto active = [&](int32_t k) -> CObject* {
        if (actives.empty() || k < 0) return nullptr;
        return rh.getObjectFromFixed(actives[static_cast<size_t>(k) % actives.size()]);
    };
    const uint8_t* step = data + creation;
    size_t left = size - creation;
    // A tail shorter than one step is dropped; testing left first also keeps the unsigned
    // subtraction from wrapping.
    for (int n = 0; n < kMaxSteps && left >= kStepSize; ++n, step += kStepSize, left -= kStepSize) {
        const int32_t a = int32At(step + 1), b = int32At(step + 5);
        switch (step[0] % 18) {
            case 0:
                p->actSetZoomValue(a);
                break;
            case 1:
                p->actSetEffect(a);
                break;
            case 2:
                p->actSetNumWaves(a);
                break;
            case 3:
                p->actSetOffset(a);
                break;
            case 4:
                p->actSetDirection(a & 1);
                break;
            case 5:
                p->actSetPerspectiveDir(a & 1);
                break;
            case 6:
                p->actSetCustomValue(a, b);
                break;
            case 7:
                p->actSetSize((b & 1) != 0, a);
                break;
            case 8:
                p->actAddObject(a, active(b));
                break;
            case 9:
                p->actAddCoordinates(a & 7, b, a, b, a, b >> 1, a >> 1, a * 1e-3, b * 1e-6);
                break;
            case 10:
                // b is split into bits 0-1, bit 2 (pass an object or null) and the object's number
                // above them: b = 13 gives 1, an object, and number 1.
                p->actDoTransform(a & 7, b & 3, (b & 4) ? active(b >> 3) : nullptr);
                break;
            case 11: {
                // All 32 numbers must answer a finite value, including any that name no
                // expression.
                const CValue* v = p->expressionWith(a & 31, b);
                check(v != nullptr && std::isfinite(v->getDouble()));
                break;
            }
            case 12:
                // The tick runs even when no object was found. After a destroy, it makes the
                // engine handle the loss at once, while a slot may still refer to the object.
                if (CObject* o = active(a)) o->destroy();
                runner.doRunLoop();
                break;
            case 13:
                p->actUseObject(active(a));
                break;
            case 14:
                if (a & 1)
                    p->actPausePerspective();
                else
                    p->actResumePerspective();
                break;
            case 15:
                if (a & 1)
                    p->actRemoveSlot(b & 7);
                else
                    p->actResetObject();
                break;
            case 16: {
                const CRunPerspective::Uniforms u = p->effectUniforms(a, b);
                for (int k = 0; k < u.count; ++k)
                    check(std::isfinite(u.values[static_cast<size_t>(k)].f));
                break;
            }
            // Only remainder 17 comes here: a plain tick between actions.
            default:
                runner.doRunLoop();
                break;
        }
        // Checked after each step, so a bad scale stops the run at the step that produced it.
        for (const auto& [number, slot] : p->posTransform)
            check(std::isfinite(slot.posScaleX) && std::isfinite(slot.posScaleY));
    }
    // Lets a change made by the last step go through one tick before the faults are compared.
    runner.doRunLoop();
    check(plog::faultCount() == faults);  // no object changed while left out as at rest
    return 0;
}
