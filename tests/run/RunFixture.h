#pragma once
// Fixtures of the frame runtime tests: applications made by our writer, loaded in memory and
// run frame by frame through the frame runner, with recording neighbours and a fake clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FrameEventsWriter.h"
#include "FrameWriters.h"
#include "ObjectWriters.h"
#include "PxtWriter.h"
#include "app/COI.h"
#include "app/COIList.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "base/CFile.h"
#include "events/CEventProgram.h"
#include "run/CFrameRunner.h"
#include "run/CRun.h"

namespace runfix {

// Object-info handles of the standard directory.
constexpr int16_t OI_HERO = 1;      // active with values, strings and a sprite, visible at start
constexpr int16_t OI_GHOST = 2;     // active with a sprite, not visible at start
constexpr int16_t OI_LATE = 3;      // active not created at frame start
constexpr int16_t OI_QUESTION = 4;  // question, not visible at start
constexpr int16_t OI_PLAIN = 5;     // active with values only (no sprite)

constexpr uint32_t OE_SPRITE_ANIM_VALUES = 0x0320;
constexpr uint16_t VISIBLE_WITH_FLAGS = 0x0088;

inline objw::Bytes standardDirectory() {
    objw::ObjectCommonRecord hero;
    hero.oeFlags = OE_SPRITE_ANIM_VALUES;
    hero.flags2 = VISIBLE_WITH_FLAGS;
    hero.values = objw::valuesRecord({7, -3, 40}, 0x5);
    hero.strings = objw::stringsRecord({"north", "south"});
    objw::ObjectCommonRecord ghost;
    ghost.oeFlags = 0x0220;
    objw::ObjectCommonRecord late;
    late.oeFlags = 0x20220;
    late.flags2 = 0x8;
    objw::ObjectCommonRecord plain;
    plain.oeFlags = 0x0100;
    plain.flags2 = 0x8;
    return objw::objectDirectory({
        objw::objectInfoRun({OI_HERO, 2, 0, 0, 0, "Hero", objw::objectCommon(hero)}),
        objw::objectInfoRun({OI_GHOST, 2, 0, 0, 0, "Ghost", objw::objectCommon(ghost)}),
        objw::objectInfoRun({OI_LATE, 2, 0, 0, 0, "Late", objw::objectCommon(late)}),
        objw::objectInfoRun({OI_QUESTION, 4, 0, 0, 0, "Ask", objw::objectCommon({})}),
        objw::objectInfoRun({OI_PLAIN, 2, 0, 0, 0, "Plain", objw::objectCommon(plain)}),
    });
}

struct FrameLayout {
    std::vector<LevelObjectRecord> objects;
    int16_t maxObjects = 500;
    std::optional<int16_t> randomSeed;
    std::vector<LayerRecord> layers{LayerRecord{}};
    int32_t virtualRight = 640, virtualBottom = 480;
    std::vector<GroupRecord> events;  // the frame's event program
};

// A frame with two heroes, at (100, 50) and (200, 50).
inline FrameLayout twoHeroes() {
    FrameLayout f;
    f.objects = {{10, OI_HERO, 100, 50, 0, 0, 0}, {11, OI_HERO, 200, 50, 0, 0, 0}};
    return f;
}

inline Bytes frameBytes(const FrameLayout& layout) {
    EventHeaderRecord events = eventHeaderWithCounts();
    events.maxObjects = layout.maxObjects;
    std::vector<Bytes> program;
    if (!layout.events.empty()) program.push_back(programBytes(layout.events));
    std::vector<FrameChunk> chunks{
        {CRunFrame::CHUNK_FRAMEHEADER, frameHeaderData(640, 480, 0, 0)},
        {CRunFrame::CHUNK_FRAMEVIRTUALRECT,
         virtualRectData(0, 0, layout.virtualRight, layout.virtualBottom)},
        {CRunFrame::CHUNK_FRAMELAYERS, layersData(layout.layers)},
        {CRunFrame::CHUNK_FRAMEINSTANCES, levelObjectsData(layout.objects)},
        {CRunFrame::CHUNK_FRAMEEVENTS, eventsChunkData(events, program)},
    };
    if (layout.randomSeed) {
        ByteWriter seed;
        seed.i16(*layout.randomSeed);
        chunks.push_back({CRunFrame::CHUNK_FRAMERANDOMSEED, seed.bytes});
    }
    return frameInnerChunks(chunks);
}

inline std::vector<uint8_t> applicationBytes(const std::vector<FrameLayout>& frames,
                                             const objw::Bytes& directory = standardDirectory()) {
    PxtWriter w;
    w.chunk(CRunApp::CHUNK_OBJECTDEFS, directory);
    for (const FrameLayout& f : frames) w.addFrame(frameBytes(f));
    return w.build();
}

// What the run asked of its neighbours, in order, each with the event program's event number
// at that moment (it rises once for every group the program evaluates).
class RecordingHooks : public CRunHooks {
  public:
    void checkPlaying() override { note("checkPlaying"); }
    void pauseSounds(int reason) override { note("pause sounds " + std::to_string(reason)); }
    void resumeSounds(int reason) override { note("resume sounds " + std::to_string(reason)); }
    void captureLastPicture() override { note("capture"); }
    std::optional<int> gamepadJoystick() const override { return joystick; }

    bool saw(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    // The event number noted with the first entry of that line, -1 when none.
    int32_t eventNumberAt(const std::string& line) const {
        auto it = std::find(log.begin(), log.end(), line);
        return it == log.end() ? -1 : eventNumbers[static_cast<size_t>(it - log.begin())];
    }
    void clear() {
        log.clear();
        eventNumbers.clear();
    }

    std::vector<std::string> log;
    std::vector<int32_t> eventNumbers;
    std::optional<int> joystick;
    const CEventProgram* program = nullptr;

  private:
    void note(std::string line) {
        log.push_back(std::move(line));
        eventNumbers.push_back(program ? program->rh2EventCount : -1);
    }
};

// An application loaded from memory whose frames run through the frame runner.
struct RunHarness {
    explicit RunHarness(std::vector<uint8_t> bytes)
        : file(CFile::initWithNSData(std::move(bytes))) {
        app.initWithFile(file);
        loaded = app.load();
        auto owned = std::make_unique<CFrameRunner>(app);
        runner = owned.get();
        app.frameRunner = std::move(owned);
        auto h = std::make_unique<RecordingHooks>();
        hooks = h.get();
        hooks->program = &runner->events();
        run().setHooks(std::move(h));
        run().clock = [this] { return now; };
    }
    // Loads and starts a frame the way the application's state machine does.
    bool start(int frame = 0) {
        if (!runner->loadFrame(frame)) return false;
        runner->prepareFrame();
        runner->initRunLoop(false);
        return true;
    }
    int tick(double ms = 20.0) {
        now += ms;
        return run().doRunLoop();
    }
    CRun& run() { return runner->run(); }
    CEventProgram& events() { return runner->events(); }
    CObject* object(int n) { return run().getObject(n); }
    // The groups the event program has evaluated so far (counted by its event number).
    int32_t evaluated() { return events().rh2EventCount; }
    // The position in the program of the group evaluated last, -1 when none.
    int lastGroup() {
        int i = 0;
        for (tagEVG g = events().firstGroup(); !g.isEnd(); g = g.next(), ++i)
            if (g.ptr == events().rhEventGroup.ptr) return i;
        return -1;
    }
    // The objects of an object info, by x.
    std::vector<CObject*> objectsOf(int16_t oi) {
        std::vector<CObject*> list;
        for (auto& ho : run().rhObjectList)
            if (ho && ho->hoOi == oi) list.push_back(ho.get());
        std::sort(list.begin(), list.end(), [](CObject* a, CObject* b) { return a->hoX < b->hoX; });
        return list;
    }
    // The sprites of the run's sprite manager that are not deleted, back to front.
    std::vector<CSprite*> liveSprites() {
        std::vector<CSprite*> list;
        for (CSprite* s = run().spriteGen->firstSprite; s; s = s->objNext)
            if (!(s->sprFlags & CSprite::SPR_DELETED)) list.push_back(s);
        return list;
    }
    std::vector<int32_t> spriteZOrders() {
        std::vector<int32_t> list;
        for (CSprite* s : liveSprites()) list.push_back(s->sprZOrder);
        return list;
    }
    // Alterable value n of each of the objects of an object info, by x.
    std::vector<int> valuesByX(int16_t oi, int n) {
        std::vector<int> values;
        for (CObject* ho : objectsOf(oi)) values.push_back(ho->rov->getValue(n).getInt());
        return values;
    }
    static bool hidden(const CObject& ho) {
        return ho.roc && ho.roc->rcSprite && (ho.roc->rcSprite->sprFlags & CSprite::SPR_HIDDEN);
    }

    CFile file;
    CRunApp app;
    bool loaded = false;
    CFrameRunner* runner = nullptr;
    RecordingHooks* hooks = nullptr;
    double now = 1000000.0;
};

}  // namespace runfix
