// Writes a seed corpus for a fuzz target, made with our writer of the format.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "EventWriter.h"

namespace {

using Seeds = std::vector<std::pair<std::string, Bytes>>;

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
    seeds.emplace_back("groups", eventsChunk({always, objects}, header));
    seeds.emplace_back("blocks", eventsChunk({blockStart(1), always, blockStart(0), objects,
                                              blockEnd(), blockEnd()},
                                             header, 1));
    return seeds;
}

const std::map<std::string, std::function<Seeds()>> seedMakers = {
    {"fuzz_event_load", eventLoadSeeds},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds FUZZ_TARGET FOLDER\n");
        return 2;
    }
    auto maker = seedMakers.find(argv[1]);
    if (maker == seedMakers.end()) return 0;
    std::filesystem::create_directories(argv[2]);
    for (const auto& [name, bytes] : maker->second()) {
        std::ofstream out(std::filesystem::path(argv[2]) / name,
                          std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "make_seeds: cannot write %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
