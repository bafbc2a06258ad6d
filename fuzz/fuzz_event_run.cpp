// Runs a fuzzed events chunk in a small game: a program the load check accepts must assemble and
// run for a few ticks (conditions, actions, expressions, timers, queued events, clicks, frame
// changes) without a crash, a hang, a read outside its buffers or an object changed while the
// tick leaves it out as at rest. The first bytes choose the
// ticks' clicks; the rest is the chunk.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "GameWriter.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "events/CEventProgram.h"
#include "run/CFrameRunner.h"
#include "run/CRun.h"

namespace {

constexpr int kTicks = 6;

// Two frames, each with two kinds of active (handles 0 and 1, values and a sprite) placed twice,
// and the fuzzed chunk as the events of both.
std::vector<uint8_t> game(const uint8_t* chunk, size_t size) {
    GameWriter w;
    objw::ObjectCommonRecord oc;
    oc.oeFlags = 0x0320;
    oc.flags2 = 0x0008;
    oc.values = objw::valuesRecord({1, 2, 3}, 0x1);
    oc.qualifiers.fill(-1);
    oc.qualifiers[0] = 0;
    for (const char* name : {"A", "B"}) {
        objw::ObjectInfoRecord oi;
        oi.type = 2;
        oi.name = name;
        oi.definition = objw::objectCommon(oc);
        w.addObject(oi);
    }
    for (int f = 0; f < 2; ++f) {
        GameFrame frame;
        frame.width = 64;
        frame.height = 64;
        frame.events.reset();
        frame.place(0, 10, 10).place(0, 20, 20).place(1, 30, 30).place(1, 40, 40);
        frame.extraChunks.push_back(
            {CRunFrame::CHUNK_FRAMEEVENTS, std::vector<uint8_t>(chunk, chunk + size)});
        w.addFrame(frame);
    }
    return w.build();
}

// A fast loop runs its whole count inside one action, as the game asks: a fuzzed count of two
// billion would only measure patience, so loop starts become actions that do nothing. The
// loops themselves are covered by the tests.
void withoutLoopStarts(CEventProgram& program) {
    constexpr int32_t START_LOOP = (14 << 16) | 0xFFFF, DO_NOTHING = 0x0000FFFF;
    for (tagEVG g = program.firstGroup(); !g.isEnd(); g = g.next()) {
        tagEVT record = g.firstCondition();
        for (int i = 0; i < g.evgNCond() + g.evgNAct(); ++i, record = record.next())
            if (i >= g.evgNCond() && record.evtCode() == START_LOOP) record.setEvtCode(DO_NOTHING);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    const unsigned long faults = plog::faultCount();
    if (size < 2) return 0;
    const uint8_t clicks = data[0], where = data[1];
    CFile file = CFile::initWithNSData(game(data + 2, size - 2));
    CRunApp app;
    app.initWithFile(file);
    if (!app.load()) return 0;
    auto owned = std::make_unique<CFrameRunner>(app);
    CFrameRunner* runner = owned.get();
    app.frameRunner = std::move(owned);
    double now = 0;
    runner->run().clock = [&now] { return now; };
    if (!runner->loadFrame(0)) return 0;
    withoutLoopStarts(runner->events());
    runner->prepareFrame();
    runner->initRunLoop(false);
    for (int tick = 0; tick < kTicks; ++tick) {
        now += 250;
        CRun& rh = runner->run();
        rh.rh2MouseX = (where & 0x0F) * 4;
        rh.rh2MouseY = (where >> 4) * 4;
        if (clicks & (1u << tick)) runner->events().onMouseButton(1 + (tick & 1));
        const int quit = rh.doRunLoop();
        if (quit != 0) break;
    }
    // An object at rest that the program changed without waking it.
    if (plog::faultCount() != faults) __builtin_trap();
    return 0;
}
