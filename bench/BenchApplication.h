#pragma once
// A generated application for the runtime benchmarks: one frame of 640 x 480 with one active
// object info, placed once, room for `objects` objects, and an event program.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "EventWriter.h"
#include "FrameEventsWriter.h"
#include "FrameWriters.h"
#include "ObjectWriters.h"
#include "PxtWriter.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "run/CFrameRunner.h"
#include "run/CRun.h"

namespace benchsupport {

constexpr int16_t kActive = 1;

// A frame of 640 x 480 with one layer, the level objects placed, room for `objects` objects
// and an event program.
inline void addFrame(PxtWriter& w, int objects, const std::vector<LevelObjectRecord>& placed,
                     const std::vector<GroupRecord>& program) {
    EventHeaderRecord events = eventHeaderWithCounts();
    events.maxObjects = static_cast<int16_t>(objects + 1);
    w.addFrame(frameInnerChunks({
        {CRunFrame::CHUNK_FRAMEHEADER, frameHeaderData(640, 480, 0, 0)},
        {CRunFrame::CHUNK_FRAMEVIRTUALRECT, virtualRectData(0, 0, 640, 480)},
        {CRunFrame::CHUNK_FRAMELAYERS, layersData({LayerRecord{}})},
        {CRunFrame::CHUNK_FRAMEINSTANCES, levelObjectsData(placed)},
        {CRunFrame::CHUNK_FRAMEEVENTS, eventsChunk(program, events)},
    }));
}

inline std::vector<uint8_t> oneActiveApplication(int objects,
                                                 const objw::ObjectCommonRecord& active,
                                                 const std::vector<GroupRecord>& program = {}) {
    PxtWriter w;
    w.chunk(CRunApp::CHUNK_OBJECTDEFS,
            objw::objectDirectory({objw::objectInfoRun(
                {kActive, 2, 0, 0, 0, "Active", objw::objectCommon(active)})}));
    addFrame(w, objects, {{1, kActive, 0, 0, 0, 0, 0}}, program);
    return w.build();
}

// Loads the application and starts its first frame; false when either fails.
inline bool startFirstFrame(CFile& file, CRunApp& app, CFrameRunner& runner,
                            std::vector<uint8_t> bytes) {
    file = CFile::initWithNSData(std::move(bytes));
    app.initWithFile(file);
    if (!app.load() || !runner.loadFrame(0)) return false;
    runner.prepareFrame();
    runner.initRunLoop(false);
    return true;
}

// The first frame of an application running, with its level object and `objects` - 1 more
// actives of object info `oi` spread over the window; the game clock moves 16 ms a tick. ok: all
// of them exist.
struct RunningFrame {
    RunningFrame(std::vector<uint8_t> bytes, int objects, int16_t oi = kActive) {
        ok = startFirstFrame(file, app, runner, std::move(bytes));
        if (!ok) return;
        CRun& rh = runner.run();
        rh.clock = [this] { return now += 16.0; };
        for (int i = 1; i < objects; ++i)
            rh.f_CreateObject(-1, oi, (i * 7) % 640, (i * 13) % 480, 0, 0, 0, -1);
        ok = rh.rhNObjects == objects;
    }
    CFile file;
    CRunApp app;
    CFrameRunner runner{app};
    double now = 0;
    bool ok = false;
};

// Ticks the first frame of the application, with `objects` actives of object info `oi`, for
// the state's iterations, reported per object.
inline void runTicks(benchmark::State& state, std::vector<uint8_t> bytes, int objects,
                     int16_t oi = kActive) {
    RunningFrame frame(std::move(bytes), objects, oi);
    if (!frame.ok) {
        state.SkipWithError("the frame did not start");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(frame.runner.doRunLoop());
    state.counters["per_object"] = benchmark::Counter(
        objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace benchsupport
