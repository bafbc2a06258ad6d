// Writes a seed corpus for a fuzz target, made with our writers of the format.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "BankWriters.h"
#include "EventWriter.h"
#include "FrameEventsWriter.h"
#include "GameWriter.h"
#include "PxtWriter.h"

namespace fs = std::filesystem;

namespace {


// A frame holding one inner chunk (any id) and a password chunk.
std::vector<uint8_t> frameChunks(uint8_t tag) {
    std::vector<uint8_t> inner = PxtWriter::chunkBytes(0x3334, {tag, 0, 0, 0});
    const auto password = PxtWriter::chunkBytes(0x3336, {'p', 'w', 0});
    inner.insert(inner.end(), password.begin(), password.end());
    return inner;
}

PxtWriter fullApplication(bool unicode, int frames, int files) {
    PxtWriter w(unicode);
    w.header2 = PxtAppHeader2{0x40, 4, 1, 0x1};
    w.appName = "Seed";
    w.editorPath = "C:\\Games\\Seed\\seed.mfa";
    w.targetPath = "C:\\Games\\Seed\\Build\\seed.pxt";
    for (int i = 0; i < frames; ++i) {
        w.addFrame(frameChunks(static_cast<uint8_t>(i)));
        w.frameHandles.push_back(static_cast<int16_t>(i));
    }
    w.frameHandles.push_back(-1);
    w.globalValues = {1, -2, 300000};
    w.globalStrings = {"", "first", unicode ? "\xCE\xB1\xCE\xB2" : "caf\xC3\xA9"};
    for (int i = 0; i < files; ++i) {
        const std::string name = "C:\\Games\\Seed\\data\\file" + std::to_string(i) + ".txt";
        w.embedFile(
            name, std::vector<uint8_t>(static_cast<size_t>(i * 7), static_cast<uint8_t>('a' + i)));
    }
    w.chunk(0x6666, {0, 0, 0, 0});
    w.chunk(0x2246, {0xE4, 0x04, 0, 0});
    return w;
}

// A whole game: backdrops, actives (one loaded on call), a counter and images, placed in
// frames that share some objects, one frame with every option chunk.
std::vector<uint8_t> game(bool unicode, uint16_t options2, int frames) {
    GameWriter g(unicode);
    g.pxt.header2->hdr2Options2 = options2;
    for (int i = 0; i < 4; ++i) g.addImage(static_cast<int16_t>(4 + i), 3);
    const int16_t ground = g.addBackdrop("Ground", {1, 1, 32, 8, 0});
    const int16_t hero = g.addActive("Hero", {1, 2});
    const int16_t ghost = g.addActive("Ghost", {3}, 0x1);
    const int16_t score = g.addCounter("Score", 0, 0, 10);
    for (int i = 0; i < frames; ++i) {
        GameFrame f;
        f.name = "Frame " + std::to_string(i);
        f.layers = {LayerRecord{}, LayerRecord{0x10, 0x8000, 0x10000, 0, 0, "Front"}};
        f.place(ground, 0, 100).place(hero, 10, 10, 1);
        if (i % 2) f.place(ghost, 20, 20).place(score, 0, 0, 1);
        if (i == 0) {
            f.flags = 0x100;
            f.virtualRect = std::array<int32_t, 4>{0, 0, 640, 2000};
            f.randomSeed = 7;
            f.moveTimerBase = 3;
            f.mobileOptions = std::array<int16_t, 2>{1, 0x43};
            f.layerEffects = {LayerEffectRecord{}, LayerEffectRecord{13, 1, 0, {2, 3}}};
            f.effect = GameFrame::Effect{13, 0, 0, {1}};
        }
        g.addFrame(f);
    }
    return g.build();
}

bool writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool appLoadSeeds(const fs::path& folder) {
    bool ok = writeBytes(folder / "game8.pxt", game(false, 0, 3));
    ok = writeBytes(folder / "game16.pxt", game(true, 0x1, 2)) && ok;
    ok = writeBytes(folder / "gameloadoncall.pxt", game(false, 0x3, 4)) && ok;
    const std::vector<std::pair<std::string, PxtWriter>> seeds = {
        {"minimal.pxt", PxtWriter()},
        {"full8.pxt", fullApplication(false, 3, 2)},
        {"full16.pxt", fullApplication(true, 3, 2)},
        {"manyframes.pxt", fullApplication(false, 12, 0)},
        {"manyfiles16.pxt", fullApplication(true, 1, 8)},
    };
    for (const auto& [name, writer] : seeds) ok = writer.writeTo(folder / name) && ok;
    return ok;
}


using Seeds = std::vector<std::pair<std::string, Bytes>>;

// Groups that make every kind of event list: collisions with stop actions, an OR group, fast
// loops, for-each loops, a parent with its child events.
std::vector<GroupRecord> assemblyGroups() {
    const EventRecord always = alwaysCondition(condition(-1, -1));
    return {
        eventGroup({condition(2, -14, {objectParam(2, 2)}, 1), condition(2, -13, {}, 1)},
                   {action(2, 4, {}, 1), action(2, 9, {}, 2)}),
        eventGroup({condition(2, -12, {shortParam(41, 5)}, 3), condition(-1, -24),
                    condition(2, -4, {objectParam(8, 7)}, 3), condition(-1, -25)},
                   {action(2, 8, {}, 3), action(2, 25, {}, 3)}),
        eventGroup(
            {always},
            {action(-1, 14, {loopNameParam("run"), expressionParam(ExpressionWriter().integer(2))}),
             action(2, 76, {loopNameParam("each")}, 1)}),
        eventGroup({condition(-1, -16, {loopNameParam("RUN")})}),
        eventGroup({condition(2, -41, {loopNameParam("Each")}, 1)}),
        eventGroup({always}, {action(-1, 43, {childObjectsParam({1})})}, 0x0040),
        eventGroup({always}, {}, 0x8000),
        eventGroup({condition(-1, -42)}),
    };
}

// Events chunks: an empty program, groups with every parameter kind and expressions, blocks.
Seeds eventLoadSeeds() {
    EventHeaderRecord header;
    header.qualifiers = {{-100, 2}};
    GroupRecord always;
    always.conditions.push_back(condition(-1, -1));
    always.actions.push_back(action(
        7, 80,
        {expressionParam(
            ExpressionWriter().integer(2).add().integer(3).mul().open().minus().real(1.5).close())},
        8));
    GroupRecord objects;
    objects.conditions.push_back(condition(2, -81, {shortParam(43, 1), objectParam(-100, 2)}, 1));
    objects.conditions.push_back(condition(-4, -1, {timerParam(1000)}));
    objects.actions.push_back(
        action(2, 1, {positionParam(9, 2, 2), everyParam(30), positionParam(21, -1, 0)}, 1));
    objects.actions.push_back(
        action(-2, 0, {sampleParam(6, 1, 0, "snd"), childObjectsParam({1, -100})}));
    objects.actions.push_back(action(
        -1, 3,
        {expressionParam(
            ExpressionWriter().system(19).text("hello").separator().integer(2).close().add().object(
                32, 90, 15),
            45)}));
    Seeds seeds;
    seeds.emplace_back("empty", eventsChunk({}));
    seeds.emplace_back("lists", eventsChunk(assemblyGroups(), eventHeaderWithCounts()));
    seeds.emplace_back("groups", eventsChunk({always, objects}, header));
    seeds.emplace_back("blocks", eventsChunk({blockStart(1), always, blockStart(0), objects,
                                              blockEnd(), blockEnd()},
                                             header, 1));
    return seeds;
}

bool writeSeeds(const fs::path& folder, const Seeds& seeds) {
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "make_seeds: cannot write %s\n", name.c_str());
            return false;
        }
    }
    return true;
}

bool eventSeeds(const fs::path& folder) { return writeSeeds(folder, eventLoadSeeds()); }

// Programs for the small running game of fuzz_event_run (actives 0 and 1, two frames), each
// after two bytes choosing the clicks and the pointer.
Seeds eventRunSeeds() {
    constexpr int16_t ACTIVE = 2, A = 0, B = 1, VALUE = 50, EXPR = 22;
    auto value = [](int32_t v) { return expressionParam(ExpressionWriter().integer(v)); };
    auto compareA = [&](int32_t v) {
        return alwaysCondition(condition(
            ACTIVE, -27, {shortParam(VALUE, 0), expressionParam(ExpressionWriter().integer(v), EXPR, 0)},
            A));
    };
    const EventRecord click = condition(-6, -5, {shortParam(VALUE, 0)});
    const std::vector<GroupRecord> objects = {
        eventGroup({compareA(1)}, {action(ACTIVE, 31, {shortParam(VALUE, 1), value(9)}, A),
                                   action(ACTIVE, 24, {}, B)}),
        eventGroup({alwaysCondition(condition(-4, -4, {everyParam(250)}))},
                   {action(-5, 0, {creationParam(A, ACTIVE, 12, 12)}, A)}),
        eventGroup({condition(-6, -7, {shortParam(VALUE, 0), objectParam(A, ACTIVE)})},
                   {action(ACTIVE, 24, {}, A)}),
        eventGroup({condition(-4, -1, {timerParam(1000)})}, {action(-3, 0)}),
    };
    const std::vector<GroupRecord> flow = {
        eventGroup({click}, {action(-1, 14, {loopNameParam("run"), value(3)})}),
        eventGroup({condition(-1, -16, {loopNameParam("run")})},
                   {action(-1, 5, {shortParam(VALUE, 0), value(1)})}),
        eventGroup({compareA(1), condition(-1, -24), compareA(2)},
                   {action(ACTIVE, 32, {shortParam(VALUE, 0), value(1)}, A)}),
        eventGroup({alwaysCondition(condition(-1, -6))}, {action(-4, 1, {timerParam(100), loopNameParam("t")})}),
        eventGroup({condition(-4, -6, {loopNameParam("t")})}, {action(-3, 2, {value(2)})}),
    };
    Seeds seeds;
    for (const auto& [name, groups] :
         {std::pair{"objects", objects}, std::pair{"flow", flow}}) {
        Bytes bytes = {0x2D, 0x23};
        const Bytes chunk = eventsChunk(groups, eventHeaderWithCounts());
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        seeds.emplace_back(name, bytes);
    }
    return seeds;
}

// Seed writers by fuzz target; a target without one starts from an empty corpus.
const std::map<std::string, std::function<bool(const fs::path&)>> seedWriters = {
    {"fuzz_app_load", appLoadSeeds},
    {"fuzz_event_load", eventSeeds},
    {"fuzz_event_run", [](const fs::path& folder) { return writeSeeds(folder, eventRunSeeds()); }},
    {"fuzz_image_decode",
     [](const fs::path& folder) { return bankwriters::writeImageSeeds(folder.string()); }},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds FUZZ_TARGET FOLDER\n");
        return 2;
    }
    const fs::path folder = argv[2];
    std::error_code ec;
    fs::create_directories(folder, ec);
    auto writer = seedWriters.find(argv[1]);
    if (writer == seedWriters.end()) return 0;
    return writer->second(folder) ? 0 : 1;
}
