// Extension objects per tick: 1,000 objects of an extension whose run object asks for a
// redisplay every tick and draws nothing, against 1,000 still actives in the same binary
// (BM_ExtensionTick_Actives, the baseline), reported per object; and a sort of the 1,000
// sprites of one layer by the layer extension.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchApplication.h"
#include "ExtensionWriter.h"
#include "app/CRunApp.h"
#include "base/CFile.h"
#include "extensions/CExtLoader.h"
#include "extensions/CExtension.h"
#include "extensions/layer/CRunLayer.h"
#include "run/CFrameRunner.h"
#include "run/CRun.h"

namespace {

constexpr int kObjects = 1000;
constexpr int16_t kExtension = 2;

class IdleRun : public CRunExtension {
  public:
    int handleRunObject() override { return REFLAG_DISPLAY; }
};
std::unique_ptr<CRunExtension> makeIdle() {
    return std::make_unique<IdleRun>();
}
constexpr ExtensionClass kClasses[] = {{"Idle", &makeIdle}, {"Layer", &CRunLayer::make}};

// One frame with an active (handle 1) and an extension object (handle 2, type 32 for the idle
// class, 33 for the layer extension), each placed once: a frame makes only the object infos it
// places.
std::vector<uint8_t> application(int16_t extensionType) {
    objw::ObjectCommonRecord active;
    active.oeFlags = 0x0320;
    active.flags2 = 0x0008;
    active.values = objw::valuesRecord({1, 2, 3}, std::nullopt);
    objw::ObjectCommonRecord ext;
    ext.flags2 = 0x0008;
    ext.extension = objw::extensionBlock(0, 0, 0, {});
    PxtWriter w;
    w.chunk(CRunApp::CHUNK_OBJECTDEFS,
            objw::objectDirectory({objw::objectInfoRun({benchsupport::kActive, 2, 0, 0, 0, "Active",
                                                        objw::objectCommon(active)}),
                                   objw::objectInfoRun({kExtension, extensionType, 0, 0, 0, "Ext",
                                                        objw::objectCommon(ext)})}));
    EventHeaderRecord events = eventHeaderWithCounts();
    events.maxObjects = static_cast<int16_t>(kObjects + 1);
    w.addFrame(frameInnerChunks({
        {CRunFrame::CHUNK_FRAMEHEADER, frameHeaderData(640, 480, 0, 0)},
        {CRunFrame::CHUNK_FRAMEVIRTUALRECT, virtualRectData(0, 0, 640, 480)},
        {CRunFrame::CHUNK_FRAMELAYERS, layersData({LayerRecord{}})},
        {CRunFrame::CHUNK_FRAMEINSTANCES,
         levelObjectsData(
             {{1, kExtension, 0, 0, 0, 0, 0}, {2, benchsupport::kActive, 0, 0, 0, 0, 0}})},
        {CRunFrame::CHUNK_FRAMEEVENTS, eventsChunk({}, events)},
    }));
    return w.build();
}

// The frame running with `count` objects of object info `oi`, its level object included.
struct Frame {
    Frame(int16_t extensionType, int16_t oi, int count) {
        file = CFile::initWithNSData(application(extensionType));
        app.initWithFile(file);
        if (!app.load()) return;
        ExtensionListRecord idle{.handle = 0, .name = "Idle", .subType = ""};
        ExtensionListRecord layer{.handle = 1, .name = "Layer", .subType = ""};
        CFile list = CFile::initWithNSData(writeExtensionList({idle, layer}, 2));
        app.extLoader = std::make_unique<CExtLoader>(&app, kClasses);
        if (!app.extLoader->loadList(list) || !runner.loadFrame(0)) return;
        runner.prepareFrame();
        runner.initRunLoop(false);
        CRun& rh = runner.run();
        rh.clock = [this] { return now += 16.0; };
        for (int i = 1; i < count; ++i)
            rh.f_CreateObject(-1, oi, (i * 7) % 640, (i * 13) % 480, 0, 0, 0, -1);
        ok = rh.rhNObjects == count + 1;
    }
    CFile file;
    CRunApp app;
    CFrameRunner runner{app};
    double now = 0;
    bool ok = false;
};

void ticks(benchmark::State& state, int16_t oi) {
    Frame frame(32, oi, kObjects);
    if (!frame.ok) {
        state.SkipWithError("the frame did not start");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(frame.runner.doRunLoop());
    state.counters["per_object"] = benchmark::Counter(
        kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ExtensionTick(benchmark::State& state) {
    ticks(state, kExtension);
}
BENCHMARK(BM_ExtensionTick)->Unit(benchmark::kMicrosecond);

void BM_ExtensionTick_Actives(benchmark::State& state) {
    ticks(state, benchsupport::kActive);
}
BENCHMARK(BM_ExtensionTick_Actives)->Unit(benchmark::kMicrosecond);

// The layer extension's object sorts 1,000 actives of its layer by x, up and down in turn.
void BM_LayerSort(benchmark::State& state) {
    Frame frame(33, benchsupport::kActive, kObjects);
    CRunLayer* layer = nullptr;
    if (frame.ok)
        for (auto& ho : frame.runner.run().rhObjectList)
            if (auto* host = dynamic_cast<CExtension*>(ho.get()))
                layer = dynamic_cast<CRunLayer*>(host->runObject());
    if (!layer) {
        state.SkipWithError("no layer object");
        return;
    }
    int kind = 0;
    for (auto _ : state) {
        layer->lyrSortBy(kind, 0, 0);
        kind ^= 1;
    }
    state.counters["per_sprite"] = benchmark::Counter(
        kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LayerSort)->Unit(benchmark::kMicrosecond);

}  // namespace
