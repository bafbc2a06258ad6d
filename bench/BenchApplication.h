#pragma once
// A generated application for the runtime benchmarks: one frame of 640 x 480 with one active
// object info, placed once, room for `objects` objects, and an event program.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "EventWriter.h"
#include "FrameEventsWriter.h"
#include "FrameWriters.h"
#include "GameWriter.h"
#include "ObjectWriters.h"
#include "PxtWriter.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "run/CFrameRunner.h"
#include "run/CObject.h"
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

// Adds an active of 8 x 8 images, playing a 4-frame animation, moved by a ball of speed 20 that
// starts in any of the 32 directions; it never sleeps nor dies out of the window.
inline int16_t addBall(GameWriter& game, const std::string& name) {
    std::vector<int16_t> frames;
    for (uint8_t i = 0; i < 4; ++i) frames.push_back(game.addImage(8, 8, 0x40 * i, 0x80, 0));
    objw::MovementRecord ball;
    ball.type = 4;
    ball.dirAtStart = 0xFFFFFFFFu;
    ball.typeData = objw::shortFields({20, 0, 2, 0, 0});
    return game.addMover(name, frames, {ball},
                         CObject::OEFLAG_NEVERKILL | CObject::OEFLAG_NEVERSLEEP);
}

// Cosine and sine (y downwards) of the 32 directions in 16.16, for the hand-written baselines.
struct Directions {
    Directions() {
        for (size_t d = 0; d < 32; ++d) {
            cosines[d] = static_cast<int32_t>(std::lround(std::cos(double(d) * M_PI / 16) * 65536));
            sines[d] = static_cast<int32_t>(std::lround(-std::sin(double(d) * M_PI / 16) * 65536));
        }
    }
    std::array<int32_t, 32> cosines{}, sines{};
};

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

// The process's resident bytes. The heap's free memory goes back to the system first, so that
// memory freed by an earlier run of a benchmark does not hide what the next one takes.
inline long residentBytes() {
    malloc_trim(0);
    long size = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// Ticks the first frame of the application, with `objects` actives of object info `oi`, for
// the state's iterations, reported per object; with countBytes, also the resident bytes the
// frame took per object ("bytes_per_object").
inline void runTicks(benchmark::State& state, std::vector<uint8_t> bytes, int objects,
                     int16_t oi = kActive, bool countBytes = false) {
    const long before = countBytes ? residentBytes() : 0;
    RunningFrame frame(std::move(bytes), objects, oi);
    if (countBytes)
        state.counters["bytes_per_object"] =
            static_cast<double>(residentBytes() - before) / static_cast<double>(objects);
    if (!frame.ok) {
        state.SkipWithError("the frame did not start");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(frame.runner.doRunLoop());
    state.counters["per_object"] = benchmark::Counter(
        objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace benchsupport
