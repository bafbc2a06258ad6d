// Loading a generated application and starting its first frame. The counters compare what the
// first frame reads (its frame chunk and the definitions it places) with the whole file: the
// start must stay proportional to the frame, not to the file.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameWriter.h"
#include "app/COI.h"
#include "app/COIList.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "base/Log.h"
#include "events/CEventProgram.h"
#include "graphics/CImageBank.h"

namespace {

constexpr int kDefinitionsPerFrame = 50;

// `frames` frames, each placing its own 50 object infos: actives of two animation images and,
// every fifth, a backdrop of one image; every frame also places the first active.
std::vector<uint8_t> makeGame(int frames) {
    GameWriter g;
    std::vector<int16_t> handles;
    const int definitions = frames * kDefinitionsPerFrame;
    for (int i = 0; i < definitions; ++i) {
        const std::string name = "Object " + std::to_string(i);
        const int16_t first = g.addImage(16, 16, static_cast<uint8_t>(i));
        if (i % 5 == 4) {
            handles.push_back(g.addBackdrop(name, {1, 1, 16, 16, first}));
        } else {
            const int16_t second = g.addImage(16, 16, static_cast<uint8_t>(i + 1));
            handles.push_back(g.addActive(name, {first, second}));
        }
    }
    for (int f = 0; f < frames; ++f) {
        GameFrame frame;
        frame.name = "Frame " + std::to_string(f);
        frame.width = 2000;
        frame.layers = {LayerRecord{}, LayerRecord{0x10, 0x8000, 0x8000, 0, 0, "Front"}};
        if (f > 0) frame.place(handles[0], 5, 5, 1);
        for (int k = 0; k < kDefinitionsPerFrame; ++k) {
            const int16_t oi = handles[static_cast<size_t>(f * kDefinitionsPerFrame + k)];
            frame.place(oi, 40 * k, 20 * (k % 10), static_cast<int16_t>(k % 2));
        }
        g.addFrame(frame);
    }
    return g.build();
}

const std::vector<uint8_t>& game(int frames) {
    static std::map<int, std::vector<uint8_t>> games;
    auto& bytes = games[frames];
    if (bytes.empty()) bytes = makeGame(frames);
    return bytes;
}

// What starting frame 0 read: the frame's chunk and the definitions it loaded.
struct FirstFrameReads {
    uint64_t frameBytes = 0;
    uint64_t definitionBytes = 0;
    int definitions = 0;
};

FirstFrameReads measure(const CRunApp& app) {
    FirstFrameReads reads;
    const uint64_t start = app.frameOffsets[0];
    reads.frameBytes = (app.frameMaxIndex > 1 ? app.frameOffsets[1] : app.file->length()) - start;
    for (const auto& oi : app.OIList->ois) {
        if (!oi->oiOC) continue;
        reads.definitionBytes += oi->oiDefinitionSize;
        ++reads.definitions;
    }
    return reads;
}

void BM_LoadAndStartFirstFrame(benchmark::State& state) {
    plog::setLevel(plog::Level::Error);
    const std::vector<uint8_t>& bytes = game(static_cast<int>(state.range(0)));
    FirstFrameReads reads;
    int images = 0;
    for (auto _ : state) {
        CFile file = CFile::initWithNSDataNoRelease(bytes);
        CRunApp app;
        app.initWithFile(file);
        CEventProgram events(&app);
        CRunFrame frame(&app);
        if (!app.load() || !frame.loadFullFrame(0, &events, 640, 480)) {
            state.SkipWithError("the generated game did not load");
            break;
        }
        benchmark::DoNotOptimize(frame.LOList->list.data());
        reads = measure(app);
        images = app.imageBank->getNImages();
    }
    const auto fileBytes = static_cast<double>(bytes.size());
    const auto frameBytes = static_cast<double>(reads.frameBytes + reads.definitionBytes);
    state.counters["file_bytes"] = fileBytes;
    state.counters["frame1_bytes"] = frameBytes;
    state.counters["frame1_share"] = frameBytes / fileBytes;
    state.counters["definitions"] = static_cast<double>(state.range(0) * kDefinitionsPerFrame);
    state.counters["definitions_loaded"] = reads.definitions;
    state.counters["images_loaded"] = images;
}

// The frame start alone: the application is loaded, and the previous one released, outside
// the timing.
void BM_StartFirstFrame(benchmark::State& state) {
    plog::setLevel(plog::Level::Error);
    const std::vector<uint8_t>& bytes = game(static_cast<int>(state.range(0)));
    CFile file = CFile::initWithNSDataNoRelease(bytes);
    std::unique_ptr<CRunApp> app;
    std::unique_ptr<CEventProgram> events;
    std::unique_ptr<CRunFrame> frame;
    for (auto _ : state) {
        state.PauseTiming();
        frame.reset();
        events.reset();
        app = std::make_unique<CRunApp>();
        app->initWithFile(file);
        events = std::make_unique<CEventProgram>(app.get());
        const bool loaded = app->load();
        state.ResumeTiming();
        frame = std::make_unique<CRunFrame>(app.get());
        if (!loaded || !frame->loadFullFrame(0, events.get(), 640, 480)) {
            state.SkipWithError("the generated game did not load");
            break;
        }
        benchmark::DoNotOptimize(frame->LOList->list.data());
    }
}

}  // namespace

// 10 frames of 500 definitions, then 100 frames of 5,000: ten times the file, the same frame.
BENCHMARK(BM_LoadAndStartFirstFrame)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartFirstFrame)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
