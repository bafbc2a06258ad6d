// The player's whole process against a bare window. The demo game is written once by the
// make_demo tool; then
//   BM_StartUp              runs, alternately in each iteration, `bare_window --headless` and
//                           `player --headless --ticks 1 <demo>`, timing each from the spawn to
//                           the exit (each exits right after its first present). Its time is
//                           the player's; the counters give both averages and their ratio,
//                           measured under the same load since the runs interleave.
//   BM_Baseline_BareWindow  the bare window alone, for reference beside it.
//   BM_StartUp_ManyObjectInfos  runs, alternately, `player --headless --ticks 1` on a game of
//                           100 frames and 5,000 object infos and on one of a single frame and
//                           its 50 object infos; the first frame is the same in both (its 50
//                           actives and 20 events on 10 of them). Its time is the large game's;
//                           the counters give both averages and their ratio.
//   BM_Baseline_StartUp_FewObjectInfos  the small game alone.
// Run with SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null; the children inherit them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FrameEventsWriter.h"
#include "GameWriter.h"

extern char** environ;

namespace {

// Runs a program with its output thrown away; the seconds from the spawn to its exit, or a
// negative number when it could not run or failed.
double timedRun(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took.count() : -1;
}

// The demo game, written once into a temporary folder that goes when the benchmark ends.
struct DemoGame {
    DemoGame() {
        namespace fs = std::filesystem;
        folder = fs::temp_directory_path() / ("startup-bench-" + std::to_string(getpid()));
        fs::create_directories(folder);
        if (timedRun({MAKE_DEMO_BINARY, folder.string()}) >= 0)
            path = (folder / "Application.pxt").string();
    }
    ~DemoGame() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    std::string path;  // empty when the game could not be written
};

const std::string& demoPath() {
    static const DemoGame demo;
    return demo.path;
}

std::vector<std::string> playerRun(const std::string& game) {
    return {PLAYER_BINARY, "--headless", "--ticks", "1", "-q", game};
}

std::vector<std::string> playerRun() {
    return playerRun(demoPath());
}

constexpr int kInfosPerFrame = 50;

// `frames` frames, frame f placing its own 50 actives; the first frame's program compares value
// A of its first 10 actives and sets value B, twice each.
std::vector<uint8_t> objectInfoGame(int frames) {
    constexpr int16_t TYPE_ACTIVE = 2, COMPARE_VALUE = -27, SET_VALUE = 31, CODE_INDEX = 50;
    GameWriter game;
    std::vector<int16_t> handles;
    for (int i = 0; i < frames * kInfosPerFrame; ++i) {
        const int16_t image = game.addImage(16, 16, static_cast<uint8_t>(i));
        handles.push_back(game.addActive("Object " + std::to_string(i), {image}));
    }
    for (int f = 0; f < frames; ++f) {
        GameFrame frame;
        for (int k = 0; k < kInfosPerFrame; ++k)
            frame.place(handles[static_cast<size_t>(f * kInfosPerFrame + k)], 12 * k, 9 * k);
        if (f == 0) {
            std::vector<GroupRecord> program;
            for (int e = 0; e < 20; ++e) {
                const int16_t oi = handles[static_cast<size_t>(e % 10)];
                EventRecord compare = condition(
                    TYPE_ACTIVE, COMPARE_VALUE,
                    {shortParam(CODE_INDEX, 0), expressionParam(ExpressionWriter().integer(e))},
                    oi);
                EventRecord set = action(
                    TYPE_ACTIVE, SET_VALUE,
                    {shortParam(CODE_INDEX, 1), expressionParam(ExpressionWriter().integer(e))},
                    oi);
                program.push_back(eventGroup({compare}, {set}));
            }
            setFrameProgram(frame, program);
        }
        game.addFrame(frame);
    }
    return game.build();
}

// The two games of the object-info cases, written once into a temporary folder each.
struct ObjectInfoGames {
    ObjectInfoGames() {
        namespace fs = std::filesystem;
        const fs::path base =
            fs::temp_directory_path() / ("startup-infos-" + std::to_string(getpid()));
        folder = base;
        auto write = [&](const std::string& name, int frames) -> std::string {
            fs::create_directories(base / name);
            const std::string path = (base / name / "Application.pxt").string();
            const std::vector<uint8_t> bytes = objectInfoGame(frames);
            FILE* out = std::fopen(path.c_str(), "wb");
            const bool written =
                out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
            const bool closed = out && std::fclose(out) == 0;
            return written && closed ? path : std::string();
        };
        small = write("small", 1);
        large = write("large", 100);
    }
    ~ObjectInfoGames() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    std::string small, large;  // empty when a game could not be written
};

const ObjectInfoGames& objectInfoGames() {
    static const ObjectInfoGames games;
    return games;
}

std::vector<std::string> bareWindowRun() {
    return {BARE_WINDOW_BINARY, "--headless"};
}

// One side of a timed pair: what runs, its counter's name and what a failure reports.
struct Side {
    std::vector<std::string> args;
    const char* counter;
    const char* failure;
};

// Runs the case and its baseline alternately in each iteration, so that both are measured
// under the same load; the iteration time is the case's, and the counters give both averages
// ("<counter>_ms") and their ratio.
void runAlternately(benchmark::State& state, const Side& timed, const Side& baseline) {
    double timedSeconds = 0, baselineSeconds = 0;
    for (auto _ : state) {
        const double base = timedRun(baseline.args);
        const double run = timedRun(timed.args);
        if (base < 0 || run < 0) {
            state.SkipWithError(base < 0 ? baseline.failure : timed.failure);
            break;
        }
        baselineSeconds += base;
        timedSeconds += run;
        state.SetIterationTime(run);
    }
    const auto runs = static_cast<double>(state.iterations());
    if (runs == 0 || baselineSeconds == 0) return;
    state.counters[std::string(timed.counter) + "_ms"] = 1000 * timedSeconds / runs;
    state.counters[std::string(baseline.counter) + "_ms"] = 1000 * baselineSeconds / runs;
    state.counters["ratio"] = timedSeconds / baselineSeconds;
}

void runAlone(benchmark::State& state, const Side& side) {
    for (auto _ : state) {
        const double run = timedRun(side.args);
        if (run < 0) {
            state.SkipWithError(side.failure);
            break;
        }
        state.SetIterationTime(run);
    }
}

Side bareWindow() {
    return {bareWindowRun(), "bare_window", "bare_window failed"};
}

void BM_StartUp(benchmark::State& state) {
    if (demoPath().empty()) {
        state.SkipWithError("the demo game could not be written");
        return;
    }
    runAlternately(state, {playerRun(), "player", "the player failed"}, bareWindow());
}

void BM_Baseline_BareWindow(benchmark::State& state) {
    runAlone(state, bareWindow());
}

void BM_StartUp_ManyObjectInfos(benchmark::State& state) {
    const ObjectInfoGames& games = objectInfoGames();
    if (games.small.empty() || games.large.empty()) {
        state.SkipWithError("the games could not be written");
        return;
    }
    runAlternately(state, {playerRun(games.large), "large", "the player failed"},
                   {playerRun(games.small), "small", "the player failed"});
}

void BM_Baseline_StartUp_FewObjectInfos(benchmark::State& state) {
    const ObjectInfoGames& games = objectInfoGames();
    if (games.small.empty()) {
        state.SkipWithError("the game could not be written");
        return;
    }
    runAlone(state, {playerRun(games.small), "small", "the player failed"});
}

}  // namespace

BENCHMARK(BM_StartUp)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_BareWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUp_ManyObjectInfos)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_StartUp_FewObjectInfos)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
